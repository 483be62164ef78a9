// SPDX-License-Identifier: LicenseRef-Proprietary
// The DIN module's exchange wizards: the export to a file and by mail, the
// rename dialogs, the import wizard on a good and a damaged file, and the
// window's exchange and menu commands. The exchange's logic is tried
// without a window in tst_nvexchange.
#include "exchangefixture_din.h"
#include "exportcontainer.h"
#include "normeltglobals.h"
#include "nvdialogsettings.h"
#include "nvexportdialog.h"
#include "nvimportdialog.h"
#include "nvmainform.h"
#include "nvprocs.h"
#include "nvtypes.h"
#include "qldatabase.h"
#include "qlexchange.h"
#include "qlhostapp.h"
#include "qlmodulelangcache.h"
#include "qlmodulemsg.h"
#include "qlregistry.h"
#include "qltdatetime.h"
#include "mammotestexchange.h"
#include "qltestexchange.h"
#include "qltestfakehost.h"
#include "qltestmodule.h"
#include "qltestsmtp.h"
#include "qltestsupport.h"
#include "qltestwidgets.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include "qldateedit.h"
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Norv;

// The fixture: mammotestexchangefixture.h, with the DIN module's values
// (exchangefixture_din.h). The exports below take March 2024.
class TestNvExchangeWizards : public QObject
{
    Q_OBJECT

private:
    TQlMammoExchangeFixture m_fixture{dinexchange::Module()};

    QPushButton *toMailPage(TNorvExportDialog &dialog, quint16 port, QString &temp);

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void firstExportStartsAtOldestTest();
    void exportWizardWritesFile();
    void failedCopyKeepsOldTarget();
    void targetRefusalGoesWithNewName();
    void nextKeepsFocusAfterCompiling();
    void cancelRemovesWorkFolder();
    void mailReachesServer();
    void mailRefusedEndsTheWizard();
    void renameRefusalShownWhole_data();
    void renameRefusalShownWhole();
    void renameRefusalGoesWithNewChoice_data();
    void renameRefusalGoesWithNewChoice();
    void damagedFileChangesNothing_data();
    void damagedFileChangesNothing();
    void importWizard();
    void windowOpensWizards();
    void windowShowsImportedGroup();
    void windowCommandsSayWhy();
    void activationTellsHost();
};

void TestNvExchangeWizards::initTestCase()
{
    m_fixture.SetUp(dinexchange::Values());
}

void TestNvExchangeWizards::init()
{
    QlStartModuleOnFakeHost(NormeltContext, "");
    ResetFakeHost();
}

void TestNvExchangeWizards::cleanupTestCase()
{
    QlStopModuleOnFakeHost(NormeltContext);
}

// With no from-date kept in the settings, the wizard opens at the oldest
// test of the units it shows instead of a date that would export nothing.
void TestNvExchangeWizards::firstExportStartsAtOldestTest()
{
    m_fixture.Databases.useSource();
    {
        QlRegistry settings;
        if (settings.openKey(TDialogSettings::KeyPath(QStringLiteral("Export")), false))
            settings.deleteValue(QStringLiteral("fromDate"));
    }
    TNorvExportDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.findChild<TQlDateEdit *>(QStringLiteral("fromDatePicker"))->date(), QDate(2024, 3, 2));
}

void TestNvExchangeWizards::exportWizardWritesFile()
{
    m_fixture.Databases.useSource();
    TNorvExportDialog dialog;
    QlMammoCheckExportToFile(dialog, m_fixture.Home.filePath(QStringLiteral("wizard.ql3")), 4, QStringLiteral("nvexport"));
}

void TestNvExchangeWizards::failedCopyKeepsOldTarget()
{
    m_fixture.Databases.useSource();
    // The copy cannot read what it copies: the file of the target's name
    // stays as it was, and the user is told why and may choose again.
    const QString target = m_fixture.WriteFile(QStringLiteral("old.ql3"), "older export");
    QVERIFY(!target.isEmpty());
    TNorvExportDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.SetUnitRange(10, 10);
    auto *next = dialog.findChild<QPushButton *>(QStringLiteral("Button1"));
    next->click();
    next->click();
    QVERIFY(QFile::remove(QDir(dialog.TempDir()).filePath(QStringLiteral("quilexp.ql3"))));
    dialog.findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(target);
    next->click();
    QCOMPARE(dialog.PageIndex(), 2);
    QVERIFY(next->isEnabled());
    QVERIFY2(dialog.ErrorText().startsWith(QStringLiteral("Die Datei konnte nicht kopiert werden: ")),
             qPrintable(dialog.ErrorText()));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("TargetErrorLabel"))->text(), dialog.ErrorText());
    QFile old(target);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("older export"));
}

