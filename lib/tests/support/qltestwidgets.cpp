// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qltestwidgets.h"

#include "qldateedit.h"
#include "qlnumberinput.h"
#include "qlvaluebinder.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFocusEvent>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWidget>

// Drives the program's windows as a user would: answers modal windows, types or pastes into boxes,
// leaves them and compares what they show with what is kept. The Add...Rows functions build the
// data rows, mostly for both a "C" and a "de_DE" machine, and EnterBoxRow or TQlBoxInputRow
// fetches them again in the test. SweepFaults shows a window and lets SweepNumberBoxes try a fixed
// set of inputs on its number boxes. The default locale, program language and clipboard are shared
// by the whole process, so a test that changes them affects the next one.
bool SaveScreenshot(QWidget *widget, const QString &name)
{
    // Looked at first so that the widget is not rendered when no screenshots are wanted.
    if (qEnvironmentVariableIsEmpty("QL_SCREENSHOT_DIR"))
        return true;
    return SaveImageScreenshot(widget->grab().toImage(), name);
}

void AnswerNextModal(QTimer &timer, std::function<void(QWidget *)> &action)
{
    // The lambda holds action by reference, so the caller's variable must live as long as the
    // timer runs. The caller can set it again to answer a later window.
    AnswerNextModalIf(timer, [&action](QWidget *modal) {
        if (!action)
            return false;
        // Taken out and cleared before it runs: the action may spin an event loop in which the
        // timer fires again, and that tick must find nothing to do. Cleared first, it may also set
        // the next action itself.
        auto run = std::move(action);
        action = nullptr;
        run(modal);
        return true;
    });
}

void AnswerNextModalIf(QTimer &timer, std::function<bool(QWidget *)> answer)
{
    // The test is blocked in the dialog's own event loop while a modal window is open, and the
    // timer still fires there. The connection lasts as long as the timer, so a second call with
    // the same timer adds a second answer to the first.
    QObject::connect(&timer, &QTimer::timeout, [answer = std::move(answer)] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible())
            answer(modal);
    });
    timer.start(10);
}

QPushButton *ShowAndPressNext(QWidget &dialog, int presses)
{
    dialog.show();
    // Null stands for a dialog that never appeared as well as for a missing "Button1"; with
    // presses 0 the dialog is just shown and the button returned.
    if (!QTest::qWaitForWindowExposed(&dialog))
        return nullptr;
    auto *next = dialog.findChild<QPushButton *>(QStringLiteral("Button1"));
    for (int i = 0; next && i < presses; ++i)
        next->click();
    return next;
}

void TypeOrPaste(QLineEdit *edit, const QString &input, bool paste)
{
    edit->setFocus();
    // With everything selected, the first key or the paste replaces the old text instead of adding
    // to it.
    edit->selectAll();
    if (paste) {
        QApplication::clipboard()->setText(input);
        edit->paste();
    } else if (input.isEmpty()) {
        // Typing nothing over the whole text: the user empties the box.
        QTest::keyClick(edit, Qt::Key_Delete);
    } else {
        // Key by key, so the box's validator sees each state on the way: "12abc" passes through
        // "1" and "12". A paste arrives as one change.
        QTest::keyClicks(edit, input);
    }
}

