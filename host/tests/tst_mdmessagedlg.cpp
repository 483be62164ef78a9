// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <dlfcn.h>

#include <functional>
#include <memory>
#include <thread>

#include "globals.h"
#include "hostinstallfixture.h"
#include "langcache.h"
#include "logging.h"
#include "mdmessagedlg.h"
#include "qldatabase.h"
#include "qlhostapi.h"
#include "qlregistry.h"

namespace {

// The position in this table is the button's index: bit 2 of a button set is "OK", and caption
// number 10181 + 2 belongs to it. Tests walk the table by that index, so an entry moved here
// breaks the captions, results and left-to-right order they expect.
const char *const ButtonNames[] = {"Yes", "No", "OK", "Cancel", "Abort", "Retry",
                                   "Ignore", "All", "NoToAll", "YesToAll", "Help"};

// Runs `action` on the next box that is shown modally (and is not `skip`),
// from the event loop of that box.
void onNextBox(std::function<void(TMdMessageForm *)> action, TMdMessageForm *skip = nullptr)
{
    // The modal calls under test block in an event loop of their own, so the timer has to run
    // before such a call starts. It has no parent and frees itself once it has found its box.
    auto *timer = new QTimer;
    timer->setInterval(10);
    // `action` is copied into the lambda and outlives this function. What the action itself
    // captures by reference must stay alive until the modal call has returned.
    QObject::connect(timer, &QTimer::timeout, [timer, action, skip] {
        auto *box = qobject_cast<TMdMessageForm *>(QApplication::activeModalWidget());
        // Before the box appears there is no modal widget, or one of another class, which the cast
        // turns into null. Each such tick just waits for the next one 10 ms later. `skip` matters
        // for nested boxes: the outer box stays the active one until the inner box is shown.
        if (!box || box == skip || !box->isVisible())
            return;
        // Stopped before the action runs, because an action may open a further event loop, for
        // example by a click on Help, and the timer would fire there again. deleteLater is used
        // because this code runs inside the timer's own signal; the object and the captured values
        // last until control is back in this event loop.
        timer->stop();
        timer->deleteLater();
        action(box);
        // A check that failed inside the action returned early: close the box
        // so that the test reports instead of waiting for ever.
        if (QTest::currentTestFailed() && box->isVisible())
            box->done(-99);
    });
    timer->start();
}

// The search goes by object name, which does not change with the language, whereas the caption
// does. It also finds buttons in nested widgets and gives null when the set had no such button;
// the tests compare against that null.
QPushButton *button(QWidget *box, const char *name)
{
    return box->findChild<QPushButton *>(QLatin1String(name));
}

// Names of the box's buttons from left to right.
QStringList buttonRow(QWidget *box)
{
    // findChildren gives the buttons in the order of the object tree, which says nothing about
    // their place on the screen, so they are sorted by x.
    QList<QPushButton *> buttons = box->findChildren<QPushButton *>();
    std::sort(buttons.begin(), buttons.end(),
              [](QPushButton *a, QPushButton *b) { return a->x() < b->x(); });
    QStringList names;
    for (QPushButton *b : buttons)
        names << b->objectName();
    return names;
}

QString messageOf(QWidget *box)
{
    // The placeholder keeps a box without a "Message" label apart from a box with an empty text,
    // which is a valid result for a null message.
    auto *label = box->findChild<QLabel *>(QStringLiteral("Message"));
    return label ? label->text() : QStringLiteral("<no message label>");
}

QStringList readLines(const QString &path)
{
    // A log that cannot be opened gives an empty list, so the callers' check of the line count
    // reports it. Skipping empty parts keeps the line break at the end of the log from counting as
    // a line.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

// The tests take one of two ways. Either they build a box without showing it and inspect its
// buttons, labels and geometry, or they arm onNextBox and then call a blocking export, whose
// return value shows which button ended it. The temporary installation and the state without
// language texts are set up once and shared, so a test that changes the language has to put it
// back; the help handler and the error log are reset after each test.
class TestMdMessageDlg : public QObject
{
    Q_OBJECT

    QTemporaryDir m_temp;
    // File names are appended to this directly, with no separator in between.
    QString m_instPath;

private slots:
    // A failed check in here makes QTest skip the test functions, so none of them runs against a
    // real installation.
    void initTestCase()
    {
        m_instPath = UseTemporaryInstallation(m_temp);
        QVERIFY(!m_instPath.isEmpty());
        // No language texts are loaded in this program: every caption is the
        // marker of a missing text, which names the text number it came from.
        FreeLanguage();
        // The captions are fetched by this call, so it follows each load or release of a language.
        LoadDialogTexts();
    }

    // Runs after every data row too, not only once per test function.
    void cleanup()
    {
        // The help test installs a handler that captures its local variables by reference; it must
        // not be left in place after that test has returned.
        SetMessageDialogHelpHandler({});
        // Closed before the removal, so that the next test that logs starts a new file. Tests
        // compare exact line counts and would otherwise count lines of earlier tests.
        CloseErrorLog();
        QFile::remove(m_instPath + QStringLiteral("quilerr.log"));
        // QTRY_VERIFY processes events while it waits, which gives a box that is just closing the
        // time to disappear before the next test looks for a modal widget.
        QTRY_VERIFY(!QApplication::activeModalWidget());
    }

    // The rows fix the order of preference. OK is taken as default before Yes, and Retry serves
    // where neither is in the set. For Escape, Cancel goes before No and No before OK. A set with
    // none of these has no such button.
    void defaultAndCancelButtons_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QString>("defaultName");   // empty: none
        QTest::addColumn<QString>("cancelName");    // empty: none

        QTest::newRow("yes, no") << (QlMbSet(mbYes) | QlMbSet(mbNo)) << "Yes" << "No";
        QTest::newRow("yes, no, cancel") << (QlMbSet(mbYes) | QlMbSet(mbNo) | QlMbSet(mbCancel)) << "Yes" << "Cancel";
        QTest::newRow("OK, cancel") << (QlMbSet(mbOK) | QlMbSet(mbCancel)) << "OK" << "Cancel";
        // A column takes exactly the type it was declared with. The OR in the other rows already
        // yields int by promotion, while a single set needs the cast.
        QTest::newRow("OK alone") << int(QlMbSet(mbOK)) << "OK" << "OK";
        // Both choices compete here: OK wins over Yes as the default, and No wins over OK for
        // Escape.
        QTest::newRow("yes, no, OK") << (QlMbSet(mbYes) | QlMbSet(mbNo) | QlMbSet(mbOK)) << "OK" << "No";
        QTest::newRow("abort, retry, ignore") << (QlMbSet(mbAbort) | QlMbSet(mbRetry) | QlMbSet(mbIgnore)) << "Retry" << "";
        QTest::newRow("retry, cancel") << (QlMbSet(mbRetry) | QlMbSet(mbCancel)) << "Retry" << "Cancel";
        QTest::newRow("yes, yes to all, no, no to all, cancel")
            << (QlMbSet(mbYes) | QlMbSet(mbYesToAll) | QlMbSet(mbNo) | QlMbSet(mbNoToAll) | QlMbSet(mbCancel))
            << "Yes" << "Cancel";
        QTest::newRow("all, help") << (QlMbSet(mbAll) | QlMbSet(mbHelp)) << "" << "";
        QTest::newRow("no buttons") << 0 << "" << "";
    }

    void defaultAndCancelButtons()
    {
        QFETCH(int, buttons);
        QFETCH(QString, defaultName);
        QFETCH(QString, cancelName);
        // The export builds the box and hands it to the caller without showing it; the caller owns
        // it.
        std::unique_ptr<QDialog> dialog(MdCreateMessageDialogEx("Frage", mtConfirmation, uint16_t(buttons)));
        auto *box = qobject_cast<TMdMessageForm *>(dialog.get());
        QVERIFY(box);
        QVERIFY(!box->isVisible());
        QCOMPARE(box->defaultButton() ? box->defaultButton()->objectName() : QString(), defaultName);
        QCOMPARE(box->cancelButton() ? box->cancelButton()->objectName() : QString(), cancelName);
        // defaultButton() names one button only. Collecting the flag from all buttons also finds a
        // second one that is still marked as default, which would make the Return key ambiguous.
        QStringList defaults;
        for (QPushButton *b : box->findChildren<QPushButton *>())
            if (b->isDefault())
                defaults << b->objectName();
        QCOMPARE(defaults, defaultName.isEmpty() ? QStringList() : QStringList{defaultName});
    }

    void explicitDefaultAndCancel()
    {
        // For this set the box would choose Yes and Cancel by itself. The calls below ask for No
        // and Yes, so an ignored argument cannot pass unnoticed.
        const uint16_t set = QlMbSet(mbYes) | QlMbSet(mbNo) | QlMbSet(mbCancel);
        // Return presses the given default, Escape the given cancel button.
        onNextBox([](TMdMessageForm *box) {
            QCOMPARE(box->defaultButton(), button(box, "No"));
            QCOMPARE(box->cancelButton(), button(box, "Yes"));
            QTest::keyClick(box, Qt::Key_Return);
        });
        QCOMPARE(MdMessageDlgDefBtnEx("Löschen?", mtConfirmation, set, mbNo, mbYes, 0), int(mrNo));
        onNextBox([](TMdMessageForm *box) { QTest::keyClick(box, Qt::Key_Escape); });
        // The answer is that of the button given for Escape, not a fixed mrCancel.
        QCOMPARE(MdMessageDlgDefBtnEx("Löschen?", mtConfirmation, set, mbNo, mbYes, 0), int(mrYes));
        // A button outside the set leaves the box without a default button.
        onNextBox([](TMdMessageForm *box) {
            QVERIFY(!box->defaultButton());
            QCOMPARE(box->cancelButton(), button(box, "Cancel"));
            QTest::mouseClick(button(box, "Cancel"), Qt::LeftButton);
        });
        QCOMPARE(MdMessageDlgDefBtnEx("x", mtWarning, set, mbRetry, mbCancel, 0), int(mrCancel));
    }

    void buttonsInIndexOrder()
    {
        // 0x7FF has the bits 0 to 10 set, which is one for each of the eleven names in
        // ButtonNames.
        std::unique_ptr<TMdMessageForm> box(CreateMessageDialog(QStringLiteral("x"), mtInformation, 0x7FF));
        QStringList expected;
        for (const char *name : ButtonNames)
            expected << QLatin1String(name);
        QCOMPARE(buttonRow(box.get()), expected);
        // One row, all of one size, inside the box.
        const QList<QPushButton *> buttons = box->findChildren<QPushButton *>();
        for (QPushButton *b : buttons) {
            // The first button is the reference for the others, so equal y and equal size over the
            // loop mean one row of one size.
            QCOMPARE(b->y(), buttons.first()->y());
            QCOMPARE(b->size(), buttons.first()->size());
            QVERIFY(box->rect().contains(b->geometry()));
        }
        // Bits above the eleven buttons are ignored.
        std::unique_ptr<TMdMessageForm> extra(CreateMessageDialog(QStringLiteral("x"), mtInformation, 0xF004));
        // 0xF004 is 0xF000, the bits 12 to 15, plus 4, which is bit 2 and stands for OK. Only that
        // one may become a button.
        QCOMPARE(buttonRow(extra.get()), QStringList{QStringLiteral("OK")});
    }

    void pressedButtonGivesItsResult_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("result");
        // Listed in the order of ButtonNames, since the row index picks from both. Help, index 10,
        // is left out because it does not close the box and so has no result.
        const int results[] = {mrYes, mrNo, mrOk, mrCancel, mrAbort, mrRetry, mrIgnore, mrAll, mrNoToAll, mrYesToAll};
        for (int i = 0; i < 10; ++i)
            QTest::newRow(ButtonNames[i]) << i << results[i];
    }

