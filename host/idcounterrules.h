// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_IDCOUNTERRULES_H
#define QL_IDCOUNTERRULES_H

// The id counter tables of the modules: one row, one column per data level
// holding the next id of that level, which must lie above every id in use.
// The database check checks them; the take-over of an older installation
// sets them so.
struct TIdCounterRule
{
    const char *counterTable;
    const char *column;
    const char *table;
    const char *idColumn;
};

inline constexpr TIdCounterRule IdCounterRules[] = {
    {"fvnum", "ntgid", "fvgroup", "GrpID"},
    {"fvnum", "ntcid", "fvcomb", "CID"},
    {"fvnum", "ntnid", "fvnom", "NID"},
    {"fvnum", "ntaid", "fvact", "AID"},
    {"fvnum", "nteid", "fvezm", "EmID"},
    {"manum", "ntgid", "mag", "MgID"},
    {"manum", "ntmid", "maanl", "MaID"},
    {"manum", "ntnid", "man", "MnID"},
    {"manum", "ntdid", "mad", "MdID"},
    {"manum", "ntwid", "maw", "MwID"},
    {"manum", "nteid", "maem", "MeID"},
    {"dinum", "ntgid", "dig", "DgID"},
    {"dinum", "ntmid", "dianl", "DaID"},
    {"dinum", "ntnid", "din", "DnID"},
    {"dinum", "ntdid", "did", "DdID"},
    {"dinum", "ntwid", "diw", "DwID"},
    {"dinum", "ntmoid", "dimo", "DmoID"},
    {"dinum", "nteid", "diem", "DeID"},
};

#endif
