// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvfilmtypes.h"

#include "fvfeatures.h"
#include "fvprocs.h"
#include "korveltglobals.h"
#include "qldatabase.h"
#include "qldataset.h"

namespace Korv {

namespace {

// Lists, reads, changes and creates film types, which are spread over two tables: fvfilm holds a
// type and its key points, fvfilmd one name row per type and language. The database functions open
// their tables or queries themselves and hold nothing open for the next call; the one state they
// touch outside the database is LastKPointID. Key points are stored as a single byte field,
// FFSteps, and pass through a TFVFixedSteps array on the way in and out.
const QString FilmTableName = QStringLiteral("fvfilm.db");
const QString FilmDTableName = QStringLiteral("fvfilmd.db");

// The table must already stand on the wanted row. A null field is decoded as an empty byte array,
// so both cases take the same path.
TFVFixedSteps keyPointsOf(QlTable &table)
{
    TFVFixedSteps points;
    const QlField field = table.fieldByName(QStringLiteral("FFSteps"));
    FVValuesFromBytes(field.isNull() ? QByteArray() : field.asBytes(), points.data(), int(points.size()));
    return points;
}

} // namespace

// ---------------------------------------------------------------------------
// Film types

QVector<TFVFilmType> FVFilmTypeList(const QString &dbName, int languageId)
{
    QlQuery query(dbName);
    query.setSql(QStringLiteral("select * from fvfilm, fvfilmd where fdFkfid=fid and fdfklangid=:lid: "
                                "order by fid"));
    query.setParam(0, languageId);
    query.open();
    QVector<TFVFilmType> types;
    for (query.first(); !query.eof(); query.next())
        types.append({query.fieldByName(QStringLiteral("FID")).asInteger(),
                      query.fieldByName(QStringLiteral("FdFilmname")).asString()});
    query.close();
    return types;
}

std::optional<TFVFixedSteps> FVReadFilmKeyPoints(const QString &dbName, int32_t id)
{
    QlTable table(dbName, FilmTableName);
    table.open();
    if (!table.findKey({id}))
        return std::nullopt;
    return keyPointsOf(table);
}

bool FVWriteFilmKeyPoints(const QString &dbName, int32_t id, int kp6, int kp7, int kp12, int kp13)
{
    QlTable table(dbName, FilmTableName);
    table.open();
    if (!table.findKey({id}))
        return false;
    // FFSteps can only be written as a whole, so the stored points are read first and four of them
    // replaced; starting from a blank array would wipe the other twenty.
    TFVFixedSteps points = keyPointsOf(table);
    points[FVKPointLKUpper] = FVCheckedInt16(kp6);
    points[FVKPointLKLower] = FVCheckedInt16(kp7);
    points[FVKPointToeUpper] = FVCheckedInt16(kp12);
    points[FVKPointToeLower] = FVCheckedInt16(kp13);
    table.edit();
    table.fieldByName(QStringLiteral("FFSteps")).setAsBytes(FVValuesToBytes(points.data(), int(points.size())));
    table.post();
    // The calculation must not go on with the points it read before.
    LastKPointID = -1;
    return true;
}

bool FVRenameFilmType(const QString &dbName, int32_t id, int languageId, const QString &name)
{
    QlTable table(dbName, FilmDTableName);
    table.open();
    // Name rows are keyed by film type and then language, so both ids are needed, in this order.
    if (!table.findKey({id, languageId}))
        return false;
    table.edit();
    table.fieldByName(QStringLiteral("FdFilmname")).setAsString(name);
    table.post();
    return true;
}

int32_t FVCreateFilmType(const QString &dbName, const QString &name)
{
    int32_t id = 1;
    // One transaction: the highest id and the new rows belong together, and
    // a type never exists without its names.
    QlDatabase::runExclusive(dbName, [&] {
        QlQuery query(dbName);
        query.setSql(QStringLiteral("select max(FID) as maxid from fvfilm.db"));
        query.open();
        // Gaps are not filled: with the ids 1, 2 and 7 in the table the new type gets 8.
        id = query.isEmpty() ? 1 : query.fieldByName(QStringLiteral("maxid")).asInteger() + 1;
        query.close();

        TFVFixedSteps zeros;
        zeros.fill(0);
        QlTable film(dbName, FilmTableName);
        film.open();
        film.insert();
        film.fieldByName(QStringLiteral("FID")).setAsInteger(id);
        film.fieldByName(QStringLiteral("FFilmname")).setAsString(name);
        film.fieldByName(QStringLiteral("FFSteps")).setAsBytes(FVValuesToBytes(zeros.data(), int(zeros.size())));
        film.post();

        QlQuery languages(dbName);
        languages.setSql(QStringLiteral("select * from ldef order by ldid"));
        languages.open();
        QlTable names(dbName, FilmDTableName);
        names.open();
        // A language left out here would hide the type from FVFilmTypeList in that language, and
        // FVRenameFilmType could not mend it, because it edits existing rows and adds none.
        for (languages.first(); !languages.eof(); languages.next()) {
            names.insert();
            names.fieldByName(QStringLiteral("fdfkfid")).setAsInteger(id);
            names.fieldByName(QStringLiteral("fdfklangid"))
                .setAsInteger(languages.fieldByName(QStringLiteral("ldid")).asInteger());
            names.fieldByName(QStringLiteral("fdfilmname")).setAsString(name);
            names.post();
        }
    });
    return id;
}

// A feature without a stem gives an empty key rather than a bare "p" or "m", which would look like
// a real one.
QString FVToleranceKey(bool plus, int featId)
{
    const QString stem = FVFeatureStem(featId);
    return stem.isEmpty() ? QString() : (plus ? QStringLiteral("p") : QStringLiteral("m")) + stem;
}

} // namespace Korv