// The red line under the target says why the last target was refused; once
// another file is chosen it no longer holds and must not stay beside the name.
void TestNvExchangeWizards::targetRefusalGoesWithNewName()
{
    m_fixture.Databases.useSource();
    TNorvExportDialog dialog;
    auto *next = ShowAndPressNext(dialog, 0);
    QVERIFY(next);
    dialog.SetUnitRange(10, 10);
    next->click();
    next->click();
    auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("Edit1"));
    auto *refusal = dialog.findChild<QLabel *>(QStringLiteral("TargetErrorLabel"));
    edit->clear();
    next->click();
    QCOMPARE(dialog.PageIndex(), 2);
    QCOMPARE(refusal->text(), QStringLiteral("Bitte einen Dateinamen angeben."));
    edit->setText(m_fixture.Home.filePath(QStringLiteral("chosen.ql3")));
    QCOMPARE(refusal->text(), QString());
}

// "Weiter >>" is disabled while the data are compiled; when it comes back it
// must have the focus again, or Enter, meant to go on, presses "Abbruch".
void TestNvExchangeWizards::nextKeepsFocusAfterCompiling()
{
    m_fixture.Databases.useSource();
    TNorvExportDialog dialog;
    auto *next = ShowAndPressNext(dialog, 0);
    QVERIFY(next);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    dialog.SetUnitRange(10, 10);
    next->setFocus();
    QCOMPARE(QApplication::focusWidget(), next);
    next->click();
    QCOMPARE(dialog.PageIndex(), 1);
    QVERIFY(next->isEnabled());
    QCOMPARE(QApplication::focusWidget(), next);
}

void TestNvExchangeWizards::cancelRemovesWorkFolder()
{
    m_fixture.Databases.useSource();
    QString temp;
    {
        TNorvExportDialog dialog;
        auto *next = ShowAndPressNext(dialog, 1);
        QVERIFY(next);
        temp = dialog.TempDir();
        QVERIFY(QFileInfo::exists(temp));
        dialog.findChild<QPushButton *>(QStringLiteral("Button2"))->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }
    QVERIFY(!QFileInfo::exists(temp));
}

// The export of unit 10 by mail through the server on port, up to the mail
// page; the work folder's name in temp. Null when the wizard did not get
// there.
QPushButton *TestNvExchangeWizards::toMailPage(TNorvExportDialog &dialog, quint16 port, QString &temp)
{
    m_fixture.Databases.useSource();
    return QlMammoExportToMailPage(dialog, port, 10, temp);
}

void TestNvExchangeWizards::mailReachesServer()
{
    TinySmtp smtp;
    TNorvExportDialog dialog;
    QString temp;
    auto *next = toMailPage(dialog, smtp.port(), temp);
    QVERIFY(next);
    QTRY_VERIFY_WITH_TIMEOUT(next->isEnabled(), 20000);
    SaveScreenshot(&dialog, QStringLiteral("nvexport-4-mailed"));
    for (int i = 15; i <= 17; ++i)
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("Label%1").arg(i))->text(), QStringLiteral("Ok"));
    // "Mail wurde gesendet:" shows beside its cell's unchanged mark.
    QVERIFY(dialog.findChild<QLabel *>(QStringLiteral("Label14"))->isVisible());
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("Label18"))->text(), QStringLiteral("."));
    QVERIFY(!QFileInfo::exists(temp));
    const TQlExportHeader header = QlCheckMailedExport(smtp);
    QCOMPARE(header.ModuleID, quint32(4));
    QCOMPARE(header.FormatNumber, quint32(5));
    QlUseTestMail(smtp.port(), 0);
}

