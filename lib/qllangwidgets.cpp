// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qllangwidgets.h"

#include "qlmodulelangcache.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAction>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSet>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>

// Puts texts on windows, menus and tool bars by the numbers stored in their properties. The two
// functions for a module's cache wrap its GetText in a lookup and pass that to the general walks,
// which accept any other lookup as well. The control walk handles a widget's caption, columns and
// tool bar actions before it goes on to the children; the menu walk carries a set of the menus
// already entered. Nothing is remembered between calls, so a later call with other texts sets the
// captions again from the same numbers.
void QlTranslateControls(TLangCache &cache, QWidget *root)
{
    QlLangText::translateControls(root, [&cache](int32_t id) { return cache.GetText(id); },
                                  QlLangText::ControlSet::Module);
}

void QlTranslateMenu(TLangCache &cache, QWidget *menu)
{
    QlLangText::translateMenu(menu, [&cache](int32_t id) { return cache.GetText(id); });
}

namespace QlLangText {

int tagOf(const QObject *object)
{
    if (!object)
        return 0;
    const QVariant tag = object->property("tag");
    // A value that cannot be converted to an int also gives 0 and so counts as no number.
    return tag.isValid() ? tag.toInt() : 0;
}

int menuTagOf(const QAction *action)
{
    if (!action)
        return 0;
    // The test is for presence, not for a value other than 0: an item with tag 0 whose sub-menu
    // has tag 12 yields 0, and the sub-menu is not asked.
    if (action->property("tag").isValid())
        return tagOf(action);
    return tagOf(action->menu());
}

int columnTagOf(const QWidget *view, int column)
{
    if (!view || column < 0)
        return 0;
    const QVariantList tags = view->property("columnTags").toList();
    return column < tags.size() ? tags.at(column).toInt() : 0;
}

namespace {

QTabWidget *tabWidgetOfPage(QWidget *widget)
{
    // QTabWidget keeps its pages in an inner QStackedWidget, so a page is two levels below its tab
    // widget. A stacked widget used on its own fails the second cast.
    QWidget *stack = widget->parentWidget();
    if (!qobject_cast<QStackedWidget *>(stack))
        return nullptr;
    auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget());
    return tabs && tabs->indexOf(widget) >= 0 ? tabs : nullptr;
}

bool isForm(QWidget *widget)
{
    // A popup menu is a window to Qt as well, so it has to be ruled out before the isWindow test.
    if (qobject_cast<QMenu *>(widget))
        return false;
    return widget->isWindow() || qobject_cast<QMdiSubWindow *>(widget->parentWidget());
}

// The caption of one widget by its own number (numbers above 0 only).
void translateCaption(QWidget *widget, const TextLookup &text, ControlSet set)
{
    const int tag = tagOf(widget);
    if (tag <= 0)
        return;
    // The place of a widget is tested before its kind: a QGroupBox serving as a tab page with tag
    // 5 gives text 5 to the tab, and its own title stays.
    if (QTabWidget *tabs = tabWidgetOfPage(widget)) {
        tabs->setTabText(tabs->indexOf(widget), text(tag));
    } else if (isForm(widget)) {
        widget->setWindowTitle(text(tag));
    } else if (auto *label = qobject_cast<QLabel *>(widget)) {
        label->setText(text(tag));
    } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        button->setText(text(tag));
    } else if (auto *box = qobject_cast<QGroupBox *>(widget)) {
        box->setTitle(text(tag));
    } else if (set == ControlSet::Module) {
        // The frame below is compared by its exact class, since a cast would also match the many
        // widgets derived from QFrame.
        if (auto *edit = qobject_cast<QLineEdit *>(widget))
            edit->setText(text(tag));
        else if (widget->metaObject() == &QFrame::staticMetaObject)
            widget->setAccessibleName(text(tag));
    }
}

