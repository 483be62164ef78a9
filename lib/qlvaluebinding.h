// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLVALUEBINDING_H
#define QL_QLVALUEBINDING_H

#include "qldatetext.h"
#include "qllib_export.h"
#include "qlnumbertext.h"

#include <QDate>
#include <QList>
#include <QString>

#include <cmath>
#include <functional>
#include <optional>
#include <type_traits>
#include <variant>

// The binding table of a value page: one row per box, naming the box (its
// object name), the record field it shows and how the two convert. A page is
// its table; a window (TQlValueBinder, qlvaluebinder.h) connects the boxes,
// writes the box that changed into its field, and only that one, and fills
// the boxes from the record. Nothing here needs a widget.

enum class TQlConversion {
    Whole,    // a whole number
    Decimal,  // a number with the rule's decimals
    Density,  // a density in hundredths
    Text,
    Date,
};

// How a box shows "no value": the rule's mask ("*,**", "*"), nothing, or a
// lone "*" whatever the decimals.
enum class TQlNoValueForm { Mask, Empty, Star };

// How a field and its box convert.
struct QL_LIB_EXPORT TQlFieldFormat
{
    TQlConversion conversion = TQlConversion::Text;
    TQlNumberRule rule;         // numbers: decimals, input range, whether no value is allowed
    bool storesUnits = true;    // the record keeps the value times 10^decimals (hundredths, tenths)
    double none = -1.0;         // what the record keeps for "no value"
    double noneBelow = 0.0;     // a stored value below this is shown as no value
    TQlNoValueForm form = TQlNoValueForm::Mask;
    int shownDecimals = -1;     // the box shows this many decimals; -1: the rule's
    bool grouped = false;       // the box shows the thousands separators ("2.500,0")

    static TQlFieldFormat Text();
    static TQlFieldFormat Date();
    // Hundredths in a whole-number field, -1 for no value, 0 to 327,67.
    static TQlFieldFormat Density();
    // A whole number in [minimum, maximum]; -1 for no value where allowed.
    static TQlFieldFormat Whole(int minimum, int maximum, bool allowNoValue = true);
    // A number by rule kept as the value itself (a double field), -1 for no value.
    static TQlFieldFormat Value(const TQlNumberRule &rule);
    // A number by rule kept in its units (tenths, hundredths) in a whole-number field.
    static TQlFieldFormat Units(const TQlNumberRule &rule);

    // The field keeps `stored` for no value, and reads as none below `below`.
    TQlFieldFormat NoneAs(double stored, double below) const;
    // The box is empty for no value.
    TQlFieldFormat EmptyForNone() const;
    // The box shows `decimals` decimals, whatever the rule takes.
    TQlFieldFormat ShownWith(int decimals) const;
    // The box shows "*" alone for no value.
    TQlFieldFormat StarForNone() const;
    // The box shows the thousands separators of the program language; it
    // reads them back as typed.
    TQlFieldFormat Grouped() const;
    // A reading such as mAs, dose or a sphere count kept as a double: one
    // decimal (by default), 0 up to what a 32-bit column of hundredths
    // holds, shown with thousands separators ("2.500,0"; no value "*,*").
    static TQlFieldFormat Measure(int decimals = 1, bool allowNoValue = true);

    bool IsNumber() const { return conversion != TQlConversion::Text && conversion != TQlConversion::Date; }
};

// A field's value in the record's own terms: a number as the field keeps it
// (units or value), a text, a date.
using TQlFieldValue = std::variant<double, QString, QDate>;

// What a box shows for a field's value.
QL_LIB_EXPORT QString QlFieldText(const TQlFieldFormat &format, const TQlFieldValue &value);
// What a box's text writes into its field; nothing while the text is no
// value of the field (incomplete or refused): the field keeps what it has.
QL_LIB_EXPORT std::optional<TQlFieldValue> QlFieldFromText(const TQlFieldFormat &format, const QString &text);
// Whether a field's value stands for "no value".
QL_LIB_EXPORT bool QlFieldIsNone(const TQlFieldFormat &format, const TQlFieldValue &value);
// Whether a value from elsewhere (an instrument) may go into the field: the
// box's range holds for it as for a typed one.
QL_LIB_EXPORT bool QlFieldTakes(const TQlFieldFormat &format, const TQlFieldValue &value);

