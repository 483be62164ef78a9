// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

#include <dlfcn.h>

#include <functional>

#include "config.h"
#include "globals.h"
#include "hostdialogs.h"
#include "langcache.h"
#include "logging.h"
#include "mdmessagedlg.h"
#include "modulemanage.h"
#include "optionsdialog.h"
#include "printpreview.h"
#include "qlcipher.h"
#include "qlpasswordhash.h"
#include "qldatabase.h"
#include "qlmodulemsg.h"
#include "qlregistry.h"
#include "storedcipher.h"
#include "qltestwidgets.h"
#include "testpluginhost.h"

namespace {

// Tests the options dialog from outside: a test puts values into the "config" table or the user's
// settings file, builds a TOptionsDialog, works its controls by object name, presses OK or Cancel
// and reads both stores back. writeStore and readStore hide where and in which form a setting is
// kept, so that one table of rows can cover all of them. The whole run shares one temporary
// database and settings file, and init() clears the listed keys before each row. Language, serial
// port source, loaded modules and the shared printer are global too, so a test that changes one
// relies on init(), cleanup() or a scope guard to put it back. A BoxWatcher has to exist before
// the call that opens a modal box, because that call does not return until the box is closed.
const QString RootKey = QStringLiteral("\\Software\\Tarnvik\\Quillane30");
const QString GlobalKey = QStringLiteral("\\Software\\Tarnvik\\Quillane30\\Global");
// Stands for "no such value", which differs from a value that is stored but empty: clearing the
// POP3 password is expected to leave an empty text, not this marker. writeStore skips it and the
// readers return it.
const QString Missing = QStringLiteral("<none>");
// In a password row this means "do not touch the edit", so the placeholder the dialog put there
// stays. An empty text could not say that, since it would clear the edit.
const QString KeepText = QStringLiteral("<keep>");

// Where a setting is kept.
enum Store { CfgCipher, CfgInt, Global, Root };

// init() deletes these rows from "config" before each test row. A key that a test writes but that
// is not listed here would carry over into the rows after it.
const QStringList ConfigKeys = {
    QStringLiteral("InstName"),     QStringLiteral("InstAddr1"),   QStringLiteral("InstAddr2"),
    QStringLiteral("InstAddr3"),    QStringLiteral("login"),       QStringLiteral("pw"),
    QStringLiteral("SMTP"),         QStringLiteral("SMTPHost"),    QStringLiteral("SMTPMailFrom"),
    QStringLiteral("SMTPRcptTo"),   QStringLiteral("POP3"),        QStringLiteral("POP3Host"),
    QStringLiteral("POP3Account"),  QStringLiteral("POP3Password")};
// The same for the integer and text values under GlobalKey. DEFLANG lies under RootKey and is
// therefore deleted separately in init().
const QStringList GlobalValues = {QStringLiteral("PrnLeft"),  QStringLiteral("PrnTop"),
                                  QStringLiteral("PrnRight"), QStringLiteral("PrnBottom"),
                                  QStringLiteral("dmcom"),    QStringLiteral("dmtype"),
                                  QStringLiteral("COM1Device"), QStringLiteral("COM2Device"),
                                  QStringLiteral("COM3Device"), QStringLiteral("COM4Device")};

// Reads the text exactly as it stands in the table, without deciphering, so that a test can prove
// that a row was left untouched or that no plain text is in it. A failed query gives the same
// answer as an absent row.
QString rawConfig(const QString &key)
{
    QSqlQuery query(QlDatabase::connection(QlDatabase::DatabaseName));
    query.prepare(QStringLiteral("select Value from config where Key = ?"));
    query.addBindValue(key);
    if (!query.exec() || !query.next())
        return Missing;
    return query.value(0).toString();
}

// Deleting a key that is not there succeeds as well, so init() need not know what the last test
// wrote.
void removeConfig(const QString &key)
{
    QSqlQuery query(QlDatabase::connection(QlDatabase::DatabaseName));
    query.prepare(QStringLiteral("delete from config where Key = ?"));
    query.addBindValue(key);
    QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
}

// Puts a value where the dialog will look for it, in the form that store uses. The QVERIFY checks
// in here leave only this helper: the test is marked as failed, but its caller runs on.
void writeStore(Store store, const QString &key, const QString &value)
{
    // Nothing is deleted here: "missing" holds because init() has already removed the key.
    if (value == Missing)
        return;
    // CfgCipher goes enciphered into "config", CfgInt as plain text into the same table; Global
    // and Root are integers in the settings file and differ only in the key they lie under.
    switch (store) {
    case CfgCipher:
        TConfig(QlDatabase::DatabaseName).SetCr2StrValue(key, value);
        break;
    case CfgInt:
        TConfig(QlDatabase::DatabaseName).SetStrValue(key, value);
        break;
    case Global:
    case Root: {
        QlRegistry reg;
        QVERIFY(reg.openKey(store == Global ? GlobalKey : RootKey, true));
        // toInt() turns a text that is no number into 0, so rows for these two stores have to give
        // digits or the marker for a missing value.
        QVERIFY(reg.writeInteger(key, value.toInt()));
        break;
    }
    }
}

// The stored value as the dialog's readers see it; Missing without a value.
QString readStore(Store store, const QString &key)
{
    switch (store) {
    case CfgCipher: {
        const QString raw = rawConfig(key);
        // The marker is tested before deciphering; otherwise an absent row would be handed to the
        // cipher as if it were cipher text.
        return raw == Missing ? Missing : QLDecryptString(raw);
    }
    case CfgInt:
        return rawConfig(key);
    case Global:
    case Root: {
        QlRegistry reg;
        // Without the valueExists test an absent value could not be told from a stored number.
        if (!reg.openKey(store == Global ? GlobalKey : RootKey, false) || !reg.valueExists(key))
            return Missing;
        return QString::number(reg.readInteger(key));
    }
    }
    return Missing;
}

// Everything the dialog could write: the rows of "config" and the user's
// settings file.
QStringList snapshot()
{
    // Taken before and after an action, two equal lists prove that nothing was written. The rows
    // are ordered by key, so the order of insertion does not matter, and they are compared as raw
    // text, so that enciphering the same value again would show up if its cipher text changes.
    QStringList result;
    QSqlQuery query(QlDatabase::connection(QlDatabase::DatabaseName));
    if (query.exec(QStringLiteral("select Key, Value from config order by Key"))) {
        while (query.next())
            result << query.value(0).toString() + QLatin1Char('=') + query.value(1).toString();
    }
    // The settings file enters as one single entry with its whole content. If it cannot be opened,
    // it adds nothing.
    QFile file(QlRegistry::userFilePath());
    if (file.open(QIODevice::ReadOnly))
        result << QString::fromUtf8(file.readAll());
    return result;
}

// The value a control shows, as text: an edit's text, a button's check
// state ("1"/"0"), a combo box's current text.
QString controlValue(QWidget *control)
{
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        return edit->text();
    // QAbstractButton covers check boxes and radio buttons alike, so the rows can treat
    // "RadioButton4" like "CheckBox1".
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        return button->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (auto *combo = qobject_cast<QComboBox *>(control))
        return combo->currentText();
    return QStringLiteral("<unknown control>");
}

// Counterpart of controlValue with the same text forms. For a combo box a text that is not in the
// list gives index -1, which clears the selection; the rows with an empty port name count on that.
void setControlValue(QWidget *control, const QString &value)
{
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        edit->setText(value);
    else if (auto *button = qobject_cast<QAbstractButton *>(control))
        button->setChecked(value == QLatin1String("1"));
    else if (auto *combo = qobject_cast<QComboBox *>(control))
        combo->setCurrentIndex(combo->findText(value));
}

// Searches all descendants, so a control is found on whichever page it lies. The answer is null
// when no object has that name or when it has another type than T.
template <typename T = QWidget>
T *child(QWidget *dialog, const char *name)
{
    return dialog->findChild<T *>(QLatin1String(name));
}

// Runs `action` on the next message box shown modally; keeps its text.
class BoxWatcher : public QObject
{
public:
    // Answers modal windows while the test is stuck in the call that opened them: the timer goes
    // on firing in the event loop of the window itself. A TMdMessageForm has its text recorded and
    // is closed with mrOk; it never reaches the action, which is meant for other modal windows
    // such as the options dialog.
    explicit BoxWatcher(std::function<void(QWidget *)> action = {}) : m_action(std::move(action))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget *box = QApplication::activeModalWidget();
            if (!box || !box->isVisible() || m_seen.contains(box))
                return;
            // Noted before it is handled, so that a window still in front at the next tick is not
            // answered or recorded a second time. The pointers are only compared, not followed.
            m_seen.append(box);
            if (auto *message = qobject_cast<TMdMessageForm *>(box)) {
                const auto *label = message->findChild<QLabel *>(QStringLiteral("Message"));
                // Without a "Message" label the window title is recorded instead, so the number of
                // texts still equals the number of boxes answered.
                m_texts << (label ? label->text() : message->windowTitle());
                message->done(mrOk);
            } else if (m_action) {
                m_action(box);
            }
        });
        // Polls every 10 ms, since the watcher gets no signal when a modal window appears.
        m_timer.start(10);
    }
    // One entry for each message box closed so far, in the order they came up. An empty list means
    // that no message was shown.
    QStringList texts() const { return m_texts; }

