// SPDX-License-Identifier: LicenseRef-Proprietary
#include "langcache.h"

#include "qldatabase.h"
#include "qldataset.h"
#include "qlexception.h"
#include "qlmodulelangcache.h"
#include "rbtree.h"

#include <QAction>
#include <QMenuBar>
#include <QWidget>

#include <exception>
#include <memory>

// The host's texts are module 0 of table "lang". How widgets, actions, menus
// and list-view columns carry their numbers, and what each number sets, is
// written down in qlmodulelangcache.h; the host differs only in leaving edits
// and panels alone. The text items are the library's TBegriff: the host needs nothing else of a text, and one class of
// that name in the process keeps its type information unambiguous.

namespace {

constexpr int HostModuleId = 0;

std::unique_ptr<TRBTree> &texts()
{
    static std::unique_ptr<TRBTree> tree;
    return tree;
}

// The search key, reused for every look-up.
TBegriff &probe()
{
    static TBegriff key(0, QString(), 0);
    return key;
}

const QlLangText::TextLookup &lookup()
{
    static const QlLangText::TextLookup fn = [](int32_t id) { return GetText(id); };
    return fn;
}

}

int LoadLanguage(int languageId)
{
    texts() = std::make_unique<TRBTree>(false);
    try {
        QlQuery query(QlDatabase::DatabaseName);
        query.setSql(QStringLiteral("select * from Lang where LLang=%1 and lfkmodid=%2")
                         .arg(languageId)
                         .arg(HostModuleId));
        query.open();
        QlField id = query.fieldByName(QStringLiteral("LID"));
        QlField isLong = query.fieldByName(QStringLiteral("Lislong"));
        QlField longText = query.fieldByName(QStringLiteral("LlongText"));
        QlField shortText = query.fieldByName(QStringLiteral("LText"));
        for (query.first(); !query.eof(); query.next()) {
            const QString stored = isLong.asInteger() == 1 ? longText.asString() : shortText.asString();
            auto *item = new TBegriff(id.asInteger(), UnescapeText(stored), 0);
            // A number that is already loaded keeps its first text.
            if (!texts()->Add(item, true))
                delete item;
        }
        query.close();
    } catch (const QlException &) {
        return 1;
    } catch (const std::exception &) {
        return 1;
    }
    return 0;
}

void FreeLanguage()
{
    texts().reset();
}

QString GetText(int id)
{
    // Before the first load, and between FreeLanguage and the next load,
    // every number counts as missing.
    if (TRBTree *tree = texts().get()) {
        probe().ID = id;
        if (const auto *item = static_cast<const TBegriff *>(tree->Find(&probe())))
            return item->Text;
    }
    return QlLangText::missingText(id);
}

QString UnescapeText(const QString &text)
{
    return QlLangText::unescape(text);
}

void TranslateMenuItem(QAction *item)
{
    QlLangText::translateMenuItem(item, lookup());
}

void TranslateMenu(QMenuBar *menu)
{
    QlLangText::translateMenu(menu, lookup());
}

void TranslateControl(QWidget *control)
{
    QlLangText::translateControls(control, lookup(), QlLangText::ControlSet::Host);
}

void TranslateForm(QWidget *form)
{
    TranslateControl(form);
}
