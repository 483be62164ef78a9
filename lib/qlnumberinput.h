// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLNUMBERINPUT_H
#define QL_QLNUMBERINPUT_H

#include "qldatetext.h"
#include "qllib_export.h"
#include "qlnumbertext.h"

#include <QDate>
#include <QPalette>
#include <QString>
#include <QValidator>

#include <optional>

class QLineEdit;
class QStatusBar;
class QWidget;

// The look of a number or date box while its text is no value of it: the
// property "qlRefused", a reddish base and the reason as tool tip. `box`
// carries the property and the tool tip, `field` (the box or its line) the
// base; the look the box had comes back when the mark goes.
class QL_LIB_EXPORT TQlRefusalMark
{
public:
    void Set(QWidget *box, QWidget *field, const QString &reason);
    void Clear(QWidget *box, QWidget *field);
    bool IsSet() const { return m_set; }

private:
    bool m_set = false;
    QPalette m_palette;
    QString m_toolTip;
};

// The validator of a number box. It judges the whole text on every change,
// typed, pasted or set by the program: the box always shows the text as it
// came (no key is dropped); a text that is no value of the box is marked, its
// reason goes to the status bar of the window or dialog and the box's tool
// tip (both cleared once the text is a value again), and nothing is taken
// from it. Leaving the box (or Return) with such a text brings back the last
// value the box held, unmarked, and the status bar says the input was not
// taken.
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
    // The box's value as text: the last one the program set, or the user
    // left the box with. A text that is no value gives way to it.
    QString LastGood() const { return m_lastGood; }
    // Brings back the box's value when the text is none (false, and the
    // text is the box's value from now on, when it is one): what leaving
    // the box does.
    bool RestoreLastGood();

signals:
    void refused(const QString &reason);
    // The box's value is this text from now on (LastGood): set by the
    // program, or the user's input taken (the box left with it, or its whole
    // text selected for a new input).
    void lastGoodTaken(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The text as the rule wants it: blanks cut, the other separator key
    // turned into the decimal separator, a display's group separators
    // dropped.
    QString normalized(const QString &input) const;
    void judge(const QString &text);
    void markRefused(const QString &reason);
    void clearMark();
    void takeLastGood(const QString &text) const;

    TQlNumberRule m_rule;
    QLineEdit *m_edit;
    mutable QString m_lastGood;
    mutable std::optional<QString> m_rewritten;   // a text the rule rewrote, until it comes back
    mutable bool m_rewrittenByUser = false;
    QString m_judgedText;   // the text the mark was last set or cleared for
    bool m_judged = false;
    QString m_refusal;
    TQlRefusalMark m_mark;
};

// Puts the rule on a number box; the validator belongs to the box.
QL_LIB_EXPORT TQlNumberValidator *QlNumberEdit(QLineEdit *edit, const TQlNumberRule &rule);
// The box's text read by its rule (a box without a rule: Refused).
QL_LIB_EXPORT TQlNumberRead QlEditNumber(const QLineEdit *edit);
// The number a record takes from the box: while its text is no number of
// the box ("-", empty where a value is needed, refused) the last number it
// held, as the box shows again once it loses the focus.
QL_LIB_EXPORT TQlNumberRead QlEditNumberToStore(const QLineEdit *edit);
// The same as the record keeps it: the units (the value times
// 10^decimals) or the value; `none` for no value, `fallback` when the box
// never held a number.
QL_LIB_EXPORT qint64 QlEditUnits(const QLineEdit *edit, qint64 none = -1, qint64 fallback = -1);
QL_LIB_EXPORT double QlEditValue(const QLineEdit *edit, double none = -1.0, double fallback = -1.0);
// Fills a number box by its rule (QlNumberEditText); a box without a rule
// takes the plain number.
QL_LIB_EXPORT void QlSetEditNumber(QLineEdit *edit, qint64 units);

// The status bar a box's reasons go to: the main window's, or in a dialog
// its own, added below its content on first need (create).
QL_LIB_EXPORT QStatusBar *QlInputStatusBar(QWidget *box, bool create = true);
// Shows a box's reason in that status bar.
QL_LIB_EXPORT void QlShowInputReason(QWidget *box, const QString &reason);
// Takes a box's reason from that status bar, unless something else was
// shown there since.
QL_LIB_EXPORT void QlClearInputReason(QWidget *box, const QString &reason);


#endif
