// SPDX-License-Identifier: LicenseRef-Proprietary
#include "testutil_phantom.h"
#include "vknav.h"
#include "vkprintframe.h"
#include "vkprocessorpage.h"

#include "qldatabase.h"
#include "qltesttaborder.h"

#include <QTest>

#include <memory>

using namespace Varm;

// The module's forms: the order Tab takes through the controls and the one
// default button.
class TestVKForms : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    // The processor page gets a bare pointer to this navigator, so it must outlive each form; the
    // forms are local to their slot and gone before cleanupTestCase.
    std::unique_ptr<TVKNav> m_nav;

    std::unique_ptr<QWidget> make(const QString &kind)
    {
        if (kind == QLatin1String("daily sheet"))
            return std::make_unique<TVKOptPrnDailyDialog>();
        if (kind == QLatin1String("weekly sheet"))
            return std::make_unique<TVKOptPrnWeeklyDialog>();
        if (kind == QLatin1String("notes"))
            return std::make_unique<TVKOptPrnNotesDialog>();
        // Whatever is not one of the three sheets ends up here, so a mistyped kind is tested as
        // the processor page and fails on its tab order.
        return std::make_unique<TVKProcessorPage>(m_nav.get());
    }

private slots:
    void initTestCase()
    {
        // The temporary home has to be in place before the navigator is built on QuilDB.
        QVERIFY(UseTemporaryHome(m_home));
        m_nav = std::make_unique<TVKNav>(QStringLiteral("QuilDB"));
    }

    void cleanupTestCase()
    {
        // The navigator goes first, while its database is still open; after that the connections
        // can be closed.
        m_nav.reset();
        QlDatabase::closeAll();
    }

    void tabOrderAndDefault_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("tabOrder");
        QTest::addColumn<QString>("defaultButton");
        // The three sheets end with the same buttons, and Button1 is the default in each.
        const QStringList buttons{"Button1", "Button2", "Button3"};
        // Down the range box, through the options, then the buttons; the
        // range lists only show the main window's group and unit.
        QTest::newRow("daily sheet") << "daily sheet"
                                     << QStringList{"Month", "QLCheckBox1", "QLCheckBox2", "QLCheckBox3"} + buttons
                                     << "Button1";
        QTest::newRow("weekly sheet") << "weekly sheet"
                                      << QStringList{"fromDatePicker", "toDatePicker", "QLCheckBox2"} + buttons
                                      << "Button1";
        QTest::newRow("notes") << "notes" << QStringList{"fromDatePicker", "toDatePicker"} + buttons << "Button1";
        // The page has no default button; the empty name stands for an empty list.
        QTest::newRow("processor page")
            << "processor page"
            << QStringList{"EMSelectCombo", "EmEdit1", "EMEdit2", "EMEdit3", "EMEdit4", "EMEdit5", "EMEdit6", "EMEdit7",
                           "EMEdit8", "EMEdit9", "EMEdit10", "EMMemo1", "EMDatePicker", "CCombo", "Button1", "Button2",
                           "Button3", "Button4"}
            << QString();
    }

    void tabOrderAndDefault()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, tabOrder);
        QFETCH(QString, defaultButton);
        std::unique_ptr<QWidget> form = make(kind);
        // The whole order is compared, so a control added to a form has to be entered in the table
        // above too.
        QCOMPARE(TabOrderOf(form.get()), tabOrder);
        // Compared as a list, so that a second default button fails as well as a missing one.
        QCOMPARE(DefaultButtonsOf(form.get()), defaultButton.isEmpty() ? QStringList() : QStringList{defaultButton});
    }
};

QTEST_MAIN(TestVKForms)
#include "tst_vkforms.moc"
