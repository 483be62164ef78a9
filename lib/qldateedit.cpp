// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qldateedit.h"

#include "qldatetext.h"
#include "qlnumberinput.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTimer>

namespace {

// The digit runs of a text: the sections as typed.
QList<QRegularExpressionMatch> digitRuns(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("[0-9]+"));
    QList<QRegularExpressionMatch> runs;
    for (auto it = digits.globalMatch(text); it.hasNext();)
        runs << it.next();
    return runs;
}

// The sections of a format ("dd", "MM", "yyyy", "HH", "mm", "ss") and what
// stands after each ("." or "/", " ", ":"; nothing after the last).
struct TSections
{
    QStringList names;
    QStringList after;
};

TSections sectionsOf(const QString &format)
{
    TSections s;
    static const QRegularExpression letters(QStringLiteral("([A-Za-z]+)([^A-Za-z]*)"));
    for (auto it = letters.globalMatch(format); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        s.names << m.captured(1);
        s.after << m.captured(2);
    }
    return s;
}

bool isSeparatorKey(QChar c)
{
    return c == u'.' || c == u'/' || c == u'-' || c == u':' || c == u' ' || c == u',';
}

// The calendar's button: an arrow as the style draws it for a drop-down.
QIcon arrowIcon(const QWidget *box)
{
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QStyleOption option;
    option.initFrom(box);
    option.rect = pixmap.rect();
    option.state |= QStyle::State_Enabled;
    box->style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &painter, box);
    return QIcon(pixmap);
}

} // namespace

QString QlMonthFormat()
{
    return QLocale().language() == QLocale::German ? QStringLiteral("MM.yyyy") : QStringLiteral("MM/yyyy");
}

TQlDateEdit::TQlDateEdit(QWidget *parent) : TQlDateEdit(Date, parent) {}

TQlDateEdit::TQlDateEdit(const QDate &date, QWidget *parent) : TQlDateEdit(Date, parent)
{
    setDate(date);
}

TQlDateEdit::TQlDateEdit(Kind kind, QWidget *parent)
    : QAbstractSpinBox(parent), m_kind(kind), m_value(QDate(2000, 1, 1), QTime(0, 0)),
      m_minimum(QDate(1899, 12, 30), QTime(0, 0)), m_maximum(QDate(9999, 12, 31), QTime(23, 59, 59, 999))
{
    // The value is read when the input ends, not while keys come.
    setKeyboardTracking(false);
    lineEdit()->installEventFilter(this);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { edited(); });
    showValue();
}

TQlDateEdit::~TQlDateEdit()
{
    // Nothing the line edit does while it goes reaches this box any more.
    lineEdit()->removeEventFilter(this);
    disconnect(lineEdit(), nullptr, this, nullptr);
    delete m_calendar;
}

void TQlDateEdit::setKind(Kind kind)
{
    m_kind = kind;
    setValue(m_value);
    showValue();
    invalidateSizeHint();
}

void TQlDateEdit::setShowSeconds(bool seconds)
{
    m_seconds = seconds;
    setValue(m_value);
    showValue();
    invalidateSizeHint();
}

QString TQlDateEdit::displayFormat() const
{
    const QString time = m_seconds ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm");
    switch (m_kind) {
    case Month:
        return QlMonthFormat();
    case Time:
        return time;
    case DateTime:
        return QlDateFormat() + u' ' + time;
    case Date:
        break;
    }
    return QlDateFormat();
}

QDateTime TQlDateEdit::bounded(const QDateTime &value) const
{
    QDateTime v = value;
    if (!v.date().isValid())
        v.setDate(m_value.date().isValid() ? m_value.date() : QDate(2000, 1, 1));
    if (!v.time().isValid() || m_kind == Date || m_kind == Month)
        v.setTime(QTime(0, 0));
    // What the box shows is what it holds: no seconds it does not show.
    const QTime t = v.time();
    v.setTime(QTime(t.hour(), t.minute(), m_seconds ? t.second() : 0));
    if (m_kind == Time)
        return v;
    if (v < m_minimum)
        v = m_kind == DateTime ? m_minimum : QDateTime(m_minimum.date(), QTime(0, 0));
    if (v > m_maximum)
        v = m_kind == DateTime ? m_maximum : QDateTime(m_maximum.date(), QTime(0, 0));
    return v;
}

