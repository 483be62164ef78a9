// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvrecords.h"

#include "fvprocs.h"
#include "qldataset.h"
#include "qltdatetime.h"
#include "qldatetext.h"

#include <QLocale>

#include <cmath>
#include <exception>

namespace Korv {

namespace {

QString shortDate(double day)
{
    return QlDayText(day);
}

// A temperature column; null means no temperature was given.
double readTemp(QlDataSet &dataSet, const QString &column)
{
    const QlField field = dataSet.fieldByName(column);
    // A stored -1.0 and a null column read alike. The writers below store -1.0 as a plain number,
    // so a record without a temperature comes back unchanged.
    return field.isNull() ? -1.0 : field.asFloat();
}

// Whole days and time of day the way the single-measurement columns split
// them: the fraction keeps the sign of the day number, so that day + time
// gives the value back for every date.
double wholeDays(double day)
{
    // Truncation goes towards zero, not down: -1.25 gives -1 here and -0.25 in timeOfDay, where
    // rounding down would give -2 and 0.75.
    return std::trunc(day);
}

double timeOfDay(double day)
{
    return day - std::trunc(day);
}

// Columns of the previous generation may hold fewer values than ours: the
// values they have go to the front, the rest stay "no value". Answers the
// bytes of exactly count values.
QByteArray oldValueBytes(QlDataSet &dataSet, const QString &column, int count)
{
    const QlField field = dataSet.fieldByName(column);
    const QByteArray bytes = field.isNull() ? QByteArray() : field.asBytes();
    // Each value takes two bytes, and a pair of 0xFF bytes is the "no value" mark, so the buffer
    // starts out as count empty values.
    QByteArray padded(2 * count, char(0xFF));
    // Whole values only, and at most count of them. With count 3, a column of 5 bytes gives 2
    // values and its odd last byte is dropped; a column of 10 bytes is cut to 3 values.
    const qsizetype have = std::min<qsizetype>(bytes.size() / 2, count);
    // Source and target ranges have the same length, so the buffer keeps its 2 * count bytes. A
    // null column gives have = 0 and leaves every value empty.
    padded.replace(0, 2 * have, bytes.left(2 * have));
    return padded;
}

} // namespace

// ---- TFVDataRecord

void TFVDataRecord::SetOnChange(ChangeHandler handler)
{
    // An empty handler has to reach the base as an empty one. Wrapped in the lambda below it would
    // look set, and calling it would throw std::bad_function_call.
    if (!handler) {
        TQlDataRecord::SetOnChange({});
        return;
    }
    // The base knows only TQlDataRecord senders, so the wrapper casts back to the film type. The
    // handler is moved into the lambda, which owns it from then on.
    TQlDataRecord::SetOnChange(
        [handler = std::move(handler)](TQlDataRecord *sender) { handler(static_cast<TFVDataRecord *>(sender)); });
}

void TFVDataRecord::ReadFields(QlDataSet &dataSet)
{
    // ReadColumns is virtual, so this one entry point serves every record class here. Live tables
    // are read with the repair flag enabled.
    ReadWith(dataSet, true, [&]() { ReadColumns(dataSet); });
}

// The base runs the column reader, AfterRead brings derived state into line, and only then is a
// failure reported through the repair flag.
void TFVDataRecord::ReadWith(QlDataSet &dataSet, bool flagRepair, const std::function<void()> &readColumns)
{
    bool failed = false;
    // The failure is caught here rather than by the base, so that the lock a
    // caller holds survives and the 2.x readers leave the repair flag alone.
    TQlDataRecord::ReadWith(dataSet, [&]() {
        try {
            readColumns();
        } catch (const std::exception &) {
            // An exception can come halfway through the columns. Clearing here keeps a mix of new
            // and old values from staying in the record.
            ReadNoRow();
            failed = true;
        }
    });
    // This also runs after a failed read, so that a feature list built from a mask matches
    // whatever mask the record now holds.
    AfterRead();
    if (failed && flagRepair)
        SetRepairState();
}

// An ID of -1 marks "no row"; the DisplayName methods that show a date test for it and give an
// empty text.
void TFVDataRecord::ReadNoRow()
{
    m_id = -1;
    m_parentId = -1;
    m_note.clear();
    // Virtual: each class resets its own columns. Feature masks are not reset by the ClearFields
    // bodies of TFVNom and TFVSingle, so those selections outlive a failed read.
    ClearFields();
}

// ---- TFVFeatureList

void TFVFeatureList::Calc(int32_t mask)
{
    m_ids.clear();
    // Unsigned, so that testing the top bit does not involve the sign. A negative mask is simply
    // one with bit 31 set.
    const uint32_t bits = uint32_t(mask);
    // Going up from bit 0 gives the ascending order. Mask 5 has bits 0 and 2 set and gives the
    // list 1, 3; mask 511 gives 1 to 9.
    for (int b = 0; b < 32; ++b) {
        if (bits & (uint32_t(1) << b))
            m_ids.append(b + 1);
    }
}

// ---- TFVGroup

void TFVGroup::ReadColumns(QlDataSet &dataSet)
{
    m_id = dataSet.fieldByName(QStringLiteral("GrpID")).asInteger();
    m_name = dataSet.fieldByName(QStringLiteral("GrpName")).asString();
    ReadNote(dataSet, QStringLiteral("GrpNote"));
}

void TFVGroup::WriteFields(QlDataSet &dataSet)
{
    TQlDataRecord::WriteFields(dataSet);
    // Columns are set only while the data set is editing; otherwise the row stays as it is. All
    // writers here follow this pattern, with the base's part first.
    if (!IsEditing(dataSet))
        return;
    // The empty last name stands for "no parent column": a group is the top level.
    WriteKeys(dataSet, QStringLiteral("GrpDeleted"), QStringLiteral("GrpID"), QString());
    dataSet.fieldByName(QStringLiteral("GrpName")).setAsString(m_name);
    WriteNote(dataSet, QStringLiteral("GrpNote"));
}

void TFVGroup::SetName(const QString &name)
{
    m_name = name;
    // Called on every set, even when the name is the same as before.
    InvalidateRecord();
}

// ---- TFVComb

struct TFVComb::Columns
{
    // The names that differ between the two table generations, so that one reader can serve both.
    // The initialisers in ColumnSet go by position and must keep this order.
    QString id, parent, note, compar, temp;
    TQlProcessorSetUp::Columns setUp;
    bool current;   // columns of the live table (else of the 2.x generation)
};

// TFVDataRecord is the first base and therefore already constructed when the set-up part receives
// the pointer to this record.
TFVComb::TFVComb() : TQlProcessorSetUp(this, 0.0) {}

void TFVComb::ReadColumns(QlDataSet &dataSet)
{
    ReadColumnsOf(dataSet, ColumnSet(true));
}

void TFVComb::Read20Fields(QlDataSet &dataSet)
{
    ReadWith(dataSet, false, [&]() { ReadColumnsOf(dataSet, ColumnSet(false)); });
    // Set again after the read because a failed one may have stopped before ReadColumnsOf got to
    // the mask. A 2.x row thus ends with all nine features either way.
    ActFeatField() = FVAllFeatures;
    // AfterRead already ran inside ReadWith, before the mask was set above, so the list has to be
    // built once more.
    CalcActFeatCount();
}

void TFVComb::ReadColumnsOf(QlDataSet &dataSet, const Columns &c)
{
    ReadKeys(dataSet, c.id, c.parent);
    ReadNote(dataSet, c.note);
    ReadProcessor(dataSet, c.setUp);
    if (c.current)
        m_compar.ReadSteps(dataSet.fieldByName(c.compar));
    else
        m_compar.FromBytes(oldValueBytes(dataSet, c.compar, TFVSteps::Count));
    m_temp = readTemp(dataSet, c.temp);
    // The feature selection of the display options. A row without one
    // (older rows, tables without the column, an empty mask) offers all
    // nine features.
    ActFeatField() = FVAllFeatures;
    // The column is looked for first because asking for a missing one would fail the whole read
    // and clear the record.
    if (c.current && dataSet.hasField(QStringLiteral("CActFeat"))) {
        const QlField mask = dataSet.fieldByName(QStringLiteral("CActFeat"));
        // Only the low twelve bits count. A stored 4101 becomes 5, features 1 and 3; a stored 4096
        // becomes 0 and is treated like an empty mask.
        const int32_t stored = mask.isNull() ? 0 : mask.asInteger() & 0xFFF;
        if (stored != 0)
            ActFeatField() = stored;
    }
}

void TFVComb::WriteFields(QlDataSet &dataSet)
{
    TQlDataRecord::WriteFields(dataSet);
    if (!IsEditing(dataSet))
        return;
    const Columns &c = ColumnSet(true);
    WriteKeys(dataSet, QStringLiteral("CDeleted"), c.id, c.parent);
    WriteProcessor(dataSet, c.setUp);
    m_compar.WriteSteps(dataSet.fieldByName(c.compar));
    dataSet.fieldByName(c.temp).setAsFloat(m_temp);
    // A mask of 0 is stored as 0, but the next read turns it into all nine features.
    dataSet.fieldByName(QStringLiteral("CActFeat")).setAsInteger(ActFeat());
    WriteNote(dataSet, c.note);
}

void TFVComb::ClearFields()
{
    ClearProcessor();
    m_compar.Clear();
    m_temp = -1.0;
}

void TFVComb::ClearRecord()
{
    TQlDataRecord::ClearRecord();
    // The mask survives clearing, so the list is rebuilt from it rather than emptied.
    CalcActFeatCount();
}

void TFVComb::Assign(const TFVComb &source)
{
    m_id = source.m_id;
    m_parentId = source.m_parentId;
    AssignProcessor(source);
    m_compar.Assign(source.m_compar);
    m_temp = source.m_temp;
    // The source's list is not copied; it is derived again from the mask that came over with the
    // set-up.
    CalcActFeatCount();
    InvalidateRecord();
}

// Makes a plain setter that passes the member and the new value to the base's Store. Type is the
// parameter type, so strings can be taken by const reference. Setters that must also rebuild a
// feature list are written out by hand.
#define FV_SETTER(Class, Name, Type, member) \
    void Class::Name(Type value)             \
    {                                        \
        Store(member, value);                \
    }

FV_SETTER(TFVComb, SetTemp, double, m_temp)

void TFVComb::SetActFeat(int32_t mask)
{
    // The list follows before anyone hears of the change.
    ActFeatField() = mask;
    CalcActFeatCount();
    InvalidateRecord();
}

// The index is a bit number, not a position in the list as for GetFeatID. With mask 5,
// GetFeatSelected(1) is false, while GetFeatID(1) answers 3, the second selected feature.
bool TFVComb::GetFeatSelected(int index) const
{
    // The range test must come before the shift: shifting a 32-bit value by a negative count or by
    // 32 and more is undefined.
    return index >= 0 && index < 32 && (uint32_t(ActFeat()) & (uint32_t(1) << index));
}

void TFVComb::SetFeatSelected(int index, bool value)
{
    // An index outside the mask changes nothing and reports no change.
    if (index < 0 || index >= 32)
        return;
    const uint32_t bit = uint32_t(1) << index;
    // With mask 5, selecting index 1 gives 7 and deselecting index 0 gives 4. The other bits stay
    // as they are.
    const uint32_t mask = value ? (uint32_t(ActFeat()) | bit) : (uint32_t(ActFeat()) & ~bit);
    // Going through SetActFeat keeps list and mask together and reports the change, even if the
    // bit already had this value.
    SetActFeat(int32_t(mask));
}

// Both sets are built on the first call and live until the program ends, so callers may keep the
// reference.
const TFVComb::Columns &TFVComb::ColumnSet(bool current)
{
    static const Columns live{QStringLiteral("CID"),    QStringLiteral("CFkGroup"), QStringLiteral("CNote"),
                              QStringLiteral("CCompar"), QStringLiteral("CTemp"),
                              TQlProcessorSetUp::Columns::Prefixed(QStringLiteral("C")), true};
    // Built in a lambda so that one name can be replaced before the set becomes const.
    static const Columns old = [] {
        Columns c{QStringLiteral("ID"),     QStringLiteral("Group"), QStringLiteral("Note"),
                  QStringLiteral("Compar"), QStringLiteral("Temp"),  TQlProcessorSetUp::Columns::Prefixed({}),
                  false};
        // The previous generation spelt this one column so.
        c.setUp.manufacturer = QStringLiteral("Manufactor");
        return c;
    }();
    return current ? live : old;
}

// ---- TFVNom

struct TFVNom::Columns
{
    QString id, parent, note, date, confId, fixedSteps, target, plus, minus, emulsion, expire, temp, actFeat;
    bool current;
};

// All thirteen names are strings, so two swapped entries would still compile and would read the
// wrong column. Keep both lists in the order of the struct.
const TFVNom::Columns &TFVNom::ColumnSet(bool current)
{
    static const Columns live{
        QStringLiteral("NID"), QStringLiteral("NFkCID"), QStringLiteral("NNote"), QStringLiteral("NDate"),
        QStringLiteral("NFkConfID"), QStringLiteral("NFSteps"), QStringLiteral("NTarget"), QStringLiteral("NPlus"),
        QStringLiteral("NMinus"), QStringLiteral("NEmulsion"), QStringLiteral("NExpir"), QStringLiteral("NTemp"),
        QStringLiteral("NActfeat"), true};
    static const Columns old{
        QStringLiteral("ID"), QStringLiteral("CombID"), QStringLiteral("Note"), QStringLiteral("Date"),
        QStringLiteral("ConfID"), QStringLiteral("FSteps"), QStringLiteral("Target"), QStringLiteral("Plus"),
        QStringLiteral("Minus"), QStringLiteral("Emulsion"), QStringLiteral("Expir"), QStringLiteral("Temp"),
        QStringLiteral("Actfeat"), false};
    return current ? live : old;
}

TFVNom::TFVNom()
{
    // The member initialisers only zero the fixed steps; clearing puts them into their proper
    // empty state. In a constructor the call resolves to this class's own ClearRecord.
    ClearRecord();
}

void TFVNom::ReadColumns(QlDataSet &dataSet)
{
    ReadColumnsOf(dataSet, ColumnSet(true));
}

void TFVNom::Read20Fields(QlDataSet &dataSet)
{
    // The mask comes from the row here, so the AfterRead inside ReadWith is enough to build the
    // list.
    ReadWith(dataSet, false, [&]() { ReadColumnsOf(dataSet, ColumnSet(false)); });
}

void TFVNom::ReadColumnsOf(QlDataSet &dataSet, const Columns &c)
{
    ReadKeys(dataSet, c.id, c.parent);
    ReadNote(dataSet, c.note);
    m_date = dataSet.fieldByName(c.date).asTDateTime();
    m_confId = dataSet.fieldByName(c.confId).asInteger();
    if (c.current) {
        const QlField fixed = dataSet.fieldByName(c.fixedSteps);
        // A null column is passed on as an empty array, so the steps do not keep the values of the
        // row read before.
        FVValuesFromBytes(fixed.isNull() ? QByteArray() : fixed.asBytes(), m_fixedSteps.data(),
                          int(m_fixedSteps.size()));
        m_target.ReadFeatures(dataSet.fieldByName(c.target));
        m_plus.ReadFeatures(dataSet.fieldByName(c.plus));
        m_minus.ReadFeatures(dataSet.fieldByName(c.minus));
    } else {
        // Shorter old columns are filled up first, so the decoder gets exactly two bytes for each
        // fixed step.
        FVValuesFromBytes(oldValueBytes(dataSet, c.fixedSteps, int(m_fixedSteps.size())), m_fixedSteps.data(),
                          int(m_fixedSteps.size()));
        m_target.FromBytes(oldValueBytes(dataSet, c.target, TFVFeatures::Count));
        m_plus.FromBytes(oldValueBytes(dataSet, c.plus, TFVFeatures::Count));
        m_minus.FromBytes(oldValueBytes(dataSet, c.minus, TFVFeatures::Count));
    }
    m_emulsion = dataSet.fieldByName(c.emulsion).asString();
    const QlField expire = dataSet.fieldByName(c.expire);
    if (!c.current) {
        // The previous generation always had an expiry date.
        m_expire = expire.asTDateTime();
    } else if (expire.isNull()) {
        // Only the flag is reset; m_expire keeps its former value. Ask HasExpire before using the
        // date.
        m_hasExpire = false;
    } else {
        m_hasExpire = true;
        m_expire = expire.asTDateTime();
    }
    m_temp = readTemp(dataSet, c.temp);
    // Taken as stored, without the fallback TFVComb has: a mask of 0 gives an empty feature list.
    m_actFeat = dataSet.fieldByName(c.actFeat).asInteger();
}

void TFVNom::WriteFields(QlDataSet &dataSet)
{
    TQlDataRecord::WriteFields(dataSet);
    if (!IsEditing(dataSet))
        return;
    WriteKeys(dataSet, QStringLiteral("NDeleted"), QStringLiteral("NID"), QStringLiteral("NFkCID"));
    dataSet.fieldByName(QStringLiteral("NDate")).setAsTDateTime(m_date);
    dataSet.fieldByName(QStringLiteral("NFkConfID")).setAsInteger(m_confId);
    dataSet.fieldByName(QStringLiteral("NFSteps"))
        .setAsBytes(FVValuesToBytes(m_fixedSteps.data(), int(m_fixedSteps.size())));
    m_target.WriteFeatures(dataSet.fieldByName(QStringLiteral("NTarget")));
    m_plus.WriteFeatures(dataSet.fieldByName(QStringLiteral("NPlus")));
    m_minus.WriteFeatures(dataSet.fieldByName(QStringLiteral("NMinus")));
    dataSet.fieldByName(QStringLiteral("NEmulsion")).setAsString(m_emulsion);
    // A record without an expiry date is written as null, which is what the reader takes for
    // "none". A date of 0.0 would come back as a real one.
    QlField expire = dataSet.fieldByName(QStringLiteral("NExpir"));
    if (m_hasExpire)
        expire.setAsTDateTime(m_expire);
    else
        expire.clear();
    dataSet.fieldByName(QStringLiteral("NTemp")).setAsFloat(m_temp);
    dataSet.fieldByName(QStringLiteral("NActfeat")).setAsInteger(m_actFeat);
    WriteNote(dataSet, QStringLiteral("NNote"));
}

QString TFVNom::DisplayName() const
{
    return m_id == -1 ? QString() : shortDate(m_date);
}

// The feature mask is left out on purpose of the list's consistency: ClearRecord rebuilds the list
// from the mask that remains.
void TFVNom::ClearFields()
{
    m_date = 0.0;
    m_temp = -1.0;
    m_confId = -1;
    m_emulsion.clear();
    m_expire = 0.0;
    m_hasExpire = false;
    m_minus.Clear();
    m_plus.Clear();
    m_target.Clear();
    FVClearFixedSteps(m_fixedSteps);
}

void TFVNom::ClearRecord()
{
    TQlDataRecord::ClearRecord();
    CalcActFeatCount();
}

// SetExpire and SetHasExpire are independent. Setting a date alone does not raise the flag, and
// without the flag WriteFields stores null.
FV_SETTER(TFVNom, SetDate, double, m_date)
FV_SETTER(TFVNom, SetTemp, double, m_temp)
FV_SETTER(TFVNom, SetConfID, int32_t, m_confId)
FV_SETTER(TFVNom, SetEmulsion, const QString &, m_emulsion)
FV_SETTER(TFVNom, SetExpire, double, m_expire)
FV_SETTER(TFVNom, SetHasExpire, bool, m_hasExpire)
FV_SETTER(TFVNom, SetFixedSteps, const TFVFixedSteps &, m_fixedSteps)

void TFVNom::SetActFeat(int32_t mask)
{
    m_actFeat = mask;
    // The list is rebuilt before the change is reported, so a listener that asks for GetFeatID
    // sees the new selection.
    CalcActFeatCount();
    InvalidateRecord();
}

// ---- TFVAct

struct TFVAct::Columns
{
    // A measurement has two parents: parent is the reference value, parentComb the configuration
    // above it.
    QString id, parent, parentComb, note, date, number, steps, temp, marks;
    bool current;
};

const TFVAct::Columns &TFVAct::ColumnSet(bool current)
{
    static const Columns live{QStringLiteral("AID"),    QStringLiteral("AFkNID"), QStringLiteral("AFkCID"),
                                      QStringLiteral("ANote"),  QStringLiteral("ADate"),  QStringLiteral("ANumber"),
                                      QStringLiteral("ASteps"), QStringLiteral("ATemp"),  QStringLiteral("Amarks"),
                                      true};
    static const Columns old{QStringLiteral("ID"),    QStringLiteral("NomID"), QStringLiteral("CombID"),
                                     QStringLiteral("Note"),  QStringLiteral("Date"),  QStringLiteral("LfdNr"),
                                     QStringLiteral("Steps"), QStringLiteral("Temp"),  QStringLiteral("Marks"),
                                     false};
    return current ? live : old;
}

TFVAct::TFVAct() = default;

void TFVAct::ReadColumns(QlDataSet &dataSet)
{
    ReadColumnsOf(dataSet, ColumnSet(true));
}

void TFVAct::Read20Fields(QlDataSet &dataSet)
{
    ReadWith(dataSet, false, [&]() { ReadColumnsOf(dataSet, ColumnSet(false)); });
}

void TFVAct::Read_expv3_Fields(QlDataSet &dataSet)
{
    ReadFields(dataSet);
    // Cut after the whole read, so it applies to the value in memory only: 45000.75 becomes 45000.
    // After a failed read the date is 0.0 and stays so.
    m_date = wholeDays(m_date);
}

void TFVAct::ReadColumnsOf(QlDataSet &dataSet, const Columns &c)
{
    // With m_noIdRead set, the record keeps its own three keys and takes over only the contents of
    // the row.
    if (!m_noIdRead) {
        m_id = dataSet.fieldByName(c.id).asInteger();
        m_parentId = dataSet.fieldByName(c.parent).asInteger();
        m_parentCombId = dataSet.fieldByName(c.parentComb).asInteger();
    }
    ReadNote(dataSet, c.note);
    m_date = dataSet.fieldByName(c.date).asTDateTime();
    m_number = dataSet.fieldByName(c.number).asInteger();
    if (c.current)
        m_steps.ReadSteps(dataSet.fieldByName(c.steps));
    else
        m_steps.FromBytes(oldValueBytes(dataSet, c.steps, TFVSteps::Count));
    m_temp = readTemp(dataSet, c.temp);
    m_marks = dataSet.fieldByName(c.marks).asInteger();
}

void TFVAct::WriteFields(QlDataSet &dataSet)
{
    TQlDataRecord::WriteFields(dataSet);
    if (!IsEditing(dataSet))
        return;
    WriteKeys(dataSet, QStringLiteral("ADeleted"), QStringLiteral("AID"), QStringLiteral("AFkNID"));
    // WriteKeys handles a single parent, here the reference value, so the configuration's key is
    // written separately.
    dataSet.fieldByName(QStringLiteral("AFkCID")).setAsInteger(m_parentCombId);
    dataSet.fieldByName(QStringLiteral("ADate")).setAsTDateTime(m_date);
    dataSet.fieldByName(QStringLiteral("ANumber")).setAsInteger(m_number);
    m_steps.WriteSteps(dataSet.fieldByName(QStringLiteral("ASteps")));
    dataSet.fieldByName(QStringLiteral("ATemp")).setAsFloat(m_temp);
    dataSet.fieldByName(QStringLiteral("Amarks")).setAsInteger(m_marks);
    WriteNote(dataSet, QStringLiteral("ANote"));
}

QString TFVAct::DisplayName() const
{
    if (m_id == -1)
        return QString();
    // The fraction of the day number is the time of day; .75, for instance, is 18:00.
    const QTime time = QlTDateTime::toDateTime(m_date).time();
    // The time follows the default locale's short format, so the text is for display and not for
    // comparing or parsing.
    return shortDate(m_date) + QStringLiteral(" #") + QString::number(m_number) + QStringLiteral(" (")
           + QLocale().toString(time, QLocale::ShortFormat) + QStringLiteral(")");
}

void TFVAct::ClearFields()
{
    m_parentCombId = -1;
    m_number = 0;
    m_date = 0.0;
    m_steps.Clear();
    m_temp = -1.0;
    m_marks = 0;
    // Expire has no column and ReadColumnsOf does not set it, so this reset and SetExpire are the
    // places that change it.
    m_expire = 0.0;
}

FV_SETTER(TFVAct, SetDate, double, m_date)
FV_SETTER(TFVAct, SetNumber, int32_t, m_number)
FV_SETTER(TFVAct, SetParentCombID, int32_t, m_parentCombId)
FV_SETTER(TFVAct, SetTemp, double, m_temp)
FV_SETTER(TFVAct, SetMarks, int32_t, m_marks)
FV_SETTER(TFVAct, SetExpire, double, m_expire)

// ---- TFVSingle

TFVSingle::TFVSingle()
{
    // The mask starts with all nine features. No reader changes it, so the list built here stays
    // valid without an AfterRead of its own.
    CalcActFeatCount();
}

void TFVSingle::ReadColumns(QlDataSet &dataSet)
{
    m_id = dataSet.fieldByName(QStringLiteral("EmID")).asInteger();
    ReadNote(dataSet, QStringLiteral("EmNote"));
    m_name = dataSet.fieldByName(QStringLiteral("EmName")).asString();
    // Date and time are two columns. Only the whole days of the first and the fraction of the
    // second count: 45000 and 0.75 give 45000.75.
    m_date = wholeDays(dataSet.fieldByName(QStringLiteral("EmDate")).asTDateTime())
             + timeOfDay(dataSet.fieldByName(QStringLiteral("EmTime")).asTDateTime());
    m_steps.ReadSteps(dataSet.fieldByName(QStringLiteral("EmSteps")));
    m_temp = readTemp(dataSet, QStringLiteral("EmTemp"));
    m_marks = dataSet.fieldByName(QStringLiteral("EmMarks")).asInteger();
    m_filmKind = dataSet.fieldByName(QStringLiteral("EmFilmkind")).asInteger();
}

void TFVSingle::WriteFields(QlDataSet &dataSet)
{
    TQlDataRecord::WriteFields(dataSet);
    if (!IsEditing(dataSet))
        return;
    WriteKeys(dataSet, QStringLiteral("EmDeleted"), QStringLiteral("EmID"), QString());
    dataSet.fieldByName(QStringLiteral("EmName")).setAsString(m_name);
    // The counterpart of the split read: 45000.75 goes out as 45000 here and as 0.75 in the time
    // column.
    dataSet.fieldByName(QStringLiteral("EmDate")).setAsTDateTime(wholeDays(m_date));
    dataSet.fieldByName(QStringLiteral("EmTime")).setAsTDateTime(timeOfDay(m_date));
    m_steps.WriteSteps(dataSet.fieldByName(QStringLiteral("EmSteps")));
    dataSet.fieldByName(QStringLiteral("EmTemp")).setAsFloat(m_temp);
    dataSet.fieldByName(QStringLiteral("EmMarks")).setAsInteger(m_marks);
    dataSet.fieldByName(QStringLiteral("EmFilmkind")).setAsInteger(m_filmKind);
    WriteNote(dataSet, QStringLiteral("EmNote"));
}

QString TFVSingle::DisplayName() const
{
    return m_id == -1 ? QString() : shortDate(m_date) + QStringLiteral(": ") + m_name;
}

// The feature mask is not touched, so the list still matches and needs no rebuilding after a
// clear.
void TFVSingle::ClearFields()
{
    m_date = 0.0;
    m_steps.Clear();
    m_temp = -1.0;
    m_marks = 0;
    m_filmKind = 0;
    m_name.clear();
}

FV_SETTER(TFVSingle, SetName, const QString &, m_name)
FV_SETTER(TFVSingle, SetDate, double, m_date)
FV_SETTER(TFVSingle, SetTemp, double, m_temp)
FV_SETTER(TFVSingle, SetMarks, int32_t, m_marks)
FV_SETTER(TFVSingle, SetFilmKind, int32_t, m_filmKind)

void TFVSingle::SetActFeat(int32_t mask)
{
    // Held in memory only: WriteFields does not store the mask, so the selection lasts as long as
    // this object.
    m_actFeat = mask;
    CalcActFeatCount();
    InvalidateRecord();
}

} // namespace Korv
