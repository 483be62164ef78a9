// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlscreenfit.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// The window manager's frame before a window was shown the first time:
// its title bar and a thin border (X11 reports no frame before mapping).
constexpr QMargins AssumedDecoration(4, 30, 4, 4);

class ScreenFitFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            if (widget->isWindow())
                QlFitToScreen(widget);
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

QRect QlFitRect(const QRect &geometry, const QMargins &decoration, const QRect &available)
{
    if (!available.isValid() || !geometry.isValid())
        return geometry;
    const QSize room(available.width() - decoration.left() - decoration.right(),
                     available.height() - decoration.top() - decoration.bottom());
    if (room.width() <= 0 || room.height() <= 0)
        return geometry;
    QRect fitted(geometry.topLeft(), geometry.size().boundedTo(room));
    // Right and bottom first, then left and top: a window larger than the
    // area keeps its title bar reachable.
    const int frameRight = fitted.x() + fitted.width() + decoration.right();
    const int frameBottom = fitted.y() + fitted.height() + decoration.bottom();
    const int areaRight = available.x() + available.width();
    const int areaBottom = available.y() + available.height();
    if (frameRight > areaRight)
        fitted.moveLeft(fitted.x() - (frameRight - areaRight));
    if (frameBottom > areaBottom)
        fitted.moveTop(fitted.y() - (frameBottom - areaBottom));
    fitted.moveLeft(std::max(fitted.x(), available.x() + decoration.left()));
    fitted.moveTop(std::max(fitted.y(), available.y() + decoration.top()));
    return fitted;
}

void QlFitToScreen(QWidget *window)
{
    if (!window || !window->isWindow() || window->isMaximized() || window->isFullScreen())
        return;
    const QScreen *screen = window->screen();
    if (!screen)
        return;
    const QRect frame = window->frameGeometry();
    const QRect geometry = window->geometry();
    QMargins decoration(geometry.left() - frame.left(), geometry.top() - frame.top(), frame.right() - geometry.right(),
                        frame.bottom() - geometry.bottom());
    if (decoration.isNull())
        decoration = AssumedDecoration;
    const QRect fitted = QlFitRect(geometry, decoration, screen->availableGeometry());
    if (fitted.size() != geometry.size())
        window->resize(fitted.size());
    // A window the program placed itself is moved onto the screen; one not
    // placed yet is placed by the window manager.
    if (window->testAttribute(Qt::WA_Moved) && fitted.topLeft() != geometry.topLeft())
        window->move(fitted.topLeft() - QPoint(decoration.left(), decoration.top()));
}

void QlInstallScreenFit(QObject *app)
{
    if (app)
        app->installEventFilter(new ScreenFitFilter(app));
}