// One row of a page's table for records of type R.
template <class R>
struct TQlFieldRow
{
    QString control;
    TQlFieldFormat format;
    std::function<TQlFieldValue(const R &)> get;
    std::function<void(R &, const TQlFieldValue &)> set;
    // What follows a change of the field through its box (labels, curves);
    // empty: nothing beyond the group's own follow-up.
    std::function<void()> then = {};
};

// The rows with `then` following a change of each.
template <class R>
TQlFieldRow<R> QlThen(TQlFieldRow<R> row, std::function<void()> then)
{
    row.then = std::move(then);
    return row;
}
template <class R>
QList<TQlFieldRow<R>> QlThen(QList<TQlFieldRow<R>> rows, const std::function<void()> &then)
{
    for (TQlFieldRow<R> &row : rows)
        row.then = then;
    return rows;
}

namespace QlBinding {

template <class T>
TQlFieldValue ToValue(const T &v)
{
    if constexpr (std::is_arithmetic_v<T>)
        return double(v);
    else
        return TQlFieldValue(v);
}

// The argument type of a setter (a member function or a callable taking it).
template <class S>
struct SetterArg { using type = double; };
template <class C, class A>
struct SetterArg<void (C::*)(A)> { using type = std::decay_t<A>; };

template <class A>
A FromValue(const TQlFieldValue &v)
{
    if constexpr (std::is_same_v<A, QString>)
        return std::get<QString>(v);
    else if constexpr (std::is_same_v<A, QDate>)
        return std::get<QDate>(v);
    else if constexpr (std::is_integral_v<A>)
        return A(std::llround(std::get<double>(v)));
    else
        return A(std::get<double>(v));
}

} // namespace QlBinding

// A row from a getter and a setter: member functions of R (or of a part it
// derives from) or callables taking the record.
template <class R, class Get, class Set>
TQlFieldRow<R> QlFieldRow(const QString &control, const TQlFieldFormat &format, Get get, Set set)
{
    using Arg = typename QlBinding::SetterArg<Set>::type;
    return {control, format,
            [get](const R &r) { return QlBinding::ToValue(std::invoke(get, r)); },
            [set](R &r, const TQlFieldValue &v) { std::invoke(set, r, QlBinding::FromValue<Arg>(v)); }, {}};
}

// A row per entry of an indexed set (steps, wedge steps, features): the
// boxes `pattern` with %1 from first + 1 on, entry i of first .. first +
// count - 1 in the set `of(record)` gives (GetSteps/SetSteps style:
// get(set, i), put(set, i, value)).
template <class R, class Of, class Get, class Put>
QList<TQlFieldRow<R>> QlIndexedFields(const QString &pattern, int first, int count, const TQlFieldFormat &format,
                                     Of of, Get get, Put put)
{
    QList<TQlFieldRow<R>> rows;
    for (int i = first; i < first + count; ++i)
        rows.append({pattern.arg(i + 1), format,
                     [of, get, i](const R &r) { return QlBinding::ToValue(get(of(r), i)); },
                     [of, put, i](R &r, const TQlFieldValue &v) { put(of(r), i, int(std::llround(std::get<double>(v)))); },
                     {}});
    return rows;
}

// Steps of a strip or wedge (GetSteps/SetSteps) as density boxes.
template <class R, class Of>
QList<TQlFieldRow<R>> QlStepFields(const QString &pattern, int count, Of of,
                                  const TQlFieldFormat &format = TQlFieldFormat::Density())
{
    return QlIndexedFields<R>(pattern, 0, count, format, of,
                              [](const auto &s, int i) { return s.GetSteps(i); },
                              [](auto &s, int i, int v) { s.SetSteps(i, v); });
}

#endif
