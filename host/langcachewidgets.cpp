// SPDX-License-Identifier: LicenseRef-Proprietary
// The host's texts on its windows: widgets, actions and menus carry their
// text numbers (see langcache.h); the texts come from GetText.
#include "langcachewidgets.h"

#include "langcache.h"

#include "qllangwidgets.h"

#include <QAction>
#include <QMenuBar>
#include <QWidget>

namespace {

const QlLangText::TextLookup &hostTextLookup()
{
    static const QlLangText::TextLookup fn = [](int32_t id) { return GetText(id); };
    return fn;
}

} // namespace

void TranslateMenuItem(QAction *item)
{
    QlLangText::translateMenuItem(item, hostTextLookup());
}

void TranslateMenu(QMenuBar *menu)
{
    QlLangText::translateMenu(menu, hostTextLookup());
}

void TranslateControl(QWidget *control)
{
    QlLangText::translateControls(control, hostTextLookup(), QlLangText::ControlSet::Host);
}

void TranslateForm(QWidget *form)
{
    TranslateControl(form);
}
