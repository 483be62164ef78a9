// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QCheckBox>
#include "qldateedit.h"
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QTest>

#include "fvdialogsettings.h"
#include "qlregistry.h"
#include "testutil_film.h"

using namespace Korv;

// Dialog controls kept under the module's "Settings" key: only controls
// that ask for it, under their value names, nested ones included.
class TestFVDialogSettings : public QObject
{
    Q_OBJECT

private:
    // A member, so the directory outlives every test slot: QTemporaryDir deletes its directory
    // when destroyed. The slots share one registry this way, which is why each test uses section
    // names of its own.
    QTemporaryDir m_home;

    // The controls belong to form through their parents and go with it. Every value set here
    // differs from what the tests store, so a value that was read can be told from the design.
    // Radio button, edit and picker sit inside a group box, one level below form, and are found
    // only by a search that descends.
    struct Dialog
    {
        QWidget form;
        QCheckBox *saved = nullptr;
        QCheckBox *notSaved = nullptr;
        QRadioButton *radio = nullptr;
        QLineEdit *edit = nullptr;
        TQlDateEdit *picker = nullptr;

        Dialog()
        {
            auto *layout = new QVBoxLayout(&form);
            saved = new QCheckBox(&form);
            saved->setProperty("SaveToRegistry", true);
            saved->setProperty("RegValueName", "PrintNotes");
            saved->setChecked(true);
            notSaved = new QCheckBox(&form);
            // Has a value name but not SaveToRegistry, which shows that the name alone does not
            // make a control persistent.
            notSaved->setProperty("RegValueName", "Unsaved");
            auto *group = new QGroupBox(&form);
            auto *inner = new QVBoxLayout(group);
            radio = new QRadioButton(group);
            radio->setProperty("SaveToRegistry", true);
            radio->setProperty("RegValueName", "AllPages");
            edit = new QLineEdit(group);
            edit->setProperty("SaveToRegistry", true);
            edit->setProperty("RegValueName", "Edit1");
            edit->setText(QStringLiteral("vorgegeben"));
            picker = new TQlDateEdit(TQlDateEdit::DateTime, group);
            picker->setProperty("SaveToRegistry", true);
            picker->setProperty("RegValueName", "fromDate");
            // A fixed day in the past, so that the first open visibly replaces it with the
            // present.
            picker->setDateTime(QDateTime(QDate(2020, 5, 6), QTime(8, 9)));
            inner->addWidget(radio);
            inner->addWidget(edit);
            inner->addWidget(picker);
            layout->addWidget(saved);
            layout->addWidget(notSaved);
            layout->addWidget(group);
        }
    };

private slots:
    void initTestCase() { QVERIFY(UseTemporaryHome(m_home)); }

    void firstOpenKeepsTheDesign()
    {
        Dialog dialog;
        // No other test writes this section, so the read finds nothing stored.
        ReadDialogSettings(&dialog.form, QStringLiteral("OptPrnFirst"));
        QVERIFY(dialog.saved->isChecked());
        QCOMPARE(dialog.edit->text(), QStringLiteral("vorgegeben"));
        // A date-time picker without a stored value starts at the present.
        QVERIFY(qAbs(dialog.picker->dateTime().secsTo(QDateTime::currentDateTime())) < 60);
        WriteDialogSettings(&dialog.form, QStringLiteral("OptPrnFirst"));

        QlRegistry registry;
        QVERIFY(registry.openKey(QStringLiteral("\\Software\\Tarnvik\\Quillane30\\FV\\Settings\\OptPrnFirst"), false));
        // The default of -1 tells a missing value from a stored one; the checked box is kept as
        // the integer 1.
        QCOMPARE(registry.readInteger(QStringLiteral("PrintNotes"), -1), 1);
        QCOMPARE(registry.readString(QStringLiteral("Edit1")), QStringLiteral("vorgegeben"));
        // The radio button is unchecked, yet its value has to exist: the off state is written too,
        // not left out.
        QVERIFY(registry.valueExists(QStringLiteral("AllPages")));
        QVERIFY(registry.valueExists(QStringLiteral("fromDate")));
        QVERIFY(!registry.valueExists(QStringLiteral("Unsaved")));
    }

    // The first dialog is gone before the second is built, so the values can only come back
    // through the registry.
    void valuesComeBack()
    {
        {
            Dialog dialog;
            dialog.saved->setChecked(false);
            dialog.radio->setChecked(true);
            dialog.edit->setText(QStringLiteral("/tmp/export.ql3"));
            dialog.picker->setDateTime(QDateTime(QDate(2024, 12, 31), QTime(23, 59)));
            WriteDialogSettings(&dialog.form, QStringLiteral("OptPrnNom"));
        }
        Dialog dialog;
        dialog.notSaved->setChecked(true);
        ReadDialogSettings(&dialog.form, QStringLiteral("OptPrnNom"));
        QVERIFY(!dialog.saved->isChecked());
        QVERIFY(dialog.radio->isChecked());
        QCOMPARE(dialog.edit->text(), QStringLiteral("/tmp/export.ql3"));
        QCOMPARE(dialog.picker->dateTime(), QDateTime(QDate(2024, 12, 31), QTime(23, 59)));
        // A control that does not save is neither read nor written.
        QVERIFY(dialog.notSaved->isChecked());
    }

    // One section name ends with the other. The box is stored unchecked under NavDiag, and
    // ConfNavDiag must still show the checked design.
    void sectionsAreApart()
    {
        Dialog dialog;
        dialog.saved->setChecked(false);
        WriteDialogSettings(&dialog.form, QStringLiteral("NavDiag"));
        Dialog other;
        ReadDialogSettings(&other.form, QStringLiteral("ConfNavDiag"));
        QVERIFY(other.saved->isChecked());
    }
};

// Widgets need a QApplication, which the guiless main does not create.
QTEST_MAIN(TestFVDialogSettings)
#include "tst_fvdialogsettings.moc"