// Brings the box into view, enters it by mouse or keyboard, puts in the text and leaves by Tab,
// checking after each step. The answer is empty on success, otherwise it names the first step that
// failed. A QTabWidget keeps its pages in an inner QStackedWidget, so the climb through the
// parents looks for that pair and makes the page below it current.
QString EnterDateAndLeave(TQlDateEdit *box, const QString &how, const QString &text)
{
    if (!box)
        return QStringLiteral("no date box");
    // The tabs above the box show the pages that hold it.
    for (QWidget *w = box; w->parentWidget(); w = w->parentWidget())
        if (auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget()))
            if (auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget()))
                tabs->setCurrentWidget(w);
    QWidget *window = box->window();
    window->activateWindow();
    // Focus and key events need an active window, so nothing is tried before that.
    if (!QTest::qWaitForWindowActive(window))
        return QStringLiteral("the box's window did not become active");
    if (!box->isVisible() || !box->isEnabled())
        return QStringLiteral("the box %1 is not shown or not enabled").arg(box->objectName());
    auto *line = box->findChild<QLineEdit *>();
    if (how == QLatin1String("click")) {
        // Into the first digit of the first section, as the user aims.
        const int first = int(line->text().indexOf(QRegularExpression(QStringLiteral("[0-9]"))));
        const int old = line->cursorPosition();
        // The cursor is set behind the first digit just to learn where that is in pixels: for
        // "01.02.2024" the digit is at 0 and the cursor goes to 1. Without a digit, x falls back
        // to 4.
        line->setCursorPosition(std::max(0, first) + 1);
        const int x = first < 0 ? 4 : line->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        // Put back so that the click alone decides where the cursor ends up and what gets
        // selected.
        line->setCursorPosition(old);
        QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(x, line->height() / 2));
    } else {
        box->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    }
    if (!box->hasFocus())
        return QStringLiteral("the box %1 did not take the focus").arg(box->objectName());
    // The input has to replace what is there; with nothing selected it would be mixed into the old
    // date.
    if (!line->hasSelectedText())
        return QStringLiteral("nothing of the box %1 is selected").arg(box->objectName());
    // Only "paste" goes through the clipboard. "click" and other values of how differ in the way
    // in and are both typed from here on.
    if (how == QLatin1String("paste")) {
        QApplication::clipboard()->setText(text);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    } else {
        for (const QChar c : text)
            QTest::keyClick(box, c.toLatin1());
    }
    // The box must show the text exactly as given, so the caller passes it in the box's own
    // display format.
    if (line->text() != text)
        return QStringLiteral("the box %1 shows \"%2\", not \"%3\" as typed").arg(box->objectName(), line->text(), text);
    QTest::keyClick(box, Qt::Key_Tab);
    if (box->hasFocus())
        return QStringLiteral("Tab did not leave the box %1").arg(box->objectName());
    return QString();
}

void UseLanguageOnMachine(const QString &machine, const QString &language)
{
    // The machine's locale and the program's language are set apart so that tests can show that
    // the boxes follow the language whatever the machine uses.
    QLocale::setDefault(QLocale(machine));
    QlSetProgramLanguage(language);
}

void AddMeasureBoxRows([[maybe_unused]] const char *held, double heldValue)
{
    struct Row
    {
        // Text as entered, then what the box shows and the number kept, separately for typing and
        // pasting. -1.0 in the stored columns is "no value", heldValue a refused input that
        // changed nothing.
        const char *input;
        const char *typedShown;
        double typedStored;
        const char *pastedShown;
        double pastedStored;
    };
    // Typed or pasted, the box shows the text as it came (either separator
    // key is the decimal separator); a text that is no number of the box is
    // marked and the box keeps its number; an emptied box is "no value".
    const Row rows[] = {
        {"-5", "-5", heldValue, "-5", heldValue},
        {"12abc", "12abc", heldValue, "12abc", heldValue},
        {"abc", "abc", heldValue, "abc", heldValue},
        {"", "", -1.0, "", -1.0},
        {"99999999999", "99999999999", heldValue, "99999999999", heldValue},
        {"1e308", "1e308", heldValue, "1e308", heldValue},
        {"0,17", "0,17", 0.17, "0,17", 0.17},
        {"0.25", "0,25", 0.25, "0,25", 0.25},
        {"2,00", "2,00", 2.0, "2,00", 2.0},
    };
    // Columns come before rows, and the values streamed into a row follow the same order.
    QTest::addColumn<QString>("machine");
    QTest::addColumn<bool>("paste");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("stored");
    // Nine inputs, typed and pasted, on two machines make 36 rows. The expectations do not vary
    // with the machine, so a box that read by the system locale would fail one half.
    for (const char *machine : {"C", "de_DE"})
        for (const Row &r : rows)
            for (const bool paste : {false, true})
                QTest::addRow("%s, %s \"%s\"", machine, paste ? "pasted" : "typed", r.input)
                    << QString::fromLatin1(machine) << paste << QString::fromLatin1(r.input)
                    << QString::fromLatin1(paste ? r.pastedShown : r.typedShown)
                    << (paste ? r.pastedStored : r.typedStored);
}

