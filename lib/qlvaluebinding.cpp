// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlvaluebinding.h"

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

bool QlFieldIsNone(const TQlFieldFormat &format, const TQlFieldValue &value)
{
    const double *number = std::get_if<double>(&value);
    return format.IsNumber() && format.rule.noValue && number && *number < format.noneBelow;
}

QString QlFieldText(const TQlFieldFormat &format, const TQlFieldValue &value)
{
    if (const QString *text = std::get_if<QString>(&value))
        return *text;
    if (const QDate *date = std::get_if<QDate>(&value))
        return QlDateText(*date);
    if (!format.IsNumber())
        return {};
    TQlNumberRule shown = format.rule;
    if (format.shownDecimals >= 0)
        shown.decimals = format.shownDecimals;
    if (QlFieldIsNone(format, value))
        return format.form == TQlNoValueForm::Empty ? QString() : QlNumberEditText(qint64(-1), shown);
    const double number = std::get<double>(value);
    if (format.storesUnits)
        return QlNumberEditText(qint64(std::llround(number)), format.rule);
    return QlNumberEditText(number, shown);
}

std::optional<TQlFieldValue> QlFieldFromText(const TQlFieldFormat &format, const QString &text)
{
    if (format.conversion == TQlConversion::Text)
        return TQlFieldValue(text);
    if (!format.IsNumber())
        return std::nullopt;
    const TQlNumberRead r = QlReadNumber(text, format.rule);
    if (!r.ok())
        return std::nullopt;
    if (r.isNoValue())
        return TQlFieldValue(format.none);
    return TQlFieldValue(format.storesUnits ? double(r.units) : r.value);
}
