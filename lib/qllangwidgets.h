// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLLANGWIDGETS_H
#define QL_QLLANGWIDGETS_H

#include "qllib_export.h"

#include <QString>

#include <cstdint>
#include <functional>

class QAction;
class QLabel;
class QObject;
class QWidget;
class TLangCache;

// The translation of windows by the text numbers their widgets carry, for
// both language caches (the modules' TLangCache and the host's own).
//
// How a window carries its text numbers (the same for the host's cache):
//  - every widget and every QAction has its text number in the dynamic
//    property "tag" (an int; missing = 0);
//  - a sub-menu's number sits on its menuAction(); a QMenu without a number
//    on its menuAction() may carry it on the QMenu itself (menus built in
//    Designer can only hold properties there);
//  - the columns of a list view (any QAbstractItemView with a horizontal
//    header: QTreeWidget, QTableWidget, or a view whose model accepts
//    setHeaderData) carry their numbers in one property "columnTags" on the
//    view: a QVariantList whose entry i is the number of column i (missing
//    entries and entries past the end count as 0).
//
// What a number sets, by widget (the first kind that applies):
//  - a page of a QTabWidget: its tab text;
//  - a form (a top-level window other than a popup menu, or the widget of an
//    MDI child window): its window title;
//  - QLabel: its text; QAbstractButton (push, tool, radio, check buttons):
//    its text; QLineEdit: its text (module cache only); QGroupBox: its title;
//  - a plain QFrame (a panel): Qt draws no caption on it, so the text becomes
//    its accessible name (module cache only); a panel that shows a caption is
//    a QLabel and follows the label rule;
//  - for those widgets only numbers above 0 count: 0 and negative numbers
//    leave the caption alone;
//  - list-view columns, menu items and sub-menus: every number other than 0
//    counts, negative ones too;
//  - the actions of a QToolBar are its buttons: numbers above 0 set the
//    action's text.
// Translation walks the widget tree from the root through every child
// widget. It does not enter a child that is a window of its own (a dialog
// owned by the form, a popup menu) nor an MDI child window: those are
// translated by whoever owns their texts. Menus of a menu bar are translated
// by TranslateMenu, not by the control walk.

namespace QlLangText {

// The text number of a widget or action ("tag"; 0 when missing).
QL_LIB_EXPORT int tagOf(const QObject *object);
// The text number of a menu item: its own "tag", else the tag of its sub-menu.
QL_LIB_EXPORT int menuTagOf(const QAction *action);
// Entry `column` of the view's "columnTags"; 0 when missing.
QL_LIB_EXPORT int columnTagOf(const QWidget *view, int column);

using TextLookup = std::function<QString(int32_t)>;

enum class ControlSet {
    Module,   // the module caches: edits and panels take texts too
    Host,     // the host's cache: edits and panels keep theirs
};

QL_LIB_EXPORT void translateControls(QWidget *root, const TextLookup &text,
                                                              ControlSet set);
// Sets the item's text when its number is not 0, then does the same for
// every item of its sub-menu (whatever the item's own number).
QL_LIB_EXPORT void translateMenuItem(QAction *item, const TextLookup &text);
// translateMenuItem for every action of menu (a QMenuBar or QMenu).
QL_LIB_EXPORT void translateMenu(QWidget *menu, const TextLookup &text);

}

// The window translation above with the texts of a module's cache.
QL_LIB_EXPORT void QlTranslateControls(TLangCache &cache, QWidget *root);
// A QMenuBar, a QMenu or any widget whose actions() are menu items: each
// item, through all sub-menus, whose number is not 0 takes its text.
QL_LIB_EXPORT void QlTranslateMenu(TLangCache &cache, QWidget *menu);
// A label of a window laid out in code: its object name, its German text
// and the number it is translated by.
QL_LIB_EXPORT QLabel *QlTaggedLabel(QWidget *parent, const char *name, int tag, const QString &text);

#endif