// A server that refuses the recipient: the reason is shown, the
// conversation ends, the work folder goes and the wizard can be finished;
// nothing says the mail was sent.
void TestNvExchangeWizards::mailRefusedEndsTheWizard()
{
    TinySmtp smtp;
    smtp.rcptCode = 550;
    TNorvExportDialog dialog;
    QString temp;
    auto *next = toMailPage(dialog, smtp.port(), temp);
    QVERIFY(next);
    QTRY_VERIFY_WITH_TIMEOUT(next->isEnabled(), 20000);
    auto *errorLabel = dialog.findChild<QLabel *>(QStringLiteral("ErrorLabel"));
    QVERIFY2(errorLabel->text().endsWith(QStringLiteral("(RcptTo)")), qPrintable(errorLabel->text()));
    // The reason in the program's words; libcurl's ("RCPT failed: 550") go
    // to the log.
    QVERIFY2(!errorLabel->text().contains(QStringLiteral("RCPT")) && !errorLabel->text().contains(QStringLiteral("550")),
             qPrintable(errorLabel->text()));
    QTRY_VERIFY(smtp.quit());
    QVERIFY(smtp.message().isEmpty());
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("Label15"))->text(), QStringLiteral("Ok"));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("Label16"))->text(), QStringLiteral("."));
    QVERIFY(!dialog.findChild<QLabel *>(QStringLiteral("Label14"))->isVisible());
    QVERIFY(!dialog.findChild<QPushButton *>(QStringLiteral("Button2"))->isVisible());
    QVERIFY(!QFileInfo::exists(temp));
    next->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QlUseTestMail(smtp.port(), 0);
}

void TestNvExchangeWizards::renameRefusalShownWhole_data()
{
    QTest::addColumn<bool>("unit");
    QTest::newRow("unit name in use") << true;
    QTest::newRow("reference date in use") << false;
}

// A new name or date that is in use is refused with a line under the box:
// the dialog grows to show the whole of it.
void TestNvExchangeWizards::renameRefusalShownWhole()
{
    QFETCH(bool, unit);
    // The dialogs as the import wizard makes them.
    const TQlMammoImportTexts texts = TNorvImportDialog().Texts();
    std::unique_ptr<QDialog> dialog;
    QLabel *line = nullptr;
    if (unit) {
        auto *d = new TQlMammoUnitRenameDialog(texts.UnitRename, nullptr);
        dialog.reset(d);
        d->SetName(QStringLiteral("Anlage D"));
        d->SetTakenCheck([](const QString &) { return true; });
        d->show();
        d->RadioButton2->setChecked(true);
        d->OKButtonClick();
        line = d->ErrorLabel;
    } else {
        auto *d = new TQlMammoNomRenameDialog(texts.NomRename, nullptr);
        dialog.reset(d);
        d->SetDate(QlDayNumber(2024, 1, 1));
        d->SetTakenCheck([](double) { return true; });
        d->show();
        d->RadioButton2->setChecked(true);
        d->OKButtonClick();
        line = d->ErrorLabel;
    }
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QApplication::processEvents();
    QVERIFY(dialog->isVisible());
    QVERIFY(line->isVisible());
    QVERIFY(line->wordWrap());
    const int needed = line->heightForWidth(line->width());
    QVERIFY2(line->height() >= needed, qPrintable(QStringLiteral("%1 of %2 pixels").arg(line->height()).arg(needed)));
}

void TestNvExchangeWizards::renameRefusalGoesWithNewChoice_data()
{
    QTest::addColumn<bool>("unit");
    QTest::addColumn<bool>("insert");
    QTest::newRow("unit: another name") << true << false;
    QTest::newRow("unit: insert instead") << true << true;
    QTest::newRow("reference: another date") << false << false;
    QTest::newRow("reference: insert instead") << false << true;
}

// The red line says why the last OK was refused. Another name or date, or
// the choice to insert, is a new answer the line does not speak of: it goes,
// and the next OK checks again.
void TestNvExchangeWizards::renameRefusalGoesWithNewChoice()
{
    QFETCH(bool, unit);
    QFETCH(bool, insert);
    const TQlMammoImportTexts texts = TNorvImportDialog().Texts();
    std::unique_ptr<QDialog> dialog;
    QLabel *line = nullptr;
    std::function<void()> change;
    if (unit) {
        auto *d = new TQlMammoUnitRenameDialog(texts.UnitRename, nullptr);
        dialog.reset(d);
        d->SetName(QStringLiteral("Anlage D"));
        d->SetTakenCheck([](const QString &name) { return name == QStringLiteral("Anlage D"); });
        d->show();
        d->RadioButton2->setChecked(true);
        d->OKButtonClick();
        line = d->ErrorLabel;
        change = [d, insert] {
            if (insert)
                d->RadioButton1->setChecked(true);
            else
                QTest::keyClicks(d->Edit1, QStringLiteral("2"));
        };
    } else {
        auto *d = new TQlMammoNomRenameDialog(texts.NomRename, nullptr);
        dialog.reset(d);
        d->SetDate(QlDayNumber(2024, 1, 1));
        d->SetTakenCheck([](double date) { return date == QlDayNumber(2024, 1, 1); });
        d->show();
        d->RadioButton2->setChecked(true);
        d->OKButtonClick();
        line = d->ErrorLabel;
        change = [d, insert] {
            if (insert)
                d->RadioButton1->setChecked(true);
            else
                d->Edit1->setDate(QDate(2024, 1, 2));
        };
    }
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QVERIFY(line->isVisible());
    QVERIFY(dialog->isVisible());
    const int grown = dialog->height();
    change();
    QVERIFY(!line->isVisible());
    // The room the line took goes with it, instead of a gap in the rows.
    QApplication::processEvents();
    QVERIFY2(dialog->height() < grown, qPrintable(QStringLiteral("%1 of %2 pixels").arg(dialog->height()).arg(grown)));
}