void TQlDateEdit::setValue(const QDateTime &value)
{
    const QDateTime old = m_value;
    m_value = bounded(value);
    if (m_value == old)
        return;
    emit dateTimeChanged(m_value);
    if (m_value.date() != old.date())
        emit dateChanged(m_value.date());
    if (m_value.time() != old.time())
        emit timeChanged(m_value.time());
}

void TQlDateEdit::setDate(const QDate &date)
{
    if (date.isValid())
        setDateTime(QDateTime(date, m_value.time()));
}

void TQlDateEdit::setTime(const QTime &time)
{
    if (time.isValid())
        setDateTime(QDateTime(m_value.date(), time));
}

void TQlDateEdit::setDateTime(const QDateTime &dateTime)
{
    if (!dateTime.isValid() && !(m_kind == Time && dateTime.time().isValid()))
        return;
    // What the program sets ends an input that was under way.
    m_typing = false;
    clearMark();
    setValue(dateTime);
    showValue();
}

void TQlDateEdit::setMinimumDate(const QDate &date)
{
    if (!date.isValid())
        return;
    m_minimum = QDateTime(date, QTime(0, 0));
    if (m_maximum < m_minimum)
        m_maximum = QDateTime(date, QTime(23, 59, 59, 999));
    setValue(m_value);
    if (!m_typing)
        showValue();
}

void TQlDateEdit::setMaximumDate(const QDate &date)
{
    if (!date.isValid())
        return;
    m_maximum = QDateTime(date, QTime(23, 59, 59, 999));
    if (m_minimum > m_maximum)
        m_minimum = QDateTime(date, QTime(0, 0));
    setValue(m_value);
    if (!m_typing)
        showValue();
}

void TQlDateEdit::AllowNoDate()
{
    setMinimumDate(QDate(1899, 12, 30));
    setSpecialValueText(QStringLiteral(" "));
    if (!m_typing)
        showValue();
    invalidateSizeHint();
}

void TQlDateEdit::setDateRange(const QDate &minimum, const QDate &maximum)
{
    setMinimumDate(minimum);
    setMaximumDate(maximum);
}

bool TQlDateEdit::isNoDate(const QDateTime &value) const
{
    return !specialValueText().isEmpty() && m_kind != Time && value.date() == m_minimum.date();
}

QString TQlDateEdit::textOf(const QDateTime &value) const
{
    // The box's minimum may stand for "no date", shown as its text.
    if (isNoDate(value))
        return specialValueText();
    return m_kind == Time ? value.time().toString(displayFormat()) : value.toString(displayFormat());
}

void TQlDateEdit::showValue()
{
    QLineEdit *line = lineEdit();
    const QString text = textOf(m_value);
    if (line->text() != text) {
        const QSignalBlocker block(line);
        line->setText(text);
    }
}

TQlDateEdit::TRead TQlDateEdit::read(const QString &text) const
{
    const TQlDateRead r = QlReadDate(text, displayFormat(), m_value);
    if (!r.ok())
        return {QDateTime(), r.reason};
    if (m_kind == Time)
        return {QDateTime(m_value.date(), r.value.time()), QString()};
    QDateTime value = r.value;
    if (m_kind != DateTime)
        value.setTime(QTime(0, 0));
    // A box whose minimum stands for "no date" takes a date after it only.
    const QDate first = specialValueText().isEmpty() ? m_minimum.date() : m_minimum.date().addDays(1);
    if (value.date() < first || value > m_maximum || (m_kind == DateTime && value < m_minimum))
        return {QDateTime(), QlDateBoxText(QL_DATE_RANGE_TEXT, QlDateText(first), QlDateText(m_maximum.date()))};
    return {value, QString()};
}

QValidator::State TQlDateEdit::validate(QString &input, int &) const
{
    // Never Invalid: the box keeps every key as typed; the text is judged
    // whole (edited) and read when the input ends.
    return read(input).value.isValid() ? QValidator::Acceptable : QValidator::Intermediate;
}

void TQlDateEdit::fixup(QString &) const {}

void TQlDateEdit::edited()
{
    if (!m_typing) {
        m_typing = true;
        // A new input: the reason the last one was refused goes.
        if (!m_mark.IsSet())
            clearRefusal();
    }
    const TRead r = read(lineEdit()->text());
    if (r.value.isValid())
        clearMark();
    else
        mark(r.reason);
}