void AddMachineBoxRows(std::initializer_list<TQlBoxRow> rows)
{
    AddMachineBoxRows(QList<TQlBoxRow>(rows));
}

void AddMachineBoxRows(const QList<TQlBoxRow> &rows)
{
    QTest::addColumn<QString>("machine");
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("paste");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("stored");
    // Unlike the measure rows, each row says itself whether it is pasted, so it appears just once
    // per machine.
    for (const char *machine : {"C", "de_DE"})
        for (const TQlBoxRow &r : rows)
            QTest::addRow("%s, %s %s \"%s\"", machine, r.box, r.paste ? "pasted" : "typed", r.input)
                << QString::fromLatin1(machine) << QString::fromLatin1(r.box) << r.paste
                << QString::fromLatin1(r.input) << QString::fromLatin1(r.shown) << r.stored;
}

// Enters the current row of AddMachineBoxRows into its box and checks the text shown. The machine
// and stored columns are left to the test, which sets the locale before and compares the stored
// number after.
QLineEdit *EnterBoxRow(QWidget *window)
{
    QFETCH(QString, box);
    QFETCH(bool, paste);
    QFETCH(QString, input);
    QFETCH(QString, shown);
    auto *edit = window->findChild<QLineEdit *>(box);
    // QVERIFY2 returns without a value, so it sits in a lambda; the failure is recorded there and
    // the next line does the actual leaving.
    [&] { QVERIFY2(edit, qPrintable(box)); }();
    if (!edit)
        return nullptr;
    TypeOrPaste(edit, input, paste);
    [&] { QCOMPARE(edit->text(), shown); }();
    // Also null when a check failed earlier in the same test function, so the caller can stop on
    // null alone.
    return QTest::currentTestFailed() ? nullptr : edit;
}

void AddBoxInputRows(std::initializer_list<TQlBoxInput> inputs)
{
    QTest::addColumn<QString>("machine");
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("paste");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("stored");
    // Two machines, two languages, typed and pasted: eight rows for each input.
    for (const char *machine : {"C", "de_DE"})
        for (const char *language : {"de", "en"})
            for (const TQlBoxInput &r : inputs)
                for (const bool paste : {false, true})
                    QTest::addRow("%s, %s, %s \"%s\"", machine, language, paste ? "pasted" : "typed", r.input)
                        << QString::fromLatin1(machine) << QString::fromLatin1(language) << paste
                        << QString::fromLatin1(r.input) << QString::fromLatin1(r.shown)
                        << QString::fromLatin1(r.stored);
}

TQlBoxInputRow::TQlBoxInputRow()
{
    QFETCH(QString, machine);
    QFETCH(QString, language);
    QFETCH(bool, paste);
    QFETCH(QString, input);
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    // Has to come before the replacements below, which ask for the separator of the language just
    // set.
    UseLanguageOnMachine(machine, language);
    this->paste = paste;
    this->input = input;
    // Rows write their expectations with a comma; where the separator is a point, "1,5" is
    // expected as "1.5". The input itself is entered as the row has it.
    this->shown = shown.replace(QLatin1Char(','), QlDecimalSeparator());
    this->stored = stored.replace(QLatin1Char(','), QlDecimalSeparator());
}

TQlBoxInputRow::~TQlBoxInputRow()
{
    // Done in the destructor so that the next row starts in German even when a failed check
    // returned early.
    UseLanguageOnMachine(QStringLiteral("de_DE"), QStringLiteral("de"));
}

namespace {

// Turns a read number into text, so that values from dialogs can be compared and reported like
// those from a binder.
QString describe(const TQlNumberRead &r)
{
    switch (r.status) {
    case TQlNumberRead::Status::Value:
        return QString::number(r.units);
    case TQlNumberRead::Status::NoValue:
        return QStringLiteral("no value");
    case TQlNumberRead::Status::Incomplete:
        return QStringLiteral("incomplete");
    case TQlNumberRead::Status::Refused:
        break;
    }
    return QStringLiteral("refused");
}

} // namespace

