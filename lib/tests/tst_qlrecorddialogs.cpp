// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QComboBox>
#include "qldateedit.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QTest>

#include "qldockpanel.h"
#include "qlmodulemsg.h"
#include "qlrecorddialogs.h"
#include "qltdatetime.h"
#include "qltesttaborder.h"

#include <array>
#include <memory>

namespace {

// Both captions have the same number and German text, so these texts draw no difference between a
// new and a changed name.
TQlDialogTexts nameTexts()
{
    TQlDialogTexts t;
    t.helpContext = 20021;
    t.label = 153;
    t.ok = 154;
    t.cancel = 155;
    t.captionNew = 418;
    t.captionChange = 418;
    t.captionNewDe = "Entwicklungsmaschine";
    t.captionChangeDe = "Entwicklungsmaschine";
    return t;
}

// The fullest set of texts: with time and processor filled in, the date dialog gets its second
// picker and EMCombo. The two captions differ, which captionFollowsCreateMode relies on.
TQlDialogTexts dailyTexts()
{
    TQlDialogTexts t;
    t.helpContext = 20018;
    t.form = 120;
    t.label = 121;
    t.mammo = 122;
    t.nom = 123;
    t.processor = 124;
    t.time = 511;
    t.ok = 125;
    t.cancel = 126;
    t.captionNew = 359;
    t.captionChange = 360;
    t.captionNewDe = "Neue Tagesprüfung";
    t.captionChangeDe = "Tagesprüfung ändern";
    return t;
}

// A mammography dialog of kind K as a module makes it.
template <TQlMammoDialog K> std::unique_ptr<TQlRecordDialog> makeMammoDialog()
{
    // K selects both the dialog type and its texts, so the two cannot get out of step. "Norv"
    // stands in for the module's prefix and becomes the start of the object name.
    return std::make_unique<TQlMammoRecordDialog<K>>("Norv", QlMammoDialogTexts(K), nullptr, nullptr);
}

// A record dialog of the kind a row of the form table names.
std::unique_ptr<TQlRecordDialog> makeDialog(const QString &kind)
{
    if (kind == QLatin1String("name"))
        return std::make_unique<TQlNameDialog>(nameTexts(), false, nullptr);
    if (kind == QLatin1String("daily date"))
        return std::make_unique<TQlDateDialog>(dailyTexts(), nullptr);
    if (kind == QLatin1String("weekly date"))
        return std::make_unique<TQlDateDialog>(QlTestDateDialogTexts(false), nullptr);
    // Time and processor stay unset here, so the dialog is built without those rows and the tab
    // order goes from the date straight to the buttons.
    if (kind == QLatin1String("date only")) {
        TQlDialogTexts t;
        t.label = 173;
        t.mammo = 174;
        return std::make_unique<TQlDateDialog>(t, nullptr);
    }
    if (kind == QLatin1String("delete"))
        return std::make_unique<TQlDeleteDialog>(TQlDialogTexts{}, nullptr);
    // Every kind not matched above ends here, a misspelt one too, so a typing error in a table row
    // shows up as a text editor with the wrong tab order.
    TQlDialogTexts t;
    t.deleteButton = 181;
    // These replace the object names Button1 and Button2 that the other dialogs' buttons have; the
    // "editor" row expects them in its tab order.
    t.okName = "OKBtn";
    t.cancelName = "CancelBtn";
    t.deleteName = "DeleteBtn";
    return std::make_unique<TQlTextEditDialog>(t, true, nullptr);
}

// Receives WM_FREEFLOATFORM.
class Owner : public QObject
{
public:
    // The lParam of each WM_FREEFLOATFORM in order of arrival, so a message sent twice would show
    // as a second entry.
    QList<intptr_t> freed;
    bool event(QEvent *e) override
    {
        if (e->type() == TQlMessageEvent::eventType()) {
            auto *m = static_cast<TQlMessageEvent *>(e);
            if (m->message() == WM_FREEFLOATFORM)
                freed << m->lParam();
            // Other messages of this event type are consumed as well, but leave no trace in freed.
            return true;
        }
        return QObject::event(e);
    }
};

} // namespace