bool TQlDateEdit::FinishInput()
{
    if (!m_typing)
        return true;
    m_typing = false;
    const TRead r = read(lineEdit()->text());
    if (!r.value.isValid()) {
        refuse(r.reason);
        return false;
    }
    clearMark();
    setValue(r.value);
    showValue();
    return true;
}

void TQlDateEdit::refuse(const QString &reason)
{
    clearMark();
    showValue();
    m_refusal = reason;
    QlShowInputReason(this, reason);
}

void TQlDateEdit::mark(const QString &reason)
{
    m_mark.Set(this, lineEdit(), reason);
    m_refusal = reason;
    QlShowInputReason(this, reason);
}

void TQlDateEdit::clearMark()
{
    if (!m_mark.IsSet())
        return;
    m_mark.Clear(this, lineEdit());
    clearRefusal();
}

void TQlDateEdit::clearRefusal()
{
    QlClearInputReason(this, m_refusal);
    m_refusal.clear();
}

int TQlDateEdit::runAt(int pos) const
{
    const QList<QRegularExpressionMatch> runs = digitRuns(lineEdit()->text());
    for (int i = 0; i < runs.size(); ++i)
        if (pos >= runs[i].capturedStart() && pos <= runs[i].capturedEnd())
            return i;
    return -1;
}

void TQlDateEdit::selectRun(int run)
{
    const QList<QRegularExpressionMatch> runs = digitRuns(lineEdit()->text());
    if (run >= 0 && run < runs.size())
        lineEdit()->setSelection(int(runs[run].capturedStart()), int(runs[run].capturedLength()));
}

// A section that holds all its digits, in a text that has every section.
bool TQlDateEdit::fullRun(int run) const
{
    const QList<QRegularExpressionMatch> runs = digitRuns(lineEdit()->text());
    const TSections sections = sectionsOf(displayFormat());
    if (runs.size() != sections.names.size() || run < 0 || run >= runs.size())
        return false;
    return runs[run].capturedLength() >= sections.names[run].size();
}

void TQlDateEdit::typeSeparator(QKeyEvent *event)
{
    QLineEdit *line = lineEdit();
    const QString text = line->text();
    const int start = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
    const int end = line->hasSelectedText() ? start + int(line->selectedText().size()) : start;
    // Before a separator: on to the next section.
    if (end < text.size() && !text.at(end).isDigit()) {
        const int next = runAt(end + 1);
        if (next >= 0 && runAt(end) != next) {
            selectRun(next);
            return;
        }
    }
    // Else a date separator key writes the program language's where the
    // format has a date separator; any other key is written as typed.
    const QString before = text.left(start);
    QString separator = event->text();
    const auto dateSeparator = [](QChar c) { return c == u'.' || c == u'/' || c == u'-'; };
    if (!before.isEmpty() && before.back().isDigit() && dateSeparator(separator.front())) {
        const TSections sections = sectionsOf(displayFormat());
        const int typed = int(digitRuns(before).size());
        if (typed >= 1 && typed < sections.names.size() && sections.after[typed - 1].size() == 1 &&
            dateSeparator(sections.after[typed - 1].front()))
            separator = sections.after[typed - 1];
    }
    line->insert(separator);
}

void TQlDateEdit::keyPressEvent(QKeyEvent *event)
{
    QLineEdit *line = lineEdit();
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // A refused date does not press the dialog's default button: the
        // dialog stays open with the reason, rather than going on with the
        // date the box held before.
        if (!FinishInput()) {
            event->accept();
            return;
        }
        QAbstractSpinBox::keyPressEvent(event);
        return;
    }
    if (calendarPopup() && !isReadOnly() && key == Qt::Key_Down && (event->modifiers() & Qt::AltModifier)) {
        showCalendar();
        return;
    }
    const QString text = event->text();
    const bool plain = !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
    if (!isReadOnly() && plain && text.size() == 1) {
        const QChar c = text.front();
        if (isSeparatorKey(c)) {
            typeSeparator(event);
            m_digitRun = -1;
            event->accept();
            return;
        }
        if (c.isDigit()) {
            const int pos = line->cursorPosition();
            const int run = line->hasSelectedText() ? -1 : runAt(pos);
            if (fullRun(run)) {
                // A section just typed full goes on into the next one; a
                // full section the cursor was put into (by the keyboard)
                // is replaced.
                const QList<QRegularExpressionMatch> runs = digitRuns(line->text());
                const bool typedFull = run == m_digitRun && pos == runs[run].capturedEnd();
                selectRun(typedFull && run + 1 < runs.size() ? run + 1 : run);
            }
            QAbstractSpinBox::keyPressEvent(event);
            m_digitRun = runAt(line->cursorPosition());
            return;
        }
    }
    m_digitRun = -1;
    QAbstractSpinBox::keyPressEvent(event);
}

