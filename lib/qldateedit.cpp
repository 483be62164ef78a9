// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qldateedit.h"

#include "qldatetext.h"

#include <QDateTimeEdit>
#include <QEvent>

namespace {

// Keeps a date box's format by the program language across a switch.
class DateFormatKeeper : public QObject
{
public:
    DateFormatKeeper(QDateTimeEdit *edit, bool withTime) : QObject(edit), m_edit(edit), m_withTime(withTime)
    {
        apply();
        edit->installEventFilter(this);
    }

    void apply(bool withTime)
    {
        m_withTime = withTime;
        apply();
    }

    void apply()
    {
        m_edit->setDisplayFormat(QlDateFormat() + (m_withTime ? QStringLiteral(" HH:mm") : QString()));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_edit && event->type() == QEvent::LocaleChange)
            apply();
        return QObject::eventFilter(watched, event);
    }

private:
    QDateTimeEdit *m_edit;
    bool m_withTime;
};

} // namespace

void QlSetupDateEdit(QDateTimeEdit *edit, bool withTime)
{
    if (!edit)
        return;
    for (QObject *child : edit->children())
        if (auto *keeper = dynamic_cast<DateFormatKeeper *>(child)) {
            keeper->apply(withTime);
            return;
        }
    new DateFormatKeeper(edit, withTime);
}