private:
    QTimer m_timer;
    std::function<void(QWidget *)> m_action;
    QList<QWidget *> m_seen;
    QStringList m_texts;
};

} // namespace

// Qt Test calls the private slots itself: initTestCase once, then the tests in the order of their
// declaration. A slot with a partner ending in "_data" runs once for each row the partner adds,
// and init() and cleanup() run around each row, not just around each test.
class TestOptionsDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void loadAndSave_data();
    void loadAndSave();
    void olderCipherIsConvertedOnOk();
    // Covers texts that carry no usable value although the older cipher's check may accept them.
    // The pair unreadableValueIsKept further down covers cipher text that neither reader of
    // TConfig can decipher.
    void undecipherableValueIsKept_data();
    void undecipherableValueIsKept();
    void startupPassword_data();
    void startupPassword();
    void margins_data();
    void margins();
    void marginEditsTakeDigitsOnly();
    void marginTypedOrPasted_data();
    void marginTypedOrPasted();
    void everyNumberBox_data();
    void everyNumberBox();
    void mailExportFieldsFollowCheckBox();
    void mailImportPage_data();
    void mailImportPage();
    void okTellsModulesOfInstitute();
    void institutionDataIsEntered();
    void unreadableValueIsKept_data();
    void unreadableValueIsKept();
    void serialPortChoice_data();
    void serialPortChoice();
    void execEntryPoint_data();
    void execEntryPoint();
    void helpButtonOpensContext1();
    void loadFailureClosesWithoutSaving();
    void saveFailureKeepsDialogOpen();
    void marginPreview_data();
    void marginPreview();
    void marginPreviewFollowsPrinterSetup();
    void translatedCaptions_data();
    void translatedCaptions();

private:
    // Not a slot, because Qt Test would otherwise take it for a test and run it.
    void loadModules(const QStringList &files);

    // Holds the database, the settings and data directories and the error log. It lives as long as
    // the test object and removes the directory when it is destroyed.
    QTemporaryDir m_dir;
};

// Builds the environment all tests share. The order counts: the paths come first, then what reads
// or writes there, and the language is loaded before any row asks GetText for an expected text.
void TestOptionsDialog::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Set before the settings are first used, so that the tests write into the temporary directory
    // and not into the settings of the user who runs them.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("data"))));
    QlDatabase::setDatabaseFile(m_dir.filePath(QStringLiteral("quil3.sqlite")));
    QVERIFY(OpenErrorLog(m_dir.filePath(QStringLiteral("quilerr.log"))));
    InitGlobals();
    QCOMPARE(LoadLanguage(1), 0);
    LoadDialogTexts();

    // Replaces the module list by the two test plug-ins. loadModules reads this table again for
    // each test that needs modules; with none loaded the dialog hides its mail import page.
    QSqlQuery query(QlDatabase::connection(QlDatabase::DatabaseName));
    QVERIFY(query.exec(QStringLiteral("delete from modules")));
    // Mode 2 (good) and mode 1 (callback) test plug-ins.
    QVERIFY2(query.exec(QStringLiteral(
                 "insert into modules (modID, modName, modDLLName, ModInstalled, modVersion, "
                 "modUnterVersion, modPatchstufe, modReleaselevel) values "
                 "(5, 'Gut', 'tstmod_good.so', 1, 3, 2, 1, 0), "
                 "(6, 'Rückruf', 'tstmod_callback.so', 1, 3, 2, 1, 0)")),
             qPrintable(query.lastError().text()));
    SetModuleDirectory(pluginDir());
}

