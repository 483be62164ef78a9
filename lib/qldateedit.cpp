// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qldateedit.h"

#include "qldatetext.h"
#include "qlnumberinput.h"

#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMap>
#include <QRegularExpression>
#include <QMouseEvent>
#include <QStatusBar>

namespace {

// Keeps a date box's format by the program language across a switch, and
// makes a click into a section select that section: typing then replaces
// it. Without that the cursor stands inside a full section ("1|3") and every
// digit typed makes it too long, so that "01" typed into the day is refused.
// A digit typed into a full section the cursor was put into by the keyboard
// (Home, End, the arrow keys) selects that section first, for the same reason;
// a section still being typed ("0|" of "01") takes the next digit as it is.
// When the input ends (the box is left, Return) the text is read whole: a
// year of two digits is the one QlTwoDigitYear gives, and a text that is no
// date of the box brings back the value held before the typing began, with
// its reason in the status bar, rather than the box's own guess.
class DateFormatKeeper : public QObject
{
public:
    enum Kind { Date, DateTime, Month };

    DateFormatKeeper(QDateTimeEdit *edit, Kind kind) : QObject(edit), m_edit(edit), m_kind(kind)
    {
        apply();
        edit->installEventFilter(this);
        if ((m_line = edit->findChild<QLineEdit *>())) {
            m_line->installEventFilter(this);
            m_shown = m_line->text();
            connect(m_line, &QLineEdit::textChanged, this, [this](const QString &text) { noteChange(text); });
        }
    }

    void apply(Kind kind)
    {
        m_kind = kind;
        apply();
    }

    // Takes the typed text as the box's value, or refuses it (false).
    bool finishInput()
    {
        if (!m_typing || !m_line)
            return true;
        m_typing = false;
        return take();
    }

    void apply()
    {
        if (m_kind == Month)
            m_edit->setDisplayFormat(QlMonthFormat());
        else
            m_edit->setDisplayFormat(QlDateFormat() + (m_kind == DateTime ? QStringLiteral(" HH:mm") : QString()));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_edit && event->type() == QEvent::LocaleChange)
            apply();
        // (Not while the box is being destroyed: it loses the focus then too,
        // as nothing but a QWidget any more.)
        if (watched == m_edit && event->type() == QEvent::FocusOut && qobject_cast<QDateTimeEdit *>(watched))
            finishInput();
        if (watched == m_edit && event->type() == QEvent::KeyPress && m_line) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                finishInput();
                return QObject::eventFilter(watched, event);
            }
            // What the box held before the user began to type: a text
            // refused in the end gives way to it.
            if (!m_typing &&
                (!key->text().isEmpty() || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete)) {
                m_held = m_edit->dateTime();
                m_typing = true;
                m_typed.clear();
                // A new input: the reason the last one was refused goes.
                if (QStatusBar *bar = QlInputStatusBar(m_edit, false);
                    bar && !m_refusal.isEmpty() && bar->currentMessage() == m_refusal)
                    bar->clearMessage();
                m_refusal.clear();
            }
            const QString text = key->text();
            const QDateTimeEdit::Section section = m_edit->currentSection();
            const bool digit = text.size() == 1 && text.front().isDigit();
            // Leaving a year of fewer than four digits for the time behind
            // it: the box would put back the year it held; the year typed
            // is taken (or refused) now, and the next section is selected.
            const int next = m_edit->currentSectionIndex() + 1;
            const bool moveKey = key->key() == Qt::Key_Tab ||
                                 (text.size() == 1 && (isDateSeparatorKey(text.front()) || text.front() == u' ' ||
                                                       text.front() == u':'));
            if (section == QDateTimeEdit::YearSection && next < m_edit->sectionCount() && moveKey &&
                m_edit->sectionText(section).size() != 4) {
                m_digitSection = QDateTimeEdit::NoSection;
                if (take()) {
                    m_edit->setCurrentSectionIndex(next);
                    m_edit->setSelectedSection(m_edit->sectionAt(next));
                }
                return true;
            }
            if (text.size() == 1 && isDateSeparatorKey(text.front())) {
                // A section the box left by itself once its digits were
                // complete: the separator typed after them only confirms
                // that move. Taking it as a move of its own would skip a
                // section and put the next digits into the wrong one.
                const bool movedAlready = m_digitSection != QDateTimeEdit::NoSection && section != m_digitSection;
                m_digitSection = QDateTimeEdit::NoSection;
                if (movedAlready)
                    return true;
                // Either separator key moves on, whichever the language writes.
                const QChar separator = dateSeparator();
                if (text.front() != separator) {
                    QKeyEvent moved(QEvent::KeyPress, key->key(), key->modifiers(), QString(separator));
                    QCoreApplication::sendEvent(m_edit, &moved);
                    return true;
                }
                return QObject::eventFilter(watched, event);
            }
            m_digitSection = digit ? section : QDateTimeEdit::NoSection;
            if (digit && !m_line->hasSelectedText() && section != QDateTimeEdit::NoSection &&
                m_edit->sectionText(section).size() >= (section == QDateTimeEdit::YearSection ? 4 : 2))
                m_edit->setSelectedSection(section);
        }
        if (watched == m_line && event->type() == QEvent::MouseButtonPress)
            m_digitSection = QDateTimeEdit::NoSection;
        if (watched == m_line && event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && !m_line->hasSelectedText() &&
            m_edit->currentSection() != QDateTimeEdit::NoSection)
            m_edit->setSelectedSection(m_edit->currentSection());
        return QObject::eventFilter(watched, event);
    }

