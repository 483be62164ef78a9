// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FVFILMTYPES_H
#define QL_FVFILMTYPES_H

#include "fvvalues.h"

#include <QString>
#include <QVector>

#include <cstdint>
#include <optional>

namespace Korv {

// ---- Film types. Database failures are thrown (QlDatabaseError).

struct TFVFilmType
{
    int32_t id = -1;
    QString name;   // in the language asked for
};

// The film types that have a name in language languageId, by id.
QVector<TFVFilmType> FVFilmTypeList(const QString &dbName, int languageId);
// The 24 key points of film type id; nothing when the type does not exist.
std::optional<TFVFixedSteps> FVReadFilmKeyPoints(const QString &dbName, int32_t id);
// Key points 6, 7, 12 and 13 of film type id (the others stay); false when
// the type does not exist. The key-point cache of GetKPoints is dropped, so
// the next calculation reads the new points.
bool FVWriteFilmKeyPoints(const QString &dbName, int32_t id, int kp6, int kp7, int kp12, int kp13);
// The name of film type id in language languageId; false when that name row
// does not exist (the other languages keep theirs).
bool FVRenameFilmType(const QString &dbName, int32_t id, int languageId, const QString &name);
// A new film type: id = highest id + 1 (1 in an empty table), all 24 key
// points 0, and one name row per language of table ldef. Answers the id.
int32_t FVCreateFilmType(const QString &dbName, const QString &name);

// ---- Default tolerances (config keys, plain integers in hundredths).

// "p" + stem (plus) or "m" + stem (minus) of feature featId (1..9).
QString FVToleranceKey(bool plus, int featId);

} // namespace Korv

#endif