// Gives each row the same start: no module loaded, two known ports, none of the listed settings
// stored. It also undoes the port source that serialPortChoice installs, which stays in force
// after that test.
void TestOptionsDialog::init()
{
    ResetModuleManager();
    // The machine's own serial devices stay out of the tests: two ports
    // stand for them, the defaults of COM 1 and COM 3.
    TOptionsDialog::SetSerialPortSource(
        [] { return QStringList{QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyS2")}; });
    for (const QString &key : ConfigKeys)
        removeConfig(key);
    QlRegistry reg;
    QVERIFY(reg.openKey(GlobalKey, true));
    for (const QString &name : GlobalValues)
        reg.deleteValue(name);
    // The same object moves on from GlobalKey to RootKey; deleteValue works on the key opened
    // last.
    QVERIFY(reg.openKey(RootKey, true));
    reg.deleteValue(QStringLiteral("DEFLANG"));
}

void TestOptionsDialog::cleanup()
{
    ResetModuleManager();
}

// Loads plug-ins in the order given, which the tests use: the first file is LoadedModule(0), the
// second LoadedModule(1). The module list has to be read before a module is loaded. A failed check
// leaves only this helper, so tests that go on to use a module check its state pointer themselves.
void TestOptionsDialog::loadModules(const QStringList &files)
{
    QCOMPARE(ReadModuleList(), 0);
    for (const QString &file : files) {
        QVERIFY2(QFile::exists(pluginDir() + QLatin1Char('/') + file),
                 qPrintable(file + QStringLiteral(" is missing: build the test plug-ins")));
        QString version, name;
        QCOMPARE(LoadModule(file, version, name), 0);
    }
}

// One row is one setting followed through its whole way: "stored" is put into the store, the
// control has to display "shown", the test enters "entered", and after OK the store has to hold
// "saved". For example, login "yes" shows as "1"; entering "0" has to store "no".
void TestOptionsDialog::loadAndSave_data()
{
    QTest::addColumn<int>("store");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("entered");
    QTest::addColumn<QString>("saved");

    const auto row = [](const char *name, Store store, const char *key, const QString &stored,
                        const char *control, const QString &shown, const QString &entered,
                        const QString &saved) {
        QTest::newRow(name) << int(store) << QString::fromUtf8(key) << stored << QString::fromUtf8(control)
                            << shown << entered << saved;
    };
    // The stored password is never shown: the edit holds this fixed text instead. The three
    // password rows below follow from it: another text replaces the password, the unchanged text
    // keeps it and an empty edit stores an empty one.
    const QString pop3Placeholder = TOptionsDialog::Pop3PasswordPlaceholder;
    row("InstName", CfgCipher, "InstName", QStringLiteral("Klinik Süd"), "Edit1", QStringLiteral("Klinik Süd"),
        QStringLiteral("Klinik Nord"), QStringLiteral("Klinik Nord"));
    row("InstAddr1", CfgCipher, "InstAddr1", QStringLiteral("Hauptstr. 1"), "Edit2",
        QStringLiteral("Hauptstr. 1"), QStringLiteral("Nebenweg 2"), QStringLiteral("Nebenweg 2"));
    row("InstAddr2", CfgCipher, "InstAddr2", QStringLiteral("Haus B"), "Edit3", QStringLiteral("Haus B"),
        QStringLiteral("Haus C"), QStringLiteral("Haus C"));
    row("InstAddr3 missing", CfgCipher, "InstAddr3", Missing, "Edit4", QString(), QStringLiteral("12345 Stadt"),
        QStringLiteral("12345 Stadt"));
    row("login yes", CfgCipher, "login", QStringLiteral("yes"), "CheckBox1", QStringLiteral("1"),
        QStringLiteral("0"), QStringLiteral("no"));
    // OK writes a definite "no" even where nothing was stored before, so a missing login does not
    // stay missing.
    row("login missing", CfgCipher, "login", Missing, "CheckBox1", QStringLiteral("0"), QStringLiteral("0"),
        QStringLiteral("no"));
    row("PrnLeft", Global, "PrnLeft", QStringLiteral("20"), "Edit5", QStringLiteral("20"), QStringLiteral("25"),
        QStringLiteral("25"));
    row("PrnTop", Global, "PrnTop", QStringLiteral("15"), "Edit6", QStringLiteral("15"), QStringLiteral("5"),
        QStringLiteral("5"));
    row("PrnRight missing", Global, "PrnRight", Missing, "Edit7", QString(), QStringLiteral("12"),
        QStringLiteral("12"));
    row("PrnBottom", Global, "PrnBottom", QStringLiteral("15"), "Edit8", QStringLiteral("15"),
        QStringLiteral("0"), QStringLiteral("0"));
    // The setting is a port number while the box lists devices: 3 shows as /dev/ttyS2, the default
    // device of COM 3, and choosing /dev/ttyS0 stores 1.
    row("dmcom", Global, "dmcom", QStringLiteral("3"), "ComportCombo", QStringLiteral("/dev/ttyS2"),
        QStringLiteral("/dev/ttyS0"), QStringLiteral("1"));
    // Port 7 belongs to neither of the two devices that init() offers, so nothing is selected. OK
    // without a choice has to leave the 7 alone instead of replacing it.
    row("dmcom not present", Global, "dmcom", QStringLiteral("7"), "ComportCombo", QString(), QString(),
        QStringLiteral("7"));
    // With no number stored and no port chosen, OK must not invent one: the value stays missing.
    // The next row checks the same through RadioButton4, which is on in that state.
    row("dmcom missing: no port", Global, "dmcom", Missing, "ComportCombo", QString(), QString(), Missing);
    row("dmcom missing: COM 2", Global, "dmcom", Missing, "RadioButton4", QStringLiteral("1"),
        QStringLiteral("1"), Missing);
    row("dmtype 2", Global, "dmtype", QStringLiteral("2"), "RadioButton2", QStringLiteral("1"),
        QStringLiteral("1"), QStringLiteral("2"));
    row("dmtype 2 to 1", Global, "dmtype", QStringLiteral("2"), "RadioButton1", QStringLiteral("0"),
        QStringLiteral("1"), QStringLiteral("1"));
    row("dmtype missing", Global, "dmtype", Missing, "RadioButton1", QStringLiteral("1"), QStringLiteral("1"),
        QStringLiteral("1"));
    // A type that RadioButton1 does not stand for leaves that button off, and OK keeps the 5. A
    // missing type, one row up, turns the button on and stores 1.
    row("dmtype other", Global, "dmtype", QStringLiteral("5"), "RadioButton1", QStringLiteral("0"),
        QStringLiteral("0"), QStringLiteral("5"));
    row("DEFLANG", Root, "DEFLANG", QStringLiteral("2"), "LangCombo", QStringLiteral("English (en)"),
        QStringLiteral("Deutsch (de)"), QStringLiteral("1"));
    row("DEFLANG missing", Root, "DEFLANG", Missing, "LangCombo", QStringLiteral("Deutsch (de)"),
        QStringLiteral("English (en)"), QStringLiteral("2"));
    // Unlike the port, an unknown language is not kept: 9 shows as German, and OK replaces it by
    // 1.
    row("DEFLANG unknown", Root, "DEFLANG", QStringLiteral("9"), "LangCombo", QStringLiteral("Deutsch (de)"),
        QStringLiteral("Deutsch (de)"), QStringLiteral("1"));
    row("SMTP on", CfgInt, "SMTP", QStringLiteral("1"), "QLCheckBox1", QStringLiteral("1"), QStringLiteral("0"),
        QStringLiteral("0"));
    row("SMTP missing", CfgInt, "SMTP", Missing, "QLCheckBox1", QStringLiteral("0"), QStringLiteral("1"),
        QStringLiteral("1"));
    row("SMTPHost", CfgCipher, "SMTPHost", QStringLiteral("smtp.example.org"), "Edit11",
        QStringLiteral("smtp.example.org"), QStringLiteral("mail.example.org"), QStringLiteral("mail.example.org"));
    row("SMTPMailFrom", CfgCipher, "SMTPMailFrom", QStringLiteral("qs@klinik.example"), "Edit12",
        QStringLiteral("qs@klinik.example"), QStringLiteral("röntgen@klinik.example"),
        QStringLiteral("röntgen@klinik.example"));
    row("SMTPRcptTo", CfgCipher, "SMTPRcptTo", Missing, "Edit13", QString(), QStringLiteral("pruef@stelle.example"),
        QStringLiteral("pruef@stelle.example"));
    // Only 1 counts as on; the stored 2 shows as unchecked.
    row("POP3 other value", CfgInt, "POP3", QStringLiteral("2"), "QLCheckBox2", QStringLiteral("0"),
        QStringLiteral("1"), QStringLiteral("1"));
    row("POP3Host", CfgCipher, "POP3Host", QStringLiteral("pop.example.org"), "Edit14",
        QStringLiteral("pop.example.org"), QStringLiteral("pop3.example.org"), QStringLiteral("pop3.example.org"));
    row("POP3Account", CfgCipher, "POP3Account", QStringLiteral("qs"), "Edit15", QStringLiteral("qs"),
        QStringLiteral("qs2"), QStringLiteral("qs2"));
    row("POP3Password changed", CfgCipher, "POP3Password", QStringLiteral("geheim"), "Edit16", pop3Placeholder,
        QStringLiteral("neu"), QStringLiteral("neu"));
    row("POP3Password kept", CfgCipher, "POP3Password", QStringLiteral("geheim"), "Edit16", pop3Placeholder,
        pop3Placeholder, QStringLiteral("geheim"));
    row("POP3Password cleared", CfgCipher, "POP3Password", QStringLiteral("geheim"), "Edit16", pop3Placeholder,
        QString(), QString());
}

// Runs each row through two dialogs, first Cancel, then OK. Both make the same change, so the
// second one proves that the change would have been saved and that it was Cancel that held it
// back.
void TestOptionsDialog::loadAndSave()
{
    QFETCH(int, store);
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(QString, control);
    QFETCH(QString, shown);
    QFETCH(QString, entered);
    QFETCH(QString, saved);

    // Margins are written up to the first edit without a number: the other
    // margins hold numbers here.
    if (key.startsWith(QLatin1String("Prn"))) {
        // Without the other margins a row for PrnBottom would store nothing, because saving would
        // stop at the empty left edit.
        for (const char *margin : {"PrnLeft", "PrnTop", "PrnRight", "PrnBottom"})
            writeStore(Global, QLatin1String(margin), QStringLiteral("1"));
        QlRegistry reg;
        QVERIFY(reg.openKey(GlobalKey, false));
        // The margin under test is removed again, so that a row that wants it missing really
        // starts without it; for the other rows writeStore puts the row's own value in below.
        reg.deleteValue(key);
    }
    writeStore(Store(store), key, stored);
    // Proves the starting point. Otherwise a failed write would look like a fault of the dialog.
    QCOMPARE(readStore(Store(store), key), stored);
    const QStringList before = snapshot();

    // Cancel writes nothing, whatever was changed.
    {
        TOptionsDialog dialog;
        dialog.show();
        QWidget *widget = child(&dialog, control.toLatin1().constData());
        QVERIFY(widget);
        QCOMPARE(controlValue(widget), shown);
        setControlValue(widget, entered);
        // Makes sure that the control took the value. A combo text that is not in the list would
        // otherwise pass unnoticed, and Cancel would have nothing to discard.
        QCOMPARE(controlValue(widget), entered);
        dialog.findChild<QPushButton *>(QStringLiteral("CancelBtn"))->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }
    // Compared after the block has destroyed the dialog, so that anything written while closing
    // would be seen too.
    QCOMPARE(snapshot(), before);

    // OK writes the control's value.
    TOptionsDialog dialog;
    dialog.show();
    QWidget *widget = child(&dialog, control.toLatin1().constData());
    setControlValue(widget, entered);
    dialog.findChild<QPushButton *>(QStringLiteral("OKBtn"))->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(readStore(Store(store), key), saved);
    // Enciphered values never stand in the table as they read. The cipher
    // text is salted, so a value of two or three letters ("no") may turn up
    // inside it by chance: such a value only must not be the stored text.
    if (store == CfgCipher && !saved.isEmpty() && saved != Missing) {
        // Looks at the raw row, because readStore deciphers and could not tell an enciphered value
        // from a plain one.
        const QString raw = rawConfig(key);
        if (saved.size() < 4)
            QVERIFY2(raw != saved, qPrintable(raw));
        else
            QVERIFY2(!raw.contains(saved), qPrintable(raw));
    }
}

// A value in the older cipher is still read, and OK writes it back in the present one although the
// user did not touch the edit. The text is first enciphered and deciphered directly, so that the
// dialog starts from a value known to be valid.
void TestOptionsDialog::olderCipherIsConvertedOnOk()
{
    const QString host = QStringLiteral("mail.alt.example");
    const QString old = EnCrypt(host, 0);
    QString check;
    QVERIFY(DeCrypt(old, check));
    QCOMPARE(check, host);
    TConfig(QlDatabase::DatabaseName).SetStrValue(QStringLiteral("SMTPHost"), old);

    TOptionsDialog dialog;
    dialog.show();
    QCOMPARE(child<QLineEdit>(&dialog, "Edit11")->text(), host);
    dialog.OKBtnClick();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const QString raw = rawConfig(QStringLiteral("SMTPHost"));
    // The row has to change and still give the same host: a changed text alone could also be a
    // damaged one.
    QVERIFY(raw != old);
    QCOMPARE(QLDecryptString(raw), host);
}

// A "42" text with these data letters and the check letters DeCrypt's check
// accepts: the older cipher's check alone takes it for one of its values.
static QString forgedOlderValue(const QString &data)
{
    // Tries the 16 x 16 = 256 pairs of letters from A to P behind the data until DeCrypt accepts
    // one. If none fits, the result is empty, and undecipherableValueIsKept stops at its check for
    // an empty "stored".
    for (char lo = 'A'; lo <= 'P'; ++lo)
        for (char hi = 'A'; hi <= 'P'; ++hi) {
            const QString candidate = data + QLatin1Char(lo) + QLatin1Char(hi);
            QString plain;
            if (DeCrypt(candidate, plain))
                return candidate;
        }
    return {};
}

void TestOptionsDialog::undecipherableValueIsKept_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("stored");
    QTest::newRow("institution, letters out of range") << "InstName" << "Edit1"
                                                       << forgedOlderValue(QStringLiteral("42Wx9zQq"));
    // Enciphered in the regular way, but the plain text is two control characters. A correct check
    // value is therefore not enough: the content has to be readable as well.
    QTest::newRow("address, control characters") << "InstAddr2" << "Edit3"
                                                 << EnCrypt(QStringLiteral("\x02\x03"), 0);
    QTest::newRow("mail host, plain text") << "SMTPHost" << "Edit11" << QStringLiteral("kein Chiffretext");
    QTest::newRow("POP3 account, forged") << "POP3Account" << "Edit15" << forgedOlderValue(QStringLiteral("42zzzz"));
}

// The dialog may neither show such a value nor destroy it. The first dialog presses OK without a
// change and the raw row has to stay the same to the letter; the second one types over it, which
// has to store the new text in the present cipher.
void TestOptionsDialog::undecipherableValueIsKept()
{
    QFETCH(QString, key);
    QFETCH(QString, edit);
    QFETCH(QString, stored);
    QVERIFY(!stored.isEmpty());
    TConfig(QlDatabase::DatabaseName).SetStrValue(key, stored);

    TOptionsDialog dialog;
    dialog.show();
    auto *box = child<QLineEdit>(&dialog, qPrintable(edit));
    // Shown as unreadable, never as what the older cipher would make of it.
    QCOMPARE(box->text(), QString());
    // The hint tells the user that something is stored here. By its empty text alone the edit
    // would look like one whose setting is missing.
    QCOMPARE(box->placeholderText(), GetText(1400));
    dialog.OKBtnClick();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(rawConfig(key), stored);
    // The mail reader has to treat the value as the dialog does and give nothing, not the text the
    // older cipher would make of it.
    QCOMPARE(TConfig(QlDatabase::DatabaseName).GetMailValue(key), QString());

    // A value typed over it replaces it.
    TOptionsDialog again;
    again.show();
    child<QLineEdit>(&again, qPrintable(edit))->setText(QStringLiteral("Neu"));
    again.OKBtnClick();
    QCOMPARE(QLDecryptString(rawConfig(key)), QStringLiteral("Neu"));
}

// Covers what OK accepts for the startup password. Switching it on needs a password typed in this
// visit, even if an old one is still stored; with it on already, two untouched edits keep the old
// one. Switched off, the edits are ignored and the old password stays. A new one has to be the
// same in both edits, including upper and lower case.
void TestOptionsDialog::startupPassword_data()
{
    QTest::addColumn<QString>("loginBefore");
    QTest::addColumn<QString>("pwBefore");
    QTest::addColumn<bool>("check");
    QTest::addColumn<QString>("edit9");
    QTest::addColumn<QString>("edit10");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("loginAfter");
    QTest::addColumn<QString>("pwAfter");

    const QString yes = QStringLiteral("yes");
    const QString no = QStringLiteral("no");
    const QString old = QStringLiteral("alt");
    QTest::newRow("first time, nothing typed") << Missing << Missing << true << KeepText << KeepText << false
                                               << Missing << Missing;
    QTest::newRow("was off, nothing typed") << no << old << true << KeepText << KeepText << false << no << old;
    QTest::newRow("first time, typed twice") << Missing << Missing << true << QStringLiteral("Abc1")
                                             << QStringLiteral("Abc1") << true << yes << QStringLiteral("Abc1");
    QTest::newRow("on, untouched keeps pw") << yes << old << true << KeepText << KeepText << true << yes << old;
    QTest::newRow("unchecked keeps pw") << yes << old << false << KeepText << KeepText << true << no << old;
    QTest::newRow("unchecked ignores typing") << yes << old << false << QStringLiteral("x") << QStringLiteral("y")
                                              << true << no << old;
    QTest::newRow("new password") << yes << old << true << QStringLiteral("neu") << QStringLiteral("neu") << true
                                  << yes << QStringLiteral("neu");
    QTest::newRow("repeat differs in case") << yes << old << true << QStringLiteral("neu")
                                            << QStringLiteral("NEU") << false << yes << old;
    // The repeat edit still holds its placeholder, which differs from "neu"; changing one edit
    // alone is therefore refused.
    QTest::newRow("only first changed") << yes << old << true << QStringLiteral("neu") << KeepText << false << yes
                                        << old;
}

void TestOptionsDialog::startupPassword()
{
    QFETCH(QString, loginBefore);
    QFETCH(QString, pwBefore);
    QFETCH(bool, check);
    QFETCH(QString, edit9);
    QFETCH(QString, edit10);
    QFETCH(bool, accepted);
    QFETCH(QString, loginAfter);
    QFETCH(QString, pwAfter);

    writeStore(CfgCipher, QStringLiteral("login"), loginBefore);
    writeStore(CfgCipher, QStringLiteral("pw"), pwBefore);

    TOptionsDialog dialog;
    dialog.show();
    auto *checkBox = child<QCheckBox>(&dialog, "CheckBox1");
    auto *e9 = child<QLineEdit>(&dialog, "Edit9");
    auto *e10 = child<QLineEdit>(&dialog, "Edit10");
    // The two edits start with fixed texts instead of the password. This is what lets the dialog
    // tell "untouched" from "typed".
    QCOMPARE(e9->text(), TOptionsDialog::PasswordPlaceholder);
    QCOMPARE(e10->text(), TOptionsDialog::PasswordRepeatPlaceholder);
    QCOMPARE(e9->echoMode(), QLineEdit::Password);
    QCOMPARE(e10->echoMode(), QLineEdit::Password);
    checkBox->setChecked(check);
    QCOMPARE(e9->isEnabled(), check);
    QCOMPARE(e10->isEnabled(), check);
    if (edit9 != KeepText)
        e9->setText(edit9);
    if (edit10 != KeepText)
        e10->setText(edit10);
    // A margin typed in the same visit must not be saved when the
    // passwords are refused.
    child<QLineEdit>(&dialog, "Edit5")->setText(QStringLiteral("33"));
    auto *tabs = child<QTabWidget>(&dialog, "PageControl1");
    // Starts from the first page, so that the later check for TabSheet4 proves that the dialog
    // itself went to the page with the passwords.
    tabs->setCurrentIndex(0);

    // Made before the click: a refusal opens a modal message inside click(), and nobody else would
    // close it.
    BoxWatcher watcher;
    dialog.findChild<QPushButton *>(QStringLiteral("OKBtn"))->click();

    QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
    QCOMPARE(readStore(CfgCipher, QStringLiteral("login")), loginAfter);
    // A password set here is kept as a salted hash; one left alone stays as
    // it was stored.
    const QString rawPw = rawConfig(QStringLiteral("pw"));
    // A password left alone is still in the form writeStore gave it, so it can be deciphered and
    // compared. A new one is a hash that cannot be turned back; it can only be verified against
    // the text typed.
    if (pwAfter == Missing || pwAfter == pwBefore) {
        QCOMPARE(readStore(CfgCipher, QStringLiteral("pw")), pwAfter);
    } else {
        QVERIFY2(QlIsPasswordHash(rawPw), qPrintable(rawPw));
        QVERIFY(QlVerifyPasswordHash(rawPw, pwAfter));
        QVERIFY(!rawPw.contains(pwAfter));
    }
    if (accepted) {
        QVERIFY(watcher.texts().isEmpty());
        QCOMPARE(readStore(Global, QStringLiteral("PrnLeft")), QStringLiteral("33"));
    } else {
        // A refusal has to give exactly one message, keep the dialog open on the password page and
        // select the whole repeat text, so that the next key replaces it.
        QCOMPARE(watcher.texts(), QStringList{GetText(62)});
        QVERIFY(dialog.isVisible());
        QCOMPARE(tabs->currentWidget()->objectName(), QStringLiteral("TabSheet4"));
        QVERIFY(e10->hasSelectedText());
        QCOMPARE(e10->selectionLength(), e10->text().size());
        // The passwords are checked before anything is stored. Neither the margin typed above nor
        // the institution name, which OK would otherwise write, may be there after a refusal.
        QCOMPARE(readStore(Global, QStringLiteral("PrnLeft")), Missing);
        QCOMPARE(readStore(CfgCipher, QStringLiteral("InstName")), Missing);
    }
}

// Margins are stored in the order left, top, right, bottom until one holds no number. With "10",
// "x", "30", "40" only the left one is stored; the valid 30 and 40 behind the "x" are dropped. An
// empty bottom edit costs nothing but itself.
void TestOptionsDialog::margins_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("saved");
    QTest::newRow("all four") << QStringList{"10", "11", "12", "13"} << QStringList{"10", "11", "12", "13"};
    QTest::newRow("top not a number") << QStringList{"10", "x", "30", "40"}
                                      << QStringList{"10", Missing, Missing, Missing};
    QTest::newRow("left empty") << QStringList{"", "5", "5", "5"} << QStringList{Missing, Missing, Missing, Missing};
    QTest::newRow("bottom empty") << QStringList{"1", "2", "3", ""} << QStringList{"1", "2", "3", Missing};
}

void TestOptionsDialog::margins()
{
    QFETCH(QStringList, texts);
    QFETCH(QStringList, saved);
    TOptionsDialog dialog;
    dialog.show();
    const char *edits[4] = {"Edit5", "Edit6", "Edit7", "Edit8"};
    for (int i = 0; i < 4; ++i)
        child<QLineEdit>(&dialog, edits[i])->setText(texts.at(i));
    dialog.OKBtnClick();
    // A margin without a number is no reason to refuse: OK closes the dialog all the same, without
    // a complaint.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const QStringList keys = {"PrnLeft", "PrnTop", "PrnRight", "PrnBottom"};
    QStringList result;
    for (const QString &key : keys)
        result << readStore(Global, key);
    QCOMPARE(result, saved);
}

// Checks what happens while typing, before OK. The edit keeps all characters, sets its "qlRefused"
// property when the text is no valid margin, and Margins() goes on giving the last valid number.
void TestOptionsDialog::marginEditsTakeDigitsOnly()
{
    TOptionsDialog dialog;
    dialog.show();
    auto *left = child<QLineEdit>(&dialog, "Edit5");
    auto *top = child<QLineEdit>(&dialog, "Edit6");
    // No key is dropped: the text is marked with its reason and the
    // preview keeps its margin.
    left->setText(QStringLiteral("20"));
    const int before = dialog.Margins().left;
    QCOMPARE(before, 20);
    left->selectAll();
    // Typed key by key over the selected 20. The text stays as typed and is marked, and the
    // preview keeps its 20 until "23" makes the edit valid again.
    QTest::keyClicks(left, QStringLiteral("1a2-3 ,4"));
    QCOMPARE(left->text(), QStringLiteral("1a2-3 ,4"));
    QVERIFY(left->property("qlRefused").toBool());
    QCOMPARE(dialog.Margins().left, before);
    left->selectAll();
    QTest::keyClicks(left, QStringLiteral("23"));
    QVERIFY(!left->property("qlRefused").toBool());
    QCOMPARE(dialog.Margins().left, 23);

    // A text that is not a number leaves the preview's value alone.
    top->setText(QStringLiteral("7"));
    QCOMPARE(dialog.Margins().top, 7);
    top->setText(QStringLiteral("7x"));
    QCOMPARE(dialog.Margins().top, 7);
    top->clear();
    QCOMPARE(dialog.Margins().top, 7);
    // The right margin was neither stored nor typed, so it counts as 0 in the preview.
    QCOMPARE(dialog.Margins().right, 0);
}

// A margin typed or pasted on a machine whose locale is C or de_DE, in either
// program language: the box takes whole millimetres, typed key by key or
// pasted whole, and OK stores what it shows (10 before; a box left empty
// stores nothing).
void TestOptionsDialog::marginTypedOrPasted_data()
{
    // Each entry gives the input, the text the box then shows and the margin stored after OK. The
    // 10 in most entries is the margin from before, so it means "not written". 50 is still taken
    // and 51 no longer; "0.25" is shown with a comma and refused like the other fractions.
    AddBoxInputRows({
        {"-5", "-5", "10"},
        {"12abc", "12abc", "10"},
        {"abc", "abc", "10"},
        {"", "", "10"},
        {"99999999999", "99999999999", "10"},
        {"1e308", "1e308", "10"},
        {"0,17", "0,17", "10"},
        {"0.25", "0,25", "10"},
        {"2,00", "2,00", "10"},
        {"7", "7", "7"},
        {"50", "50", "50"},
        // Wider margins would leave an A4 page without a printable area.
        {"51", "51", "10"},
        {"200", "200", "10"},
    });
}

void TestOptionsDialog::marginTypedOrPasted()
{
    const TQlBoxInputRow row;
    // Gives a refused input something to fall back to: a wrongly written 0 or a deleted value
    // would both differ from this 10.
    writeStore(Global, QStringLiteral("PrnLeft"), QStringLiteral("10"));
    TOptionsDialog dialog;
    dialog.show();
    auto *left = child<QLineEdit>(&dialog, "Edit5");
    QCOMPARE(left->text(), QStringLiteral("10"));
    TypeOrPaste(left, row.input, row.paste);
    QCOMPARE(left->text(), row.shown);
    dialog.OKBtnClick();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // A box that holds no margin stores nothing: the margin before stays.
    QCOMPARE(readStore(Global, QStringLiteral("PrnLeft")), row.stored);
}

// Every number box of the options, typed and pasted in both program
// languages under the C locale: OK stores what each box shows.
void TestOptionsDialog::everyNumberBox_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("German") << "de";
    QTest::newRow("English") << "en";
}

