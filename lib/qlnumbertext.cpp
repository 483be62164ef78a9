// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlnumbertext.h"

#include "qldensitytext.h"

#include <cmath>

namespace {

// The program language is the process's default locale (QlSetProgramLanguage
// sets it): one source for displays and input alike.
bool german()
{
    // Each language other than German counts as English here, matching the two locales
    // QlSetProgramLanguage installs.
    return QLocale().language() == QLocale::German;
}

std::function<QString(int)> &textSource()
{
    static std::function<QString(int)> source;
    return source;
}

// A static inside a function is built on the first call. qlnumberinput.cpp registers its follower
// while the library's static objects are still being initialised, so a plain namespace-level
// variable might not exist yet at that moment.
std::function<void()> &languageFollower()
{
    static std::function<void()> follower;
    return follower;
}

// Texts of the host's language table (module 0), with the built-in ones while
// no table is reachable.
enum TextId {
    NotANumberText = 10400,
    DecimalsText = 10401,
    RangeText = 10402,
    IncompleteText = 10403,
    NoValueText = 10404,
    NotTakenText = 10405,
    WholeText = 10406,
};

// Searched by id, so the order of rows is free, but each id needs its row here: without a host
// text, an id missing from this table comes out as an empty string.
constexpr TQlBuiltInText builtInTexts[] = {
    {NotANumberText, u"\"{1}\" ist keine Zahl.", u"\"{1}\" is not a number."},
    {DecimalsText, u"Nachkommastellen: höchstens {1}.", u"Decimal places: at most {1}."},
    {RangeText, u"Erlaubt sind Werte von {1} bis {2}.", u"Values from {1} to {2} are allowed."},
    {IncompleteText, u"Die Eingabe ist unvollständig; der vorige Wert bleibt.",
     u"The input is incomplete; the previous value stays."},
    {NoValueText, u"Dieses Feld braucht einen Wert.", u"This box needs a value."},
    {NotTakenText, u"\"{1}\" wurde nicht übernommen; der vorige Wert bleibt.",
     u"\"{1}\" was not taken; the previous value stays."},
    {WholeText, u"Hier sind nur ganze Zahlen erlaubt.", u"Only whole numbers are allowed here."},
};

QString text(int id)
{
    return QlHostTableText(id, builtInTexts);
}

// Fits qint64 up to n = 18; zero or a negative n gives 1.
qint64 power10(int n)
{
    qint64 p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

QChar otherSeparator(QChar decimal)
{
    return decimal == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
}

// Blanks cut; with a decimal separator present the other separator is a
// display's grouping and is dropped in front of it; without one, the other
// separator key stands for the decimal separator.
QString normalizeText(const QString &input)
{
    QString t = input.trimmed();
    const QChar dec = QlDecimalSeparator();
    const QChar other = otherSeparator(dec);
    // The first decimal separator splits the text; a second one stays in the tail and makes the
    // reader refuse it.
    const qsizetype at = t.indexOf(dec);
    if (at >= 0) {
        QString head = t.left(at);
        // Only where grouping stands: groups of three digits.
        bool grouped = head.contains(other);
        if (grouped) {
            const QStringList parts = head.split(other);
            for (qsizetype i = 1; i < parts.size(); ++i)
                grouped = grouped && parts[i].size() == 3;
            // The first group may hold four characters so that a sign fits: in German "-123.456,0"
            // becomes "-123456,0". "12.34,5" fails the three-digit test, keeps its point and is
            // then refused as no number.
            grouped = grouped && !parts.first().isEmpty() && parts.first().size() <= 4;
        }
        if (grouped)
            t = head.remove(other) + t.mid(at);
    } else {
        // Without a decimal separator, grouping is not recognised: in German "12.5" becomes
        // "12,5", and "1.234" becomes "1,234", not 1234. With several points, as in "1.234.567",
        // several commas result and the reader refuses the text.
        t.replace(other, dec);
    }
    return t;
}

QString boundText(double v, int decimals)
{
    return QlProgramLocale().toString(v, 'f', decimals);
}

// Only digits follow the separator at `from`.
bool isWholeNumberText(const QString &t, qsizetype from)
{
    // An empty rest counts as digits too, so "12," in a box of whole numbers gets the whole-number
    // reason rather than "not a number".
    for (qsizetype i = from; i < t.size(); ++i)
        if (t.at(i) < QLatin1Char('0') || t.at(i) > QLatin1Char('9'))
            return false;
    return true;
}

TQlNumberRead refused(const QString &reason)
{
    TQlNumberRead r;
    r.status = TQlNumberRead::Status::Refused;
    r.reason = reason;
    return r;
}

TQlNumberRead incomplete()
{
    TQlNumberRead r;
    r.status = TQlNumberRead::Status::Incomplete;
    return r;
}

TQlNumberRead noValue()
{
    TQlNumberRead r;
    r.status = TQlNumberRead::Status::NoValue;
    return r;
}

TQlNumberRead rangeRefusal(const TQlNumberRule &rule)
{
    return refused(QlSub2Text(text(RangeText), boundText(rule.minimum, rule.decimals), boundText(rule.maximum, rule.decimals)));
}

} // namespace

// ---------------------------------------------------------------------------
// The program language's formats

void QlSetProgramLanguage(const QString &iso)
{
    // English uses the British rules: "." decimal, "," thousands, day first.
    QLocale::setDefault(iso.trimmed().toLower() == QLatin1String("de") ? QLocale(QLocale::German, QLocale::Germany)
                                                                       : QLocale(QLocale::English, QLocale::UnitedKingdom));
    // Runs after the default locale is set, because the follower makes windows pick up the new
    // default. It is called on every language call, even when the language stays the same.
    if (const auto &follower = languageFollower())
        follower();
}

void QlSetProgramLanguageFollower(std::function<void()> follower)
{
    languageFollower() = std::move(follower);
}

QString QlProgramLanguage()
{
    return german() ? QStringLiteral("de") : QStringLiteral("en");
}

QLocale QlProgramLocale()
{
    return QLocale();
}

QChar QlDecimalSeparator()
{
    const QString point = QLocale().decimalPoint();
    return point.isEmpty() ? QLatin1Char('.') : point.at(0);
}

// The source is asked anew at every lookup, so a new one takes effect with the next text; an empty
// function leads back to the built-in texts.
void QlSetNumberTextSource(std::function<QString(int)> source)
{
    textSource() = std::move(source);
}

QString QlHostTableText(int id)
{
    if (const auto &source = textSource()) {
        const QString t = source(id);
        // An empty answer or one starting with "## " counts as no text, which lets the overload
        // below fall back to its built-in row.
        if (!t.isEmpty() && !t.startsWith(QLatin1String("## ")))
            return t;
    }
    return {};
}

QString QlHostTableText(int id, std::span<const TQlBuiltInText> builtIn)
{
    if (QString t = QlHostTableText(id); !t.isEmpty())
        return t;
    for (const TQlBuiltInText &row : builtIn)
        if (row.id == id)
            return QString::fromUtf16(german() ? row.german : row.english);
    return {};
}

// ---------------------------------------------------------------------------
// Rules

TQlNumberRule TQlNumberRule::Density()
{
    // At two decimals this is 0 to 32767 units.
    return Decimal(2, 0.0, 327.67, true);
}

TQlNumberRule TQlNumberRule::Hundredths(bool allowNoValue)
{
    // At two decimals the top is 2147483647 units, the largest signed 32-bit value.
    return Decimal(2, 0.0, 21474836.47, allowNoValue);
}

TQlNumberRule TQlNumberRule::Whole(int minimum, int maximum, bool allowNoValue)
{
    return Decimal(0, minimum, maximum, allowNoValue);
}

TQlNumberRule TQlNumberRule::Decimal(int decimals, double minimum, double maximum, bool allowNoValue)
{
    TQlNumberRule rule;
    rule.decimals = decimals;
    rule.minimum = minimum;
    rule.maximum = maximum;
    rule.noValue = allowNoValue;
    return rule;
}

TQlNumberRule TQlNumberRule::EmptyIsNoValue(bool empty) const
{
    // Changes a copy, so it can be chained onto one of the factory functions without touching the
    // rule it is called on.
    TQlNumberRule rule = *this;
    rule.emptyIsNoValue = empty;
    return rule;
}

// ---------------------------------------------------------------------------
// Reading

TQlNumberRead QlReadNumber(const QString &input, const TQlNumberRule &rule)
{
    const QString t = normalizeText(input);
    const QChar dec = QlDecimalSeparator();
    if (t.isEmpty())
        return rule.noValue && rule.emptyIsNoValue ? noValue() : incomplete();

    if (t.startsWith(QLatin1Char('*'))) {
        // "*" or the no-value form a box shows ("*,**"), or the start of it.
        const QString full = rule.decimals > 0 ? QStringLiteral("*") + dec + QString(rule.decimals, QLatin1Char('*'))
                                               : QStringLiteral("*");
        // With two decimals and a comma, "*" and "*,**" are no value, "*," and "*,*" are on the
        // way to it, and "**" is refused.
        if (!full.startsWith(t))
            return refused(QlSubText(text(NotANumberText), input.trimmed()));
        if (!rule.noValue)
            return refused(text(NoValueText));
        return t == QLatin1String("*") || t == full ? noValue() : incomplete();
    }

    qsizetype pos = 0;
    bool negative = false;
    if (t.at(0) == QLatin1Char('-') || t.at(0) == QLatin1Char('+')) {
        negative = t.at(0) == QLatin1Char('-');
        // Refused at the first key, since no further digit can bring a negative number into a
        // range that starts at zero or above. This covers "-0" as well.
        if (negative && rule.minimum >= 0)
            return rangeRefusal(rule);
        ++pos;
    }
    QString whole;
    QString fraction;
    bool seenSeparator = false;
    for (; pos < t.size(); ++pos) {
        const QChar c = t.at(pos);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            (seenSeparator ? fraction : whole).append(c);
        } else if (c == dec && !seenSeparator && rule.decimals > 0) {
            seenSeparator = true;
        } else if (c == dec && !seenSeparator && isWholeNumberText(t, pos + 1)) {
            // "12,5" in a box of whole numbers: a number, but not one it takes.
            return refused(text(WholeText));
        } else {
            return refused(QlSubText(text(NotANumberText), input.trimmed()));
        }
    }
    // Counts digits as typed, so "1,500" is refused at two decimals although its last zero adds
    // nothing.
    if (fraction.size() > rule.decimals)
        return refused(QlSubText(text(DecimalsText), QString::number(rule.decimals)));
    // Reached by a lone sign or separator, such as "-" or ",".
    if (whole.isEmpty() && fraction.isEmpty())
        return incomplete();
    // Leading zeros carry no magnitude.
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    // Keeps the sums below within qint64: 15 digits plus three decimals stay under 10^18. It must
    // follow the removal of leading zeros, or a small number with many of them would be refused.
    if (whole.size() > 15)
        return rangeRefusal(rule);

