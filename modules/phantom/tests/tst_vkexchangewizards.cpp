// SPDX-License-Identifier: LicenseRef-Proprietary
// The phantom module's exchange wizards: the export to a file and by mail,
// the order of their controls, and the import wizard on a good and a
// damaged file. The exchange's logic is tried without a window in
// tst_vkexchange.
#include "exchangefixture_phantom.h"
#include "exportcontainer.h"
#include "qlcipher.h"
#include "qldatabase.h"
#include "qlexchange.h"
#include "qltdatetime.h"
#include "mammotestexchange.h"
#include "qltestexchange.h"
#include "qltestsmtp.h"
#include "qltestwidgets.h"
#include "qltesttaborder.h"
#include "testutil_phantom.h"
#include "vkconfig.h"
#include "vkexportdialog.h"
#include "vkimportdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Varm;

// The fixture: mammotestexchangefixture.h, with the phantom module's values
// (exchangefixture_phantom.h). The exports below take March 2024.
class TestVKExchangeWizards : public QObject
{
    Q_OBJECT

private:
    // Shared by the slots below, which read its container but do not write to it. The mail slots
    // also change settings, and switch mail off again when they are through.
    TQlMammoExchangeFixture m_fixture{phantomexchange::Module()};

private slots:
    void initTestCase();
    void exportWizardWritesFile();
    void exportRangeTabOrder();
    void exportTargetTabOrder();
    void mailIsSent();
    void mailNotSent_data();
    void mailNotSent();
    void damagedContainerChangesNothing_data();
    void damagedContainerChangesNothing();
    void importWizard();
    void importOffersGroupsInNameOrder();
};

void TestVKExchangeWizards::initTestCase()
{
    m_fixture.SetUp(phantomexchange::Values());
}

void TestVKExchangeWizards::exportWizardWritesFile()
{
    // Selected before the dialog is built, because the wizard works on the current database.
    m_fixture.Databases.useSource();
    TVKExportDialog dialog;
    // The steps through the pages are shared with other modules; the dialog, the target file and
    // the module's values come from here.
    QlMammoCheckExportToFile(dialog, m_fixture.Home.filePath(QStringLiteral("wizard.ql3")), 3, QStringLiteral("vkexport"));
}

// Tab goes down the range page's rows: group, first and last unit, from and
// to date.
void TestVKExchangeWizards::exportRangeTabOrder()
{
    m_fixture.Databases.useSource();
    TVKExportDialog dialog;
    // These are object names, looked up with findChild, so renaming a control in the form breaks
    // this list as well as its order.
    const QStringList names{"GroupList", "Mammo1List", "Mammo2List", "fromDatePicker", "toDatePicker"};
    QList<QWidget *> rows;
    for (const QString &name : names)
        rows << dialog.findChild<QWidget *>(name);
    // findChild gives null for a name it does not find. Checked first, this reads as a missing
    // control and not as a wrong order.
    QVERIFY(!rows.contains(nullptr));
    QCOMPARE(TabOrderAmong(rows), names);
}

// Tab goes as the target page's rows stand: the file choice, its name and
// browse button, then the mail.
void TestVKExchangeWizards::exportTargetTabOrder()
{
    m_fixture.Databases.useSource();
    TVKExportDialog dialog;
    // The second radio button comes last, after the name and browse button that belong to the
    // first.
    const QStringList names{"QLRadioButton1", "Edit1", "Button4", "QLRadioButton2"};
    QList<QWidget *> rows;
    for (const QString &name : names)
        rows << dialog.findChild<QWidget *>(name);
    QVERIFY(!rows.contains(nullptr));
    QCOMPARE(TabOrderAmong(rows), names);
}

void TestVKExchangeWizards::mailIsSent()
{
    m_fixture.Databases.useSource();
    // Declared before the dialog and so destroyed after it: the server is there for as long as the
    // wizard may talk to it.
    TinySmtp smtp;
    TVKExportDialog dialog;
    QString temp;
    // Walks the wizard to its mail page and hands back the Next button. temp receives the export
    // folder, whose removal is checked below.
    auto *next = QlMammoExportToMailPage(dialog, smtp.port(), 10, temp);
    QVERIFY(next);
    // The mail goes out while the event loop runs, so the test waits for the button to come back
    // instead of checking at once.
    QTRY_VERIFY_WITH_TIMEOUT(next->isEnabled(), 20000);
    SaveScreenshot(&dialog, QStringLiteral("vkexport-4-mailed"));
    // Four steps, and each must report Ok; in mailNotSent the fourth stays empty.
    for (int i = 1; i <= 4; ++i)
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("StepState%1").arg(i))->text(), QStringLiteral("Ok"));
    // Once the mail is out the export files are no longer needed, and the wizard clears them away.
    QVERIFY(!QFileInfo::exists(temp));
    // Reads the header from what the server received, so it is the mailed file that is checked and
    // not one left on disk.
    const TQlExportHeader header = QlCheckMailedExport(smtp);
    QCOMPARE(header.ModuleID, quint32(3));
    // Switches mail off again for the slots that follow.
    QlUseTestMail(smtp.port(), 0);
}