private:
    // The text read whole becomes the box's value (what the format has no
    // section for stays); a text that is no date of the box brings back the
    // value held before the typing began, its reason in the status bar.
    bool take()
    {
        const QString text = typedText();
        const QString special = m_edit->specialValueText();
        // The box's "no date" (its minimum) is shown and typed as its text.
        if (!special.isEmpty() && (text == special || text.trimmed().isEmpty()))
            return true;
        const TQlDateRead r = QlReadDate(text, m_edit->displayFormat(), m_edit->dateTime());
        m_typed.clear();
        QString reason = r.reason;
        if (r.ok() && (r.value < m_edit->minimumDateTime() || r.value > m_edit->maximumDateTime())) {
            reason = QlDateBoxText(QL_DATE_RANGE_TEXT, QlDateText(m_edit->minimumDate()),
                                   QlDateText(m_edit->maximumDate()));
        } else if (r.ok()) {
            if (m_kind == DateTime)
                m_edit->setDateTime(r.value);
            else
                m_edit->setDate(r.value.date());
            return true;
        }
        m_typing = false;
        m_edit->setDateTime(m_held);
        m_refusal = reason;
        if (QStatusBar *bar = QlInputStatusBar(m_edit))
            bar->showMessage(reason);
        return false;
    }

    // The digits of each section of a text, where they stand.
    static QList<QRegularExpressionMatch> digitRuns(const QString &text)
    {
        static const QRegularExpression digits(QStringLiteral("[0-9]+"));
        QList<QRegularExpressionMatch> runs;
        for (auto it = digits.globalMatch(text); it.hasNext();)
            runs << it.next();
        return runs;
    }

    // The box corrects a section the user is not typing in when the one
    // typed makes the date impossible (the 30th of a month typed as
    // February becomes the 28th). What the user typed there is kept, so
    // that the date is read as typed: taken whole or refused.
    void noteChange(const QString &text)
    {
        const QString before = m_shown;
        m_shown = text;
        if (!m_typing || m_digitSection == QDateTimeEdit::NoSection)
            return;
        const QList<QRegularExpressionMatch> was = digitRuns(before);
        const QList<QRegularExpressionMatch> now = digitRuns(text);
        if (was.size() != now.size())
            return;
        for (int i = 0; i < now.size(); ++i) {
            if (m_edit->sectionAt(i) == m_digitSection)
                m_typed.remove(i);
            else if (now[i].captured().toInt() != was[i].captured().toInt() && !m_typed.contains(i))
                m_typed.insert(i, was[i].captured());
        }
    }

    // The box's text with what the user typed where the box corrected it.
    QString typedText() const
    {
        QString text = m_line->text();
        const QList<QRegularExpressionMatch> runs = digitRuns(text);
        for (int i = int(runs.size()) - 1; i >= 0; --i)
            if (m_typed.contains(i))
                text.replace(runs[i].capturedStart(), runs[i].capturedLength(), m_typed.value(i));
        return text;
    }

    static bool isDateSeparatorKey(QChar c)
    {
        return c == QLatin1Char('.') || c == QLatin1Char('/') || c == QLatin1Char('-');
    }
    // The separator between the box's sections in the program language.
    QChar dateSeparator() const
    {
        for (QChar c : m_edit->displayFormat())
            if (!c.isLetter())
                return c;
        return QLatin1Char('.');
    }

    QDateTimeEdit *m_edit;
    QLineEdit *m_line = nullptr;
    Kind m_kind;
    bool m_typing = false;
    QDateTime m_held;
    QString m_refusal;         // the reason shown for the last input refused
    QString m_shown;           // the box's text before its last change
    QMap<int, QString> m_typed;   // by section index: what the user typed where the box changed it
    // The section the last key, a digit, was typed into; none after any other key.
    QDateTimeEdit::Section m_digitSection = QDateTimeEdit::NoSection;
};

DateFormatKeeper *keeperOf(QDateTimeEdit *edit)
{
    for (QObject *child : edit->children())
        if (auto *keeper = dynamic_cast<DateFormatKeeper *>(child))
            return keeper;
    return nullptr;
}

void setUp(QDateTimeEdit *edit, DateFormatKeeper::Kind kind)
{
    if (!edit)
        return;
    if (DateFormatKeeper *keeper = keeperOf(edit))
        keeper->apply(kind);
    else
        new DateFormatKeeper(edit, kind);
}

} // namespace

QString QlMonthFormat()
{
    return QLocale().language() == QLocale::German ? QStringLiteral("MM.yyyy") : QStringLiteral("MM/yyyy");
}

void QlSetupDateEdit(QDateTimeEdit *edit, bool withTime)
{
    setUp(edit, withTime ? DateFormatKeeper::DateTime : DateFormatKeeper::Date);
}

void QlSetupMonthEdit(QDateTimeEdit *edit)
{
    setUp(edit, DateFormatKeeper::Month);
}

bool QlFinishDateInput(QDateTimeEdit *edit)
{
    DateFormatKeeper *keeper = edit ? keeperOf(edit) : nullptr;
    return keeper ? keeper->finishInput() : true;
}
