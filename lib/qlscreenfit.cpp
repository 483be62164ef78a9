// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlscreenfit.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// The window manager's frame before a window was shown the first time:
// its title bar and a thin border (X11 reports no frame before mapping).
constexpr QMargins AssumedDecoration(4, 30, 4, 4);

// What a title bar holds beside its title: the window's icon and buttons.
constexpr int TitleBarButtons = 120;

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

// Whether the title might not fit beside the title bar's buttons in the
// window's width, so that it must be measured. Measuring a title loads the
// bold font of the title bar only for that (at the start, for the splash and
// the main window); where the answer is certain it is left out:
//  - a window that cannot grow is never widened;
//  - a title of Latin letters, digits and signs has no character wider than
//    two line heights of the font, so one that fits at that width fits.
bool titleMayNeedRoom(const QWidget *window)
{
    if (window->maximumWidth() <= window->width())
        return false;
    const QString title = window->windowTitle();
    for (const QChar c : title) {
        if (c.unicode() >= 0x250)
            return true;
    }
    const qint64 bound = qint64(title.size()) * 2 * QFontMetrics(QApplication::font()).height() + TitleBarButtons;
    return window->width() < bound;
}

} // namespace

void QlFitToScreen(QWidget *window)
{
    if (!window || !window->isWindow() || window->isMaximized() || window->isFullScreen())
        return;
    const QScreen *screen = window->screen();
    if (!screen)
        return;
    // A title that the window manager would cut ("Ausdruck - Formblatt…")
    // widens a window that may grow; the title bar's font is taken as the
    // application's in bold.
    if (!window->windowTitle().isEmpty() && titleMayNeedRoom(window)) {
        QFont titleFont = QApplication::font();
        titleFont.setBold(true);
        const int forTitle = QFontMetrics(titleFont).horizontalAdvance(window->windowTitle()) + TitleBarButtons;
        if (window->width() < forTitle && window->maximumWidth() >= forTitle)
            window->resize(forTitle, window->height());
    }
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
