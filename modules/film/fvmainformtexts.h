// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FVMAINFORMTEXTS_H
#define QL_FVMAINFORMTEXTS_H

#include "fveditdialogs.h"
#include "fvprocs.h"
#include "fvrecords.h"
#include "qlexception.h"
#include "qlmodulemainform.h"
#include "qltdatetime.h"

#include <QApplication>
#include <QDate>
#include <QString>

#include <exception>

namespace Korv {

// What the main window's frame and its commands share: the navigator rows'
// and record menus' texts and small helpers.
namespace FVMainFormTexts {


inline const char *const LevelPrefix[5] = {"Grp", "Comb", "Nom", "Act", "Single"};
inline const char *const ListName[5] = {"GroupList", "CombList", "NomList", "ActList", "SingleList"};
inline const char *const LabelName[5] = {"Label1", "Label2", "Label3", "Label4", "Label5"};
inline const int LabelTag[5] = {3, 4, 5, 6, 7};
inline const char *const LabelText[5] = {"Gruppe", "Konfiguration", "Bezugswert", "Meßwert", "Einzelmessung"};

// Record-menu texts per level: new, delete, rename, note; and the level
// whose current record each of them needs (-1: always available).
struct TMenuRow
{
    int tags[4];
    const char *german[4];
    int needs[4];
};
inline const TMenuRow MenuRows[5] = {
    {{313, 314, 315, 316}, {"Neue Gruppe", "Gruppen löschen", "Gruppe umbenennen", "Notiz bearbeiten"},
     {-1, dlGroup, dlGroup, dlGroup}},
    {{317, 318, 320, 321},
     {"Neue Konfiguration", "Konfigurationen löschen", "Konfiguration umbenennen", "Notiz bearbeiten"},
     {dlGroup, dlComb, dlComb, dlComb}},
    {{322, 323, 324, 325}, {"Neue Bezugswerte", "Bezugswerte löschen", "Datum ändern", "Notiz bearbeiten"},
     {dlComb, dlNom, dlNom, dlNom}},
    {{326, 327, 328, 329}, {"Neuer Meßwert", "Meßwerte löschen", "Datum ändern", "Notiz bearbeiten"},
     {dlNom, dlAct, dlAct, dlAct}},
    {{330, 331, 332, 333},
     {"Neue Einzelmessung", "Einzelmessungen löschen", "Einzelmessung umbenennen", "Notiz bearbeiten"},
     {-1, dlSingle, dlSingle, dlSingle}},
};
inline const int DeleteTitle[5] = {340, 341, 342, 343, 344};
inline const char *const DeleteGerman[5] = {"Gruppen löschen", "Konfigurationen löschen", "Bezugswerte löschen",
                                     "Meßwerte löschen", "Einzelmessungen löschen"};
inline const int NoteTitle[5] = {334, 335, 336, 337, 338};
inline const char *const NoteGerman[5] = {"Notiz zur Gruppe {1}", "Notiz zur Konfiguration {1}",
                                   "Notiz zu den Bezugswerten {1}", "Notiz zum Meßwert {1}",
                                   "Notiz zur Einzelmessung {1}"};

inline QString de(const char *text)
{
    return QString::fromUtf8(text);
}

inline double today()
{
    return QlTDateTime::fromDate(QDate::currentDate());
}

// A failed handler: the wait cursor it set goes before its message.
inline void reportFailure(const QString &where, const QString &message)
{
    QApplication::restoreOverrideCursor();
    FVReportFailure(where, message, true);
}

// Handlers run from the event loop: a failure reaches the user as a message
// and stops the command, it never leaves through Qt.
template <typename F>
void guarded(const char *what, F &&f)
{
    QlGuarded(QString::fromLatin1(what), f, reportFailure);
}


} // namespace FVMainFormTexts

} // namespace Korv

#endif