void TestVKExchangeWizards::mailNotSent_data()
{
    // 0 has mail switched off, 1 has it on.
    QTest::addColumn<int>("smtp");
    QTest::addColumn<int>("rcptCode");
    QTest::addColumn<QString>("error");
    // The server would accept the recipient with 250, so the error can come from the setting
    // alone.
    QTest::newRow("mail switched off: says so and waits") << 0 << 250
                                                          << QStringLiteral("Bitte in den Optionen einrichten.");
    // Here mail is on and the server answers the recipient with 550; the message names the command
    // that failed.
    QTest::newRow("recipient refused") << 1 << 550 << QStringLiteral("(RcptTo)");
}

void TestVKExchangeWizards::mailNotSent()
{
    QFETCH(int, smtp);
    QFETCH(int, rcptCode);
    QFETCH(QString, error);
    m_fixture.Databases.useSource();
    TinySmtp server;
    // Set before the wizard connects, as the answer has to be ready when the recipient is sent.
    server.rcptCode = rcptCode;
    QlUseTestMail(server.port(), smtp);
    TVKExportDialog dialog;
    dialog.SetMailExport(true);
    auto *next = ShowAndPressNext(dialog, 3);
    QVERIFY(next);
    QCOMPARE(dialog.PageIndex(), 4);
    auto *errorLabel = dialog.findChild<QLabel *>(QStringLiteral("ErrorLabel"));
    // The label is empty until the attempt has failed, so its text is the sign to go on.
    QTRY_VERIFY_WITH_TIMEOUT(!errorLabel->text().isEmpty(), 20000);
    // Just the end is fixed; what stands before it may differ. On failure the whole text is
    // printed.
    QVERIFY2(errorLabel->text().endsWith(error), qPrintable(errorLabel->text()));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("StepState4"))->text(), QString());
    if (smtp == 0) {
        // An attempt to connect could still come after the message. Waiting runs the event loop
        // for a moment, so that it would reach the transcript.
        QTest::qWait(200);
        QVERIFY(server.transcript().isEmpty());
    }
    // Not finished: only cancelling is left, and the export files stay.
    QVERIFY(!next->isEnabled());
    QVERIFY(dialog.findChild<QPushButton *>(QStringLiteral("Button2"))->isVisible());
    // Unlike after a sent mail, the folder must survive, since the export has not reached anyone
    // yet.
    QVERIFY(QFileInfo::exists(dialog.TempDir()));
    // The row with the refused recipient had switched mail on.
    TConfig(QStringLiteral("Quil3")).SetIntValue(QStringLiteral("SMTP"), 0);
}

void TestVKExchangeWizards::damagedContainerChangesNothing_data()
{
    // A keyword for QlDamagedContainer, which turns a copy of the good container's bytes into the
    // damaged file.
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("message");
    const QString damaged = QStringLiteral("Die Datei ist beschädigt. Kein Import möglich.");
    const QString tooLarge = QStringLiteral("Die Datei wird nicht eingelesen: ihr Archiv würde mehr als 512 MB oder "
                                            "mehr als 1000 Dateien ergeben");
    QTest::newRow("cut off") << QStringLiteral("cut") << damaged;
    QTest::newRow("chunk magic") << QStringLiteral("magic") << damaged;
    QTest::newRow("archive bytes") << QStringLiteral("zip") << damaged;
    QTest::newRow("header only") << QStringLiteral("header") << damaged;
    // One more than the 1000 files allowed, so this tests the limit itself.
    QTest::newRow("1,001 entries") << QStringLiteral("entries") << tooLarge;
    // Packed this tightly, 512 MB fit into about half a megabyte. The size of the file says
    // nothing here; what counts is what it would unpack to.
    QTest::newRow("zeros packed a thousand to one") << QStringLiteral("zeros") << tooLarge;
}

void TestVKExchangeWizards::damagedContainerChangesNothing()
{
    QFETCH(QString, damage);
    QFETCH(QString, message);
    // Uses a database with rows in it, so that a deletion or change would show and not just an
    // addition.
    m_fixture.Databases.fresh(QStringLiteral("damaged"), true);
    const QString path = m_fixture.Home.filePath(QStringLiteral("damaged.ql3"));
    QlWriteFile(path, QlDamagedContainer(m_fixture.Container, damage));
    TVKImportDialog dialog;
    // A clash would be answered with cancel, so the test cannot hang on a question that nobody is
    // there to answer.
    dialog.SetClashHandlers([](const QString &, const std::function<bool(const QString &)> &) { return TVKClashAnswer{}; },
                            {});
    QlMammoCheckImportRefused(dialog, path, message, m_fixture.Tables());
    if (damage == QLatin1String("zip"))
        SaveScreenshot(&dialog, QStringLiteral("vkimport-damaged"));
}