    void pressedButtonGivesItsResult()
    {
        QFETCH(int, index);
        QFETCH(int, result);
        // The pressed button among all others, so that only its own result can come back.
        onNextBox([index](TMdMessageForm *box) {
            QTest::mouseClick(button(box, ButtonNames[index]), Qt::LeftButton);
        });
        // 0x3FF sets the bits 0 to 9, all buttons but Help.
        QCOMPARE(MdMessageDlgEx("Welche?", mtConfirmation, 0x3FF, 0), result);
    }

    void escapeAndReturn_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result");   // mrNone: the box stays open
        QTest::newRow("yes, no: Escape") << (QlMbSet(mbYes) | QlMbSet(mbNo)) << int(Qt::Key_Escape) << int(mrNo);
        QTest::newRow("yes, no: Return") << (QlMbSet(mbYes) | QlMbSet(mbNo)) << int(Qt::Key_Return) << int(mrYes);
        QTest::newRow("OK, cancel: Escape") << (QlMbSet(mbOK) | QlMbSet(mbCancel)) << int(Qt::Key_Escape) << int(mrCancel);
        QTest::newRow("OK alone: Escape") << int(QlMbSet(mbOK)) << int(Qt::Key_Escape) << int(mrOk);
        QTest::newRow("abort, retry, ignore: Return")
            << (QlMbSet(mbAbort) | QlMbSet(mbRetry) | QlMbSet(mbIgnore)) << int(Qt::Key_Return) << int(mrRetry);
        // This set has no button for Escape, so the key must do nothing.
        QTest::newRow("abort, retry, ignore: Escape")
            << (QlMbSet(mbAbort) | QlMbSet(mbRetry) | QlMbSet(mbIgnore)) << int(Qt::Key_Escape) << int(mrNone);
    }

    void escapeAndReturn()
    {
        QFETCH(int, buttons);
        QFETCH(int, key);
        QFETCH(int, result);
        bool stayedOpen = false;
        // keyClick delivers the key before it returns, so isVisible() right after it tells whether
        // the key closed the box. If the box stayed open, something has to end it, or the modal
        // call would not return; Abort is in the set of the row that expects this.
        onNextBox([key, &stayedOpen](TMdMessageForm *box) {
            QTest::keyClick(box, Qt::Key(key));
            if (box->isVisible()) {
                stayedOpen = true;
                QTest::mouseClick(button(box, "Abort"), Qt::LeftButton);
            }
        });
        const int answer = MdMessageDlgEx("Fehler beim Lesen", mtError, uint16_t(buttons), 0);
        if (result == mrNone) {
            // mrAbort shows that the click ended the box and that Escape had left no result
            // behind.
            QVERIFY(stayedOpen);
            QCOMPARE(answer, int(mrAbort));
        } else {
            QVERIFY(!stayedOpen);
            QCOMPARE(answer, result);
        }
    }

    // A box without any button that closes it can still be closed.
    void boxWithoutClosingButton()
    {
        // close() acts like the window's close button. The caller gets mrCancel although the set
        // holds no Cancel button.
        onNextBox([](TMdMessageForm *box) { box->close(); });
        QCOMPARE(MdMessageDlgEx("nur Hilfe", mtWarning, QlMbSet(mbHelp), 0), int(mrCancel));
    }

    void iconAndCaption_data()
    {
        // The four standard types take their titles from the texts 10192 to 10195, right after the
        // eleven button captions 10181 to 10191. The custom type has a fixed title that does not
        // come from the language.
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("hasIcon");
        QTest::addColumn<QString>("caption");
        QTest::newRow("warning") << int(mtWarning) << true << "## 10192 ##";
        QTest::newRow("error") << int(mtError) << true << "## 10193 ##";
        QTest::newRow("information") << int(mtInformation) << true << "## 10194 ##";
        QTest::newRow("confirmation") << int(mtConfirmation) << true << "## 10195 ##";
        QTest::newRow("custom") << int(mtCustom) << false << "Quillane 3.0";
        // 9 is none of the known types; it gets neither an icon nor a title of its own and must
        // not make the export fail.
        QTest::newRow("unknown type shows as custom") << 9 << false << "Quillane 3.0";
    }

    void iconAndCaption()
    {
        QFETCH(int, type);
        QFETCH(bool, hasIcon);
        QFETCH(QString, caption);
        std::unique_ptr<QDialog> box(MdCreateMessageDialogEx("Text", uint8_t(type), QlMbSet(mbOK)));
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), caption);
        // A type without an icon has no "Image" label at all, rather than an empty one.
        auto *image = box->findChild<QLabel *>(QStringLiteral("Image"));
        QCOMPARE(image != nullptr, hasIcon);
        if (image) {
            QCOMPARE(image->geometry().size(), QSize(32, 32));
            QVERIFY(!image->pixmap().isNull());
            // The text stands to the right of the icon.
            QVERIFY(box->findChild<QLabel *>(QStringLiteral("Message"))->x() >= image->geometry().right());
        }
        QCOMPARE(messageOf(box.get()), QStringLiteral("Text"));
    }

    // A box belongs to the window the user works in: a modal window open
    // over the main window owns it, else the active window does.
    void ownedByTheActiveWindow_data()
    {
        QTest::addColumn<bool>("modalOpen");
        QTest::newRow("active window") << false;
        QTest::newRow("modal window over it") << true;
    }

    void ownedByTheActiveWindow()
    {
        QFETCH(bool, modalOpen);
        QWidget window;
        window.show();
        window.activateWindow();
        // Activation is completed by the window system some time after the request. Without the
        // wait the box could be opened while no window is active yet and would find no owner.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Declared after `window`, so it is destroyed first. The other way round the parent would
        // delete a child that lives on the stack.
        QDialog dialog(&window);
        if (modalOpen) {
            dialog.setModal(true);
            dialog.show();
            dialog.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
        }
        // windowHandle() is null for a widget that has no native window yet, so the handle is read
        // only after the windows were shown.
        const QWindow *owner = (modalOpen ? static_cast<QWidget *>(&dialog) : &window)->windowHandle();
        const QWindow *transient = nullptr;
        onNextBox([&](TMdMessageForm *box) {
            // Read while the box is open, since the box does not outlast the modal call.
            transient = box->windowHandle()->transientParent();
            button(box, "OK")->click();
        });
        QCOMPARE(MdMessageDlgEx("x", mtError, QlMbSet(mbOK), 0), int(mrOk));
        // Without this check two null pointers would compare equal below, and a box without an
        // owner would pass.
        QVERIFY(owner);
        QCOMPARE(transient, owner);
    }

    void buttonCaptionsComeFromLanguageTexts()
    {
        // With no language loaded the marker shows the number that was asked for: index 0, Yes,
        // gives "## 10181 ##" and index 10, Help, gives "## 10191 ##".
        std::unique_ptr<TMdMessageForm> box(CreateMessageDialog(QStringLiteral("x"), mtInformation, 0x7FF));
        for (int i = 0; i < 11; ++i)
            QCOMPARE(button(box.get(), ButtonNames[i])->text(), QStringLiteral("## %1 ##").arg(10181 + i));
    }

    // The captions follow the language loaded in the host, also after a
    // change of language.
    void captionsFollowTheLoadedLanguage()
    {
        // A language of this test's own: numbers 10181-10196 as "T<number>",
        // longer than the shipped captions so that the buttons must widen.
        for (int id = 10181; id <= 10196; ++id)
            QlDatabase::execSql(QlDatabase::DatabaseName,
                                QStringLiteral("insert into lang (lfkmodid, llang, lid, ltext, lislong) "
                                               "values (0, 77, %1, 'Beschriftung T%1', 0)").arg(id));
        // The rows have to be in the table before this call, which reads them. Zero means that the
        // language was loaded.
        QCOMPARE(LoadLanguage(77), 0);
        LoadDialogTexts();
        std::unique_ptr<TMdMessageForm> box(CreateMessageDialog(QStringLiteral("x"), mtError, 0x7FF));
        for (int i = 0; i < 11; ++i)
            QCOMPARE(button(box.get(), ButtonNames[i])->text(), QStringLiteral("Beschriftung T%1").arg(10181 + i));
        // The same number 10193 that the marker shows for mtError when no language is loaded.
        QCOMPARE(box->windowTitle(), QStringLiteral("Beschriftung T10193"));
        // The earlier, shorter captions were measured first; the new ones
        // still fit their buttons.
        for (QPushButton *b : box->findChildren<QPushButton *>())
            QVERIFY(b->width() >= b->fontMetrics().size(Qt::TextShowMnemonic, b->text()).width() + 8);

        // The shipped texts: German (1) and English (2).
        QCOMPARE(LoadLanguage(2), 0);
        LoadDialogTexts();
        std::unique_ptr<TMdMessageForm> english(
            CreateMessageDialog(QStringLiteral("x"), mtConfirmation, QlMbSet(mbYes) | QlMbSet(mbNo)));
        // The ampersand is part of the stored text and marks the shortcut letter; text() returns
        // it unchanged.
        QCOMPARE(button(english.get(), "Yes")->text(), QStringLiteral("&Yes"));
        QCOMPARE(button(english.get(), "No")->text(), QStringLiteral("&No"));
        QCOMPARE(english->windowTitle(), QStringLiteral("Confirmation"));
        QCOMPARE(LoadLanguage(1), 0);
        LoadDialogTexts();
        std::unique_ptr<TMdMessageForm> german(
            CreateMessageDialog(QStringLiteral("x"), mtConfirmation, QlMbSet(mbYes) | QlMbSet(mbNo)));
        QCOMPARE(button(german.get(), "Yes")->text(), QStringLiteral("&Ja"));
        QCOMPARE(german->windowTitle(), QStringLiteral("Bestätigung"));
        // Back to the state of initTestCase, so that later tests do not depend on the language
        // used here.
        FreeLanguage();
        LoadDialogTexts();
    }

    void messageIsPlainTextAndWraps()
    {
        // The tags and the ampersand would be interpreted by a label that guesses its text format.
        // They must arrive on the screen as typed.
        const QString markup = QStringLiteral("<b>fett</b> & <i>kursiv</i>");
        std::unique_ptr<TMdMessageForm> box(CreateMessageDialog(markup, mtWarning, QlMbSet(mbOK)));
        auto *label = box->findChild<QLabel *>(QStringLiteral("Message"));
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(label->text(), markup);

        // 54 characters repeated 20 times make 1080 characters without a line break, so any
        // further line can only come from wrapping.
        const QString longText = QStringLiteral("Die Datenbank ist von einer älteren Quillane Version. ").repeated(20);
        std::unique_ptr<TMdMessageForm> wide(CreateMessageDialog(longText, mtWarning, QlMbSet(mbOK)));
        auto *longLabel = wide->findChild<QLabel *>(QStringLiteral("Message"));
        // The text may take at most half the width of the primary screen before it wraps.
        const int halfScreen = QGuiApplication::primaryScreen()->geometry().width() / 2;
        QVERIFY(longLabel->width() <= halfScreen);
        QVERIFY(longLabel->height() > 3 * longLabel->fontMetrics().height());
        // The label shows the whole text: its height is what the text needs at its width.
        QCOMPARE(longLabel->height(),
                 longLabel->fontMetrics().boundingRect(QRect(0, 0, longLabel->width(), 0),
                                                       Qt::TextWordWrap | Qt::TextExpandTabs, longText).height());
        QVERIFY(wide->rect().contains(longLabel->geometry()));
    }

    // A report longer than the screen is tall scrolls inside the box: the
    // box and its button stay on the screen, and the whole text is there.
    void longTextScrollsOnScreen()
    {
        // 300 separate lines make the text too tall for the screen by its line breaks alone,
        // without any need to wrap.
        QStringList lines;
        for (int i = 1; i <= 300; ++i)
            lines << QStringLiteral("Tabelle \"t%1\" neu angelegt / table \"t%1\" created").arg(i);
        const QString report = lines.join(u'\n');
        std::unique_ptr<TMdMessageForm> box(CreateMessageDialog(report, mtInformation, QlMbSet(mbOK)));
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY2(box->height() < available.height(), qPrintable(QString::number(box->height())));
        // The box has its final place before it is shown, so this can be checked on an invisible
        // box.
        QVERIFY(available.contains(box->geometry()));
        QVERIFY(box->rect().contains(button(box.get(), "OK")->geometry()));
        QCOMPARE(messageOf(box.get()), report);
        auto *label = box->findChild<QLabel *>(QStringLiteral("Message"));
        auto *scroll = box->findChild<QScrollArea *>(QStringLiteral("MessageScroll"));
        QVERIFY(scroll);
        // The label has moved into the scroll area here. It is still found by name from the box,
        // because findChild searches nested widgets too, so messageOf needs no special case.
        QCOMPARE(scroll->widget(), label);
        // Only a label taller than the area around it gives something to scroll.
        QVERIFY(label->height() > scroll->height());
        QVERIFY(box->rect().contains(scroll->geometry()));
        box->show();
        // The scroll range follows from the layout of the shown window, so it is read only after
        // the window is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
        // Takes the box off the screen before the test ends; cleanup waits until no modal widget
        // is left.
        box->done(mrOk);
    }

    void placement_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::newRow("left given, vertically centred") << 100 << -1;
        QTest::newRow("top given, horizontally centred") << -1 << 50;
        QTest::newRow("both given") << 10 << 20;
        QTest::newRow("both negative: centred") << -1 << -1;
        QTest::newRow("zero is a position") << 0 << 0;
    }

    // A box with the same text, type and button serves as the measure. It has the same size as the
    // one shown later, so its centred position is also the expected one for each coordinate that
    // is left open.
    void placement()
    {
        QFETCH(int, x);
        QFETCH(int, y);
        const char *text = "Die Messung wurde gespeichert.";
        std::unique_ptr<TMdMessageForm> built(CreateMessageDialog(QString::fromUtf8(text), mtInformation, QlMbSet(mbOK)));
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        // Integer halves, counted from the corner of the available area: 800 pixels available and
        // a box 301 wide give (800 - 301) / 2 = 249 from the left edge.
        const QPoint centred(available.x() + (available.width() - built->width()) / 2,
                             available.y() + (available.height() - built->height()) / 2);
        QCOMPARE(built->pos(), centred);

        QPoint shownAt;
        onNextBox([&shownAt](TMdMessageForm *box) {
            shownAt = box->pos();
            QTest::mouseClick(button(box, "OK"), Qt::LeftButton);
        });
        QCOMPARE(MdMessageDlgPosEx(text, mtInformation, QlMbSet(mbOK), 0, x, y), int(mrOk));
        // Each coordinate is decided on its own. 100 and -1 give x = 100 and the centred y. Zero
        // counts as given, because only negative values mean centred.
        QCOMPARE(shownAt, QPoint(x >= 0 ? x : centred.x(), y >= 0 ? y : centred.y()));
    }

    void showMessageVariants()
    {
        QString caption, message;
        QPoint pos;
        // onNextBox takes a copy of this for each call, and the copies write to the same three
        // locals. The two checks hold for every variant: OK is the only button and there is no
        // icon.
        auto record = [&](TMdMessageForm *box) {
            caption = box->windowTitle();
            message = messageOf(box);
            pos = box->pos();
            QCOMPARE(buttonRow(box), QStringList{QStringLiteral("OK")});
            QVERIFY(!box->findChild<QLabel *>(QStringLiteral("Image")));
            QTest::mouseClick(button(box, "OK"), Qt::LeftButton);
        };
        onNextBox(record);
        MdShowMessageEx("Gespeichert.");
        QCOMPARE(caption, QStringLiteral("Quillane 3.0"));
        QCOMPARE(message, QStringLiteral("Gespeichert."));

        onNextBox(record);
        MdShowMessagePosEx("Hier", 30, 40);
        QCOMPARE(message, QStringLiteral("Hier"));
        QCOMPARE(pos, QPoint(30, 40));

        onNextBox(record);
        // A null text is shown as an empty message. `message` still holds "Hier" from the call
        // before, so finding it empty proves that a box was shown and recorded.
        MdShowMessageEx(nullptr);
        QCOMPARE(message, QString());
    }

    void showMessageFmt()
    {
        QString message;
        auto record = [&](TMdMessageForm *box) {
            message = messageOf(box);
            QTest::mouseClick(button(box, "OK"), Qt::LeftButton);
        };
        const double value = 1.25;
        // An integer is stored in the record itself, while the string and the floating-point
        // number are stored as addresses. That is why `value` is a named variable that lives until
        // the calls are done.
        const TVarRec args[] = {{reinterpret_cast<intptr_t>("Film"), TVarRec::vtPChar},
                                {12, TVarRec::vtInteger},
                                {reinterpret_cast<intptr_t>(&value), TVarRec::vtExtended}};
        // The expected "1.25" has a decimal point, so the locale must not depend on the machine
        // that runs the test.
        QLocale::setDefault(QLocale::c());
        onNextBox(record);
        // The last parameter is the highest index, not the count: 2 passes the three entries of
        // `args`.
        MdShowMessageFmtEx("%s: %d Stufen, Dichte %.2f", args, 2);
        QCOMPARE(message, QStringLiteral("Film: 12 Stufen, Dichte 1.25"));

        // A format that does not fit its arguments shows why, and is logged.
        onNextBox(record);
        // Highest index 0 passes just the first entry, a string, which %d cannot take.
        MdShowMessageFmtEx("%d Stufen", args, 0);
        QCOMPARE(message, QStringLiteral("Format '%d Stufen' invalid or incompatible with argument"));
        onNextBox(record);
        // A null array counts as no arguments, whatever index comes with it, so the 5 must not
        // lead to a read.
        MdShowMessageFmtEx("%s %s", nullptr, 5);
        QCOMPARE(message, QStringLiteral("No argument for format '%s %s'"));
        // The log is closed before it is read back, so that what was written is in the file.
        CloseErrorLog();
        const QStringList errors = readLines(m_instPath + QStringLiteral("quilerr.log"));
        // One line for each of the two failed formats. The call that worked must not log anything.
        QCOMPARE(errors.size(), 2);
        QVERIFY2(errors.at(0).endsWith(QStringLiteral(": Format '%d Stufen' invalid or incompatible with argument")),
                 qPrintable(errors.at(0)));
    }

    void helpButtonCallsHelpAndStaysOpen()
    {
        int context = -1;
        QString file;
        // The handler only records its call, so no help viewer is started.
        SetMessageDialogHelpHandler([&](int c, const QString &f) {
            context = c;
            file = f;
        });
        bool openAfterHelp = false;
        onNextBox([&openAfterHelp](TMdMessageForm *box) {
            // mouseClick returns after the click was handled, so the help call is over and the
            // visibility in the next line is its outcome.
            QTest::mouseClick(button(box, "Help"), Qt::LeftButton);
            openAfterHelp = box->isVisible();
            QTest::mouseClick(button(box, "OK"), Qt::LeftButton);
        });
        QCOMPARE(MdMessageDlgPosHelpEx("Hilfe?", mtInformation, QlMbSet(mbOK) | QlMbSet(mbHelp), 10033, -1, -1,
                                       "fv_1.chm"),
                 int(mrOk));
        QVERIFY(openAfterHelp);
        QCOMPARE(context, 10033);
        QCOMPARE(file, QStringLiteral("fv_1.chm"));

        // The plain box has the application's help.
        onNextBox([](TMdMessageForm *box) {
            QTest::mouseClick(button(box, "Help"), Qt::LeftButton);
            QTest::mouseClick(button(box, "OK"), Qt::LeftButton);
        });
        QCOMPARE(MdMessageDlgEx("Hilfe?", mtInformation, QlMbSet(mbOK) | QlMbSet(mbHelp), 7), int(mrOk));
        QCOMPARE(context, 7);
        // `file` held "fv_1.chm" before this call. The empty string shows that the handler was
        // called again and got no file name.
        QCOMPARE(file, QString());
    }

    // cleanup has removed every handler, so Help takes the built-in way and has to find the help
    // file itself. The temporary installation has none.
    void missingHelpFileIsReported()
    {
        QString nested;
        // The inner onNextBox is armed before Help is clicked, because that click does not return
        // until the nested message is closed. `outer` is passed as the box to skip, since it is
        // the active modal widget until the nested one appears. Then OK ends the outer box and
        // lets the export return.
        onNextBox([&nested](TMdMessageForm *outer) {
            onNextBox(
                [&nested](TMdMessageForm *box) {
                    nested = messageOf(box);
                    QTest::mouseClick(button(box, "OK"), Qt::LeftButton);
                },
                outer);
            QTest::mouseClick(button(outer, "Help"), Qt::LeftButton);
            QTest::mouseClick(button(outer, "OK"), Qt::LeftButton);
        });
        QCOMPARE(MdMessageDlgEx("Hilfe?", mtInformation, QlMbSet(mbOK) | QlMbSet(mbHelp), 5), int(mrOk));
        QVERIFY2(nested.contains(m_instPath + QStringLiteral("app_1.chm")), qPrintable(nested));
        QVERIFY2(nested.contains(QStringLiteral("does not exist")), qPrintable(nested));
    }

    // No exception crosses an export: a failure is logged and answered with
    // the failure value. A box cannot be built outside the main thread.
    void exportsAnswerFailureValues()
    {
        // Neither start value is a valid answer, so an export that returned nothing useful would
        // be noticed. The pointer is only compared, not followed.
        int result = -1;
        QDialog *dialog = reinterpret_cast<QDialog *>(1);
        std::thread worker([&] {
            result = MdMessageDlgEx("aus einem Thread", mtError, QlMbSet(mbOK), 0);
            dialog = MdCreateMessageDialogEx("aus einem Thread", mtError, QlMbSet(mbOK));
            MdShowMessageEx("aus einem Thread");
        });
        // Joined before the first check. The results are written by the worker, and a check that
        // returns early with the thread still joinable would end the program.
        worker.join();
        QCOMPARE(result, int(mrNone));
        QCOMPARE(dialog, nullptr);
        CloseErrorLog();
        const QStringList errors = readLines(m_instPath + QStringLiteral("quilerr.log"));
        // Three calls, three lines in the order of the calls, each naming its export.
        QCOMPARE(errors.size(), 3);
        QVERIFY2(errors.at(0).contains(QStringLiteral("MdMessageDlgEx: ")), qPrintable(errors.at(0)));
        QVERIFY2(errors.at(1).contains(QStringLiteral("MdCreateMessageDialogEx: ")), qPrintable(errors.at(1)));
        QVERIFY2(errors.at(2).contains(QStringLiteral("MdShowMessageEx: ")), qPrintable(errors.at(2)));
    }

    // The plug-ins bind the host's routines by name.
    void exportsAreFoundByName()
    {
        const char *names[] = {"LogMessage", "DbgIsDebugApp", "DbgDebugMsg", "DbgDebugDialog",
                               "MdCreateMessageDialogEx", "MdMessageDlgEx", "MdMessageDlgDefBtnEx",
                               "MdMessageDlgPosEx", "MdMessageDlgPosHelpEx", "MdShowMessageEx",
                               "MdShowMessageFmtEx", "MdShowMessagePosEx"};
        // RTLD_DEFAULT searches the symbols that the running program exports, so a routine that is
        // merely linked in but not exported is not found. The name is the failure text and tells
        // which one is missing.
        for (const char *name : names)
            QVERIFY2(dlsym(RTLD_DEFAULT, name), name);
        // The name must lead to the very routine this program was linked with, not to another one
        // of the same name from some library.
        QCOMPARE(reinterpret_cast<void *>(dlsym(RTLD_DEFAULT, "MdMessageDlgEx")),
                 reinterpret_cast<void *>(&MdMessageDlgEx));
    }
};

// Creates the QApplication that the widgets need and runs the private slots in the order of their
// declaration.
QTEST_MAIN(TestMdMessageDlg)
#include "tst_mdmessagedlg.moc"
