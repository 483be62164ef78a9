// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLNUMBERINPUT_H
#define QL_QLNUMBERINPUT_H

#include "qldateedit.h"
#include "qldatetext.h"
#include "qllib_export.h"

#include <QChar>
#include <QDate>
#include <QLocale>
#include <QPalette>
#include <QString>
#include <QValidator>

#include <functional>

class QLineEdit;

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
// "de" while the default locale is German, else "en".
QL_LIB_EXPORT QString QlProgramLanguage();
// The locale of the program language (numbers with group separators).
QL_LIB_EXPORT QLocale QlProgramLocale();
QL_LIB_EXPORT QChar QlDecimalSeparator();

// The texts number boxes show when they refuse an input come from the host's
// language table (module 0); the host sets the reader at start. Without one
// the built-in texts of the program language are used.
QL_LIB_EXPORT void QlSetNumberTextSource(std::function<QString(int)> source);

// What a number box takes: its decimals and its input range.
struct QL_LIB_EXPORT TQlNumberRule
{
    int decimals = 2;       // digits after the separator at most; 0 for whole numbers
    double minimum = 0.0;
    double maximum = 0.0;
    bool noValue = false;   // empty, "*" or the no-value form stand for "no value"

    // A density in hundredths: 0 to 327,67 (a 16-bit column), no value allowed.
    static TQlNumberRule Density();
    // Hundredths of a 32-bit column (mAs, dose): 0 to 21.474.836,47.
    static TQlNumberRule Hundredths(bool allowNoValue = true);
    // A whole number in [minimum, maximum].
    static TQlNumberRule Whole(int minimum, int maximum, bool allowNoValue = false);
    // A number with `decimals` decimals in [minimum, maximum].
    static TQlNumberRule Decimal(int decimals, double minimum, double maximum, bool allowNoValue = false);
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

// The validator of a number box. It judges the whole text on every change,
// typed or pasted: a text that can never be a number of the box is refused
// (the change does not happen, the box is marked, the reason goes to the
// status bar and the box's tool tip); a text that is not complete when the
// box loses focus goes back to the last number the box held.
class QL_LIB_EXPORT TQlNumberValidator : public QValidator
{
    Q_OBJECT
public:
    TQlNumberValidator(const TQlNumberRule &rule, QLineEdit *edit);

    const TQlNumberRule &Rule() const { return m_rule; }
    State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;

    // The last refusal's text (empty once a change was taken).
    QString LastRefusal() const { return m_refusal; }
    // The last text of the box that was a number (or no value) by the rule.
    QString LastGood() const { return m_lastGood; }

signals:
    void refused(const QString &reason);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The text as the rule wants it: blanks cut, the other separator key
    // turned into the decimal separator, a display's group separators
    // dropped.
    QString normalized(const QString &input) const;
    void markRefused(const QString &reason);
    void clearMark();

    TQlNumberRule m_rule;
    QLineEdit *m_edit;
    mutable QString m_lastGood;
    mutable QString m_pendingReason;
    QString m_refusal;
    QPalette m_savedPalette;
    QString m_savedToolTip;
};

// Puts the rule on a number box; the validator belongs to the box.
QL_LIB_EXPORT TQlNumberValidator *QlNumberEdit(QLineEdit *edit, const TQlNumberRule &rule);
// The box's text read by its rule (a box without a rule: Refused).
QL_LIB_EXPORT TQlNumberRead QlEditNumber(const QLineEdit *edit);
// The number a record takes from the box: while its text is on its way to a
// number ("-", empty where a value is needed) the last number it held, as
// the box shows again once it loses the focus.
QL_LIB_EXPORT TQlNumberRead QlEditNumberToStore(const QLineEdit *edit);
// The same as the record keeps it: the units (the value times
// 10^decimals) or the value; `none` for no value, `fallback` when the box
// never held a number.
QL_LIB_EXPORT qint64 QlEditUnits(const QLineEdit *edit, qint64 none = -1, qint64 fallback = -1);
QL_LIB_EXPORT double QlEditValue(const QLineEdit *edit, double none = -1.0, double fallback = -1.0);
// Fills a number box by its rule (QlNumberEditText); a box without a rule
// takes the plain number.
QL_LIB_EXPORT void QlSetEditNumber(QLineEdit *edit, qint64 units);

#endif