// Lets SweepFaults work through the number boxes of a dialog and expects an empty report. Then it
// presses OK with whatever the sweep left in the margin edits and compares the stored numbers with
// these texts.
void TestOptionsDialog::everyNumberBox()
{
    QFETCH(QString, language);
    UseLanguageOnMachine(QStringLiteral("C"), language);
    // Puts the German set-up back also when a check below ends the test early; the tests after
    // this one expect German texts.
    const auto restore = qScopeGuard([] { UseLanguageOnMachine(QStringLiteral("de_DE"), QStringLiteral("de")); });
    TOptionsDialog dialog;
    const QString faults = SweepFaults(&dialog, false);
    QVERIFY2(faults.isEmpty(), qPrintable(faults));
    dialog.OKBtnClick();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const char *edits[4] = {"Edit5", "Edit6", "Edit7", "Edit8"};
    const char *keys[4] = {"PrnLeft", "PrnTop", "PrnRight", "PrnBottom"};
    // The stored integer is compared as text, so the edit has to hold a plain number such as "12".
    // An empty edit would fail, since a margin that was not stored reads as the marker and not as
    // an empty text.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(readStore(Global, QString::fromLatin1(keys[i])), child<QLineEdit>(&dialog, edits[i])->text());
}

// The SMTP check box switches the labels and edits of its own page, while the fields of the import
// page stay usable whatever its check box says.
void TestOptionsDialog::mailExportFieldsFollowCheckBox()
{
    TConfig(QlDatabase::DatabaseName).SetIntValue(QStringLiteral("SMTP"), 0);
    TOptionsDialog dialog;
    dialog.show();
    auto *exportBox = child<QCheckBox>(&dialog, "QLCheckBox1");
    auto *importBox = child<QCheckBox>(&dialog, "QLCheckBox2");
    QWidget *exportPage = child(&dialog, "TabSheet6");
    QWidget *importPage = child(&dialog, "TabSheet7");
    // Sums up a page in one text: "on" or "off" if all its labels and edits agree, both words
    // joined by a comma if they do not. Comparing with a single word therefore checks each field
    // of the page.
    const auto fieldsEnabled = [](QWidget *page) {
        QList<QWidget *> fields;
        for (QLabel *label : page->findChildren<QLabel *>())
            fields << label;
        for (QLineEdit *edit : page->findChildren<QLineEdit *>())
            fields << edit;
        QStringList states;
        for (QWidget *field : fields)
            states << (field->isEnabled() ? QStringLiteral("on") : QStringLiteral("off"));
        states.removeDuplicates();
        return states.join(u',');
    };
    QCOMPARE(exportBox->isChecked(), false);
    QCOMPARE(fieldsEnabled(exportPage), QStringLiteral("off"));
    QCOMPARE(fieldsEnabled(importPage), QStringLiteral("on"));
    exportBox->click();
    QCOMPARE(fieldsEnabled(exportPage), QStringLiteral("on"));
    // Clicked twice, which passes through both states and leaves the box as it was.
    importBox->click();
    importBox->click();
    QCOMPARE(fieldsEnabled(importPage), QStringLiteral("on"));
    exportBox->click();
    QCOMPARE(fieldsEnabled(exportPage), QStringLiteral("off"));
    QCOMPARE(fieldsEnabled(importPage), QStringLiteral("on"));
    // The check box itself must not be switched off along with the fields, or the user could not
    // turn them on again.
    QVERIFY(exportBox->isEnabled());
}

