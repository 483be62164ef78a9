// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qldataset.h"

#include "qldatavalue.h"
#include "qlexception.h"
#include "qlrowview.h"
#include "qlstatement.h"
#include "qltdatetime.h"

#include <QSet>

#include <algorithm>
#include <cstring>

using namespace QlDataValue;

// ---------------------------------------------------------------- QlField

QString QlField::name() const
{
    return m_dataSet->m_columns.value(m_index);
}

bool QlField::isNull() const
{
    if (const QlRowView *row = m_dataSet->liveRow(m_index))
        return row->isNull(m_index);
    if (const int row = m_dataSet->packedRow(m_index); row >= 0)
        return m_dataSet->m_packed.isNull(row, m_index);
    QVariant scratch;
    return isNullValue(m_dataSet->fieldValueRef(m_index, scratch));
}

QVariant QlField::value() const
{
    return m_dataSet->fieldValue(m_index);
}

int QlField::asInteger() const
{
    if (const QlRowView *row = m_dataSet->liveRow(m_index))
        return row->asInteger(m_index);
    if (const int row = m_dataSet->packedRow(m_index); row >= 0)
        return int(m_dataSet->m_packed.integer(row, m_index));
    QVariant scratch;
    return int(toInteger(m_dataSet->fieldValueRef(m_index, scratch)));
}

qint64 QlField::asLargeInt() const
{
    if (const QlRowView *row = m_dataSet->liveRow(m_index))
        return row->asLargeInt(m_index);
    if (const int row = m_dataSet->packedRow(m_index); row >= 0)
        return m_dataSet->m_packed.integer(row, m_index);
    QVariant scratch;
    return toInteger(m_dataSet->fieldValueRef(m_index, scratch));
}

bool QlField::asBoolean() const
{
    const QVariant v = m_dataSet->fieldValue(m_index);
    if (isNullValue(v))
        return false;
    if (v.typeId() == QMetaType::QString) {
        const QString text = v.toString().trimmed().toLower();
        return text == u"true" || text == u"t" || text == u"yes" || text == u"y" || text == u"1";
    }
    return toFloat(v) != 0.0;
}

double QlField::asFloat() const
{
    if (const QlRowView *row = m_dataSet->liveRow(m_index))
        return row->asFloat(m_index);
    if (const int row = m_dataSet->packedRow(m_index); row >= 0)
        return m_dataSet->m_packed.real(row, m_index);
    QVariant scratch;
    return toFloat(m_dataSet->fieldValueRef(m_index, scratch));
}

QString QlField::asString() const
{
    if (const QlRowView *row = m_dataSet->liveRow(m_index))
        return row->asString(m_index);
    if (const int row = m_dataSet->packedRow(m_index); row >= 0) {
        const QString text = m_dataSet->m_packed.text(row, m_index);
        return text.isNull() ? QStringLiteral("") : text;
    }
    QVariant scratch;
    const QString text = toText(m_dataSet->fieldValueRef(m_index, scratch));
    return text.isNull() ? QStringLiteral("") : text;
}

QByteArray QlField::asBytes() const
{
    if (const QlRowView *row = m_dataSet->liveRow(m_index))
        return row->asBytes(m_index);
    if (const int row = m_dataSet->packedRow(m_index); row >= 0)
        return m_dataSet->m_packed.bytes(row, m_index);
    QVariant scratch;
    return toBytes(m_dataSet->fieldValueRef(m_index, scratch));
}

double QlField::asTDateTime() const
{
    if (const QlRowView *row = m_dataSet->liveRow(m_index))
        return row->asTDateTime(m_index);
    if (const int row = m_dataSet->packedRow(m_index); row >= 0)
        return m_dataSet->m_packed.dayNumber(row, m_index);
    QVariant scratch;
    return toDayNumber(m_dataSet->fieldValueRef(m_index, scratch));
}

QDateTime QlField::asDateTime() const
{
    const QVariant v = m_dataSet->fieldValue(m_index);
    if (isNullValue(v))
        return QDateTime();
    return QlTDateTime::toDateTime(toDayNumber(v));
}

void QlField::setValue(const QVariant &value)
{
    m_dataSet->setFieldValue(m_index, value);
}

void QlField::setAsInteger(int value)
{
    m_dataSet->setFieldValue(m_index, QVariant(qlonglong(value)));
}

void QlField::setAsLargeInt(qint64 value)
{
    m_dataSet->setFieldValue(m_index, QVariant(qlonglong(value)));
}

void QlField::setAsBoolean(bool value)
{
    m_dataSet->setFieldValue(m_index, QVariant(qlonglong(value ? 1 : 0)));
}

void QlField::setAsFloat(double value)
{
    m_dataSet->setFieldValue(m_index, QVariant(value));
}