void TQlDateEdit::focusInEvent(QFocusEvent *event)
{
    m_digitRun = -1;
    QAbstractSpinBox::focusInEvent(event);
    // Tab selects the first section, Shift+Tab the last, as typing then
    // replaces it.
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason) {
        const int runs = int(digitRuns(lineEdit()->text()).size());
        if (runs > 0)
            selectRun(event->reason() == Qt::TabFocusReason ? 0 : runs - 1);
    }
}

namespace {
// The default button of the window whose date box refused its input as the
// focus went to a click, until the events of that click are delivered.
QPointer<QPushButton> g_defaultAtRefusal;
QPointer<TQlDateEdit> g_refusedBox;
} // namespace

TQlDateEdit *TQlDateEdit::RefusedBeforePress(const QWidget *pressed)
{
    return pressed && pressed == g_defaultAtRefusal.data() ? g_refusedBox.data() : nullptr;
}

void TQlDateEdit::focusOutEvent(QFocusEvent *event)
{
    // A window that hides (closed, or destroyed) with the box still being
    // typed into drops the input: every road that keeps a window's values
    // (a button, Return, a command, the window asked to close) has ended it
    // before, and what the box would hand on now may reach an owner that is
    // half gone.
    if (window()->isHidden()) {
        m_typing = false;
        clearMark();
        showValue();
    }
    // Not to the calendar it opened: picking a date there ends the input.
    if (!(m_calendar && m_calendar->isVisible()) && !FinishInput() && event->reason() == Qt::MouseFocusReason) {
        // The button Return would have pressed, before the click makes the
        // button clicked the default.
        for (QPushButton *button : window()->findChildren<QPushButton *>())
            if (button->isDefault() && button->window() == window())
                g_defaultAtRefusal = button;
        g_refusedBox = this;
        QTimer::singleShot(0, this, [] {
            g_defaultAtRefusal = nullptr;
            g_refusedBox = nullptr;
        });
    }
    QAbstractSpinBox::focusOutEvent(event);
}

bool TQlDateEdit::event(QEvent *event)
{
    if (event->type() == QEvent::LocaleChange) {
        if (!m_typing)
            showValue();
        invalidateSizeHint();
    }
    return QAbstractSpinBox::event(event);
}

bool TQlDateEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit()) {
        if (event->type() == QEvent::MouseButtonPress)
            m_digitRun = -1;
        if (event->type() == QEvent::MouseButtonDblClick) {
            lineEdit()->selectAll();
            return true;
        }
        // A click (not a drag) selects the section clicked into; a box
        // without sections (no date shown) its whole text.
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && !lineEdit()->hasSelectedText()) {
            const bool result = QAbstractSpinBox::eventFilter(watched, event);
            const int run = runAt(lineEdit()->cursorPosition());
            if (run >= 0)
                selectRun(run);
            else
                lineEdit()->selectAll();
            return result;
        }
    }
    return QAbstractSpinBox::eventFilter(watched, event);
}

QAbstractSpinBox::StepEnabled TQlDateEdit::stepEnabled() const
{
    return isReadOnly() ? StepNone : (StepUpEnabled | StepDownEnabled);
}

