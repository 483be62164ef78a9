// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLNUMBERTEXT_H
#define QL_QLNUMBERTEXT_H

#include "qllib_export.h"

#include <QChar>
#include <QLocale>
#include <QString>

#include <functional>
#include <span>

// Numbers and dates follow the program language, never the machine's locale:
// German "," decimal, "." thousands, dd.MM.yyyy; English "." decimal, ","
// thousands, dd/MM/yyyy. Every window, printout and number box of host and
// modules reads and writes numbers through what this header offers.

// Makes the language's formats the process's default locale (QLocale()), so
// that every display that asks QLocale() follows it, and re-resolves the
// locale of the open windows. iso: the language's code ("de", "en"); a
// language without its own rule takes the English one. The host calls it
// at start and on every language switch; everything below reads it.
QL_LIB_EXPORT void QlSetProgramLanguage(const QString &iso);
// What else follows a change of the program language, after the locale:
// the window library re-resolves the open windows' locales through it.
QL_LIB_EXPORT void QlSetProgramLanguageFollower(std::function<void()> follower);
// "de" while the default locale is German, else "en".
QL_LIB_EXPORT QString QlProgramLanguage();
// The locale of the program language (numbers with group separators).
QL_LIB_EXPORT QLocale QlProgramLocale();
QL_LIB_EXPORT QChar QlDecimalSeparator();

// The texts number boxes show when they refuse an input come from the host's
// language table (module 0); the host sets the reader at start. Without one
// the built-in texts of the program language are used.
QL_LIB_EXPORT void QlSetNumberTextSource(std::function<QString(int)> source);
// A text of the host's table (module 0) by number from that source; empty
// while none is set or the table lacks it.
QL_LIB_EXPORT QString QlHostTableText(int id);

// A text of the host's table as the library carries it for while no table
// can be read (a test, a damaged installation): the shipped rows' wording.
struct TQlBuiltInText
{
    int id;
    const char16_t *german;
    const char16_t *english;
};
// The host table's text `id`, else the built-in row's in the program
// language; empty when neither has it.
QL_LIB_EXPORT QString QlHostTableText(int id, std::span<const TQlBuiltInText> builtIn);

// What a number box takes: its decimals and its input range.
struct QL_LIB_EXPORT TQlNumberRule
{
    int decimals = 2;       // digits after the separator at most; 0 for whole numbers
    double minimum = 0.0;
    double maximum = 0.0;
    bool noValue = false;   // empty, "*" or the no-value form stand for "no value"
    bool emptyIsNoValue = true;   // with noValue: false where only "*" says "no value" and an empty box needs one

    // A density in hundredths: 0 to 327,67 (a 16-bit column), no value allowed.
    static TQlNumberRule Density();
    // Hundredths of a 32-bit column (mAs, dose): 0 to 21.474.836,47.
    static TQlNumberRule Hundredths(bool allowNoValue = true);
    // A whole number in [minimum, maximum].
    static TQlNumberRule Whole(int minimum, int maximum, bool allowNoValue = false);
    // A number with `decimals` decimals in [minimum, maximum].
    static TQlNumberRule Decimal(int decimals, double minimum, double maximum, bool allowNoValue = false);
    // The same rule, an empty text no value (false: an empty box needs a value, "*" still says none).
    TQlNumberRule EmptyIsNoValue(bool empty) const;
};

// The result of reading a text by a rule.
struct QL_LIB_EXPORT TQlNumberRead
{
    enum class Status {
        Value,       // a number within the range
        NoValue,     // the rule allows no value and the text says so
        Incomplete,  // could still become a number (empty, "-", below the minimum)
        Refused,     // can never become one; `reason` says why
    };
    Status status = Status::Refused;
    qint64 units = -1;     // the value times 10^decimals (hundredths for two decimals)
    double value = -1.0;   // the value; -1 for no value
    QString reason;        // the refusal's text, in the program language

    bool ok() const { return status == Status::Value || status == Status::NoValue; }
    bool isValue() const { return status == Status::Value; }
    bool isNoValue() const { return status == Status::NoValue; }
};

// The one routine that turns a typed or pasted text into a number: the
// program language's decimal separator, the other separator taken as it
// (group separators only beside a decimal separator, in their places),
// digits read one by one (never through a binary fraction), the rule's
// decimals and range checked. Leading and trailing blanks are ignored.
QL_LIB_EXPORT TQlNumberRead QlReadNumber(const QString &text, const TQlNumberRule &rule);
// The text a number box is filled with: the value with the rule's decimals
// and the program language's separator, no group separators; the no-value
// form for a negative value where the rule allows no value ("*,**" for two
// decimals, "*" for none) .
QL_LIB_EXPORT QString QlNumberEditText(double value, const TQlNumberRule &rule);
QL_LIB_EXPORT QString QlNumberEditText(qint64 units, const TQlNumberRule &rule);
// The no-value form of a number shown with `decimals` decimals: `marks`
// times "*", then, for decimals, the program language's decimal separator
// and one "*" for each ("**,*" for a temperature and "*,**" for a density
// in German, "**.*" and "*.**" in English).
QL_LIB_EXPORT QString QlNoValueText(int marks, int decimals);
// A number as windows and sheets show a reading (mAs, dose): `decimals`
// decimals, the program language's decimal and thousands separators
// ("2.500,0" in German, "2,500.0" in English); rounded half away from zero.
QL_LIB_EXPORT QString QlGroupedNumberText(double value, int decimals);

// The refusal texts of number boxes by number, {1} replaced by arg: from
// the host's table (QlSetNumberTextSource), else built in.
inline constexpr int QL_NUMBER_NOT_A_NUMBER_TEXT = 10400;
inline constexpr int QL_NUMBER_INCOMPLETE_TEXT = 10403;
inline constexpr int QL_NUMBER_NEEDS_VALUE_TEXT = 10404;
inline constexpr int QL_NUMBER_NOT_TAKEN_TEXT = 10405;
QL_LIB_EXPORT QString QlNumberBoxText(int id, const QString &arg = QString());
// A typed text as QlReadNumber reads it: blanks cut, the other separator
// key turned into the decimal separator, a display's group separators
// dropped.
QL_LIB_EXPORT QString QlNormalizeNumberText(const QString &input);

#endif
