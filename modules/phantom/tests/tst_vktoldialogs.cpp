// SPDX-License-Identifier: LicenseRef-Proprietary
#include "gridfixture_phantom.h"
#include "varmeltglobals.h"
#include "vknav.h"
#include "vktoldialogs.h"

#include "qldatabase.h"
#include "qlhostapp.h"
#include "qlmodulelangcache.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using namespace Varm;

// The tolerance and display-option dialogs: that "Speed" follows the "LE" row, and that OK and Cancel of the
// tolerance command do or do not reach table mat.
class TestVKTolDialogs : public QObject
{
    Q_OBJECT

    // Presses a button of the next modal dialog once it is open.
    static void pressLater(const QString &button, const std::function<void(QWidget *)> &before = {})
    {
        // A zero timer fires at the next pass of an event loop, which here is the dialog's own, so
        // this must be called before the call that opens the dialog and blocks. The lambda copies
        // its arguments because pressLater has returned by then.
        QTimer::singleShot(0, [button, before] {
            QWidget *dialog = QApplication::activeModalWidget();
            QVERIFY(dialog);
            // The hook runs before the press, while the dialog is still open and its controls can
            // be read, edited or grabbed.
            if (before)
                before(dialog);
            dialog->findChild<QPushButton *>(button)->click();
        });
    }

    // Looks a control up by type and object name. QVERIFY cannot be used here, as it returns
    // without a value, so a missing control ends the whole run and callers may dereference the
    // result at once.
    template <typename W>
    static W *child(QWidget *root, const char *name)
    {
        W *widget = root->findChild<W *>(QString::fromLatin1(name));
        if (!widget)
            qFatal("no control %s", name);
        return widget;
    }

private slots:
    void initTestCase() { QVERIFY(gridfixture::Start()); }

    void cleanupTestCase() { gridfixture::End(); }

    // Works on the dialog without opening it: the tolerances are set, FormShow fills the controls,
    // and Button1Click reads the edited controls back.
    void rowsShowAndReadBack()
    {
        TVKMammoTolDialog dialog;
        dialog.Tols().Tol(1)->SetTyp(ttPercent);
        dialog.Tols().Tol(1)->SetMinus(0.15);
        dialog.Tols().Tol(1)->SetPlus(-1.0);
        dialog.Tols().Tol(6)->SetTyp(ttAbsolute);
        dialog.Tols().Tol(6)->SetPlus(1.65);
        dialog.Tols().Tol(6)->SetMinus(0.3);
        dialog.Tols().Tol(2)->SetTyp(ttRelative);   // the 65 mm row: Edit4/Edit8
        dialog.Tols().Tol(2)->SetMinus(0.05);
        dialog.FormShow();

        // A percentage is held as a fraction, so 0.15 shows as 15.
        QCOMPARE(child<QLineEdit>(&dialog, "Edit1")->text(), QStringLiteral("15"));
        // Plus is -1.0, the marker for no value, and shows as an empty box rather than as -100.
        QCOMPARE(child<QLineEdit>(&dialog, "Edit5")->text(), QString());
        QCOMPARE(child<QComboBox>(&dialog, "ComboBox6")->currentIndex(), 1);
        QCOMPARE(child<QLineEdit>(&dialog, "Edit12")->text(), QStringLiteral("1,65"));
        QCOMPARE(child<QComboBox>(&dialog, "ComboBox4")->currentIndex(), 2);
        QCOMPARE(child<QLineEdit>(&dialog, "Edit4")->text(), QStringLiteral("0,05"));
        QVERIFY(!child<QComboBox>(&dialog, "ComboBox1")->isEnabled());

        child<QLineEdit>(&dialog, "Edit1")->setText(QStringLiteral("20"));
        child<QLineEdit>(&dialog, "Edit12")->setText(QStringLiteral("1,7"));
        // No number, so the limit behind this box must come back as -1.0.
        child<QLineEdit>(&dialog, "Edit29")->setText(QStringLiteral("x"));
        dialog.Button1Click();

        // The percentage goes back through the same scale: 20 becomes 0.20.
        QCOMPARE(dialog.Tols().Tol(1)->Minus(), 0.20);
        QCOMPARE(dialog.Tols().Tol(1)->Plus(), -1.0);   // left empty stays "no value"
        QCOMPARE(dialog.Tols().Tol(6)->Plus(), 1.7);
        QCOMPARE(dialog.Tols().Tol(16)->Minus(), -1.0);
        QCOMPARE(dialog.Tols().Tol(2)->Typ(), ttRelative);
        // Speed follows LE in kind and both limits.
        QCOMPARE(dialog.Tols().Tol(13)->Typ(), ttAbsolute);
        // Nobody typed 0.3. It is the minus limit set on tolerance 6 before the fill, so it has
        // passed through its box unchanged and was then copied to tolerance 13.
        QCOMPARE(dialog.Tols().Tol(13)->Minus(), 0.3);
        QCOMPARE(dialog.Tols().Tol(13)->Plus(), 1.7);
    }

