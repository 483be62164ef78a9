// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLMODULELANGCACHE_H
#define QL_QLMODULELANGCACHE_H

#include "qllib_export.h"

#include "rbtree.h"

#include <QString>
#include <QVariantList>

#include <cstdint>
#include <functional>

class QAction;
class QObject;
class QWidget;

// Language texts of one module in one language, from table "lang"
// (lfkmodid, llang, lid, ltext, llongtext, lislong), and the translation of
// windows by the text numbers their widgets carry.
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

// One text: its number, the text, and a run width the module caches do not
// use (always 0). Ordered by number.
class QL_LIB_EXPORT TBegriff : public TRBTreeData
{
public:
    TBegriff(int32_t id = 0, const QString &text = {}, int32_t laufweite = 0)
        : ID(id), Text(text), Laufweite(laufweite) {}
    int32_t Compare(const TRBTreeData *other) const override;

    int32_t ID;
    QString Text;
    int32_t Laufweite;
};

class QL_LIB_EXPORT TLangCache
{
public:
    // No text is loaded until SetLanguage.
    TLangCache(int32_t moduleId, const QString &databaseName);
    ~TLangCache();
    TLangCache(const TLangCache &) = delete;
    TLangCache &operator=(const TLangCache &) = delete;

    // Replaces the texts by those of this module in language lang. A database
    // failure is thrown (QlDatabaseError); the cache then holds the texts
    // read before the failure. Of two rows with the same number the first
    // (in number order) is kept.
    void SetLanguage(int32_t lang);
    // Languages are chosen by number; a name selects nothing.
    void SetLanguage(const QString &lang);

    // The text of that number, or "## <id> ##" when there is none.
    QString GetText(int32_t id);
    int32_t GetLaufweite(int32_t id);

    // Take effect at the next SetLanguage; nothing is reloaded.
    void SetDatabase(const QString &name) { m_databaseName = name; }
    void SetModuleID(int32_t id) { m_moduleId = id; }

    int32_t ModuleID() const { return m_moduleId; }
    QString DatabaseName() const { return m_databaseName; }
    int32_t Language() const { return m_language; }
    int Count() const { return m_tree.Count(); }

    // See the rules at the top of this file.
    void TranslateControls(QWidget *root);
    // A QMenuBar, a QMenu or any widget whose actions() are menu items: each
    // item, through all sub-menus, whose number is not 0 takes its text.
    void TranslateMenu(QWidget *menu);

private:
    TBegriff *lookup(int32_t id);

    int32_t m_moduleId;
    TBegriff m_probe;
    QString m_databaseName;
    TRBTree m_tree{false};
    int32_t m_language = 0;
};

// What both language caches (the modules' TLangCache and the host's own)
// share: the decoding of stored texts, the marker of a missing text and the
// walk over a window.
namespace QlLangText {

// The text shown for a number that has no text: "## <id> ##".
QL_LIB_EXPORT QString missingText(int32_t id);

// Decodes the escapes of a stored text. Texts of older databases write
// characters outside their code page as a backslash and two hexadecimal
// digits (upper or lower case) giving the character's code: "Gr\FC\DFe" is
// "Grüße", "A\41B" is "AAB".
//  - A backslash with fewer than two characters after it is dropped and the
//    rest is copied: "x\4" gives "x4", "abc\" gives "abc".
//  - A backslash whose next two characters are not both hexadecimal digits
//    is not an escape: it is kept and copying goes on with the character
//    after it, so "\ZZ" stays "\ZZ". (Reading such digits as numbers anyway
//    would turn ordinary text into unrelated or invalid characters.)
QL_LIB_EXPORT QString unescape(const QString &text);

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

#endif
