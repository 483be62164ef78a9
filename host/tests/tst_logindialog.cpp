// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "globals.h"
#include "hostdialogs.h"
#include "langcache.h"
#include "logindialog.h"
#include "qldatabase.h"

class TestLoginDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void enterPassword_data();
    void enterPassword();
    void passwordIsMasked();
    void translatedCaptions_data();
    void translatedCaptions();

private:
    QTemporaryDir m_dir;
};

void TestLoginDialog::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("data"))));
    QlDatabase::setDatabaseFile(m_dir.filePath(QStringLiteral("quil3.sqlite")));
    InitGlobals();
    QCOMPARE(LoadLanguage(1), 0);
}

void TestLoginDialog::enterPassword_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("close");   // a button's name, or "Return" / "Escape"
    QTest::addColumn<bool>("accepted");
    QTest::newRow("OK") << QStringLiteral("Geheim 1ß") << QStringLiteral("OKBtn") << true;
    QTest::newRow("Return presses OK") << QStringLiteral("abc") << QStringLiteral("Return") << true;
    QTest::newRow("OK without password") << QString() << QStringLiteral("OKBtn") << true;
    QTest::newRow("Cancel") << QStringLiteral("abc") << QStringLiteral("CancelBtn") << false;
    QTest::newRow("Escape") << QStringLiteral("abc") << QStringLiteral("Escape") << false;
}

void TestLoginDialog::enterPassword()
{
    QFETCH(QString, typed);
    QFETCH(QString, close);
    QFETCH(bool, accepted);

    bool focusOnEdit = false;
    QTimer timer;
    connect(&timer, &QTimer::timeout, this, [&] {
        auto *dialog = qobject_cast<TQLLoginDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        timer.stop();
        QLineEdit *edit = dialog->findChild<QLineEdit *>(QStringLiteral("Edit2"));
        focusOnEdit = dialog->focusWidget() == edit;
        QTest::keyClicks(edit, typed);
        if (close == QLatin1String("Return"))
            QTest::keyClick(edit, Qt::Key_Return);
        else if (close == QLatin1String("Escape"))
            QTest::keyClick(edit, Qt::Key_Escape);
        else
            dialog->findChild<QPushButton *>(close)->click();
        // A close that did not work must not hang the test.
        if (dialog->isVisible())
            dialog->done(-1);
    });
    timer.start(10);

    QString password = QStringLiteral("<untouched>");
    QCOMPARE(ExecLoginDialog(nullptr, password), accepted);
    QVERIFY(focusOnEdit);
    if (accepted)
        QCOMPARE(password, typed);
}

void TestLoginDialog::passwordIsMasked()
{
    TQLLoginDialog dialog;
    dialog.show();
    QLineEdit *edit = dialog.findChild<QLineEdit *>(QStringLiteral("Edit2"));
    QTest::keyClicks(edit, QStringLiteral("secret"));
    QCOMPARE(edit->echoMode(), QLineEdit::Password);
    QCOMPARE(edit->text(), QStringLiteral("secret"));
    QVERIFY(!edit->displayText().contains(QLatin1String("secret")));
    QCOMPARE(dialog.password(), QStringLiteral("secret"));
}

void TestLoginDialog::translatedCaptions_data()
{
    QTest::addColumn<int>("language");
    QTest::newRow("German") << 1;
    QTest::newRow("English") << 2;
}

void TestLoginDialog::translatedCaptions()
{
    QFETCH(int, language);
    QCOMPARE(LoadLanguage(language), 0);
    const auto restore = qScopeGuard([] { LoadLanguage(1); });
    TQLLoginDialog dialog;
    dialog.show();
    QCOMPARE(dialog.windowTitle(), GetText(28));
    QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("OKBtn"))->text(), GetText(29));
    QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("CancelBtn"))->text(), GetText(30));
    QCOMPARE(dialog.findChild<QGroupBox *>(QStringLiteral("GroupBox1"))->title(), GetText(31));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("Label1"))->text(), GetText(32));
    QVERIFY(!GetText(28).startsWith(QLatin1String("##")));
    QVERIFY(dialog.findChild<QPushButton *>(QStringLiteral("OKBtn"))->isDefault());

    const QString shots = qEnvironmentVariable("QL_SCREENSHOT_DIR");
    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        QTest::keyClicks(dialog.passwordEdit(), QStringLiteral("geheim"));
        QCoreApplication::processEvents();
        dialog.grab().save(QStringLiteral("%1/login-%2.png").arg(shots).arg(language));
    }
}

QTEST_MAIN(TestLoginDialog)
#include "tst_logindialog.moc"
