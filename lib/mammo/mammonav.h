// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_MAMMONAV_H
#define QL_MAMMONAV_H

#include "qlnavigator.h"

#include <cstdint>

// The navigator of a mammography module: the processors of the current unit
// (the records of level UnitLevel, of class Unit) are part of what is
// pending. They count as a change, are saved or undone before the levels,
// and a processor's id comes from the counter column "nteid".
template <class Unit, int UnitLevel>
class QlMammoNavigator : public TQlNavigator
{
public:
    using TQlNavigator::TQlNavigator;

    // True when a current record (with a row) or a processor of the current
    // unit holds an unsaved change.
    bool HasChanged() const override { return TQlNavigator::HasChanged() || unit().EntwHasChanged(); }

protected:
    int32_t NewEntwID() { return NewIDOfColumn(QStringLiteral("nteid")); }
    void SaveExtra() override { unit().SaveEntw(); }
    void UndoExtra() override { unit().UndoEntw(); }

private:
    Unit &unit() const { return *static_cast<Unit *>(Record(UnitLevel)); }
};

#endif
