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
#include <QTest>

#include "globals.h"
#include "hostdialogs.h"
#include "langcache.h"
#include "logindialog.h"
#include "config.h"
#include "qlcipher.h"
#include "qlpasswordhash.h"
#include "qldatabase.h"

#include <QSqlError>
#include <QSqlQuery>

// Runs the login dialog and the two checks StartLoginRequired and StartPasswordMatches against a
// database in a temporary directory. Qt Test calls initTestCase first, which redirects the paths
// and loads language 1, and then feeds the rows of a _data slot one by one to the slot of the same
// name. The rows share one table "config", so a test clears or overwrites the key "login" or "pw"
// before it relies on it.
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
    void startLoginRequired_data();
    void startLoginRequired();
    void unreadableSettingAsks();
    void startPasswordMatches_data();
    void startPasswordMatches();

private:
    // A member, so that the directory outlives the single test functions; its destructor removes
    // the database and settings with it.
    QTemporaryDir m_dir;
};

void TestLoginDialog::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The paths must be set before InitGlobals, so that whatever it reads or creates lies in the
    // temporary directory and not in the user's own settings.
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
    // The dialog accepts an empty entry; judging it is left to StartPasswordMatches, which lets an
    // empty entry in when no password is stored.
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
    // ExecLoginDialog blocks in its own event loop, so the input has to come from a timer running
    // inside that loop. It polls until the dialog is the active modal widget and visible, then
    // stops, so the entry is typed once.
    connect(&timer, &QTimer::timeout, this, [&] {
        auto *dialog = qobject_cast<TQLLoginDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        timer.stop();
        QLineEdit *edit = dialog->findChild<QLineEdit *>(QStringLiteral("Edit2"));
        // Noted before typing and checked after the dialog has closed: a failing QVERIFY in here
        // would leave just the lambda, with the dialog still open.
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

    // A marker that no row types. In the row without a password, `typed` is empty, and a dialog
    // that did not hand its text back would otherwise go unnoticed.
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
    // text() still returns the plain password in this echo mode; displayText() is what the screen
    // shows, so the masking has to be checked there.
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
    // Runs when the slot is left, also through a failing QCOMPARE, which returns early. The tests
    // that follow find language 1 again.
    const auto restore = qScopeGuard([] { LoadLanguage(1); });
    TQLLoginDialog dialog;
    dialog.show();
    QCOMPARE(dialog.windowTitle(), GetText(28));
    QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("OKBtn"))->text(), GetText(29));
    QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("CancelBtn"))->text(), GetText(30));
    QCOMPARE(dialog.findChild<QGroupBox *>(QStringLiteral("GroupBox1"))->title(), GetText(31));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("Label1"))->text(), GetText(32));
    // The captions above are compared with GetText itself and would also agree if both sides held
    // a placeholder for a missing text. This rules that out for the title.
    QVERIFY(!GetText(28).startsWith(QLatin1String("##")));
    QVERIFY(dialog.findChild<QPushButton *>(QStringLiteral("OKBtn"))->isDefault());

    const QString shots = qEnvironmentVariable("QL_SCREENSHOT_DIR");
    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        QTest::keyClicks(dialog.passwordEdit(), QStringLiteral("geheim"));
        // Lets pending paint and layout events run, so that the picture shows the typed entry.
        // German is saved as login-1.png, English as login-2.png.
        QCoreApplication::processEvents();
        dialog.grab().save(QStringLiteral("%1/login-%2.png").arg(shots).arg(language));
    }
}

void TestLoginDialog::startLoginRequired_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("stored");   // the value as table "config" holds it
    QTest::addColumn<bool>("required");

    QTest::newRow("missing") << false << QString() << false;
    QTest::newRow("empty") << true << QString() << false;
    QTest::newRow("yes") << true << QLEncryptString(QStringLiteral("yes")) << true;
    QTest::newRow("no") << true << QLEncryptString(QStringLiteral("no")) << false;
    // What the upgrade writes for a database that had no such value.
    QTest::newRow("enciphered empty") << true << QLEncryptString(QString()) << false;
    // Deciphers well but is not exactly "yes": the capital letter and the trailing blank count, so
    // no login is asked for.
    QTest::newRow("other word") << true << QLEncryptString(QStringLiteral("Yes ")) << false;
    // Values that do not decipher: damaged, written by hand, another key.
    QTest::newRow("plain yes") << true << QStringLiteral("yes") << true;
    QTest::newRow("plain no") << true << QStringLiteral("no") << true;
    QString badSalt = QLEncryptString(QStringLiteral("no"));
    // '*' is not in the Base64 alphabet, so the value cannot be read. Login is then required,
    // although the word enciphered was "no".
    badSalt[0] = QLatin1Char('*');
    QTest::newRow("damaged salt") << true << badSalt << true;
    QString foreign = QLEncryptString(QStringLiteral("no"));
    foreign[5] = QChar(0x00E9);
    QTest::newRow("not Base64") << true << foreign << true;
}

void TestLoginDialog::startLoginRequired()
{
    QFETCH(bool, present);
    QFETCH(QString, stored);
    QFETCH(bool, required);

    QSqlQuery query(QlDatabase::connection(QlDatabase::DatabaseName));
    // Removes what the previous row stored. Without this the row "missing" would find an old
    // value.
    QVERIFY2(query.exec(QStringLiteral("DELETE FROM config WHERE Key = 'login'")),
             qPrintable(query.lastError().text()));
    if (present) {
        TConfig config(QlDatabase::DatabaseName);
        config.SetStrValue(QStringLiteral("login"), stored);
    }
    QCOMPARE(StartLoginRequired(QlDatabase::DatabaseName), required);
}

