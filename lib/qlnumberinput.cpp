// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlnumberinput.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPalette>
#include <QSignalBlocker>
#include <QStatusTipEvent>
#include <QWidget>

#include <algorithm>

namespace {

// Windows that are open take the program language's new formats (and tell
// their date boxes), from the moment this library is loaded.
[[maybe_unused]] const bool windowsFollowTheLanguage = [] {
    QlSetProgramLanguageFollower([] {
        if (qobject_cast<QApplication *>(QCoreApplication::instance()))
            for (QWidget *w : QApplication::topLevelWidgets())
                if (!w->testAttribute(Qt::WA_SetLocale))
                    w->unsetLocale();
    });
    return true;
}();

} // namespace

// ---------------------------------------------------------------------------
// The validator

TQlNumberValidator::TQlNumberValidator(const TQlNumberRule &rule, QLineEdit *edit)
    : QValidator(edit), m_rule(rule), m_edit(edit)
{
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::inputRejected, this, [this] {
        markRefused(m_pendingReason.isEmpty() ? QlNumberBoxText(QL_NUMBER_NOT_A_NUMBER_TEXT, m_edit->text()) : m_pendingReason);
    });
    connect(edit, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (QlReadNumber(t, m_rule).ok())
            clearMark();
    });
}

QString TQlNumberValidator::normalized(const QString &input) const
{
    return QlNormalizeNumberText(input);
}

QValidator::State TQlNumberValidator::validate(QString &input, int &pos) const
{
    const QString n = normalized(input);
    // A number grouped as boxes show it ("2.500,0") stands as it is; only
    // the other separator key taken for the decimal one is rewritten.
    const QChar dec = QlDecimalSeparator();
    const QChar group = dec == u',' ? u'.' : u',';
    const bool grouped = input.contains(dec) && QString(input).remove(group) == n;
    if (n != input && !grouped) {
        // Keep the cursor behind what was typed.
        pos = std::clamp(pos - int(input.size() - n.size()), 0, int(n.size()));
        input = n;
    }
    const TQlNumberRead r = QlReadNumber(input, m_rule);
    switch (r.status) {
    case TQlNumberRead::Status::Value:
    case TQlNumberRead::Status::NoValue:
        m_lastGood = input;
        m_pendingReason.clear();
        return Acceptable;
    case TQlNumberRead::Status::Incomplete:
        return Intermediate;
    case TQlNumberRead::Status::Refused:
        break;
    }
    m_pendingReason = r.reason;
    return Invalid;
}

void TQlNumberValidator::fixup(QString &input) const
{
    if (!QlReadNumber(input, m_rule).ok())
        input = m_lastGood;
}

bool TQlNumberValidator::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::FocusOut) {
        if (QlReadNumber(m_edit->text(), m_rule).status == TQlNumberRead::Status::Incomplete
            && m_edit->text() != m_lastGood) {
            // The record still holds the last number: the box shows it again.
            {
                const QSignalBlocker block(m_edit);
                m_edit->setText(m_lastGood);
            }
            markRefused(QlNumberBoxText(QL_NUMBER_INCOMPLETE_TEXT));
        }
    }
    return QValidator::eventFilter(watched, event);
}

void TQlNumberValidator::markRefused(const QString &reason)
{
    m_refusal = reason;
    if (!m_edit->property("qlRefused").toBool()) {
        m_savedPalette = m_edit->palette();
        m_savedToolTip = m_edit->toolTip();
    }
    m_edit->setProperty("qlRefused", true);
    QPalette p = m_edit->palette();
    p.setColor(QPalette::Base, QColor(255, 210, 210));
    m_edit->setPalette(p);
    m_edit->setToolTip(reason);
    // The status bar of the window the box is in shows the reason.
    QStatusTipEvent tip(reason);
    QCoreApplication::sendEvent(m_edit, &tip);
    emit refused(reason);
}

void TQlNumberValidator::clearMark()
{
    if (!m_edit->property("qlRefused").toBool())
        return;
    m_refusal.clear();
    m_edit->setProperty("qlRefused", false);
    m_edit->setPalette(m_savedPalette);
    m_edit->setToolTip(m_savedToolTip);
}

TQlNumberValidator *QlNumberEdit(QLineEdit *edit, const TQlNumberRule &rule)
{
    if (auto *old = qobject_cast<const TQlNumberValidator *>(edit->validator()))
        delete old;
    auto *validator = new TQlNumberValidator(rule, edit);
    edit->setValidator(validator);
    // The current text becomes the box's last number when it is one.
    QString t = edit->text();
    int pos = 0;
    validator->validate(t, pos);
    return validator;
}

TQlNumberRead QlEditNumber(const QLineEdit *edit)
{
    const auto *validator = edit ? qobject_cast<const TQlNumberValidator *>(edit->validator()) : nullptr;
    if (!validator)
        return TQlNumberRead();   // refused, without a reason
    return QlReadNumber(edit->text(), validator->Rule());
}

TQlNumberRead QlEditNumberToStore(const QLineEdit *edit)
{
    const TQlNumberRead r = QlEditNumber(edit);
    if (r.status != TQlNumberRead::Status::Incomplete)
        return r;
    const auto *validator = qobject_cast<const TQlNumberValidator *>(edit->validator());
    return QlReadNumber(validator->LastGood(), validator->Rule());
}

qint64 QlEditUnits(const QLineEdit *edit, qint64 none, qint64 fallback)
{
    const TQlNumberRead r = QlEditNumberToStore(edit);
    return r.isNoValue() ? none : r.isValue() ? r.units : fallback;
}

double QlEditValue(const QLineEdit *edit, double none, double fallback)
{
    const TQlNumberRead r = QlEditNumberToStore(edit);
    return r.isNoValue() ? none : r.isValue() ? r.value : fallback;
}

void QlSetEditNumber(QLineEdit *edit, qint64 units)
{
    const auto *validator = edit ? qobject_cast<const TQlNumberValidator *>(edit->validator()) : nullptr;
    if (edit)
        edit->setText(validator ? QlNumberEditText(units, validator->Rule()) : QString::number(units));
}
