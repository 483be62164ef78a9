// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlvaluebinding.h"

// Converts between a record's field values and the text of their boxes, as a TQlFieldFormat
// describes. The static functions start a format; the const ones return an altered copy, so calls
// can be chained and a shared format stays as it was. QlFieldText goes from value to text and
// QlFieldFromText back, and both must go by the same rule, storesUnits and none settings for a
// value to survive the round trip.
TQlFieldFormat TQlFieldFormat::Text()
{
    return {};
}

TQlFieldFormat TQlFieldFormat::Date()
{
    TQlFieldFormat f;
    f.conversion = TQlConversion::Date;
    return f;
}

TQlFieldFormat TQlFieldFormat::Density()
{
    TQlFieldFormat f;
    f.conversion = TQlConversion::Density;
    f.rule = TQlNumberRule::Density();
    return f;
}

TQlFieldFormat TQlFieldFormat::Whole(int minimum, int maximum, bool allowNoValue)
{
    TQlFieldFormat f;
    f.conversion = TQlConversion::Whole;
    f.rule = TQlNumberRule::Whole(minimum, maximum, allowNoValue);
    return f;
}

TQlFieldFormat TQlFieldFormat::Value(const TQlNumberRule &rule)
{
    // Units picks the conversion from the decimals; only the storage differs: 12.5 under a
    // one-decimal rule stays 12.5 here, where Units keeps 125.
    TQlFieldFormat f = Units(rule);
    f.storesUnits = false;
    return f;
}

TQlFieldFormat TQlFieldFormat::Units(const TQlNumberRule &rule)
{
    TQlFieldFormat f;
    f.conversion = rule.decimals > 0 ? TQlConversion::Decimal : TQlConversion::Whole;
    f.rule = rule;
    return f;
}

TQlFieldFormat TQlFieldFormat::NoneAs(double stored, double below) const
{
    // stored has to be less than below, or a "no value" written by QlFieldFromText would read back
    // as an ordinary number; the defaults, -1 and 0, satisfy this.
    TQlFieldFormat f = *this;
    f.none = stored;
    f.noneBelow = below;
    return f;
}

TQlFieldFormat TQlFieldFormat::EmptyForNone() const
{
    TQlFieldFormat f = *this;
    f.form = TQlNoValueForm::Empty;
    return f;
}

TQlFieldFormat TQlFieldFormat::ShownWith(int decimals) const
{
    TQlFieldFormat f = *this;
    f.shownDecimals = decimals;
    return f;
}

TQlFieldFormat TQlFieldFormat::StarForNone() const
{
    TQlFieldFormat f = *this;
    f.form = TQlNoValueForm::Star;
    return f;
}

TQlFieldFormat TQlFieldFormat::Grouped() const
{
    TQlFieldFormat f = *this;
    f.grouped = true;
    return f;
}

TQlFieldFormat TQlFieldFormat::Measure(int decimals, bool allowNoValue)
{
    // The largest value that the column keeps in hundredths, cut to the
    // box's decimals.
    const double scale = std::pow(10.0, decimals);
    // Cut, not rounded: one decimal gives 21474836.4, since 21474836.5 would be 2147483650
    // hundredths, past the 32-bit limit of 2147483647.
    const double maximum = std::floor(21474836.47 * scale) / scale;
    return Value(TQlNumberRule::Decimal(decimals, 0.0, maximum, allowNoValue)).Grouped();
}

bool QlFieldIsNone(const TQlFieldFormat &format, const TQlFieldValue &value)
{
    const double *number = std::get_if<double>(&value);
    // The comparison is strict, so with the default limit 0 is a real reading and -1 is none.
    return format.IsNumber() && format.rule.noValue && number && *number < format.noneBelow;
}

bool QlFieldTakes(const TQlFieldFormat &format, const TQlFieldValue &value)
{
    // "No value" passes before the range test, which a stored -1 would fail against a minimum of
    // 0.
    if (!format.IsNumber() || QlFieldIsNone(format, value))
        return true;
    const double *number = std::get_if<double>(&value);
    if (!number)
        return false;
    // The rule's range is in values, so stored units are scaled down first: 1250 with two decimals
    // is tested as 12.5.
    const double scale = format.storesUnits ? std::pow(10.0, format.rule.decimals) : 1.0;
    return *number / scale >= format.rule.minimum && *number / scale <= format.rule.maximum;
}

QString QlFieldText(const TQlFieldFormat &format, const TQlFieldValue &value)
{
    if (const QString *text = std::get_if<QString>(&value))
        return *text;
    if (const QDate *date = std::get_if<QDate>(&value))
        return QlDateText(*date);
    if (!format.IsNumber())
        return {};
    // A copy, so that shownDecimals changes the display only; QlFieldFromText still reads by
    // format.rule.
    TQlNumberRule shown = format.rule;
    if (format.shownDecimals >= 0)
        shown.decimals = format.shownDecimals;
    if (QlFieldIsNone(format, value)) {
        switch (format.form) {
        case TQlNoValueForm::Empty: return {};
        case TQlNoValueForm::Star: return QStringLiteral("*");
        case TQlNoValueForm::Mask: break;
        }
        // A fixed -1 instead of the stored number, because NoneAs lets a field keep something else
        // for "no value".
        return QlNumberEditText(qint64(-1), shown);
    }
    // Texts and dates have returned above, so the variant holds a double here and std::get cannot
    // throw.
    const double number = std::get<double>(value);
    if (format.storesUnits) {
        // Grouped text is made from the value, so units are divided back: 12345 with two decimals
        // becomes 123.45.
        if (format.grouped)
            return QlGroupedNumberText(double(std::llround(number)) / std::pow(10.0, format.rule.decimals),
                                       format.rule.decimals);
        return QlNumberEditText(qint64(std::llround(number)), format.rule);
    }
    if (format.grouped)
        return QlGroupedNumberText(number, shown.decimals);
    return QlNumberEditText(number, shown);
}

std::optional<TQlFieldValue> QlFieldFromText(const TQlFieldFormat &format, const QString &text)
{
    if (format.conversion == TQlConversion::Text)
        return TQlFieldValue(text);
    // Dates are not read from text; TQlValueBinder takes them from the date box itself.
    if (!format.IsNumber())
        return std::nullopt;
    const TQlNumberRead r = QlReadNumber(text, format.rule);
    if (!r.ok())
        return std::nullopt;
    if (r.isNoValue())
        return TQlFieldValue(format.none);
    // With one decimal, an input of twelve and a half is stored as 125 in units, or as 12.5.
    return TQlFieldValue(format.storesUnits ? double(r.units) : r.value);
}
