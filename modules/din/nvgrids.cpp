// SPDX-License-Identifier: LicenseRef-Proprietary
#include "nvgrids.h"

#include <QEvent>
#include <QWheelEvent>

namespace Norv {

namespace {

// Diverts wheel events from chosen windows: RouteWheel() installs one shared event filter on each
// of them, and the filter passes the window and the vertical wheel delta to the handler.
class WheelRouter : public QObject
{
public:
    WheelRouter(QObject *parent, std::function<bool(QWidget *, int)> handler)
        : QObject(parent), m_handler(std::move(handler))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The handler's answer goes back to Qt: true stops the event here, false lets the window
        // receive it as usual.
        if (event->type() == QEvent::Wheel && watched->isWidgetType())
            return m_handler(static_cast<QWidget *>(watched), static_cast<QWheelEvent *>(event)->angleDelta().y());
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool(QWidget *, int)> m_handler;
};

} // namespace

void RouteWheel(QObject *parent, const QList<QWidget *> &windows, std::function<bool(QWidget *, int)> handler)
{
    auto *router = new WheelRouter(parent, std::move(handler));
    for (QWidget *w : windows)
        w->installEventFilter(router);
}

} // namespace Norv
