// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_LANGCACHEWIDGETS_H
#define QL_LANGCACHEWIDGETS_H

class QAction;
class QMenuBar;
class QWidget;

// The host's texts (langcache.h) on its windows: every widget, action and
// menu that shows a host text carries its text number in the dynamic
// property "tag".
void TranslateMenuItem(QAction *item);
void TranslateMenu(QMenuBar *menu);
void TranslateControl(QWidget *control);
void TranslateForm(QWidget *form);

#endif
