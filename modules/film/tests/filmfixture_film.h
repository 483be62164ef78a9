// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FILMFIXTURE_FILM_H
#define QL_FILMFIXTURE_FILM_H

// What the fixtures of the film tests share, defined once: statements on the
// database "Quil3", day numbers, reference strip A, fixed steps, the captured
// message boxes of the module and the film rows written with new keys. Every
// fixture header of the folder includes this one and works in its namespace;
// the rows one fixture alone stores stay with that fixture's class.
//
// One definition of each helper also lets the unity build put the test
// sources of the folder together: two sources share a batch only when the
// names their headers define differ or come from the same header.

#include "fvfeatures.h"
#include "fvnewid.h"
#include "fvprocs.h"
#include "fvrecords.h"
#include "korveltglobals.h"
#include "qldatabase.h"
#include "qldataset.h"
#include "qlhostapi.h"
#include "qlmodulemsg.h"
#include "qltdatetime.h"
#include "testutil_film.h"

#include <QDateTime>
#include <QMetaType>
#include <QStringList>
#include <QVector>

namespace filmfixture {

using namespace Korv;

using Values = QVector<int>;

// The database of the module's tables (QlDatabase::AliasName).
inline const QString Db = QStringLiteral("Quil3");

inline void exec(const QString &sql) { FilmExec(sql); }
inline QVariant scalar(const QString &sql) { return FilmScalar(sql); }
inline double day(int y, int m, int d, int h = 0, int min = 0) { return FilmDay(y, m, d, h, min); }

// Reference strip A, base plus fog 0.20. With key points 2.00/0.25 and
// 0.40/0.10 and fixed steps 5 (speed) and 9 (contrast) its features are
//   20, 363, 235, 239, 80, 239, 133, 110, 135.
inline const Values StripA = {20,  22,  25,  35,  60,  110, 140, 175, 210, 245, 275,
                              300, 320, 335, 345, 350, 355, 358, 360, 361, 362, 363};

// values (strip A unless given) with every step shifted by `by`.
inline Values shifted(int by, Values values = StripA)
{
    for (int &v : values)
        v += by;
    return values;
}

// The SQL literal of a strip's steps.
inline QString stepsHex(const Values &values)
{
    TFVSteps steps;
    for (int i = 0; i < values.size(); ++i)
        steps.SetSteps(i, values.at(i));
    return hexOf(steps.ToBytes());
}

// Fixed steps with the speed step (and its copy) and the contrast step set,
// none else.
inline TFVFixedSteps fixedSteps(int speed, int contrast)
{
    TFVFixedSteps f;
    FVClearFixedSteps(f);
    f[FVSpeedStepIndex] = int16_t(speed);
    f[FVContrastStepIndex] = int16_t(contrast);
    f[FVSpeedStepCopyIndex] = int16_t(speed);
    return f;
}

// The SQL literal of fixed steps.
inline QString fixedStepsHex(const TFVFixedSteps &steps)
{
    return hexOf(FVValuesToBytes(steps.data(), 24));
}

// The configuration of the chart and value page tests: group 1 "Gruppe" with
// configuration 11 "A-Maschine" (film kind 1), the given tables emptied first.
inline void StoreMachineConfig(std::initializer_list<const char *> emptied)
{
    for (const char *table : emptied)
        exec(QStringLiteral("delete from %1").arg(QLatin1String(table)));
    exec(QStringLiteral("insert into fvgroup (GrpID, GrpName, GrpDeleted) values (1, 'Gruppe', 0)"));
    exec(QStringLiteral("insert into fvcomb (CID, CFkGroup, CName, CFilmkind, CDeleted) "
                        "values (11, 1, 'A-Maschine', 1, 0)"));
}

// A configuration as the printouts show it: the reference strip's steps,
// 34.5 °C, film kind 2, "HD-Film" by "Nordfilm", developer "Dev 2", fixer
// "Fix 1", machine "Maschine 7", set on comb; the caller adds the rest.
inline void SetPrintoutComb(TFVComb &comb, int id, int group, const QString &name)
{
    comb.SetID(id);
    comb.SetParentID(group);
    comb.SetName(name);
    for (int i = 0; i < 22; ++i)
        comb.Compar().SetSteps(i, ReferenceSteps[i]);
    comb.SetTemp(34.5);
    comb.SetFilmKind(2);
    comb.SetFilmType(QStringLiteral("HD-Film"));
    comb.SetManufacturer(QStringLiteral("Nordfilm"));
    comb.SetDeveloper(QStringLiteral("Dev 2"));
    comb.SetFixer(QStringLiteral("Fix 1"));
    comb.SetMachine(QStringLiteral("Maschine 7"));
}

// ---- What the module shows.

// The texts of the message boxes the module showed.
inline QStringList g_messages;

inline int32_t CaptureMessageDlg(const char *msg, uint8_t, uint16_t, int32_t)
{
    g_messages.append(QString::fromUtf8(msg));
    return mrOk;
}

// ---- Rows of the film tables with new keys, as the exchange tests write
// them (and find them again by name, date and number).

template <typename Record> int32_t insert(const QString &table, Record &record)
{
    QlTable t(Db, table);
    t.open();
    t.insert();
    record.WriteFields(t);
    t.post();
    return record.ID();
}

inline int32_t addGroup(const QString &name)
{
    TFVGroup g;
    g.SetID(FVNewID(dlGroup, Db));
    g.SetName(name);
    return insert(QStringLiteral("fvgroup"), g);
}

inline int32_t addComb(int32_t group, const QString &name, const QString &note = {})
{
    TFVComb c;
    c.SetID(FVNewID(dlComb, Db));
    c.SetParentID(group);
    c.SetName(name);
    c.SetFilmType(QStringLiteral("Grün-Film"));
    c.SetManufacturer(QStringLiteral("Müller & Söhne"));
    c.SetDeveloper(QStringLiteral("Entwickler Ä"));
    c.SetTemp(34.5);
    c.SetFilmKind(2);
    c.SetDate(QlTDateTime::fromDate(QDate(2023, 5, 1)));
    for (int i = 0; i < TFVSteps::Count; ++i)
        c.Compar().SetSteps(i, 20 + 13 * i + name.size());
    if (!note.isEmpty())
        c.SetNoteText(note);
    return insert(QStringLiteral("fvcomb"), c);
}

inline int32_t addNom(int32_t comb, const QDateTime &date, const QString &note = {}, bool deleted = false)
{
    TFVNom n;
    n.SetID(FVNewID(dlNom, Db));
    n.SetParentID(comb);
    n.SetDate(QlTDateTime::fromDateTime(date));
    n.SetConfID(1);
    n.SetEmulsion(QStringLiteral("E-%1").arg(date.date().day()));
    n.SetTemp(35.0);
    n.SetHasExpire(true);
    n.SetExpire(QlTDateTime::fromDate(QDate(2025, 12, 31)));
    TFVFixedSteps fixed;
    for (int i = 0; i < 24; ++i)
        fixed[size_t(i)] = int16_t(i == 16 || i == 19 ? 9 : -1);
    n.SetFixedSteps(fixed);
    for (int i = 0; i < 9; ++i) {
        n.Target().SetFeatures(i, 100 + i + date.date().day());
        n.Plus().SetFeatures(i, 10);
        n.Minus().SetFeatures(i, 12);
    }
    if (!note.isEmpty())
        n.SetNoteText(note);
    const int32_t id = insert(QStringLiteral("fvnom"), n);
    if (deleted)
        QlDatabase::execSql(Db, QStringLiteral("update fvnom set NDeleted=1 where NID=%1").arg(id));
    return id;
}

inline int32_t addAct(int32_t nom, int32_t comb, const QDateTime &date, int number, bool deleted = false)
{
    TFVAct a;
    a.SetID(FVNewID(dlAct, Db));
    a.SetParentID(nom);
    a.SetParentCombID(comb);
    a.SetDate(QlTDateTime::fromDateTime(date));
    a.SetNumber(number);
    a.SetTemp(33.0 + number);
    a.SetMarks(number);
    for (int i = 0; i < TFVSteps::Count; ++i)
        a.Steps().SetSteps(i, 18 + 11 * i + number);
    a.SetNoteText(QStringLiteral("Messung %1: Überprüfung läuft\nzweite Zeile").arg(number));
    const int32_t id = insert(QStringLiteral("fvact"), a);
    if (deleted)
        QlDatabase::execSql(Db, QStringLiteral("update fvact set ADeleted=1 where AID=%1").arg(id));
    return id;
}

// A documentation row: measurement act counted for reference value nom,
// taken under reference value parent.
inline void addDoc(int32_t nom, int32_t act, int32_t parent, double nomDate, double actDate, int overlap = 1)
{
    QlTable t(Db, QStringLiteral("fvnomdoc"));
    t.open();
    t.insert();
    t.fieldByName(QStringLiteral("NdFkNID")).setAsInteger(nom);
    t.fieldByName(QStringLiteral("NdOverlap")).setAsInteger(overlap);
    t.fieldByName(QStringLiteral("NdFkAID")).setAsInteger(act);
    t.fieldByName(QStringLiteral("NdParentNID")).setAsInteger(parent);
    t.fieldByName(QStringLiteral("NdNomDate")).setAsTDateTime(nomDate);
    t.fieldByName(QStringLiteral("NdActDate")).setAsTDateTime(actDate);
    t.post();
}

// A moment of March 2024, with milliseconds that a store must keep.
inline QDateTime at(int day, int hour = 9, int minute = 30)
{
    return QDateTime(QDate(2024, 3, day), QTime(hour, minute, 15, 250));
}

} // namespace filmfixture

Q_DECLARE_METATYPE(Korv::TFVFixedSteps)

#endif
