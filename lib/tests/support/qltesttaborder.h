// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLTESTTABORDER_H
#define QL_QLTESTTABORDER_H

#include <QList>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

// The object names of `among` in the order Tab reaches them, starting at
// the first of them and following the focus chain once round.
inline QStringList TabOrderAmong(const QList<QWidget *> &among)
{
    QStringList names;
    if (among.isEmpty() || !among.first())
        return names;
    QWidget *start = among.first();
    QWidget *w = start;
    do {
        if (among.contains(w))
            names << w->objectName();
        w = w->nextInFocusChain();
    } while (w && w != start);
    return names;
}

// The object names of the controls Tab stops at in window, in the order it
// reaches them: every enabled control shown with the window that takes
// focus by Tab, without the inner parts Qt names itself ("qt_...").
inline QStringList TabOrderOf(QWidget *window)
{
    QStringList names;
    for (QWidget *w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(window) && w->isEnabled()
            && !w->objectName().startsWith(QLatin1String("qt_")))
            names << w->objectName();
    return names;
}

// The object names of window's default buttons (a form has one).
inline QStringList DefaultButtonsOf(QWidget *window)
{
    QStringList names;
    for (QPushButton *button : window->findChildren<QPushButton *>())
        if (button->isDefault())
            names << button->objectName();
    return names;
}

#endif