// Tries nine inputs on each reachable number box, typed and then pasted, and compares text, hints
// and kept value with what QlReadNumber says of the same text. Faults are collected instead of
// ending the sweep, so one run reports all boxes. The boxes and their records are left changed.
TQlBoxSweep SweepNumberBoxes(QWidget *window, const QObject *bindings)
{
    // The inputs, "," for the program language's decimal separator and "."
    // for its group separator; "0;25" has the other separator key.
    static const char *const inputs[] = {"7",       "1,5",         "0;25",    "-5",
                                         "12abc",   "99999999999", " 1,25 ", "",
                                         "1.234,5"};
    const QChar dec = QlDecimalSeparator();
    // The two separators swap roles: with a decimal comma the group separator is the point,
    // otherwise the comma.
    const QChar group = dec == u',' ? u'.' : u',';
    TQlBoxSweep sweep;
    QList<TQlValueBinder *> binders;
    // Searches the children of bindings, or of the window when it is null; the root object itself
    // is not looked at.
    for (QObject *o : (bindings ? bindings : window)->findChildren<QObject *>())
        if (auto *b = dynamic_cast<TQlValueBinder *>(o))
            binders.append(b);
    for (QLineEdit *edit : window->findChildren<QLineEdit *>()) {
        auto *validator = const_cast<TQlNumberValidator *>(qobject_cast<const TQlNumberValidator *>(edit->validator()));
        // A box hidden in its page (a feature the unit does not show) is no
        // box the user can reach; one on a page not shown now is.
        if (!validator || !edit->isEnabled() || edit->isReadOnly() || edit->isHidden())
            continue;
        ++sweep.boxes;
        const QString name = edit->objectName();
        TQlValueBinder *binder = nullptr;
        for (TQlValueBinder *b : std::as_const(binders))
            if (b->IsBound(name) && b->Control(name) == edit)
                binder = b;
        if (binder)
            ++sweep.bound;
        const TQlNumberRule rule = validator->Rule();
        // A value as it is kept: the record's field, or what the dialog
        // takes from the box; nothing for a text that is no value.
        const auto key = [](const std::optional<TQlFieldValue> &v) -> std::optional<QString> {
            if (!v)
                return std::nullopt;
            if (const double *d = std::get_if<double>(&*v))
                return QString::number(*d, 'g', 17);
            return QStringLiteral("not a number");
        };
        // What a text would be stored as, through the binder's rules when the box is bound, else
        // through the validator's rule.
        const auto valueOf = [&](const QString &text) -> std::optional<QString> {
            if (binder)
                return key(binder->ValueOf(name, text));
            const TQlNumberRead r = QlReadNumber(text, rule);
            return r.ok() ? std::optional<QString>(describe(r)) : std::nullopt;
        };
        // What is stored at this moment. Comparing it with valueOf(edit->text()) shows whether box
        // and record agree.
        const auto kept = [&]() -> std::optional<QString> {
            if (binder)
                return key(binder->FieldValue(name));
            const TQlNumberRead r = QlEditNumberToStore(edit);
            return r.ok() ? std::optional<QString>(describe(r)) : std::nullopt;
        };
        const auto show = [](const std::optional<QString> &k) { return k ? *k : QStringLiteral("nothing"); };
        // What the program filled in is what is kept.
        if (binder ? binder->FieldText(name) != edit->text() : valueOf(edit->text()) != kept())
            sweep.faults << QStringLiteral("%1 shows \"%2\" as filled, keeps %3").arg(name, edit->text(), show(kept()));
        // A box that shows fewer places than its record holds: a refused
        // input leaves the record as it was, every place of it.
        if (binder && valueOf(edit->text()) != kept()) {
            // A record of 1.234 shown as "1,23" reads back as 1.23 and lands here. This has to run
            // before the inputs below, because an accepted one overwrites the record and its
            // hidden places are gone.
            sweep.rounded << name;
            const std::optional<QString> held = kept();
            const QString display = edit->text();
            for (const bool paste : {false, true}) {
                const QString what = QStringLiteral("%1 showing \"%2\" for %3, %4: ")
                                         .arg(name, display, show(held),
                                              paste ? QStringLiteral("\"12abc\" pasted") : QStringLiteral("\"x\" typed after it"));
                if (paste) {
                    TypeOrPaste(edit, QStringLiteral("12abc"), true);
                } else {
                    edit->setFocus();
                    // Cursor at the end without a selection, so that "x" is added to the number
                    // shown instead of replacing it.
                    edit->end(false);
                    QTest::keyClicks(edit, QStringLiteral("x"));
                }
                if (kept() != held)
                    sweep.faults << what + QStringLiteral("keeps %1 while refused").arg(show(kept()));
                // The event is sent straight to the box, which then does what it does on being
                // left, without the focus really moving to another widget.
                QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
                QApplication::sendEvent(edit, &out);
                if (kept() != held)
                    sweep.faults << what + QStringLiteral("keeps %1 once left").arg(show(kept()));
                // Once left, the box has to return to the rounded text it showed before.
                if (edit->text() != display)
                    sweep.faults << what + QStringLiteral("shows \"%1\" once left").arg(edit->text());
            }
        }
        // A box that shows what is kept looks as it did before any input.
        const QColor look = edit->palette().color(QPalette::Base);
        const QString tip = edit->toolTip();
        QString reason;
        // Catches the reason the validator gives while the input goes in. It writes to a local
        // variable of this pass, so it is disconnected before the pass ends.
        const QMetaObject::Connection spy =
            QObject::connect(validator, &TQlNumberValidator::refused, [&reason](const QString &r) { reason = r; });
        for (const bool paste : {false, true}) {
            for (const char *raw : inputs) {
                QString input = QString::fromLatin1(raw);
                // Translates the raw input in one pass: with a decimal comma "1.234,5" stays as it
                // is and "0;25" becomes "0.25"; with a decimal point they become "1,234.5" and
                // "0,25".
                for (QChar &c : input)
                    c = c == u',' ? dec : c == u'.' ? group : c == u';' ? group : c;
                const QString what = QStringLiteral("%1 %2 \"%3\": ")
                                         .arg(name, paste ? QStringLiteral("pasted") : QStringLiteral("typed"), input);
                // Taken anew for each input, since the one before may have changed the record.
                const std::optional<QString> before = kept();
                // Typed, either separator key enters the decimal separator;
                // pasted, a group separator stands where it is one.
                const QString came = paste ? input : QString(input).replace(group, dec);
                // QlReadNumber is the yardstick here: the sweep shows that the box obeys it, not
                // that it reads numbers rightly. Typed "1.234,5" in German is judged as "1,234,5".
                const TQlNumberRead expected = QlReadNumber(came, rule);
                reason.clear();
                TypeOrPaste(edit, input, paste);
                const QString shown = edit->text();
                // A paste may differ in what QlNormalizeNumberText evens out; typed text has to
                // match to the character.
                if (paste ? QlNormalizeNumberText(shown) != QlNormalizeNumberText(input) : shown != came)
                    sweep.faults << what + QStringLiteral("shows \"%1\"").arg(shown);
                // An incomplete text is not held to a message yet, because further keys could
                // still make it a number.
                if (expected.status == TQlNumberRead::Status::Refused) {
                    if (reason != expected.reason)
                        sweep.faults << what + QStringLiteral("reason \"%1\", not \"%2\"").arg(reason, expected.reason);
                    if (edit->toolTip() != expected.reason)
                        sweep.faults << what + QStringLiteral("tool tip \"%1\"").arg(edit->toolTip());
                    // Windows without a status bar skip this check.
                    if (QStatusBar *bar = QlInputStatusBar(edit, false); bar && bar->currentMessage() != expected.reason)
                        sweep.faults << what + QStringLiteral("status bar \"%1\"").arg(bar->currentMessage());
                }
                // The user leaves the box.
                QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
                QApplication::sendEvent(edit, &out);
                const std::optional<QString> after = kept();
                // An accepted text must be stored as its own value, any other must leave what was
                // there before.
                const std::optional<QString> want = expected.ok() ? valueOf(came) : before;
                if (after != want)
                    sweep.faults << what + QStringLiteral("keeps %1, not %2").arg(show(after), show(want));
                // After leaving, the text must read as the kept value; only when it does is the
                // box also checked for leftover signs of refusal, in its colour, tool tip or
                // "qlRefused" property.
                if (valueOf(edit->text()) != after)
                    sweep.faults << what + QStringLiteral("shows \"%1\" once left, keeps %2").arg(edit->text(), show(after));
                else if (edit->property("qlRefused").toBool() || edit->palette().color(QPalette::Base) != look
                         || edit->toolTip() != tip)
                    sweep.faults << what + QStringLiteral("shows \"%1\" once left, yet looks refused").arg(edit->text());
                // Covers incomplete texts too: by the time the box is left, the user must have
                // been given a reason.
                if (!expected.ok() && reason.isEmpty())
                    sweep.faults << what + QStringLiteral("refused without a reason");
            }
        }
        QObject::disconnect(spy);
    }
    return sweep;
}

