// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_MAMMONAV_H
#define QL_MAMMONAV_H

#include "qldataset.h"
#include "qlnavigator.h"

#include <cstdint>

// The navigator of a mammography module: the processors of the current unit
// (the records of level UnitLevel, of class Unit) are part of what is
// pending. They count as a change, are saved or undone before the levels,
// and a processor's id comes from the counter column "nteid". The unit shows
// the feature set the module's settings table keeps as "actfeat".
template <class Unit, int UnitLevel>
class TQlMammoNavigator : public TQlNavigator
{
public:
    using TQlNavigator::TQlNavigator;

    // True when a current record (with a row) or a processor of the current
    // unit holds an unsaved change.
    bool HasChanged() const override { return TQlNavigator::HasChanged() || unit().EntwHasChanged(); }

protected:
    int32_t NewEntwID() { return NewIDOfColumn(QStringLiteral("nteid")); }
    // The displayed feature set into the current unit: the integer column
    // valueColumn of the row named "actfeat" (column nameColumn) of the
    // settings table; 0 without the row.
    void ReadActFeatFrom(const char *table, const char *nameColumn, const char *valueColumn)
    {
        unit().SetActFeat(0);
        QlQuery query(dbName());
        query.setSql(QStringLiteral("select * from %1 where %2=:name:")
                         .arg(QLatin1String(table), QLatin1String(nameColumn)));
        query.setParam(0, QStringLiteral("actfeat"));
        query.open();
        if (!query.isEmpty())
            unit().SetActFeat(query.fieldByName(QString::fromLatin1(valueColumn)).asInteger());
    }
    // A second navigator's start: the source's current records of the levels
    // 0 to lastLevel, where they are stored and in range. A pending new
    // record (id -1) or one out of range leaves the level on its default.
    void StandOn(const TQlNavigator &source, int lastLevel)
    {
        for (int l = 0; l <= lastLevel; ++l) {
            const int32_t id = source.Record(l)->ID();
            if (id != -1)
                GotoID(l, id);
        }
    }
    void SaveExtra() override { unit().SaveEntw(); }
    void UndoExtra() override { unit().UndoEntw(); }

private:
    Unit &unit() const { return *static_cast<Unit *>(Record(UnitLevel)); }
};

#endif
