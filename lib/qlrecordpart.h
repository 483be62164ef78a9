// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLRECORDPART_H
#define QL_QLRECORDPART_H

#include "qldatarecord.h"
#include "qllib_export.h"

// A set of fields that several modules' records share, taken by a record
// class as a second base beside its record base. The record passes itself as
// the owner: a field stored through StorePart tells the owner
// (InvalidateRecord), so that the owner's update lock and change handler
// decide as for its own fields. Not copyable: the owner is fixed.
class QL_LIB_EXPORT TQlRecordPart
{
public:
    explicit TQlRecordPart(TQlDataRecord *owner) : m_owner(owner) {}
    virtual ~TQlRecordPart() = default;
    TQlRecordPart(const TQlRecordPart &) = delete;
    TQlRecordPart &operator=(const TQlRecordPart &) = delete;

protected:
    // Tells the owner of a change.
    void Changed()
    {
        if (m_owner)
            m_owner->InvalidateRecord();
    }
    template <class T>
    void StorePart(T &field, const T &value)
    {
        field = value;
        Changed();
    }

private:
    TQlDataRecord *m_owner;
};

#endif