void TestOptionsDialog::mailImportPage_data()
{
    QTest::addColumn<QStringList>("modules");
    QTest::addColumn<bool>("visible");
    // Every module of this program imports, whatever its mode.
    QTest::newRow("no module") << QStringList() << false;
    QTest::newRow("all in mode 2") << QStringList{"tstmod_good.so"} << true;
    QTest::newRow("one in mode 1") << QStringList{"tstmod_good.so", "tstmod_callback.so"} << true;
}

// The import page is visible as soon as a module is loaded; the export page is visible in each
// row.
void TestOptionsDialog::mailImportPage()
{
    QFETCH(QStringList, modules);
    QFETCH(bool, visible);
    loadModules(modules);
    TOptionsDialog dialog;
    dialog.show();
    auto *tabs = child<QTabWidget>(&dialog, "PageControl1");
    QCOMPARE(tabs->isTabVisible(tabs->indexOf(child(&dialog, "TabSheet7"))), visible);
    QVERIFY(tabs->isTabVisible(tabs->indexOf(child(&dialog, "TabSheet6"))));
    // Its settings are written either way.
    dialog.OKBtnClick();
    // POP3 was missing at the start. The stored 0 shows that OK also writes the settings of a page
    // the user could not see.
    QCOMPARE(readStore(CfgInt, QStringLiteral("POP3")), QStringLiteral("0"));
}