void translateColumns(QWidget *widget, const TextLookup &text)
{
    auto *view = qobject_cast<QAbstractItemView *>(widget);
    if (!view || !view->property("columnTags").isValid())
        return;
    // The loops stop at the shorter of the two, tags or columns: three tags on a view of two
    // columns set columns 0 and 1 only.
    const int count = view->property("columnTags").toList().size();
    if (auto *tree = qobject_cast<QTreeWidget *>(view)) {
        for (int c = 0; c < count && c < tree->columnCount(); ++c) {
            if (const int tag = columnTagOf(view, c))
                tree->headerItem()->setText(c, text(tag));
        }
    } else if (auto *table = qobject_cast<QTableWidget *>(view)) {
        for (int c = 0; c < count && c < table->columnCount(); ++c) {
            const int tag = columnTagOf(view, c);
            if (!tag)
                continue;
            // A QTableWidget has no header item for a column until one is set. The new item then
            // belongs to the table.
            if (QTableWidgetItem *item = table->horizontalHeaderItem(c))
                item->setText(text(tag));
            else
                table->setHorizontalHeaderItem(c, new QTableWidgetItem(text(tag)));
        }
    } else if (QAbstractItemModel *model = view->model()) {
        for (int c = 0; c < count && c < model->columnCount(); ++c) {
            if (const int tag = columnTagOf(view, c))
                model->setHeaderData(c, Qt::Horizontal, text(tag));
        }
    }
}

void translateToolBar(QWidget *widget, const TextLookup &text)
{
    auto *bar = qobject_cast<QToolBar *>(widget);
    if (!bar)
        return;
    const QList<QAction *> actions = bar->actions();
    for (QAction *action : actions) {
        // Reads the action's own tag only; a number on the menu behind a tool button is not looked
        // up here.
        if (const int tag = tagOf(action); tag > 0)
            action->setText(text(tag));
    }
}

void translateTree(QWidget *widget, const TextLookup &text, ControlSet set)
{
    translateCaption(widget, text, set);
    translateColumns(widget, text);
    translateToolBar(widget, text);
    // A page of a QTabWidget is a child of its stacked widget, so the walk
    // reaches every page without a pass of its own.
    const QObjectList children = widget->children();
    for (QObject *child : children) {
        auto *childWidget = qobject_cast<QWidget *>(child);
        // This applies to children only, so a root that is itself a window or an MDI child window
        // is still translated.
        if (!childWidget || childWidget->isWindow() || qobject_cast<QMdiSubWindow *>(childWidget))
            continue;
        translateTree(childWidget, text, set);
    }
}

void translateMenuItemOnce(QAction *item, const TextLookup &text, QSet<QMenu *> &seen)
{
    if (!item)
        return;
    // The text is set before the check for menus already seen, so a second item leading to the
    // same sub-menu still gets its own caption.
    if (const int tag = menuTagOf(item))
        item->setText(text(tag));
    QMenu *menu = item->menu();
    if (!menu || seen.contains(menu))
        return;   // a menu that holds itself is walked once
    // Has to happen before the descent, or a menu that contains itself would recurse without end.
    seen.insert(menu);
    const QList<QAction *> actions = menu->actions();
    for (QAction *sub : actions)
        translateMenuItemOnce(sub, text, seen);
}

}

void translateControls(QWidget *root, const TextLookup &text, ControlSet set)
{
    if (root)
        translateTree(root, text, set);
}

void translateMenuItem(QAction *item, const TextLookup &text)
{
    QSet<QMenu *> seen;
    translateMenuItemOnce(item, text, seen);
}

void translateMenu(QWidget *menu, const TextLookup &text)
{
    if (!menu)
        return;
    QSet<QMenu *> seen;
    // The starting menu counts as seen, so an item that leads back to it does not walk it again. A
    // QMenuBar is no QMenu and needs no entry.
    if (auto *self = qobject_cast<QMenu *>(menu))
        seen.insert(self);
    const QList<QAction *> actions = menu->actions();
    for (QAction *item : actions)
        translateMenuItemOnce(item, text, seen);
}

} // namespace QlLangText

QLabel *QlTaggedLabel(QWidget *parent, const char *name, int tag, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    // The given text stays visible until a translation runs, and for good if the tag is 0 or
    // negative.
    label->setProperty("tag", tag);
    return label;
}
