// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qldateedit.h"

#include "qldatetext.h"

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
        if (watched == m_edit && event->type() == QEvent::KeyPress && m_line && !m_line->hasSelectedText()) {
            const QString text = static_cast<QKeyEvent *>(event)->text();
            const QDateTimeEdit::Section section = m_edit->currentSection();
            if (text.size() == 1 && text.front().isDigit() && section != QDateTimeEdit::NoSection &&
                m_edit->sectionText(section).size() >= (section == QDateTimeEdit::YearSection ? 4 : 2))
                m_edit->setSelectedSection(section);
        }
        if (watched == m_line && event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && !m_line->hasSelectedText() &&
            m_edit->currentSection() != QDateTimeEdit::NoSection)
            m_edit->setSelectedSection(m_edit->currentSection());
        return QObject::eventFilter(watched, event);
    }

private:
    QDateTimeEdit *m_edit;
    QLineEdit *m_line = nullptr;
    Kind m_kind;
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