// OK sends the modules one message that the institution data changed; closing without saving sends
// none. The test plug-ins record what they receive, so the test reads their state instead of
// watching the dialog.
void TestOptionsDialog::okTellsModulesOfInstitute()
{
    loadModules({QStringLiteral("tstmod_good.so"), QStringLiteral("tstmod_callback.so")});
    TTestPluginState *good = stateOf(LoadedModule(0));
    TTestPluginState *callback = stateOf(LoadedModule(1));
    QVERIFY(good && callback);
    // Taken as a base, because the plug-in may have received calls before the dialog opened.
    const int goodCalls = good->receiveCalls;

    {
        TOptionsDialog dialog;
        dialog.show();
        dialog.reject();
    }
    QCOMPARE(good->receiveCalls, goodCalls);

    TOptionsDialog dialog;
    dialog.show();
    dialog.OKBtnClick();
    // Exactly one more call: a message for each changed field would fail here.
    QCOMPARE(good->receiveCalls, goodCalls + 1);
    for (const TTestPluginState *state : {good, callback}) {
        QCOMPARE(state->lastCode, intptr_t(MM_INSTITUTE_CHANGED));
        QCOMPARE(state->lastParam, intptr_t(0));
        QCOMPARE(state->lastSender, 0);
    }
}

// Institution name and address are typed here; the modules read them
// enciphered and hear of the change at once.
void TestOptionsDialog::institutionDataIsEntered()
{
    loadModules({QStringLiteral("tstmod_good.so")});
    TTestPluginState *good = stateOf(LoadedModule(0));
    QVERIFY(good);
    writeStore(CfgCipher, QStringLiteral("InstAddr1"), QStringLiteral("Alte Straße 1"));
    TOptionsDialog dialog;
    dialog.show();
    const char *edits[4] = {"Edit1", "Edit2", "Edit3", "Edit4"};
    const QStringList typed = {QStringLiteral("Praxis am Markt"), QStringLiteral("Markt 3"),
                               QStringLiteral("2. Stock"), QStringLiteral("12345 Stadt")};
    for (int i = 0; i < 4; ++i) {
        auto *edit = child<QLineEdit>(&dialog, edits[i]);
        QVERIFY2(edit->isEnabled() && !edit->isReadOnly(), edits[i]);
        edit->selectAll();
        // Real key presses instead of setText, which would also fill an edit that is read-only.
        // The selection makes the typed text replace the stored "Alte Straße 1" instead of adding
        // to it.
        QTest::keyClicks(edit, typed.at(i));
        QCOMPARE(edit->text(), typed.at(i));
    }
    dialog.OKBtnClick();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const QStringList keys = {"InstName", "InstAddr1", "InstAddr2", "InstAddr3"};
    TConfig config(QlDatabase::DatabaseName);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(config.GetCr2StrValue(keys.at(i)), typed.at(i));
    QCOMPARE(good->lastCode, intptr_t(MM_INSTITUTE_CHANGED));
}

// A stored value that cannot be deciphered shows empty; OK leaves it as it
// is unless the user typed a new one.
void TestOptionsDialog::unreadableValueIsKept_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("control");
    QTest::newRow("InstName") << QStringLiteral("InstName") << QStringLiteral("Edit1");
    QTest::newRow("InstAddr3") << QStringLiteral("InstAddr3") << QStringLiteral("Edit4");
    QTest::newRow("SMTPHost") << QStringLiteral("SMTPHost") << QStringLiteral("Edit11");
    QTest::newRow("SMTPRcptTo") << QStringLiteral("SMTPRcptTo") << QStringLiteral("Edit13");
    QTest::newRow("POP3Host") << QStringLiteral("POP3Host") << QStringLiteral("Edit14");
    QTest::newRow("POP3Account") << QStringLiteral("POP3Account") << QStringLiteral("Edit15");
    QTest::newRow("login") << QStringLiteral("login") << QStringLiteral("CheckBox1");
}

