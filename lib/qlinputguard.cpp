// SPDX-License-Identifier: LicenseRef-Proprietary
// What the mouse does to the value boxes of every window, dialog and wizard
// of the program, in one place for the whole application:
//  - The wheel over a combo box, date box or spin box that does not have the
//    focus goes to the page below it, which scrolls: only a box the user put
//    the focus into changes its value by the wheel, so that scrolling a page
//    never changes (and saves) a value. Such boxes therefore do not take the
//    focus from the wheel either.
//  - A press of a button elsewhere (a tool bar's, which takes no focus), a
//    shortcut or a window being closed ends the input of the date box that
//    has the focus first, as leaving it does: the command (or the saving on
//    closing) then sees the date as the box takes it.
#include "qldateedit.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QWheelEvent>

namespace {

bool isValueBox(const QObject *o)
{
    return qobject_cast<const QComboBox *>(o) || qobject_cast<const QAbstractSpinBox *>(o);
}

bool holdsFocus(const QWidget *box)
{
    const QWidget *focus = QApplication::focusWidget();
    return focus && (focus == box || box->isAncestorOf(focus));
}

class InputGuard : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Polish:
            if (isValueBox(watched)) {
                auto *box = static_cast<QWidget *>(watched);
                if ((box->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
                    box->setFocusPolicy(Qt::StrongFocus);
            }
            break;
        case QEvent::Wheel:
            if (isValueBox(watched) && !holdsFocus(static_cast<QWidget *>(watched))) {
                passOn(static_cast<QWidget *>(watched), static_cast<QWheelEvent *>(event));
                return true;
            }
            break;
        case QEvent::MouseButtonPress:
            if (auto *pressed = qobject_cast<QWidget *>(watched)) {
                // A date refused by this very press (the box left for the
                // button, or a button that takes no focus) does not let the
                // window's default button go on with the date held before:
                // the dialog stays, its reason in view.
                auto *button = qobject_cast<QPushButton *>(pressed);
                const bool refused = !finishDateInput(pressed);
                if (TQlDateEdit *box = TQlDateEdit::RefusedBeforePress(button)) {
                    box->setFocus(Qt::OtherFocusReason);
                    return true;
                }
                if (button && refused && button->isDefault())
                    return true;
            }
            break;
        case QEvent::Shortcut:
            finishDateInput(nullptr);
            break;
        case QEvent::Close:
            // The window the box is in, not any other that closes (a tool
            // tip that expires while the user types).
            if (auto *closing = qobject_cast<QWidget *>(watched); closing && closing->isWindow())
                if (QWidget *focus = QApplication::focusWidget(); focus && focus->window() == closing)
                    finishDateInput(nullptr);
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // To the box's parents in turn, as an event the box ignores goes, until
    // one takes it (a scroll area's viewport), within the box's window.
    static void passOn(QWidget *box, QWheelEvent *event)
    {
        for (QWidget *w = box->parentWidget(); w; w = w->parentWidget()) {
            const QPointF global = event->globalPosition();
            QWheelEvent passed(w->mapFromGlobal(global), global, event->pixelDelta(), event->angleDelta(),
                               event->buttons(), event->modifiers(), event->phase(), event->inverted(),
                               event->source());
            passed.setTimestamp(event->timestamp());
            passed.ignore();
            QCoreApplication::sendEvent(w, &passed);
            if (passed.isAccepted() || w->isWindow())
                break;
        }
        // The box never sees it.
        event->accept();
    }

    // pressed: the widget pressed; none for a command or a closing. False
    // where the input was refused.
    static bool finishDateInput(QWidget *pressed)
    {
        auto *focus = QApplication::focusWidget();
        TQlDateEdit *box = nullptr;
        for (QWidget *w = focus; w && !box; w = w->isWindow() ? nullptr : w->parentWidget())
            box = qobject_cast<TQlDateEdit *>(w);
        if (box && (!pressed || (pressed != box && !box->isAncestorOf(pressed))))
            return box->FinishInput();
        return true;
    }
};

void installInputGuard()
{
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        app->installEventFilter(new InputGuard(app));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installInputGuard)