void QlField::setAsString(const QString &value)
{
    m_dataSet->setFieldValue(m_index, QVariant(value));
}

void QlField::setAsBytes(const QByteArray &value)
{
    m_dataSet->setFieldValue(m_index, QVariant(value));
}

void QlField::setAsTDateTime(double value)
{
    m_dataSet->setFieldValue(m_index, QVariant(value));
}

void QlField::setAsDateTime(const QDateTime &value)
{
    m_dataSet->setFieldValue(m_index, value.isValid() ? QVariant(value) : QVariant());
}

void QlField::clear()
{
    m_dataSet->setFieldValue(m_index, QVariant());
}

// ---------------------------------------------------------------- QlDataSet

QlDataSet::QlDataSet(const QString &databaseName)
    : m_databaseName(databaseName)
{
}

QlDataSet::~QlDataSet() = default;

void QlDataSet::setDatabaseName(const QString &name)
{
    if (isActive())
        close();
    m_databaseName = name;
}

void QlDataSet::close()
{
    m_state = State::Inactive;
    m_rows.clear();
    m_packed.clear();
    rowsChanged();
    m_columns.clear();
    m_declaredTypes.clear();
    m_buffer = Row();
    m_current = -1;
    m_eof = true;
    m_bof = true;
}

void QlDataSet::checkActive() const
{
    if (m_state == State::Inactive)
        throw QlDatabaseError(QStringLiteral("The data set is not open."));
}

void QlDataSet::setPosition(int index)
{
    beginRowLookups();
    if (rowCount() == 0) {
        m_current = -1;
        m_eof = m_bof = true;
        return;
    }
    m_current = qBound(0, index, rowCount() - 1);
    m_eof = m_bof = false;
}

void QlDataSet::first()
{
    checkActive();
    checkBrowseMode();
    setPosition(0);
    m_bof = true;
}

void QlDataSet::next()
{
    checkActive();
    checkBrowseMode();
    if (rowCount() == 0) {
        m_eof = m_bof = true;
        return;
    }
    beginRowLookups();
    if (m_current < rowCount() - 1) {
        ++m_current;
        m_eof = false;
    } else {
        m_eof = true;   // stays on the last row
    }
    m_bof = false;
}

void QlDataSet::prior()
{
    checkActive();
    checkBrowseMode();
    if (rowCount() == 0) {
        m_eof = m_bof = true;
        return;
    }
    beginRowLookups();
    if (m_current > 0) {
        --m_current;
        m_bof = false;
    } else {
        m_bof = true;   // stays on the first row
    }
    m_eof = false;
}

void QlDataSet::last()
{
    checkActive();
    checkBrowseMode();
    setPosition(rowCount() - 1);
    m_eof = true;
}

bool QlDataSet::eof() const
{
    return m_state == State::Inactive || m_eof;
}

bool QlDataSet::bof() const
{
    return m_state == State::Inactive || m_bof;
}

int QlDataSet::columnIndex(const QString &name) const
{
    return findColumn(name);
}

int QlDataSet::columnIndex(QLatin1StringView name) const
{
    return findColumn(name);
}

namespace {

// The exact-case look-up of a column list: each name to its index, lowest
// index first; names that differ from another only in case are left out,
// for the case-insensitive search, where the first one wins.
QHash<QString, int> buildColumnHash(const QStringList &columns)
{
    QHash<QString, int> hash;
    QSet<QString> folded;
    QSet<QString> ambiguous;
    for (const QString &column : columns) {
        const QString key = column.toLower();
        if (folded.contains(key))
            ambiguous.insert(key);
        folded.insert(key);
    }
    for (int i = int(columns.size()) - 1; i >= 0; --i)
        if (!ambiguous.contains(columns.at(i).toLower()))
            hash.insert(columns.at(i), i);
    return hash;
}

} // namespace

QHash<QString, int> QlDataSet::sharedColumnHash(const QStringList &columns)
{
    // Tables and queries of the same columns are opened again and again (a
    // navigator reads every level anew, a record asks for its columns by
    // name): the look-up of a column list is built once per thread and
    // shared, since folding the case of every name costs more than reading
    // a few rows. The hashes are implicitly shared; a bound keeps lists met
    // once from piling up.
    thread_local QHash<QStringList, QHash<QString, int>> built;
    // A table's structure hands the same list to every data set that opens
    // it: such a list is known by where its names lie, before they are
    // hashed and compared. The list kept with its look-up holds those names,
    // so no other list can lie there meanwhile, and a list that changes
    // moves to names of its own.
    struct Known
    {
        QStringList columns;
        QHash<QString, int> hash;
    };
    thread_local QHash<const QString *, Known> byPlace;
    if (!columns.isEmpty()) {
        const auto known = byPlace.constFind(columns.constData());
        if (known != byPlace.constEnd() && known->columns.size() == columns.size())
            return known->hash;
    }
    auto it = built.constFind(columns);
    if (it == built.constEnd()) {
        if (built.size() >= 256)
            built.clear();
        it = built.insert(columns, buildColumnHash(columns));
    }
    if (!columns.isEmpty()) {
        if (byPlace.size() >= 256)
            byPlace.clear();
        byPlace.insert(columns.constData(), Known{columns, it.value()});
    }
    return it.value();
}

