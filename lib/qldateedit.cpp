// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qldateedit.h"

#include "qldatetext.h"

#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>

namespace {

// Keeps a date box's format by the program language across a switch, and
// makes a click into a section select that section: typing then replaces
// it. Without that the cursor stands inside a full section ("1|3") and every
// digit typed makes it too long, so that "01" typed into the day is refused.
// A digit typed into a full section the cursor was put into by the keyboard
// (Home, End, the arrow keys) selects that section first, for the same reason;
// a section still being typed ("0|" of "01") takes the next digit as it is.
class DateFormatKeeper : public QObject
{
public:
    enum Kind { Date, DateTime, Month };

    DateFormatKeeper(QDateTimeEdit *edit, Kind kind) : QObject(edit), m_edit(edit), m_kind(kind)
    {
        apply();
        edit->installEventFilter(this);
        if ((m_line = edit->findChild<QLineEdit *>()))
            m_line->installEventFilter(this);
    }

    void apply(Kind kind)
    {
        m_kind = kind;
        apply();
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
        if (watched == m_edit && event->type() == QEvent::KeyPress && m_line) {
            auto *key = static_cast<QKeyEvent *>(event);
            const QString text = key->text();
            const QDateTimeEdit::Section section = m_edit->currentSection();
            const bool digit = text.size() == 1 && text.front().isDigit();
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
    // The section the last key, a digit, was typed into; none after any other key.
    QDateTimeEdit::Section m_digitSection = QDateTimeEdit::NoSection;
};

void setUp(QDateTimeEdit *edit, DateFormatKeeper::Kind kind)
{
    if (!edit)
        return;
    for (QObject *child : edit->children())
        if (auto *keeper = dynamic_cast<DateFormatKeeper *>(child)) {
            keeper->apply(kind);
            return;
        }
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