    qint64 units = 0;
    for (QChar c : std::as_const(whole))
        units = units * 10 + (c.unicode() - '0');
    // Missing decimals are filled with zeros: "12,5" at two decimals goes from 12 to 125 to 1250
    // units.
    for (int i = 0; i < rule.decimals; ++i)
        units = units * 10 + (i < fraction.size() ? fraction.at(i).unicode() - '0' : 0);
    if (negative)
        units = -units;
    const qint64 scale = power10(rule.decimals);
    // The bounds are rounded to the nearest unit, because a product such as 327.67 * 100 may land
    // just beside 32767 in binary; the comparison itself is then exact, in integers.
    const qint64 maxUnits = qint64(std::floor(rule.maximum * double(scale) + 0.5));
    const qint64 minUnits = qint64(std::ceil(rule.minimum * double(scale) - 0.5));
    if (units > maxUnits)
        return rangeRefusal(rule);
    if (units < minUnits) {
        // A positive number below a positive minimum may still grow into
        // the range by its next digit.
        if (units >= 0 && !seenSeparator)
            return incomplete();
        return rangeRefusal(rule);
    }
    TQlNumberRead r;
    r.status = TQlNumberRead::Status::Value;
    r.units = units;
    r.value = double(units) / double(scale);
    return r;
}