// Runs the sweep on a shown window and answers an empty string when all is well, so a test can
// compare the result with an empty one and see the faults in the message.
QString SweepFaults(QWidget *window, bool bound, const QObject *bindings, const QStringList &rounded)
{
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return QStringLiteral("the window was not shown");
    const TQlBoxSweep sweep = SweepNumberBoxes(window, bindings);
    // At most 30 faults, one per line, to keep the message readable.
    if (!sweep.faults.isEmpty())
        return sweep.faults.mid(0, 30).join(u'\n');
    // A sweep that met no box, or no bound one where bound is set, has no faults either; these two
    // checks keep it from passing unnoticed.
    if (sweep.boxes == 0)
        return QStringLiteral("no number box found");
    if (bound && sweep.bound == 0)
        return QStringLiteral("no box found through the window's value binding");
    // The boxes named in rounded must have gone through the hidden places check. Others that were
    // rounded as well are no fault.
    QStringList missing;
    for (const QString &box : rounded)
        if (!sweep.rounded.contains(box))
            missing << box;
    if (!missing.isEmpty())
        return QStringLiteral("showing every place their records hold: %1 (rounded: %2)")
            .arg(missing.join(QStringLiteral(", ")), sweep.rounded.join(QStringLiteral(", ")));
    return {};
}

