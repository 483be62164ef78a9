// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_VKMAINFORMPARTS_H
#define QL_VKMAINFORMPARTS_H

// What the main window's files share: the levels' names and menus, the
// texts' helpers and the guard of its handlers. Only the window's own files
// include it.

#include "qlexception.h"
#include "qlmodulemainform.h"
#include "qlmoduleprocs.h"
#include "varmeltglobals.h"
#include "vkeditdialogs.h"
#include "vkmodule.h"
#include "vknav.h"

#include <QApplication>
#include <QList>
#include <QString>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>
#include <exception>

namespace Varm {

namespace VKFormParts {


inline const char *const LevelPrefix[5] = {"Grp", "Mammo", "Nom", "Daily", "Weekly"};
inline const char *const ListName[5] = {"GroupList", "MammoList", "NomList", "DailyList", "WeeklyList"};
inline const char *const LabelText[5] = {"Gruppe", "Mammoanlage", "Bezugswerte", "Tägliche Prüfungen",
                                  "Wöchentliche Prüfungen"};

// One entry of a level menu: its text, what it does, and the level whose
// current record must be valid for it (-1: always). A null text is a
// separator.
enum TMenuCommand { mcNew, mcDelete, mcEdit, mcNote, mcArtefakt, mcSeparator };
struct TMenuItem
{
    TMenuCommand command;
    int tag;
    const char *german;
    int needs;
};
inline const QList<TMenuItem> MenuItems[5] = {
    {{mcNew, 299, "Neue Gruppe", -1},
     {mcDelete, 300, "Gruppen löschen", dlGroup},
     {mcSeparator, 0, nullptr, -1},
     {mcEdit, 301, "Gruppe umbenennen", dlGroup},
     {mcSeparator, 0, nullptr, -1},
     {mcNote, 302, "Notiz bearbeiten", dlGroup}},
    {{mcNew, 303, "Neue Mammoanlage", dlGroup},
     {mcDelete, 304, "Mammoanlagen löschen", dlMammo},
     {mcSeparator, 0, nullptr, -1},
     {mcSeparator, 0, nullptr, -1},
     {mcEdit, 305, "Mammoanlage umbenennen", dlMammo},
     {mcSeparator, 0, nullptr, -1},
     {mcNote, 306, "Notiz bearbeiten", dlMammo}},
    {{mcNew, 307, "Neue Bezugswerte", dlMammo},
     {mcDelete, 308, "Bezugswerte löschen", dlNom},
     {mcSeparator, 0, nullptr, -1},
     {mcEdit, 309, "Datum ändern", dlNom},
     {mcSeparator, 0, nullptr, -1},
     {mcNote, 310, "Notiz bearbeiten", dlNom}},
    {{mcNew, 311, "Neue tägliche Prüfung", dlNom},
     {mcDelete, 312, "Tägliche Prüfungen löschen", dlDaily},
     {mcSeparator, 0, nullptr, -1},
     {mcEdit, 313, "Datum ändern", dlDaily},
     {mcSeparator, 0, nullptr, -1},
     {mcArtefakt, 429, "Artefakte beschreiben", dlDaily},
     {mcNote, 314, "Notiz bearbeiten", dlDaily}},
    {{mcNew, 315, "Neue wöchentliche Prüfung", dlNom},
     {mcDelete, 316, "Wöchentliche Prüfungen löschen", dlWeekly},
     {mcSeparator, 0, nullptr, -1},
     {mcEdit, 317, "Datum ändern", dlWeekly},
     {mcSeparator, 0, nullptr, -1},
     {mcNote, 318, "Notiz bearbeiten", dlWeekly}},
};
inline const int DeleteTitle[5] = {324, 325, 326, 327, 328};
inline const char *const DeleteGerman[5] = {"Gruppen löschen", "Mammoanlagen löschen", "Bezugswerte löschen",
                                     "Tägliche Prüfungen löschen", "Wöchentliche Prüfungen löschen"};
inline const int NoteTitle[5] = {319, 320, 321, 322, 323};
inline const char *const NoteGerman[5] = {"Notiz zur Gruppe {1}", "Notiz zur Mammoanlage {1}",
                                   "Notiz zu den Bezugswerten vom {1}", "Notiz zur täglichen Prüfung vom {1}",
                                   "Notiz zur wöchentlichen Prüfung vom {1}"};

inline QString de(const char *text)
{
    return QString::fromUtf8(text);
}

inline QString subText(int id, const char *german, const QString &s1)
{
    const QString text = VKLText(id, de(german));
    const int at = text.indexOf(QStringLiteral("{1}"));
    return at < 0 ? text : QString(text).replace(at, 3, s1);
}

// Stored notes end every line with CR LF; the editor shows the lines
// without a trailing empty one, so that editing does not grow the note.
inline QString editorText(QString stored)
{
    stored.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (stored.endsWith(QLatin1Char('\n')))
        stored.chop(1);
    return stored;
}

inline double dayOf(double dateTime)
{
    return std::floor(dateTime);
}

inline void showError(int textId, const char *german)
{
    MdMessageDlg(VKLText(textId, de(german)), mtError, QlMbSet(mbOK), 0);
}

// A failed handler: no wait cursor stays behind its message.
inline void reportFailure(const QString &where, const QString &message)
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    VKReportFailure(where, message, true);
}

// Handlers run from the event loop: a failure reaches the user as a message
// and ends the command; it never leaves through Qt.
template <typename F>
inline void guarded(const char *what, F &&f)
{
    QlGuarded(QString::fromLatin1(what), f, reportFailure);
}

inline QWidget *page(QTabWidget *tabs, const char *name, int tag, const char *german)
{
    auto *w = new QWidget(tabs);
    w->setObjectName(QString::fromLatin1(name));
    w->setProperty("tag", tag);
    auto *layout = new QVBoxLayout(w);
    layout->setContentsMargins(2, 2, 2, 2);
    tabs->addTab(w, de(german));
    return w;
}

inline QTabWidget *pageControl(QWidget *parent, const char *name)
{
    auto *tabs = new QTabWidget(parent);
    tabs->setObjectName(QString::fromLatin1(name));
    return tabs;
}

} // namespace VKFormParts

} // namespace Varm

#endif