void TQlDateEdit::stepBy(int steps)
{
    QLineEdit *line = lineEdit();
    // The section the cursor stands in, counted as the format counts them.
    const int pos = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
    int section = std::max(0, runAt(pos));
    if (m_typing && !FinishInput())
        return;   // a text that is no value is not stepped; its reason shows
    const TSections sections = sectionsOf(displayFormat());
    if (digitRuns(line->text()).size() != sections.names.size())
        section = 0;   // no date shown: the first section steps from today
    section = std::min(section, int(sections.names.size()) - 1);
    QDateTime v = m_value;
    if (isNoDate(v))
        v.setDate(QDate::currentDate());
    switch (sections.names[section].front().unicode()) {
    case 'd':
        v = v.addDays(steps);
        break;
    case 'M':
        v = v.addMonths(steps);
        break;
    case 'y':
        v = v.addYears(steps);
        break;
    case 'H':
        v = m_kind == Time ? QDateTime(v.date(), v.time().addSecs(steps * 3600)) : v.addSecs(steps * 3600LL);
        break;
    case 'm':
        v = m_kind == Time ? QDateTime(v.date(), v.time().addSecs(steps * 60)) : v.addSecs(steps * 60LL);
        break;
    case 's':
        v = m_kind == Time ? QDateTime(v.date(), v.time().addSecs(steps)) : v.addSecs(steps);
        break;
    default:
        return;
    }
    setDateTime(v);
    selectRun(section);
}

void TQlDateEdit::setCalendarPopup(bool enable)
{
    if (enable == calendarPopup())
        return;
    if (enable) {
        setButtonSymbols(QAbstractSpinBox::NoButtons);
        m_calendarButton = lineEdit()->addAction(arrowIcon(this), QLineEdit::TrailingPosition);
        m_calendarButton->setObjectName(QStringLiteral("qlCalendarButton"));
        connect(m_calendarButton, &QAction::triggered, this, [this] { showCalendar(); });
    } else {
        delete m_calendarButton;
        m_calendarButton = nullptr;
        setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    }
    invalidateSizeHint();
}

QCalendarWidget *TQlDateEdit::calendarWidget() const
{
    return m_calendar;
}

void TQlDateEdit::showCalendar()
{
    if (isReadOnly() || m_kind == Time)
        return;
    if (!m_calendar) {
        m_calendar = new QCalendarWidget(this);
        m_calendar->setObjectName(QStringLiteral("qlCalendar"));
        m_calendar->setWindowFlags(Qt::Popup);
        m_calendar->setGridVisible(true);
        const auto pick = [this](const QDate &date) {
            m_calendar->hide();
            // The date picked is the input: what was typed before goes, and
            // the reason a typed date was refused with.
            m_typing = false;
            clearMark();
            clearRefusal();
            setDate(date);
            setFocus(Qt::PopupFocusReason);
            emit editingFinished();
        };
        connect(m_calendar, &QCalendarWidget::clicked, this, pick);
        connect(m_calendar, &QCalendarWidget::activated, this, pick);
    }
    m_calendar->setLocale(locale());
    m_calendar->setDateRange(m_minimum.date(), m_maximum.date());
    // A typed date that reads is shown; else the value.
    const TRead typed = m_typing ? read(lineEdit()->text()) : TRead{m_value, QString()};
    const QDate shown = typed.value.isValid() ? typed.value.date() : m_value.date();
    m_calendar->setSelectedDate(isNoDate(m_value) && !m_typing ? QDate::currentDate() : shown);
    m_calendar->adjustSize();
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen *screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        if (at.y() + m_calendar->height() > area.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - m_calendar->height());
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - m_calendar->width())));
    }
    m_calendar->move(at);
    m_calendar->show();
    m_calendar->setFocus(Qt::PopupFocusReason);
}

void TQlDateEdit::invalidateSizeHint()
{
    m_sizeHint = QSize();
    updateGeometry();
}

QSize TQlDateEdit::sizeHint() const
{
    if (m_sizeHint.isEmpty()) {
        ensurePolished();
        const QFontMetrics fm(fontMetrics());
        // The widest the format's text gets, and room for the cursor.
        QString sample = displayFormat();
        for (QChar &c : sample)
            if (c.isLetter())
                c = u'8';
        int w = fm.horizontalAdvance(sample + u' ') + 2;
        if (!specialValueText().isEmpty())
            w = std::max(w, fm.horizontalAdvance(specialValueText()) + 2);
        if (calendarPopup())
            w += lineEdit()->sizeHint().height();
        QStyleOptionSpinBox option;
        initStyleOption(&option);
        m_sizeHint = style()->sizeFromContents(QStyle::CT_SpinBox, &option, QSize(w, lineEdit()->sizeHint().height()),
                                               this);
    }
    return m_sizeHint;
}

QSize TQlDateEdit::minimumSizeHint() const
{
    return sizeHint();
}
