// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLNUMBERINPUT_H
#define QL_QLNUMBERINPUT_H

#include "qldateedit.h"
#include "qldatetext.h"
#include "qllib_export.h"
#include "qlnumbertext.h"

#include <QDate>
#include <QPalette>
#include <QString>
#include <QValidator>

class QLineEdit;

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