// A first dialog presses OK without a change and has to leave the foreign cipher text as it is. A
// second one makes a change by hand and has to replace it. "login" takes a way of its own, since a
// check box has no empty state to show that its value is unreadable.
void TestOptionsDialog::unreadableValueIsKept()
{
    QFETCH(QString, key);
    QFETCH(QString, control);
    // Enciphered by a key this installation does not have.
    const QString foreign = QStringLiteral("9F3A77C01B2E4D5C6B7A8F9E0D1C2B3A");
    TConfig(QlDatabase::DatabaseName).SetStrValue(key, foreign);
    // Makes sure that neither reader can decipher the text; otherwise the test would prove
    // nothing.
    QCOMPARE(TConfig(QlDatabase::DatabaseName).GetCr2StrValue(key), QString());
    QCOMPARE(TConfig(QlDatabase::DatabaseName).GetCrStrValue(key), QString());
    // Switches the mail export on, so that its edits are enabled when keys are sent to them below.
    TConfig(QlDatabase::DatabaseName).SetIntValue(QStringLiteral("SMTP"), 1);
    {
        TOptionsDialog dialog;
        dialog.show();
        QCOMPARE(controlValue(child(&dialog, control.toLatin1().constData())),
                 key == QLatin1String("login") ? QStringLiteral("0") : QString());
        dialog.OKBtnClick();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
    QCOMPARE(rawConfig(key), foreign);

    TOptionsDialog dialog;
    dialog.show();
    if (key == QLatin1String("login")) {
        // Switched on and off again: the user means "no".
        auto *box = child<QCheckBox>(&dialog, "CheckBox1");
        // After two clicks the box looks as it did at the start, yet "no" has to be stored: what
        // counts is that the user used it, not that its state differs. The click lies near the
        // left edge, on the box itself, because a click into the empty space behind the caption
        // would not switch it.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
        QVERIFY(!box->isChecked());
        dialog.OKBtnClick();
        QCOMPARE(readStore(CfgCipher, key), QStringLiteral("no"));
        return;
    }
    QTest::keyClicks(child<QLineEdit>(&dialog, control.toLatin1().constData()), QStringLiteral("neu.example"));
    dialog.OKBtnClick();
    QCOMPARE(readStore(CfgCipher, key), QStringLiteral("neu.example"));
}

// Serial devices present on the machine are offered beside COM1 to COM4;
// choosing one points a port number at it ("COM<n>Device"), which the
// densitometer link opens.
void TestOptionsDialog::serialPortChoice_data()
{
    QTest::addColumn<QStringList>("stored");   // "name=value" under Global
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QStringList>("saved");    // dmcom and COM1Device..COM4Device

    const QString usb0 = QStringLiteral("/dev/ttyUSB0");
    const QString usb1 = QStringLiteral("/dev/ttyUSB1");
    // COM 3's default device is not present: nothing is selected.
    QTest::newRow("device takes the stored number")
        << QStringList{"dmcom=3"} << QString() << usb0
        << QStringList{"3", Missing, Missing, usb0, Missing};
    // Without a stored number the device goes to COM 2, the same port that loadAndSave finds
    // preselected.
    QTest::newRow("device without a stored number takes COM 2")
        << QStringList{} << QString() << usb1 << QStringList{"2", Missing, usb1, Missing, Missing};
    QTest::newRow("device shown as itself")
        << QStringList{"dmcom=4", "COM4Device=" + usb1} << usb1 << usb1
        << QStringList{"4", Missing, Missing, Missing, usb1};
    // A device that already belongs to a number brings that number along: dmcom changes from 3 to
    // 1, and no second entry for the same device appears under COM 3.
    QTest::newRow("device of another number keeps it")
        << QStringList{"dmcom=3", "COM1Device=" + usb0} << QString() << usb0
        << QStringList{"1", usb0, Missing, Missing, Missing};
    QTest::newRow("other device takes the stored number")
        << QStringList{"dmcom=4", "COM4Device=" + usb1} << usb1 << usb0
        << QStringList{"4", Missing, Missing, Missing, usb0};
    // A device that is not plugged in is still the stored port: shown as
    // itself, marked, and kept by OK.
    const QString acm0 = QStringLiteral("/dev/ttyACM0");
    // GetText can be used in a data function because initTestCase has loaded the language before
    // Qt Test asks for the rows. The marked text is for display; what has to be stored is the bare
    // device name.
    QTest::newRow("mapped device not present, kept")
        << QStringList{"dmcom=1", "COM1Device=" + acm0} << GetText(1402).arg(acm0) << GetText(1402).arg(acm0)
        << QStringList{"1", acm0, Missing, Missing, Missing};
    QTest::newRow("mapped device not present, other number")
        << QStringList{"dmcom=3", "COM3Device=" + acm0} << GetText(1402).arg(acm0) << GetText(1402).arg(acm0)
        << QStringList{"3", Missing, Missing, acm0, Missing};
    // A device that is there under a name the port list does not give (a
    // link under /dev/serial/by-id, a pseudo-terminal) is not marked.
    const QString other = QStringLiteral("/dev/null");
    QTest::newRow("mapped device present, not listed")
        << QStringList{"dmcom=2", "COM2Device=" + other} << other << other
        << QStringList{"2", Missing, other, Missing, Missing};
    QTest::newRow("mapped device not present, present one chosen")
        << QStringList{"dmcom=1", "COM1Device=" + acm0} << GetText(1402).arg(acm0) << usb1
        << QStringList{"1", usb1, Missing, Missing, Missing};
}

void TestOptionsDialog::serialPortChoice()
{
    QFETCH(QStringList, stored);
    QFETCH(QString, shown);
    QFETCH(QString, chosen);
    QFETCH(QStringList, saved);
    const QStringList present = {QStringLiteral("/dev/ttyUSB0"), QStringLiteral("/dev/ttyUSB1")};
    // Replaces the ports from init() and has to happen before the dialog is built, which fills its
    // list from this source. The list is captured by value, since the source outlives this
    // function.
    TOptionsDialog::SetSerialPortSource([present] { return present; });
    {
        QlRegistry reg;
        QVERIFY(reg.openKey(GlobalKey, true));
        for (const QString &entry : stored) {
            const QString name = entry.section(u'=', 0, 0);
            // Takes everything behind the first "=", so a device name that contains one itself
            // would stay whole.
            const QString value = entry.section(u'=', 1);
            if (name == QLatin1String("dmcom"))
                QVERIFY(reg.writeInteger(name, value.toInt()));
            else
                QVERIFY(reg.writeString(name, value));
        }
    }

    TOptionsDialog dialog;
    dialog.show();
    auto *combo = child<QComboBox>(&dialog, "ComportCombo");
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    // Only the ports present, by their devices (and a mapped one that is not).
    QStringList expected = present;
    // A stored device that the source does not name comes last in the list, in the form shown:
    // with the mark if it is absent, without it if it exists under another name.
    if (!present.contains(shown) && !shown.isEmpty())
        expected << shown;
    QCOMPARE(items, expected);
    QCOMPARE(combo->currentText(), shown);
    combo->setCurrentIndex(combo->findText(chosen));
    dialog.OKBtnClick();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));

    QlRegistry reg;
    QVERIFY(reg.openKey(GlobalKey, false));
    QStringList result{readStore(Global, QStringLiteral("dmcom"))};
    for (int n = 1; n <= 4; ++n) {
        const QString name = QStringLiteral("COM%1Device").arg(n);
        result << (reg.valueExists(name) ? reg.readString(name) : Missing);
    }
    // Compares the number and all four device entries, so an entry written for the wrong port is
    // noticed as well.
    QCOMPARE(result, saved);
}

void TestOptionsDialog::execEntryPoint_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("result");
    QTest::newRow("OK") << QStringLiteral("OKBtn") << true;
    QTest::newRow("Cancel") << QStringLiteral("CancelBtn") << false;
}

// Goes through ExecOptionsDialog as a caller would. That call blocks, so the watcher does the
// user's part from inside: it notes the page in front, changes the SMTP host and presses the
// button of the row.
void TestOptionsDialog::execEntryPoint()
{
    QFETCH(QString, button);
    QFETCH(bool, result);
    QString shownPage;
    BoxWatcher watcher([&](QWidget *box) {
        auto *dialog = qobject_cast<TOptionsDialog *>(box);
        if (!dialog)
            return;
        shownPage = dialog->findChild<QTabWidget *>()->currentWidget()->objectName();
        child<QLineEdit>(dialog, "Edit11")->setText(QStringLiteral("smtp.exec.example"));
        dialog->findChild<QPushButton *>(button)->click();
    });
    // The watcher's action refers to local variables of this test. That holds because they all
    // live until this call has returned.
    QCOMPARE(ExecOptionsDialog(nullptr), result);
    QCOMPARE(shownPage, QStringLiteral("TabSheet1"));
    QCOMPARE(readStore(CfgCipher, QStringLiteral("SMTPHost")),
             result ? QStringLiteral("smtp.exec.example") : Missing);
}

// Puts a handler of its own in place of the real help and collects the contexts asked for. The
// scope guard removes it again, because it refers to a list that ends with this test.
void TestOptionsDialog::helpButtonOpensContext1()
{
    QList<int> contexts;
    SetMessageDialogHelpHandler([&](int context, const QString &) { contexts << context; });
    const auto restore = qScopeGuard([] { SetMessageDialogHelpHandler({}); });
    TOptionsDialog dialog;
    dialog.show();
    child<QPushButton>(&dialog, "Button1")->click();
    QCOMPARE(contexts, QList<int>{1});
    QVERIFY(dialog.isVisible());
}

// If the settings cannot be read completely, the dialog must not write back what it shows, since
// its empty controls would overwrite good values. It reports the fault once, disables OK and
// closes as rejected.
void TestOptionsDialog::loadFailureClosesWithoutSaving()
{
    writeStore(CfgCipher, QStringLiteral("SMTPHost"), QStringLiteral("smtp.keep.example"));
    const QStringList before = snapshot();
    // The language list cannot be read.
    QVERIFY(QSqlQuery(QlDatabase::connection(QlDatabase::DatabaseName))
                .exec(QStringLiteral("alter table ldef rename to ldef_gone")));
    // Gives the table its name back even if a check below fails; without it every later dialog
    // would fail to load.
    const auto restore = qScopeGuard([] {
        QSqlQuery(QlDatabase::connection(QlDatabase::DatabaseName))
            .exec(QStringLiteral("alter table ldef_gone rename to ldef"));
    });

    BoxWatcher watcher;
    TOptionsDialog dialog;
    dialog.show();
    QVERIFY(dialog.LoadFailed());
    QVERIFY(!child<QPushButton>(&dialog, "OKBtn")->isEnabled());
    // Called directly, because the disabled button would ignore a click. Saving has to be refused
    // by the method itself, too.
    dialog.OKBtnClick();
    // The dialog closes by itself in the event loop, so this waits for it instead of checking at
    // once.
    QTRY_VERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(watcher.texts().size(), 1);
    QCOMPARE(snapshot(), before);
}

// A failed save has to give one message, leave the dialog open with the user's entries and write a
// line to the error log.
void TestOptionsDialog::saveFailureKeepsDialogOpen()
{
    TOptionsDialog dialog;
    dialog.show();
    QVERIFY(!dialog.LoadFailed());
    // Renamed after the dialog has loaded: done earlier, it would test the failure of loading and
    // not that of saving.
    QVERIFY(QSqlQuery(QlDatabase::connection(QlDatabase::DatabaseName))
                .exec(QStringLiteral("alter table config rename to config_gone")));
    const auto restore = qScopeGuard([] {
        QSqlQuery(QlDatabase::connection(QlDatabase::DatabaseName))
            .exec(QStringLiteral("alter table config_gone rename to config"));
    });

    BoxWatcher watcher;
    child<QPushButton>(&dialog, "OKBtn")->click();
    QCOMPARE(watcher.texts().size(), 1);
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.result() != QDialog::Accepted);
    // This is the log opened in initTestCase, shared by the whole run.
    QFile log(m_dir.filePath(QStringLiteral("quilerr.log")));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(log.readAll()).contains(QLatin1String("Options dialog, saving")));
}