// Tests the record dialogs and the floating dock form without running a modal loop: a test builds
// the dialog, drives its widgets directly and reads the outcome through accessors, object names or
// result(). A function ending in _data fills the table whose rows the function of the same name
// fetches one at a time.
class TestQlRecordDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // No help file on a test machine: the help button must not block.
        QlSetDialogHelpHandler([](int) {});
    }

    void placeOnScreen_data()
    {
        QTest::addColumn<QRect>("window");
        QTest::addColumn<QPoint>("placed");
        // Available area 0,0 1600x900; 8 pixels of frame at the sides and
        // below, 30 for the title bar above.
        QTest::newRow("inside stays") << QRect(200, 300, 400, 200) << QPoint(200, 300);
        // The lower edge with its frame would be at 553 + 362 + 8 = 923, past 900, so the window
        // moves up to 900 - 8 - 362 = 530. The x position is left alone.
        QTest::newRow("below the bottom") << QRect(300, 553, 600, 362) << QPoint(300, 530);
        // Likewise across: 1400 + 400 + 8 passes 1600, so x becomes 1600 - 8 - 400 = 1192.
        QTest::newRow("past the right") << QRect(1400, 100, 400, 200) << QPoint(1192, 100);
        // The title bar needs 30 pixels above the window, so y goes from 5 to 30; x = 10 already
        // leaves room for the 8 pixel side frame.
        QTest::newRow("above the top") << QRect(10, 5, 400, 200) << QPoint(10, 30);
        // Fitting the right and lower edges would give -408 and -308. The left and top limits win,
        // so the title bar stays reachable and the excess runs off to the right and below.
        QTest::newRow("larger than the screen") << QRect(50, 50, 2000, 1200) << QPoint(8, 30);
    }

    void placeOnScreen()
    {
        QFETCH(QRect, window);
        QFETCH(QPoint, placed);
        // The frame is not passed in: the rectangle is the window without it, and QlPlaceOnScreen
        // has to allow for the margins itself.
        QCOMPARE(QlPlaceOnScreen(window, QRect(0, 0, 1600, 900)), placed);
    }

    // Each kind is the shared dialog it names, called after the module's
    // prefix; a processor needs a name and only the note editor has the
    // style buttons.
    void mammoRecordDialogs_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("base");
        // What this means depends on the base: a required name for a TQlNameDialog, style buttons
        // for a TQlTextEditDialog. Date and delete dialogs do not have it checked.
        QTest::addColumn<bool>("switched");
        using K = TQlMammoDialog;
        const auto row = [](K kind, const char *name, const char *base, bool switched) {
            QTest::newRow(name) << int(kind) << QString::fromLatin1(name) << QString::fromLatin1(base) << switched;
        };
        row(K::GroupName, "NorvGroupNameDialog", "TQlNameDialog", false);
        row(K::MammoName, "NorvMammoNameDialog", "TQlNameDialog", false);
        row(K::EntwName, "NorvEntwNameDialog", "TQlNameDialog", true);
        row(K::NomDate, "NorvNomDateDialog", "TQlDateDialog", false);
        row(K::DailyDate, "NorvDailyDateDialog", "TQlDateDialog", false);
        row(K::WeeklyDate, "NorvWeeklyDateDialog", "TQlDateDialog", false);
        row(K::MonthlyDate, "NorvMonthlyDateDialog", "TQlDateDialog", false);
        row(K::Note, "NorvNoteEditDialog", "TQlTextEditDialog", true);
        // The object name cannot be derived from the enumerator: Artefact gives "Artefakt", and
        // both text editors add "Edit".
        row(K::Artefact, "NorvArtefaktEditDialog", "TQlTextEditDialog", false);
        row(K::Delete, "NorvDeleteDialog", "TQlDeleteDialog", false);
    }

    void mammoRecordDialogs()
    {
        QFETCH(int, kind);
        QFETCH(QString, name);
        QFETCH(QString, base);
        QFETCH(bool, switched);
        using K = TQlMammoDialog;
        // The kind is a template argument, but a table row supplies it at run time, so this array
        // maps one to the other. Its order must follow the values of TQlMammoDialog, since kind is
        // used as the index; a new kind needs its entry at the matching position and a row in the
        // table.
        const std::array makers = {&makeMammoDialog<K::GroupName>, &makeMammoDialog<K::MammoName>,
                                   &makeMammoDialog<K::EntwName>,  &makeMammoDialog<K::NomDate>,
                                   &makeMammoDialog<K::DailyDate>, &makeMammoDialog<K::WeeklyDate>,
                                   &makeMammoDialog<K::MonthlyDate>, &makeMammoDialog<K::Note>,
                                   &makeMammoDialog<K::Artefact>,  &makeMammoDialog<K::Delete>};
        const std::unique_ptr<TQlRecordDialog> dialog = makers[size_t(kind)]();
        QCOMPARE(dialog->objectName(), name);
        // moc does not handle class templates, so TQlMammoRecordDialog has no meta object of its
        // own and className() answers with the shared dialog beneath it.
        QCOMPARE(QString::fromLatin1(dialog->metaObject()->className()), base);
        if (auto *names = qobject_cast<TQlNameDialog *>(dialog.get())) {
            // Blanks tell the two cases apart: they do not count as a name, so OK goes grey where
            // a name is required and stays enabled where it is not.
            names->SetName(QStringLiteral("   "));
            QCOMPARE(names->OkButton()->isEnabled(), !switched);
        } else if (qobject_cast<TQlTextEditDialog *>(dialog.get())) {
            QCOMPARE(dialog->findChild<QToolButton *>(QStringLiteral("BoldButton")) != nullptr, switched);
        }
    }

    void formTabOrderAndDefault_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("tabOrder");
        // An empty caption name means that the form has no time row; the test then expects
        // DateTimePicker2 to be missing too.
        QTest::addColumn<QString>("timeCaption");
        QTest::newRow("name") << "name" << QStringList{"Edit1", "Button1", "Button2", "HelpBtn"} << QString();
        QTest::newRow("date, time, processor")
            << "daily date"
            << QStringList{"DateTimePicker1", "DateTimePicker2", "EMCombo", "Button1", "Button2", "HelpBtn"}
            << "Label7";
        QTest::newRow("date, time") << "weekly date"
                                    << QStringList{"DateTimePicker1", "DateTimePicker2", "Button1", "Button2", "HelpBtn"}
                                    << "Label6";
        QTest::newRow("date only") << "date only" << QStringList{"DateTimePicker1", "Button1", "Button2", "HelpBtn"}
                                   << QString();
        QTest::newRow("delete") << "delete" << QStringList{"ListView1", "Button1", "Button2", "HelpBtn"} << QString();
        QTest::newRow("text editor, own button names")
            << "editor" << QStringList{"Editor", "DeleteBtn", "OKBtn", "CancelBtn", "HelpBtn"} << QString();
    }

    // The forms keep the controls' names, the order Tab takes through them,
    // OK as the one default button, and the time's caption named after the
    // rows above it.
    void formTabOrderAndDefault()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, tabOrder);
        QFETCH(QString, timeCaption);
        std::unique_ptr<TQlRecordDialog> dialog = makeDialog(kind);
        // A QDialog without a default button gives that role to a push button when it is shown, so
        // the default is checked after show().
        dialog->show();
        QCOMPARE(TabOrderOf(dialog.get()), tabOrder);
        QCOMPARE(DefaultButtonsOf(dialog.get()), QStringList{dialog->OkButton()->objectName()});
        // OK is third from the end in all the rows, followed by Cancel and Help. In the "name" row
        // with four entries that is index 1, Button1.
        QCOMPARE(dialog->OkButton()->objectName(), tabOrder.at(tabOrder.size() - 3));
        if (!timeCaption.isEmpty()) {
            auto *caption = dialog->findChild<QLabel *>(timeCaption);
            QVERIFY(caption);
            QCOMPARE(caption->text(), QStringLiteral("Uhrzeit"));
        }
        // A row the texts do not ask for is not there at all.
        QCOMPARE(bool(dialog->findChild<TQlDateEdit *>(QStringLiteral("DateTimePicker2"))), !timeCaption.isEmpty());
    }

    void nameCheck_data()
    {
        QTest::addColumn<bool>("require");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("okEnabled");
        QTest::newRow("required, empty") << true << QString() << false;
        QTest::newRow("required, blanks") << true << QStringLiteral("   ") << false;
        QTest::newRow("required, name") << true << QStringLiteral(" M1 ") << true;
        QTest::newRow("free, empty") << false << QString() << true;
    }

    void nameCheck()
    {
        QFETCH(bool, require);
        QFETCH(QString, typed);
        QFETCH(bool, okEnabled);
        TQlNameDialog dialog(nameTexts(), require, nullptr);
        // Starting from a valid name proves that OK is enabled at first, so a disabled button
        // later is the result of the editing. For the empty rows no key is typed, and clear()
        // alone has to update the button.
        dialog.SetName(QStringLiteral("Alt"));
        dialog.show();
        QVERIFY(dialog.OkButton()->isEnabled());
        dialog.Edit1()->clear();
        QTest::keyClicks(dialog.Edit1(), typed);
        QCOMPARE(dialog.OkButton()->isEnabled(), okEnabled);
        // The check ignores blanks around a name, but the value keeps them: " M1 " comes back with
        // both.
        QCOMPARE(dialog.Name(), typed);
    }

    void captionFollowsCreateMode()
    {
        TQlDialogTexts t = dailyTexts();
        TQlDateDialog daily(t, nullptr);
        // The mode is set after construction, so the constructor alone cannot settle the title; it
        // has to be right once the dialog is shown.
        daily.CreateMode = true;
        daily.show();
        QCOMPARE(daily.windowTitle(), QStringLiteral("Neue Tagesprüfung"));
        TQlDateDialog existing(t, nullptr);
        existing.show();
        QCOMPARE(existing.windowTitle(), QStringLiteral("Tagesprüfung ändern"));
    }

    void dateDialogKeepsCallersDateUnlessNew()
    {
        const double stored = QlTDateTime::fromDateTime(QDateTime(QDate(2024, 3, 5), QTime(7, 45, 10)));
        TQlDateDialog existing(dailyTexts(), nullptr);
        existing.SetDateTime(stored);
        existing.show();
        QCOMPARE(existing.DatePicker()->date(), QDate(2024, 3, 5));
        QCOMPARE(existing.TimePicker()->time(), QTime(7, 45, 10));
        // Date() is the day alone, with the 7:45:10 dropped, while DateTime() joins both pickers.
        QCOMPARE(existing.Date(), QlTDateTime::fromDate(QDate(2024, 3, 5)));
        // A day counts as 1.0, so 1e-6 is about 0.09 seconds. Rounding in the fraction passes, but
        // a lost second, about 1.2e-5, would not.
        QVERIFY(qAbs(existing.DateTime() - stored) < 1e-6);

        TQlDateDialog created(dailyTexts(), nullptr);
        created.CreateMode = true;
        // A new record ignores the stored date passed in and opens with today's.
        created.SetDateTime(stored);
        created.show();
        QCOMPARE(created.DatePicker()->date(), QDate::currentDate());
    }

    void dateDialogWithoutTimeOrProcessor()
    {
        TQlDialogTexts t;
        t.label = 173;
        t.mammo = 174;
        TQlDateDialog dialog(t, nullptr);
        QVERIFY(!dialog.TimePicker());
        QVERIFY(!dialog.EMCombo());
        QVERIFY(!dialog.findChild<QLabel *>(QStringLiteral("Label5")));
        dialog.SetDateTime(QlTDateTime::fromDateTime(QDateTime(QDate(2023, 1, 2), QTime(12, 0))));
        // Without a time picker there is nowhere to keep the 12:00, so the value read back is the
        // bare day.
        QCOMPARE(dialog.DateTime(), QlTDateTime::fromDate(QDate(2023, 1, 2)));
        // -1 stands for no processor, both when the combo box is missing and, as
        // processorSelection shows, when nothing in it is selected.
        QCOMPARE(dialog.ProcessorID(), -1);
    }

    void processorSelection_data()
    {
        QTest::addColumn<int>("wanted");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("id");
        QTest::newRow("single match") << 5 << 0 << 5;
        // B and C share id 7, at indexes 1 and 2; the later entry wins.
        QTest::newRow("last of two matches") << 7 << 2 << 7;
        QTest::newRow("no match") << 9 << -1 << -1;
    }

    void processorSelection()
    {
        QFETCH(int, wanted);
        QFETCH(int, index);
        QFETCH(int, id);
        TQlDateDialog dialog(dailyTexts(), nullptr);
        dialog.AddProcessor(QStringLiteral("A"), 5);
        dialog.AddProcessor(QStringLiteral("B"), 7);
        dialog.AddProcessor(QStringLiteral("C"), 7);
        // Adding the first item to an empty QComboBox makes it current, so for an unknown id the
        // selection has to be cleared actively, or A would remain chosen.
        dialog.SelectProcessor(wanted);
        QCOMPARE(dialog.EMCombo()->currentIndex(), index);
        QCOMPARE(dialog.ProcessorID(), id);
    }

    void deleteButtonEndsWithNoAndKeepsText()
    {
        TQlDialogTexts t;
        t.form = 178;
        t.deleteButton = 181;
        t.formDe = "Notiz";
        t.deleteDe = "Notiz löschen";
        TQlTextEditDialog dialog(t, true, nullptr);
        dialog.SetLines({QStringLiteral("eins"), QStringLiteral("zwei")});
        dialog.show();
        // Delete closes the dialog with its own result and leaves the text untouched, so a caller
        // has to look at result() and cannot take an empty text as the sign of deletion.
        dialog.DeleteButton()->click();
        QCOMPARE(dialog.result(), QL_RESULT_NO);
        QCOMPARE(dialog.Lines(), QStringList({QStringLiteral("eins"), QStringLiteral("zwei")}));
        // An emptied editor gives an empty list, not a list with one empty line.
        dialog.Editor()->clear();
        QVERIFY(dialog.Lines().isEmpty());
        // The hidden style buttons exist on the note editor only.
        QVERIFY(dialog.findChild<QWidget *>(QStringLiteral("BoldButton")));
        TQlTextEditDialog artefacts(t, false, nullptr);
        QVERIFY(!artefacts.findChild<QWidget *>(QStringLiteral("BoldButton")));
    }

    void deleteDialogAnswersSelectionInListOrder()
    {
        TQlDeleteDialog dialog(TQlDialogTexts{}, nullptr);
        // The texts are empty here, so the title comes from the caller, and show() must not
        // overwrite it.
        dialog.setWindowTitle(QStringLiteral("Löschen"));
        dialog.AddItem(QStringLiteral("a"), 11);
        dialog.AddItem(QStringLiteral("b"), 12);
        dialog.AddItem(QStringLiteral("c"), 13);
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Löschen"));
        // Selected in reverse, c before a, yet the ids come back as 11, 13. The list must also
        // allow several selected items, or the second call would drop the first.
        dialog.List()->item(2)->setSelected(true);
        dialog.List()->item(0)->setSelected(true);
        QCOMPARE(dialog.SelectedIDs(), QList<int32_t>({11, 13}));
    }

    void panelsAreFoundByTheirType()
    {
        QWidget home;
        // The label is there to be left out: findChildren goes by the type's meta object, so a
        // panel class without Q_OBJECT would be searched for as its base class and might bring in
        // other widgets.
        new QLabel(QStringLiteral("left"), &home);
        auto *panel = new TQlDockPanel(&home);
        QCOMPARE(home.findChildren<TQlDockPanel *>(), QList<TQlDockPanel *>({panel}));
    }

    void floatFormDocksBackAndTellsOwner()
    {
        QWidget home;
        auto *box = new QHBoxLayout(&home);
        auto *left = new QLabel(QStringLiteral("left"), &home);
        auto *panel = new TQlDockPanel(&home);
        auto *right = new QLabel(QStringLiteral("right"), &home);
        box->addWidget(left);
        // The panel sits between two labels so that its way back can be checked: a panel merely
        // appended on docking would end up at index 2 instead of 1.
        box->addWidget(panel);
        box->addWidget(right);
        panel->SetAlign(TQlDockPanel::alLeft);
        home.show();
        Owner owner;
        // Created on the heap without a parent because the form deletes itself after closing; the
        // QPointer lets the last line see that.
        auto *floatForm = new TQlFloatForm(nullptr);
        QPointer<TQlFloatForm> guard(floatForm);
        floatForm->Undock(panel, &owner);
        QCOMPARE(panel->parentWidget(), floatForm);
        // Floating, the panel fills the form and hides its handle. Its former alignment, alLeft,
        // has to be remembered for the way back.
        QCOMPARE(panel->Align(), TQlDockPanel::alClient);
        QVERIFY(!panel->ShowHandle());
        QCOMPARE(box->indexOf(panel), -1);
        floatForm->show();
        floatForm->close();
        QCOMPARE(panel->parentWidget(), &home);
        QCOMPARE(box->indexOf(panel), 1);
        QCOMPARE(panel->Align(), TQlDockPanel::alLeft);
        QVERIFY(panel->ShowHandle());
        // No events are processed between close() and this check, so docking back and the message
        // to the owner both have to happen within close(). The message carries the form's address,
        // which tells the owner which form is going.
        QCOMPARE(owner.freed, QList<intptr_t>({reinterpret_cast<intptr_t>(floatForm)}));
        QTRY_VERIFY(guard.isNull());
    }
};

QTEST_MAIN(TestQlRecordDialogs)
#include "tst_qlrecorddialogs.moc"
