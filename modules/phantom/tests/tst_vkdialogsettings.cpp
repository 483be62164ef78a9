// SPDX-License-Identifier: LicenseRef-Proprietary
#include "testutil_phantom.h"
#include "vkdialogsettings.h"

#include "qldatabase.h"
#include "qlregistry.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

using namespace Varm;

// The options of a dialog kept in the module's settings, control by control.
class TestVKDialogSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void dialogSettingsFirstOpenAndWrite();

private:
    // Keeps the settings of this test in a directory of its own, which disappears with the test
    // object.
    QTemporaryDir m_home;
};

void TestVKDialogSettings::initTestCase()
{
    QVERIFY(UseTemporaryHome(m_home));
}

void TestVKDialogSettings::cleanupTestCase()
{
    QlDatabase::closeAll();
}

void TestVKDialogSettings::dialogSettingsFirstOpenAndWrite()
{
    // Also the last part of the registry key that is opened further down.
    const QString section = QStringLiteral("OptPrnDaily");
    QWidget dialog;
    auto *box = new QCheckBox(&dialog);
    // SaveToRegistry marks a control for storing and RegValueName gives the name of its value;
    // both are dynamic properties set on the control itself.
    box->setProperty("SaveToRegistry", true);
    box->setProperty("RegValueName", "PrintNotes");
    box->setChecked(true);
    auto *edit = new QLineEdit(&dialog);
    edit->setProperty("SaveToRegistry", true);
    edit->setProperty("RegValueName", "Title");
    edit->setText("Entwurf");
    // Has neither property, so it stands for the controls that are not stored.
    auto *ignored = new QLineEdit(&dialog);
    ignored->setText("bleibt");

    // First opening: nothing stored, the designed states stay.
    TDialogSettings::Read(&dialog, section);
    QVERIFY(box->isChecked());
    QCOMPARE(edit->text(), QStringLiteral("Entwurf"));

    box->setChecked(false);
    edit->setText("Monat");
    TDialogSettings::Write(&dialog, section);
    // Reads the key directly, so a fault shared by Write() and Read() can't cancel itself out.
    QlRegistry registry;
    QVERIFY(registry.openKey("\\Software\\Tarnvik\\Quillane30\\VK\\Settings\\OptPrnDaily", false));
    QCOMPARE(registry.readString("Title"), QStringLiteral("Monat"));
    QVERIFY(!registry.valueNames().contains("bleibt"));

    // Both controls are moved away from the stored values first; otherwise the last Read() could
    // do nothing and still pass.
    box->setChecked(true);
    edit->setText("anders");
    TDialogSettings::Read(&dialog, section);
    QVERIFY(!box->isChecked());
    QCOMPARE(edit->text(), QStringLiteral("Monat"));
}

QTEST_MAIN(TestVKDialogSettings)
#include "tst_vkdialogsettings.moc"