void AddWindowLanguageRows(std::initializer_list<const char *> windows)
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("machine");
    // Four rows for each window: two machines by two languages.
    for (const char *machine : {"C", "de_DE"})
        for (const char *window : windows)
            for (const char *language : {"de", "en"})
                QTest::addRow("%s, %s, %s", window, language, machine)
                    << QString::fromLatin1(window) << QString::fromLatin1(language) << QString::fromLatin1(machine);
}

// Compares the texts of two windows by object name, such as one that has been in use and one newly
// made. Names found in just one of them are passed over, so an empty answer speaks only for the
// boxes and labels both show.
QStringList ShownDifferences(QWidget *window, QWidget *fresh)
{
    // The text of each uniquely named line edit and label.
    const auto texts = [](QWidget *root) {
        QHash<QString, QString> shown;
        // Names met more than once. They cannot be paired between the windows, so they are
        // dropped; remembering them keeps a third widget of that name from being entered again.
        QSet<QString> twice;
        for (QWidget *w : root->findChildren<QWidget *>()) {
            // A box or label hidden in its page (a feature the unit does
            // not show) shows nothing; one on a page not shown now does.
            if (w->isHidden())
                continue;
            const QString name = w->objectName();
            QString text;
            if (auto *edit = qobject_cast<QLineEdit *>(w))
                text = edit->text();
            else if (auto *label = qobject_cast<QLabel *>(w))
                text = label->text();
            else
                continue;
            if (name.isEmpty() || twice.contains(name))
                continue;
            if (shown.contains(name)) {
                shown.remove(name);
                twice.insert(name);
                continue;
            }
            shown.insert(name, text);
        }
        return shown;
    };
    const QHash<QString, QString> now = texts(window);
    const QHash<QString, QString> anew = texts(fresh);
    QStringList differences;
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        if (anew.contains(it.key()) && anew.value(it.key()) != it.value())
            differences << QStringLiteral("%1: \"%2\", not \"%3\"").arg(it.key(), it.value(), anew.value(it.key()));
    // QHash has no fixed order, so the list is sorted to read the same on each run.
    differences.sort();
    return differences;
}