void TestLoginDialog::unreadableSettingAsks()
{
    {
        // A readable "no" is stored and checked first, so that the opposite answer at the end can
        // come from nothing but the unreadable table.
        TConfig config(QlDatabase::DatabaseName);
        config.SetCr2StrValue(QStringLiteral("login"), QStringLiteral("no"));
    }
    QVERIFY(!StartLoginRequired(QlDatabase::DatabaseName));
    QSqlQuery query(QlDatabase::connection(QlDatabase::DatabaseName));
    // Renaming makes the reading fail while the contents survive. The guard below renames the
    // table back even if the check fails, since the password tests need it.
    QVERIFY2(query.exec(QStringLiteral("ALTER TABLE config RENAME TO config_away")),
             qPrintable(query.lastError().text()));
    const auto restore = qScopeGuard([] {
        QSqlQuery back(QlDatabase::connection(QlDatabase::DatabaseName));
        back.exec(QStringLiteral("ALTER TABLE config_away RENAME TO config"));
    });
    QVERIFY(StartLoginRequired(QlDatabase::DatabaseName));
}

void TestLoginDialog::startPasswordMatches_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("stored");   // "pw" as table "config" holds it
    QTest::addColumn<QString>("entered");
    QTest::addColumn<bool>("matches");
    QTest::addColumn<bool>("hashedAfter");   // "pw" is a hash of the password afterwards

    // The password in its two stored forms: enciphered, which a right login replaces by a hash,
    // and already hashed, which stays a hash.
    const QString secret = QLEncryptString(QStringLiteral("Geheim1"));
    const QString hash = QlHashPassword(QStringLiteral("Geheim1"));
    QTest::newRow("old form, right") << true << secret << QStringLiteral("Geheim1") << true << true;
    QTest::newRow("old form, wrong case") << true << secret << QStringLiteral("geheim1") << false << false;
    // With no stored value an empty entry passes, and no hash is written. An enciphered empty
    // password passes too but is turned into a hash.
    QTest::newRow("missing, empty entered") << false << QString() << QString() << true << false;
    QTest::newRow("old form, enciphered empty") << true << QLEncryptString(QString()) << QString() << true << true;
    // A damaged password lets nobody in, least of all with an empty entry.
    QTest::newRow("damaged, empty entered") << true << QStringLiteral("Geheim1") << QString() << false << false;
    QTest::newRow("damaged, its text entered")
        << true << QStringLiteral("Geheim1") << QStringLiteral("Geheim1") << false << false;
    QTest::newRow("hash, right") << true << hash << QStringLiteral("Geheim1") << true << true;
    QTest::newRow("hash, wrong") << true << hash << QStringLiteral("Geheim2") << false << true;
    QTest::newRow("hash, empty entered") << true << hash << QString() << false << true;
    QString tampered = hash;
    // Swaps 'A' for 'B' and anything else for 'A', so the character is sure to change. The value
    // still counts as a hash, but the right password no longer fits it.
    tampered[tampered.size() - 3] = tampered.at(tampered.size() - 3) == u'A' ? u'B' : u'A';
    QTest::newRow("hash, changed") << true << tampered << QStringLiteral("Geheim1") << false << true;
}

void TestLoginDialog::startPasswordMatches()
{
    QFETCH(bool, present);
    QFETCH(QString, stored);
    QFETCH(QString, entered);
    QFETCH(bool, matches);
    QFETCH(bool, hashedAfter);

    QSqlQuery query(QlDatabase::connection(QlDatabase::DatabaseName));
    QVERIFY2(query.exec(QStringLiteral("DELETE FROM config WHERE Key = 'pw'")),
             qPrintable(query.lastError().text()));
    // Kept for the whole test: it stores the value of the row and later reads back what
    // StartPasswordMatches left there.
    TConfig config(QlDatabase::DatabaseName);
    if (present)
        config.SetStrValue(QStringLiteral("pw"), stored);
    // More than a comparison: when an enciphered password matches, the call also rewrites "pw" as
    // a hash, which the checks below look at.
    QCOMPARE(StartPasswordMatches(QlDatabase::DatabaseName, entered), matches);

    const QString after = config.GetStrValue(QStringLiteral("pw"));
    QCOMPARE(QlIsPasswordHash(after), hashedAfter);
    // A failed login leaves the value exactly as it was.
    if (!matches)
        QCOMPARE(after, present ? stored : QString());
    if (!hashedAfter)
        return;
    // Holds for hashes made by the login as well as for those stored by the row, so a change in
    // the form of the value shows up here.
    QVERIFY2(after.startsWith(QStringLiteral("pbkdf2-sha256$100000$")), qPrintable(after));
    // Never the password itself, nor its old cipher text.
    QVERIFY(!after.contains(QStringLiteral("Geheim")));
    if (matches) {
        // The next login is checked against the hash, and only the right
        // password passes it.
        QVERIFY(QlVerifyPasswordHash(after, entered));
        QVERIFY(StartPasswordMatches(QlDatabase::DatabaseName, entered));
        QVERIFY(!StartPasswordMatches(QlDatabase::DatabaseName, entered + u'x'));
    }
}

// Supplies main() with a QApplication. The moc output is included because the Q_OBJECT class is
// declared in this source file and not in a header.
QTEST_MAIN(TestLoginDialog)
#include "tst_logindialog.moc"
