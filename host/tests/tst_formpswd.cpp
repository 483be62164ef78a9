// SPDX-License-Identifier: LicenseRef-Proprietary
// The master-password prompt of the table check, driven as a user would.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

#include "formpswd.h"
#include "hostinstallfixture.h"
#include "globals.h"
#include "langcache.h"
#include "mdmessagedlg.h"
#include "paradoxprotect.h"
#include "qldatabase.h"
#include "qlexception.h"
#include "qlhostapi.h"
#include "qlregistry.h"

namespace {

// Runs `action` on the next modal window of class T that is shown (not `skip`).
template<typename T>
void onNextModal(std::function<void(T *)> action, QWidget *skip = nullptr)
{
    // AskMasterPassword blocks in the prompt's modal loop, so the watcher must be armed before
    // that call. The timer then fires inside the loop and polls every 10 ms until a visible modal
    // window of class T turns up.
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action, skip] {
        auto *w = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!w || w == skip || !w->isVisible())
            return;
        // Stopped before the action runs, because the action can spin the event loop itself (a
        // wait, a message box) and a live timer would then start the action a second time on the
        // same window.
        timer->stop();
        timer->deleteLater();
        action(w);
        // A failed QVERIFY only returns from the action. Without closing the window here, the
        // blocked call would never come back and the test would hang instead of failing.
        if (QTest::currentTestFailed() && w->isVisible())
            w->done(-99);
    });
    timer->start();
}

// The click returns only after its handler has finished, including any message box run by it. A
// failed QVERIFY leaves only this helper, not its caller.
void typeAndPressOk(TFormPswd *form, const QString &text)
{
    auto *edit = form->findChild<QLineEdit *>(QStringLiteral("Edit1"));
    QVERIFY(edit);
    // A second try must not depend on text left from the first, or "falsch" and "geheim" could run
    // together.
    edit->clear();
    QTest::keyClicks(edit, text);
    QTest::mouseClick(form->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
}

// Gives an empty string when there is no such label, so the caller's comparison fails instead of
// crashing.
QString messageOf(QWidget *box)
{
    auto *label = box->findChild<QLabel *>(QStringLiteral("Message"));
    return label ? label->text() : QString();
}

// Fails with 5 for a real key but accepts the null key, which stands for a reset. The 5 shows up
// again in the expected error text.
struct FailingBackend : QlPxProtectionBackend
{
    int protect(const char *key) override { return key ? 5 : 0; }
};

const quint32 Code = QlPxPasswordCode(QStringLiteral("geheim"));

} // namespace

class TestFormPswd : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests. The temporary installation must be in place before the dialog
    // texts are loaded, since the tests compare exact English captions.
    void initTestCase();
    void cleanup();

    void layoutAndTexts();
    void emptyPasswordKeepsPromptOpen();
    void wrongThenRightPassword();
    void keyOfTheMatchingEntry();
    void skipAndAbort_data();
    void skipAndAbort();
    void protectionFailureReachesCaller();
    void screenshot();

private:
    // A member, so the directory outlasts every test function and is removed with the test object.
    QTemporaryDir m_temp;
};

void TestFormPswd::initTestCase()
{
    const QString instPath = UseTemporaryInstallation(m_temp);
    QVERIFY(!instPath.isEmpty());
    FreeLanguage();
    LoadDialogTexts();
}

void TestFormPswd::cleanup()
{
    // Runs after each test and data row, failed ones too. A loader may hold references to locals
    // of the finished test, so it must not survive into the next one.
    QlPxProtection::setLoader({});
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QVERIFY(!QApplication::overrideCursor());
}

void TestFormPswd::layoutAndTexts()
{
    TFormPswd form;
    form.setTableName(QStringLiteral("fvcomb.DB"));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.windowTitle(), QStringLiteral("Enter master password"));
    QCOMPARE(form.size(), QSize(280, 114));
    QCOMPARE(form.findChild<QLabel *>(QStringLiteral("questionLabel"))->text(),
             QStringLiteral("Table \"fvcomb.DB\" is password protected"));
    auto *edit = form.findChild<QLineEdit *>(QStringLiteral("Edit1"));
    QCOMPARE(edit->echoMode(), QLineEdit::Password);
    QVERIFY(edit->text().isEmpty());
    auto *ok = form.findChild<QPushButton *>(QStringLiteral("okButton"));
    QCOMPARE(ok->text(), QStringLiteral("OK"));
    QVERIFY(ok->isDefault());
    // The ampersand marks the shortcut letter and is part of text(): S for Skip, B for Abort.
    QCOMPARE(form.findChild<QPushButton *>(QStringLiteral("skipButton"))->text(), QStringLiteral("&Skip"));
    QCOMPARE(form.findChild<QPushButton *>(QStringLiteral("abortButton"))->text(), QStringLiteral("A&bort"));
}