void TestOptionsDialog::marginPreview_data()
{
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QList<int>>("page");      // width, height in pixels, width, height in mm
    QTest::addColumn<QList<int>>("margins");   // left, top, right, bottom
    QTest::addColumn<QList<int>>("expected");  // x0, y0, x1, y1, frame left, right, top, bottom
    // The numbers fit a border of 6 pixels around the page. The height is the tighter limit: 150 -
    // 12 = 138, so the width is 138 x 794 / 1123, about 98, centred from 51 to 149. The left
    // margin is 20 / 210 x 98, about 9, which puts the frame at 60; the top one is 15 / 297 x 138,
    // about 7, which puts it at 13.
    QTest::newRow("portrait, height limits") << QSize(200, 150) << QList<int>{794, 1123, 210, 297}
                                             << QList<int>{20, 15, 10, 15}
                                             << QList<int>{51, 6, 149, 144, 60, 144, 13, 137};
    // Here the width is the limit: 300 - 12 = 288, giving a height of about 407, centred from 96
    // to 503. With margins of 0 the frame lies exactly on the edge of the page.
    QTest::newRow("portrait, width limits") << QSize(300, 600) << QList<int>{794, 1123, 210, 297}
                                            << QList<int>{0, 0, 0, 0}
                                            << QList<int>{6, 96, 294, 503, 6, 294, 96, 503};
    QTest::newRow("landscape") << QSize(300, 600) << QList<int>{1123, 794, 297, 210}
                               << QList<int>{25, 10, 25, 10}
                               << QList<int>{6, 198, 294, 402, 30, 270, 208, 392};
}

void TestOptionsDialog::marginPreview()
{
    QFETCH(QSize, client);
    QFETCH(QList<int>, page);
    QFETCH(QList<int>, margins);
    QFETCH(QList<int>, expected);
    const TMarginsRec m{margins[0], margins[1], margins[2], margins[3]};
    const TMarginPreviewGeometry g = ComputeMarginPreview(client, page[0], page[1], page[2], page[3], m);
    QVERIFY(g.valid);
    QCOMPARE((QList<int>{g.x0, g.y0, g.x1, g.y1}), expected.mid(0, 4));
    const int l = expected[4], r = expected[5], t = expected[6], b = expected[7];
    // The frame is a closed line: it starts at the top left corner, goes round by the right side
    // and repeats its first point at the end.
    QCOMPARE(g.frame, (QPolygon({QPoint(l, t), QPoint(r, t), QPoint(r, b), QPoint(l, b), QPoint(l, t)})));

    // A printer that reports no page size draws nothing.
    QVERIFY(!ComputeMarginPreview(client, page[0], page[1], 0, page[3], m).valid);
    QVERIFY(!ComputeMarginPreview(client, 0, page[1], page[2], page[3], m).valid);
}

// The preview shows the paper the printer set-up chose, not a printer's
// default page.
void TestOptionsDialog::marginPreviewFollowsPrinterSetup()
{
    QPrinter &shared = TQlSharedPrinter::Instance().Printer();
    const QPageLayout saved = shared.pageLayout();
    // The printer object is shared by the whole program, so its layout is put back; otherwise
    // later tests would draw a landscape A5 page.
    const auto restore = qScopeGuard([&] { shared.setPageLayout(saved); });
    shared.setPageSize(QPageSize(QPageSize::A5));
    shared.setPageOrientation(QPageLayout::Landscape);

    TOptionsDialog dialog;
    auto *window = child<QWidget>(&dialog, "Window1");
    window->resize(300, 300);
    // The widget is painted into an image, so the test sees what the user would see and need not
    // show the dialog. The fixed pixel format lets the colours be compared exactly.
    const QImage image = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The page is the white area.
    QRect page;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == qRgb(255, 255, 255))
                page |= QRect(x, y, 1, 1);
    QVERIFY(!page.isEmpty());
    // Landscape A5 is 210 x 148 mm, a ratio of about 1.42, while upright paper would give about
    // 0.70. The tolerance of 0.05 allows for rounding to whole pixels.
    QVERIFY2(qAbs(double(page.width()) / page.height() - 210.0 / 148.0) < 0.05,
             qPrintable(QStringLiteral("%1 x %2").arg(page.width()).arg(page.height())));
}

void TestOptionsDialog::translatedCaptions_data()
{
    QTest::addColumn<int>("language");
    QTest::newRow("German") << 1;
    QTest::newRow("English") << 2;
}

// Loads the language first, because the dialog takes its captions when it is built, and goes back
// to German at the end for the tests that follow.
void TestOptionsDialog::translatedCaptions()
{
    QFETCH(int, language);
    QCOMPARE(LoadLanguage(language), 0);
    const auto restore = qScopeGuard([] { LoadLanguage(1); });
    loadModules({QStringLiteral("tstmod_callback.so")});
    TConfig(QlDatabase::DatabaseName).SetCr2StrValue(QStringLiteral("InstName"), QStringLiteral("Klinik am See"));

    TOptionsDialog dialog;
    dialog.show();
    QCOMPARE(dialog.windowTitle(), GetText(33));
    auto *tabs = child<QTabWidget>(&dialog, "PageControl1");
    // The text numbers of the seven pages in the order of the tabs, so moving a page means
    // reordering this list.
    const int pageTexts[7] = {36, 39, 47, 57, 72, 95, 101};
    for (int i = 0; i < 7; ++i)
        QCOMPARE(tabs->tabText(i), GetText(pageTexts[i]));
    QCOMPARE(child<QPushButton>(&dialog, "OKBtn")->text(), GetText(34));
    QCOMPARE(child<QPushButton>(&dialog, "CancelBtn")->text(), GetText(35));
    QCOMPARE(child<QPushButton>(&dialog, "Button1")->text(), GetText(73));
    QCOMPARE(child<QCheckBox>(&dialog, "CheckBox1")->text(), GetText(61));
    QCOMPARE(child<QRadioButton>(&dialog, "RadioButton1")->text(), GetText(42));
    QCOMPARE(child<QRadioButton>(&dialog, "RadioButton2")->text(), GetText(1404));
    QCOMPARE(child<QLabel>(&dialog, "Label1")->text(), GetText(37));
    // If the texts were missing, GetText would give its marker on both sides and the comparisons
    // above would still agree. This check rules that out for the title.
    QVERIFY(!GetText(33).startsWith(QLatin1String("##")));
    // No caption of any page is the marker of a missing text, also those
    // whose numbers are computed in a loop (ports, margins).
    QStringList missing;
    for (const QLabel *label : dialog.findChildren<QLabel *>())
        if (label->text().startsWith(QLatin1String("## ")))
            missing << label->objectName() + QLatin1Char('=') + label->text();
    for (const QAbstractButton *button : dialog.findChildren<QAbstractButton *>())
        if (button->text().startsWith(QLatin1String("## ")))
            missing << button->objectName() + QLatin1Char('=') + button->text();
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i).startsWith(QLatin1String("## ")))
            missing << tabs->tabText(i);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1String(", "))));

    // Pictures of every page for a look by eye.
    const QString shots = qEnvironmentVariable("QL_SCREENSHOT_DIR");
    // Runs only if the environment variable is set, so a normal run writes no pictures. The
    // margins are filled in to give the preview a visible frame.
    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        child<QLineEdit>(&dialog, "Edit5")->setText(QStringLiteral("20"));
        child<QLineEdit>(&dialog, "Edit6")->setText(QStringLiteral("15"));
        child<QLineEdit>(&dialog, "Edit7")->setText(QStringLiteral("10"));
        child<QLineEdit>(&dialog, "Edit8")->setText(QStringLiteral("15"));
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            // Lets the page just brought forward lay itself out and paint before it is grabbed.
            QCoreApplication::processEvents();
            // Named by language and by page counted from 1: the third page in English becomes
            // options-2-3.png.
            dialog.grab().save(QStringLiteral("%1/options-%2-%3.png").arg(shots).arg(language).arg(i + 1));
        }
    }
}

// Builds the QApplication the widgets need and runs the slots. The include below is needed because
// the Q_OBJECT class is declared in a .cpp file, so its moc output has to be compiled in here.
QTEST_MAIN(TestOptionsDialog)
#include "tst_optionsdialog.moc"