    void commandWritesOnOkOnly_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("written");
        QTest::newRow("ok") << "Button1" << true;
        QTest::newRow("cancel") << "Button2" << false;
    }
    void commandWritesOnOkOnly()
    {
        QFETCH(QString, button);
        QFETCH(bool, written);
        // Limits are stored in hundredths, so 10 shows as 0,10. Speed starts with another kind and
        // other limits than LE, otherwise a missing copy would go unnoticed.
        QVERIFY(ExecSql(QStringLiteral("update mat set MtLET=1, MtLEM=10, MtLEP=20, MtSpeedT=0, "
                                       "MtSpeedM=5, MtSpeedP=5")));
        // Created after the update, so that it can only load the values just written.
        TVKNav nav(QStringLiteral("QuilDB"));
        const QString screenshot = written ? QStringLiteral("phantom-tolerances.png") : QString();
        pressLater(button, [screenshot](QWidget *dialog) {
            QCOMPARE(child<QLineEdit>(dialog, "Edit11")->text(), QStringLiteral("0,10"));
            child<QLineEdit>(dialog, "Edit11")->setText(QStringLiteral("0,25"));
            if (!screenshot.isEmpty())
                gridfixture::SaveScreenshot(dialog, screenshot);
        });
        // Blocks until the queued press closes the dialog. The result is true only when the
        // tolerances were written.
        QCOMPARE(VKEditTolerances(nullptr, nav), written);
        QCOMPARE(Scalar(QStringLiteral("select MtLEM from mat")).toInt(), written ? 25 : 10);
        // On OK the 0,25 typed for LE arrives here as 25 as well. On Cancel the 5 from the setup
        // stays.
        QCOMPARE(Scalar(QStringLiteral("select MtSpeedM from mat")).toInt(), written ? 25 : 5);
        QCOMPARE(Scalar(QStringLiteral("select MtSpeedT from mat")).toInt(), written ? 1 : 0);
        // The navigator's copy in memory must agree with the table in both cases.
        QCOMPARE(nav.Tols().Tol(6)->Minus(), written ? 0.25 : 0.10);
    }

    // A store that refuses the write: the user is told, and the stored
    // tolerances stay in force.
    void failedSaveIsReported()
    {
        // Has to run before the trigger exists, which would refuse this update too.
        QVERIFY(ExecSql(QStringLiteral("update mat set MtLET=2, MtLEM=10, MtLEP=20")));
        QVERIFY(ExecSql(QStringLiteral("create trigger mat_refuse before update on mat "
                                       "begin select raise(abort, 'refused'); end")));
        // Static, so that the lambda below can reach it without a capture. It outlives the test
        // function and is therefore cleared first.
        static QStringList shown;
        shown.clear();
        // Stands in for the message box: it records the text and answers at once, where a real box
        // would wait for a user.
        QlHostApp::MdMessageDlgEx = [](const char *msg, uint8_t, uint16_t, int32_t) -> int32_t {
            shown.append(QString::fromUtf8(msg));
            return 1;
        };
        TVKNav nav(QStringLiteral("QuilDB"));
        pressLater(QStringLiteral("Button1"),
                   [](QWidget *dialog) { child<QLineEdit>(dialog, "Edit11")->setText(QStringLiteral("0,25")); });
        // The result is kept and checked only after the hook and the trigger are gone. A failing
        // QVERIFY returns at once and would otherwise leave both in place for the following tests.
        const bool written = VKEditTolerances(nullptr, nav);
        QlHostApp::MdMessageDlgEx = nullptr;
        QVERIFY(ExecSql(QStringLiteral("drop trigger mat_refuse")));
        QVERIFY(!written);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.at(0), LC->GetText(11847));
        // The 0,25 typed into the dialog must not survive in memory when the table still holds 10.
        QCOMPARE(nav.Tols().Tol(6)->Minus(), 0.10);
        QCOMPARE(Scalar(QStringLiteral("select MtLEM from mat")).toInt(), 10);
    }

    void optionsChoice_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("click");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("chosen");
        // Button numbers start at 1 and settings at 0, so RadioButton3 yields 2. An empty click
        // column leaves the preselected button as it is.
        QTest::newRow("third pair") << 0 << "RadioButton3" << "Button1" << true << 2;
        QTest::newRow("stored setting kept") << 3 << "" << "Button1" << true << 3;
        QTest::newRow("unknown setting shows the first") << 9 << "" << "Button1" << true << 0;
        QTest::newRow("cancel") << 1 << "RadioButton4" << "Button2" << false << -5;
    }
    void optionsChoice()
    {
        QFETCH(int, current);
        QFETCH(QString, click);
        QFETCH(QString, button);
        QFETCH(bool, accepted);
        QFETCH(int, chosen);
        pressLater(button, [click](QWidget *dialog) {
            if (!click.isEmpty())
                dialog->findChild<QRadioButton *>(click)->click();
            gridfixture::SaveScreenshot(dialog, QStringLiteral("phantom-options.png"));
        });
        // A value no button yields, so the cancel row can show that the result is left untouched.
        int result = -5;
        QCOMPARE(VKChooseDisplayedFeature(nullptr, current, result), accepted);
        QCOMPARE(result, chosen);
    }
};

// The class is declared in this source file, so the moc output has to be included below it.
QTEST_MAIN(TestVKTolDialogs)
#include "tst_vktoldialogs.moc"