QString QlNumberEditText(qint64 units, const TQlNumberRule &rule)
{
    // In a range without negatives, a negative count of units stands for no value and shows as
    // "*,**" at two decimals.
    if (units < 0 && rule.noValue && rule.minimum >= 0)
        return QlNoValueText(1, rule.decimals);
    const qint64 scale = power10(rule.decimals);
    // The sign is written separately because integer division would lose it: -50 units at two
    // decimals give 0 and 50, shown as "-0,50". The remainder is padded, so 5 units show as
    // "0,05".
    const qint64 magnitude = units < 0 ? -units : units;
    QString s = (units < 0 ? QStringLiteral("-") : QString()) + QString::number(magnitude / scale);
    if (rule.decimals > 0)
        s += QlDecimalSeparator() + QStringLiteral("%1").arg(magnitude % scale, rule.decimals, 10, QLatin1Char('0'));
    return s;
}

QString QlNumberEditText(double value, const TQlNumberRule &rule)
{
    // Tested before rounding, since -0.001 would otherwise round to 0 units and show as zero
    // instead of no value.
    if (value < 0 && rule.noValue && rule.minimum >= 0)
        return QlNumberEditText(qint64(-1), rule);
    // Rounding a NaN or an infinity to an integer has no defined result, so such a value gives an
    // empty text.
    if (!std::isfinite(value))
        return {};
    return QlNumberEditText(qint64(std::llround(value * double(power10(rule.decimals)))), rule);
}

QString QlNoValueText(int marks, int decimals)
{
    QString s(marks, QLatin1Char('*'));
    if (decimals > 0)
        s += QlDecimalSeparator() + QString(decimals, QLatin1Char('*'));
    return s;
}

QString QlGroupedNumberText(double value, int decimals)
{
    if (!std::isfinite(value))
        return {};
    // Through whole units, so that 0,05 shows as 0,1 rather than a binary
    // fraction's 0,0.
    const qint64 scale = power10(decimals);
    const double units = double(std::llround(value * double(scale)));
    // Unlike QlNumberEditText, this adds the locale's group separators: 2500 with one decimal
    // shows as "2.500,0" in German, which normalizeText can read back.
    return QlProgramLocale().toString(units / double(scale), 'f', decimals);
}

QString QlNumberBoxText(int id, const QString &arg)
{
    return QlSubText(text(id), arg);
}

QString QlNormalizeNumberText(const QString &input)
{
    // The same step QlReadNumber starts with, so a box's rewritten text and its reading agree.
    // Applying it twice changes nothing more, which the validator relies on when its own rewrite
    // comes back to it.
    return normalizeText(input);
}