void TestNvExchangeWizards::damagedFileChangesNothing_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("message");
    const QString damaged = QStringLiteral("Die Datei ist beschädigt. Kein Import möglich.");
    QTest::newRow("cut off") << QStringLiteral("cut") << damaged;
    QTest::newRow("chunk magic") << QStringLiteral("magic") << damaged;
    QTest::newRow("archive bytes") << QStringLiteral("zip") << damaged;
    QTest::newRow("older generation") << QStringLiteral("ql2") << QStringLiteral("Die Datei ist keine Quillane Datei.");
    QTest::newRow("older format") << QStringLiteral("format 4")
                                  << QStringLiteral("Die Datei wurde von einer älteren Quillane Version erstellt");
}

void TestNvExchangeWizards::damagedFileChangesNothing()
{
    QFETCH(QString, damage);
    QFETCH(QString, message);
    m_fixture.Databases.fresh(QStringLiteral("damaged"), true);
    const QString path = m_fixture.WriteFile(QStringLiteral("damaged.ql3"), QlDamagedContainer(m_fixture.Container, damage));
    TNorvImportDialog dialog;
    QlMammoCheckImportRefused(dialog, path, message, m_fixture.Tables());
}

void TestNvExchangeWizards::importWizard()
{
    m_fixture.Databases.fresh(QStringLiteral("wizard"));
    TNorvImportDialog dialog;
    dialog.SetPresetFile(m_fixture.Container);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.FileInfo().FormatNumber, 5);
    QCOMPARE(dialog.findChild<QListWidget *>(QStringLiteral("ListBox1"))->count(), 2);
    auto *next = dialog.findChild<QPushButton *>(QStringLiteral("Button1"));
    next->click();
    QCOMPARE(dialog.PageIndex(), 1);
    QVERIFY2(next->isEnabled(), qPrintable(dialog.ErrorText()));
    next->click();
    QCOMPARE(dialog.PageIndex(), 2);
    dialog.findChild<QRadioButton *>(QStringLiteral("QLRadioButton1"))->setChecked(true);
    QVERIFY(!dialog.findChild<QCheckBox *>(QStringLiteral("QLCheckBox1"))->isEnabled());
    // The new group's name typed, with a letter outside ASCII.
    auto *groupName = dialog.findChild<QLineEdit *>(QStringLiteral("QLEdit1"));
    groupName->clear();
    for (const QChar c : QStringLiteral("Import Süd")) {
        QTest::sendKeyEvent(QTest::Press, groupName, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, groupName, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    QCOMPARE(groupName->text(), QStringLiteral("Import Süd"));
    SaveScreenshot(&dialog, QStringLiteral("nvimport-2-options"));
    next->click();
    QCOMPARE(dialog.PageIndex(), 3);
    QVERIFY(dialog.Imported());
    QCOMPARE(next->text(), QStringLiteral("Schließen"));
    QCOMPARE(dialog.Stats().Tests, (QVector<int>{3, 1, 1}));
    QCOMPARE(
        QlScalar(QStringLiteral("select count(*) from dianl, dig where DaFkdgID=DgID and DgName='Import Süd'")).toInt(), 2);
    next->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void TestNvExchangeWizards::windowOpensWizards()
{
    m_fixture.Databases.useSource();
    TNorvMainForm form;
    form.AutosaveTimer()->stop();
    QStringList opened;
    form.RunDialog = [&](QDialog &d) {
        if (auto *e = qobject_cast<TNorvExportDialog *>(&d))
            opened << QStringLiteral("export %1").arg(e->findChild<QRadioButton *>(QStringLiteral("QLRadioButton2"))->isChecked()
                                                           ? QStringLiteral("mail")
                                                           : QStringLiteral("file"));
        else if (qobject_cast<TNorvImportDialog *>(&d))
            opened << QStringLiteral("import");
        return int(QDialog::Rejected);
    };
    QCOMPARE(QlSendMessage(&form, WM_EXPORTDATA, 0, 0), intptr_t(0));
    QlSendMessage(&form, WM_EXPORTDATA, 1, 0);
    QlSendMessage(&form, WM_IMPORTDATA, 0, 0);
    QCOMPARE(opened, (QStringList{"export file", "export mail", "import"}));
}

// An import into a new group: the window then shows that group with its
// units, and the group it showed before is still reached through the strip.
void TestNvExchangeWizards::windowShowsImportedGroup()
{
    m_fixture.Databases.fresh(QStringLiteral("window"), true);
    TNorvMainForm form;
    form.AutosaveTimer()->stop();
    QCOMPARE(form.Nav()->GroupRec()->Name(), QStringLiteral("Alpha"));
    form.RunDialog = [&](QDialog &d) {
        auto *dialog = qobject_cast<TNorvImportDialog *>(&d);
        if (!dialog)
            return int(QDialog::Rejected);
        dialog->SetPresetFile(m_fixture.Container);
        dialog->show();
        auto *next = dialog->findChild<QPushButton *>(QStringLiteral("Button1"));
        next->click();
        next->click();
        dialog->findChild<QRadioButton *>(QStringLiteral("QLRadioButton1"))->setChecked(true);
        dialog->findChild<QLineEdit *>(QStringLiteral("QLEdit1"))->setText(QStringLiteral("Import Süd"));
        next->click();
        next->click();
        return dialog->result();
    };
    QlSendMessage(&form, WM_IMPORTDATA, 0, 0);
    QCOMPARE(form.Nav()->GroupRec()->Name(), QStringLiteral("Import Süd"));
    QCOMPARE(form.List(dlGroup)->currentText(), QStringLiteral("Import Süd"));
    QCOMPARE(form.List(dlMammo)->currentText(), QStringLiteral("Anlage A"));
    QVERIFY(form.List(dlGroup)->isEnabled());
    form.Button(dlGroup, TNorvMainForm::nbFirst)->click();
    QCOMPARE(form.Nav()->GroupRec()->Name(), QStringLiteral("Alpha"));
    QCOMPARE(form.List(dlMammo)->currentText(), QStringLiteral("Anlage A"));
    form.Button(dlGroup, TNorvMainForm::nbLast)->click();
    QCOMPARE(form.Nav()->GroupRec()->Name(), QStringLiteral("Import Süd"));
}

void TestNvExchangeWizards::windowCommandsSayWhy()
{
    m_fixture.Databases.useSource();
    TNorvMainForm form;
    form.AutosaveTimer()->stop();
    int told = 0;
    int dialogs = 0;
    int ran = 0;
    form.ShowError = [&](const QString &) { ++told; };
    form.RunDialog = [&](QDialog &) {
        ++dialogs;
        return int(QDialog::Rejected);
    };
    // The test flows open their wizards (their own tests drive them): here
    // their items only have to reach what is registered for them.
    form.SetCommand(QStringLiteral("TglichePrfung1"), [&] { ++ran; });
    form.SetCommand(QStringLiteral("WchentlichePrfung1"), [&] { ++ran; });
    for (const char *name : {"FormblattTglicheberprfung1", "FormblattWchentlicheberprfung1", "Toleranzeneinstellen1",
                             "Optionen1", "TglichePrfung1", "WchentlichePrfung1"}) {
        auto *action = form.findChild<QAction *>(QLatin1String(name));
        QVERIFY2(action, name);
        QVERIFY2(action->isEnabled(), name);
        told = dialogs = ran = 0;
        action->trigger();
        // A command acts (a dialog, its registered work) or says why it
        // cannot - exactly one of them.
        QVERIFY2(told + dialogs + ran == 1, name);
    }
}

void TestNvExchangeWizards::activationTellsHost()
{
    m_fixture.Databases.useSource();
    TNorvMainForm form;
    form.AutosaveTimer()->stop();
    ResetFakeHost();
    form.FormActivate();
    QVERIFY(sent(HM_SHOW_DENSO_BUTTONS, 1));
    QVERIFY(sent(HM_SET_EXCHANGE_MENUS, 3));
    ResetFakeHost();
    form.FormDeactivate();
    QVERIFY(sent(HM_SHOW_DENSO_BUTTONS, 0));
    QVERIFY(sent(HM_SET_EXCHANGE_MENUS, 0));
}

QTEST_MAIN(TestNvExchangeWizards)
#include "tst_nvexchangewizards.moc"