void TestVKExchangeWizards::importWizard()
{
    m_fixture.Databases.fresh(QStringLiteral("wizard"));
    TVKImportDialog dialog;
    // Given before show(), so the first page comes up with the file already read.
    dialog.SetPresetFile(m_fixture.Container);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // 6 is the format the current export writes and the highest the import accepts.
    QCOMPARE(dialog.FileInfo().FormatNumber, 6);
    QCOMPARE(dialog.findChild<QListWidget *>(QStringLiteral("ListBox1"))->count(), 2);
    // Tested after the window is exposed; in a hidden dialog each control counts as not visible
    // and the check would prove nothing.
    QVERIFY(!dialog.findChild<QPushButton *>(QStringLiteral("Button4"))->isVisible());
    SaveScreenshot(&dialog, QStringLiteral("vkimport-0-file"));
    // The same button leads through the wizard and closes it at the end, where its text changes.
    auto *next = dialog.findChild<QPushButton *>(QStringLiteral("Button1"));
    next->click();
    QCOMPARE(dialog.PageIndex(), 1);
    QVERIFY(next->isEnabled());
    const QString temp = dialog.TempDir();
    // The first step has unpacked the container into the temporary folder, before anything is
    // imported.
    QVERIFY(QFileInfo::exists(QDir(temp).filePath(QStringLiteral("expma.db"))));
    next->click();
    QCOMPARE(dialog.PageIndex(), 2);
    // Choosing a new group switches off the check box; the group's name goes into QLEdit1.
    dialog.findChild<QRadioButton *>(QStringLiteral("QLRadioButton1"))->setChecked(true);
    QVERIFY(!dialog.findChild<QCheckBox *>(QStringLiteral("QLCheckBox1"))->isEnabled());
    dialog.findChild<QLineEdit *>(QStringLiteral("QLEdit1"))->setText(QStringLiteral("Per Mail"));
    SaveScreenshot(&dialog, QStringLiteral("vkimport-2-options"));
    // Up to this page nothing has been written. The next click does the import, and it is finished
    // when click() returns.
    QVERIFY(!dialog.Imported());
    next->click();
    QCOMPARE(dialog.PageIndex(), 3);
    QVERIFY(dialog.Imported());
    QCOMPARE(next->text(), QStringLiteral("Schließen"));
    SaveScreenshot(&dialog, QStringLiteral("vkimport-3-done"));
    QCOMPARE(dialog.Stats().Dailies, 3);
    // Joined through the group's name, so it proves both that the group was created as typed and
    // that the two units are in it.
    QCOMPARE(
        QlScalar(QStringLiteral("select count(*) from maanl, mag where MaFkmgID=MgID and MgName='Per Mail'")).toInt(), 2);
    next->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void TestVKExchangeWizards::importOffersGroupsInNameOrder()
{
    // Names by the program's collation, as the navigator lists them: an
    // umlaut beside its vowel and lower case beside upper; deleted groups
    // are not offered.
    m_fixture.Databases.fresh(QStringLiteral("groups"));
    // The ids run against the expected order on purpose. Sorted by id or by plain bytes the list
    // would be Zeta, beta, Ärzte; the program's collation turns it round.
    QlExecChecked(QStringLiteral("insert into mag (MgID, MgName, MgDeleted) values "
                                 "(1, 'Zeta', 0), (2, 'beta', 0), (3, 'Ärzte', 0), (4, 'Alt', 1)"));
    TVKImportDialog dialog;
    dialog.SetPresetFile(m_fixture.Container);
    auto *next = ShowAndPressNext(dialog, 2);
    QVERIFY(next);
    QCOMPARE(dialog.PageIndex(), 2);
    auto *groups = dialog.findChild<QComboBox *>(QStringLiteral("GroupList"));
    QStringList names;
    for (int i = 0; i < groups->count(); ++i)
        names << groups->itemText(i);
    // Alt would stand first by name, so its absence shows that the deleted group was left out.
    QCOMPARE(names, (QStringList{QStringLiteral("Ärzte"), QStringLiteral("beta"), QStringLiteral("Zeta")}));
}

// The dialogs need a full application object, unlike the tests without a window.
QTEST_MAIN(TestVKExchangeWizards)
#include "tst_vkexchangewizards.moc"
