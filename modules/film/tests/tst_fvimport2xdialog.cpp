// SPDX-License-Identifier: LicenseRef-Proprietary
// The import wizard on an export file of the 2.x generation: the file's
// configurations listed, a new group named, all of it imported.
#include "fvimportdialog.h"
#include "import2xfixture_film.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Korv;
using namespace import2xfixture;

// Runs the import dialog over one file of the fixture's set, written to a temporary folder, and
// checks the configurations listed, the pages reached and the import's counts; g_messages is
// emptied before the test, so finding it empty afterwards speaks for this import alone.
class TestFVImport2xDialog : public QObject, protected import2xfixture::TImport2xFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(StartFixture()); }
    void cleanupTestCase() { StopFixture(); }
    void init() { g_messages.clear(); }
    void wizardImportsFile();
};

void TestFVImport2xDialog::wizardImportsFile()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("export.ql2"));
    QVERIFY(writeFile(file, disks(m_set).first()));
    TFVImportDialog dialog;
    dialog.SetPresetFile(file);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.FileKind(), int(fk2x));
    QCOMPARE(dialog.findChild<QListWidget *>(QStringLiteral("ListBox1"))->count(), 2);
    auto *next = dialog.findChild<QPushButton *>(QStringLiteral("Button1"));
    next->click();
    QCOMPARE(dialog.PageIndex(), 1);
    next->click();
    // Three clicks on the same button carry the dialog from page 0 to page 3, so the group's name
    // has to be filled in between the second and the third, which starts the import.
    dialog.findChild<QRadioButton *>(QStringLiteral("QLRadioButton1"))->setChecked(true);
    dialog.findChild<QLineEdit *>(QStringLiteral("QLEdit1"))->setText(QStringLiteral("Vom Wizard"));
    next->click();
    QCOMPARE(dialog.PageIndex(), 3);
    QVERIFY2(g_messages.isEmpty(), qPrintable(g_messages.join('\n')));
    QCOMPARE(dialog.Stats().Combs, 2);
    QCOMPARE(dialog.Stats().Acts, 4);
}

QTEST_MAIN(TestFVImport2xDialog)
#include "tst_fvimport2xdialog.moc"