namespace {

// Whether a planned look-up was asked with this name, exactly as spelt.
bool sameName(const QString &planned, const QByteArray &, const QString &name)
{
    return planned == name;
}

bool sameName(const QString &, const QByteArray &planned, QLatin1StringView name)
{
    return planned.size() == name.size() && std::memcmp(planned.constData(), name.data(), size_t(name.size())) == 0;
}

// A copy of its own: the plan never depends on text it does not hold.
void holdName(QString &planned, QByteArray &, const QString &name)
{
    planned = QString(name.constData(), name.size());
}

void holdName(QString &, QByteArray &planned, QLatin1StringView name)
{
    planned = QByteArray(name.data(), name.size());
}

} // namespace

template <typename Name>
int QlDataSet::findColumn(Name name) const
{
    if (m_hashedColumns.constData() != m_columns.constData() || m_hashedColumns.size() != m_columns.size()) {
        m_columnHash = sharedColumnHash(m_columns);
        m_hashedColumns = m_columns;
        m_lookupPlan.clear();
        m_lookupStep = 0;
    }
    const int step = m_lookupStep++;
    if (step < m_lookupPlan.size()) {
        const PlannedLookup &planned = m_lookupPlan.at(step);
        if (sameName(planned.name, planned.latin1, name))
            return planned.index;
    }
    // Callers mostly name a column as the table spells it: a hash answers
    // that; any other spelling is looked for case-insensitively.
    int index = -1;
    const auto it = m_columnHash.constFind(QString(name));
    if (it != m_columnHash.constEnd()) {
        index = it.value();
    } else {
        for (int i = 0; i < m_columns.size() && index < 0; ++i)
            if (m_columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
                index = i;
    }
    // A row whose look-ups never begin again (a reader that does not move)
    // plans only so far.
    if (index >= 0 && step <= m_lookupPlan.size() && step < 4 * m_columns.size() + 16) {
        if (step == m_lookupPlan.size()) {
            if (m_lookupPlan.isEmpty())
                m_lookupPlan.reserve(m_columns.size());
            m_lookupPlan.append(PlannedLookup());
        }
        PlannedLookup &planned = m_lookupPlan[step];
        planned = PlannedLookup();
        holdName(planned.name, planned.latin1, name);
        planned.index = index;
    }
    return index;
}

QlField QlDataSet::fieldByName(const QString &name)
{
    const int index = columnIndex(name);
    if (index < 0)
        throw QlDatabaseError(QStringLiteral("Field \"%1\" not found.").arg(name));
    return QlField(this, index);
}

QlField QlDataSet::fieldByName(QLatin1StringView name)
{
    const int index = columnIndex(name);
    if (index < 0)
        throw QlDatabaseError(QStringLiteral("Field \"%1\" not found.").arg(name));
    return QlField(this, index);
}

QVariant QlDataSet::fieldValue(int index) const
{
    QVariant scratch;
    return fieldValueRef(index, scratch);
}

const QVariant &QlDataSet::fieldValueRef(int index, QVariant &scratch) const
{
    checkActive();
    if (index < 0 || index >= m_columns.size())
        throw QlDatabaseError(QStringLiteral("Field index %1 out of range.").arg(index));
    const QVector<QVariant> *values = nullptr;
    if (m_state == State::Edit || m_state == State::Insert)
        values = &m_buffer.values;
    else if (m_live)
        return scratch = m_live->value(index);
    else if (m_current >= 0 && m_current < rowCount() && m_packed.isEmpty())
        values = &m_rows.at(m_current).values;
    if (values)
        return index < values->size() ? values->at(index) : scratch;
    if (m_current >= 0 && m_current < rowCount())
        scratch = storedValue(m_current, index);
    return scratch;
}

void QlDataSet::setFieldValue(int index, const QVariant &value)
{
    checkActive();
    if (index < 0 || index >= m_columns.size())
        throw QlDatabaseError(QStringLiteral("Field index %1 out of range.").arg(index));
    if (m_state != State::Edit && m_state != State::Insert)
        throw QlDatabaseError(QStringLiteral("The data set is not in edit or insert mode (field \"%1\").")
                                  .arg(m_columns.at(index)));
    m_buffer.values[index] = toStorage(value);
}

bool QlDataSet::locate(const QStringList &columns, const QVariantList &values, int options)
{
    checkActive();
    checkBrowseMode();
    QStringList names;
    for (const QString &column : columns)
        names += column.split(u';', Qt::SkipEmptyParts);
    if (names.size() != values.size())
        throw QlDatabaseError(QStringLiteral("Locate needs one value per column."));
    QVector<int> indexes;
    for (const QString &name : std::as_const(names)) {
        const int index = columnIndex(name.trimmed());
        if (index < 0)
            throw QlDatabaseError(QStringLiteral("Field \"%1\" not found.").arg(name));
        indexes.append(index);
    }
    if (indexes.size() == 1) {
        const int row = findRow(indexes.first(), values.first(), options);
        if (row < 0)
            return false;
        setPosition(row);
        return true;
    }
    QVariantList wanted;
    for (const QVariant &value : values)
        wanted.append(toStorage(value));
    for (int row = 0; row < rowCount(); ++row) {
        bool all = true;
        for (int k = 0; k < indexes.size() && all; ++k)
            all = matchesStored(storedValue(row, indexes.at(k)), wanted.at(k), options);
        if (all) {
            setPosition(row);
            return true;
        }
    }
    return false;
}

int QlDataSet::packedRow(int index) const
{
    // Where fieldValueRef would decode a packed value; any other case (no
    // row, a bad index, an edit) takes its way and its checks.
    if (m_packed.isEmpty() || m_live || m_state != State::Browse)
        return -1;
    if (index < 0 || index >= m_columns.size() || m_current < 0 || m_current >= rowCount())
        return -1;
    return m_current;
}

QVariant QlDataSet::storedValue(int row, int column) const
{
    if (m_live)
        return m_live->value(column);
    return m_packed.isEmpty() ? m_rows.at(row).values.value(column) : m_packed.value(row, column);
}

void QlDataSet::setPackedRows(QlPackedRows rows)
{
    m_rows.clear();
    m_packed = std::move(rows);
    rowsChanged();
}

int QlDataSet::findRow(int column, const QVariant &wantedIn, int options)
{
    const QVariant wanted = toStorage(wantedIn);
    qint64 key = 0;
    if (wholeNumber(wanted, key)) {
        if (m_keyColumn != column) {
            m_keyColumn = column;
            m_keyRows.clear();
            m_keyMapUsable = true;
            m_keyRows.reserve(rowCount());
            for (int row = 0; row < rowCount() && m_keyMapUsable; ++row) {
                const QVariant stored = storedValue(row, column);
                qint64 storedKey = 0;
                if (wholeNumber(stored, storedKey))
                    m_keyRows.insert(storedKey, std::min(row, m_keyRows.value(storedKey, row)));
                else if (!isNullValue(stored) && !isFloating(stored))
                    m_keyMapUsable = false;   // text or bytes: compared the long way
            }
        }
        if (m_keyMapUsable)
            return m_keyRows.value(key, -1);
    }
    for (int row = 0; row < rowCount(); ++row)
        if (matchesStored(storedValue(row, column), wanted, options))
            return row;
    return -1;
}

// ---------------------------------------------------------------- streamed rows

namespace {

// The data set a streamed read hands out: it stands on the statement's
// current row, which its fields read in place. One per run of a statement,
// so that the look-up of the reader's columns is worked out on the first
// row and followed on every row after it.
class StreamedRow : public QlDataSet
{
public:
    StreamedRow(const QString &databaseName, const QStringList &columns, const QStringList &types, const QlRowView &row)
        : QlDataSet(databaseName)
    {
        m_columns = columns;
        m_declaredTypes = types;
        m_live = &row;
        m_state = State::Browse;
        standOnRow();
    }
    void open() override {}
    // A reader may have moved the cursor off the row.
    void standOnRow()
    {
        beginRowLookups();
        m_current = 0;
        m_eof = false;
        m_bof = false;
    }
};

} // namespace

const QlRowView *QlDataSet::liveRow(int index) const
{
    if (!m_live)
        return nullptr;
    if (index < 0 || index >= m_columns.size())
        throw QlDatabaseError(QStringLiteral("Field index %1 out of range.").arg(index));
    return m_live;
}

int QlDataSet::streamRows(QlStatement &statement, int firstColumn, const std::function<void(QlDataSet &row)> &each) const
{
    const QlRowView view(statement.handle(), &m_columns, firstColumn);
    StreamedRow row(m_databaseName, m_columns, m_declaredTypes, view);
    int rows = 0;
    while (statement.step()) {
        row.standOnRow();
        each(row);
        ++rows;
    }
    return rows;
}