void TestFormPswd::emptyPasswordKeepsPromptOpen()
{
    bool stillOpen = false;
    onNextModal<TFormPswd>([&](TFormPswd *form) {
        QTest::mouseClick(form->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
        // Gives a message box time to appear; it would then be the active modal window in place of
        // the prompt.
        QTest::qWait(50);
        // No message box came up and the prompt is still there.
        stillOpen = QApplication::activeModalWidget() == form && form->isVisible();
        // Something has to end the prompt, or AskMasterPassword would not return.
        QTest::mouseClick(form->findChild<QPushButton *>(QStringLiteral("skipButton")), Qt::LeftButton);
    });
    const TPxPasswordAnswer answer = AskMasterPassword(nullptr, QStringLiteral("t.db"), {QString()}, Code);
    QVERIFY(stillOpen);
    QCOMPARE(answer.result, TPxPasswordAnswer::Skipped);
}

void TestFormPswd::wrongThenRightPassword()
{
    QString warning;
    bool arrowCursor = false;
    onNextModal<TFormPswd>([&](TFormPswd *form) {
        arrowCursor = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::ArrowCursor;
        // Armed before the wrong password is entered, because that click blocks until the warning
        // is closed. The prompt itself is no TMdMessageForm, so the watcher passes over it.
        onNextModal<TMdMessageForm>([&](TMdMessageForm *box) {
            warning = messageOf(box);
            QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("OK")), Qt::LeftButton);
        });
        typeAndPressOk(form, QStringLiteral("falsch"));
        // The warning box ran and closed; the prompt stays for another try.
        QVERIFY(form->isVisible());
        typeAndPressOk(form, QStringLiteral("geheim"));
    });
    // Plays a busy caller: the prompt must show an arrow over the wait cursor and leave the wait
    // cursor in force on return.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TPxPasswordAnswer answer = AskMasterPassword(nullptr, QStringLiteral("t.db"), {QString()}, Code);
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QApplication::restoreOverrideCursor();
    QVERIFY(arrowCursor);
    QCOMPARE(warning, QStringLiteral("Wrong password"));
    QCOMPARE(answer.result, TPxPasswordAnswer::Accepted);
    QCOMPARE(answer.password, QStringLiteral("geheim"));
    QCOMPARE(answer.key, QString());
}

void TestFormPswd::keyOfTheMatchingEntry()
{
    // The built-in protection leaves codes as they are, so the first entry
    // matches whatever its key; the keys are applied and reset on the way.
    QStringList calls;
    struct Recording : QlPxProtectionBackend
    {
        QStringList *calls;
        explicit Recording(QStringList *c) : calls(c) {}
        int protect(const char *key) override
        {
            // A null key is recorded as "<reset>", so applying and resetting can be told apart in
            // order.
            calls->append(key ? QString::fromLatin1(key) : QStringLiteral("<reset>"));
            return 0;
        }
    };
    // Each backend made here appends to the same list, so the order holds even across several
    // instances.
    QlPxProtection::setLoader([&] { return std::make_unique<Recording>(&calls); });
    onNextModal<TFormPswd>([](TFormPswd *form) { typeAndPressOk(form, QStringLiteral("geheim")); });
    const TPxPasswordAnswer answer =
        AskMasterPassword(nullptr, QStringLiteral("t.db"), {QStringLiteral("KEY"), QString()}, Code);
    QCOMPARE(answer.result, TPxPasswordAnswer::Accepted);
    QCOMPARE(answer.key, QStringLiteral("KEY"));
    // "KEY" is applied once, then reset; the matching first entry ends the search.
    QCOMPARE(calls, QStringList({"KEY", "<reset>"}));
}

void TestFormPswd::skipAndAbort_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("result");
    QTest::newRow("skip") << "skipButton" << int(TPxPasswordAnswer::Skipped);
    // The result travels as int, matching the column type and the QFETCH in the test.
    QTest::newRow("abort") << "abortButton" << int(TPxPasswordAnswer::Aborted);
}

void TestFormPswd::skipAndAbort()
{
    QFETCH(QString, button);
    QFETCH(int, result);
    onNextModal<TFormPswd>([button](TFormPswd *form) {
        // The right password is typed first, so the empty password in the answer shows that both
        // buttons discard it.
        QTest::keyClicks(form->findChild<QLineEdit *>(QStringLiteral("Edit1")), QStringLiteral("geheim"));
        QTest::mouseClick(form->findChild<QPushButton *>(button), Qt::LeftButton);
    });
    const TPxPasswordAnswer answer = AskMasterPassword(nullptr, QStringLiteral("t.db"), {QString()}, Code);
    QCOMPARE(int(answer.result), result);
    QVERIFY(answer.password.isEmpty());
}

void TestFormPswd::protectionFailureReachesCaller()
{
    QlPxProtection::setLoader([] { return std::make_unique<FailingBackend>(); });
    onNextModal<TFormPswd>([](TFormPswd *form) { typeAndPressOk(form, QStringLiteral("geheim")); });
    try {
        // The typed password is right and "KEY" is not null, so the backend returns 5 and the call
        // must throw. Returning normally reaches QFAIL.
        AskMasterPassword(nullptr, QStringLiteral("t.db"), {QStringLiteral("KEY")}, Code);
        QFAIL("the failure of the protection library was lost");
    } catch (const QlException &e) {
        QCOMPARE(e.message(), QStringLiteral("Error in Px3PProtect (5)"));
    }
}

void TestFormPswd::screenshot()
{
    TFormPswd form;
    form.setTableName(QStringLiteral("fvcomb.DB"));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::keyClicks(form.findChild<QLineEdit *>(QStringLiteral("Edit1")), QStringLiteral("abc"));
    // QL_BINARY_DIR must be a string literal, as it is joined to the file name at compile time.
    const QString file = QStringLiteral(QL_BINARY_DIR "/formpswd.png");
    QVERIFY(form.grab().save(file));
}

// Supplies main() with a QApplication. The moc output is included below because the Q_OBJECT class
// is defined in this source file.
QTEST_MAIN(TestFormPswd)
#include "tst_formpswd.moc"
