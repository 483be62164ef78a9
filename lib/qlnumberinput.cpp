// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlnumberinput.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QPalette>
#include <QSignalBlocker>
#include <QStatusBar>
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
    // The whole text selected is a new input beginning: a value the box
    // shows then is the one it gives way to.
    connect(edit, &QLineEdit::selectionChanged, this, [this] {
        const QString text = m_edit->text();
        if (!text.isEmpty() && m_edit->selectedText() == text && QlReadNumber(text, m_rule).ok())
            takeLastGood(text);
    });
    // An empty box that needs a value is marked when the user emptied it,
    // not when the program clears it.
    connect(edit, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (text.trimmed().isEmpty() && QlReadNumber(text, m_rule).status == TQlNumberRead::Status::Incomplete)
            markRefused(QlNumberBoxText(QL_NUMBER_NEEDS_VALUE_TEXT));
    });
}

QString TQlNumberValidator::normalized(const QString &input) const
{
    // The blanks around the text stay where they were typed: the reader
    // ignores them, and a box does not swallow a key.
    const QString core = input.trimmed();
    if (core.isEmpty())
        return input;
    const qsizetype lead = input.indexOf(core.front());
    return input.left(lead) + QlNormalizeNumberText(core) + input.mid(lead + core.size());
}

QValidator::State TQlNumberValidator::validate(QString &input, int &pos) const
{
    const QString n = normalized(input);
    // Whether the user changed the text (the program's writes leave the box
    // unmodified). A text the rule rewrote (a separator key) comes back once
    // more, as the box's own rewrite: it stays the user's.
    bool byUser = m_edit->isModified();
    // A number grouped as boxes show it ("2.500,0") stands as it is; only
    // the other separator key taken for the decimal one is rewritten.
    const QChar dec = QlDecimalSeparator();
    const QChar group = dec == u',' ? u'.' : u',';
    const bool grouped = input.contains(dec) && QString(input).remove(group) == n;
    if (n != input && !grouped) {
        // Keep the cursor behind what was typed.
        pos = std::clamp(pos - int(input.size() - n.size()), 0, int(n.size()));
        input = n;
        m_rewritten = n;
        m_rewrittenByUser = byUser;
    } else if (m_rewritten && input == *m_rewritten) {
        byUser = m_rewrittenByUser;
        m_rewritten.reset();
    }
    // Every text the box is given passes here, also one the program sets
    // while the box's signals are blocked: the mark follows the text.
    const_cast<TQlNumberValidator *>(this)->judge(input);
    if (QlReadNumber(input, m_rule).ok()) {
        // A value the program sets is the box's value at once; what the user
        // types becomes it once the box is left with it. Until then a text
        // that is no value gives way to the value the box held before the
        // user began (a "12" on the way to "12,5" is never the box's value).
        if (!byUser)
            takeLastGood(input);
        return Acceptable;
    }
    // Never Invalid: the box keeps what was typed or pasted, marked.
    return Intermediate;
}

void TQlNumberValidator::judge(const QString &text)
{
    // Asked again about the same text (whether it is acceptable), the mark
    // stays as it is.
    if (m_judged && text == m_judgedText)
        return;
    m_judged = true;
    m_judgedText = text;
    const TQlNumberRead r = QlReadNumber(text, m_rule);
    if (r.status == TQlNumberRead::Status::Refused)
        markRefused(r.reason);
    else
        clearMark();   // a value, or a text on its way to one ("-", "1" below the minimum)
}

void TQlNumberValidator::takeLastGood(const QString &text) const
{
    m_lastGood = text;
    // Asked from validate(), which Qt declares const.
    emit const_cast<TQlNumberValidator *>(this)->lastGoodTaken(text);
}

void TQlNumberValidator::fixup(QString &input) const
{
    if (!QlReadNumber(input, m_rule).ok())
        input = m_lastGood;
}

bool TQlNumberValidator::RestoreLastGood()
{
    const QString typed = m_edit->text();
    if (QlReadNumber(typed, m_rule).ok()) {
        takeLastGood(typed);   // the user's input is the box's value now
        return false;
    }
    {
        // The record still holds the last value: the box shows it again.
        const QSignalBlocker block(m_edit);
        m_edit->setText(m_lastGood);
    }
    // The box shows what is stored again, so it looks as any box does; the
    // status line still says why the input was not taken.
    const QString reason = typed.trimmed().isEmpty() || QlReadNumber(typed, m_rule).status == TQlNumberRead::Status::Incomplete
                               ? QlNumberBoxText(QL_NUMBER_INCOMPLETE_TEXT)
                               : QlNumberBoxText(QL_NUMBER_NOT_TAKEN_TEXT, typed.trimmed());
    clearMark();
    m_refusal = reason;
    QlShowInputReason(m_edit, reason);
    emit refused(reason);
    return true;
}

bool TQlNumberValidator::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_edit)
        return QValidator::eventFilter(watched, event);
    // Return ends the input as leaving the box does (and may press a
    // dialog's default button next).
    const auto *key = event->type() == QEvent::KeyPress ? static_cast<const QKeyEvent *>(event) : nullptr;
    const bool ends =
        event->type() == QEvent::FocusOut || (key && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter));
    // Not while the box is being destroyed: it loses the focus then too, as
    // nothing but a QWidget any more, with no text to bring back and nothing
    // to hand on.
    if (ends && qobject_cast<QLineEdit *>(watched))
        RestoreLastGood();
    return QValidator::eventFilter(watched, event);
}

QStatusBar *QlInputStatusBar(QWidget *box, bool create)
{
    for (QWidget *w = box; w; w = w->parentWidget()) {
        if (auto *main = qobject_cast<QMainWindow *>(w)) {
            if (auto *bar = main->findChild<QStatusBar *>(QString(), Qt::FindDirectChildrenOnly))
                return bar;
        }
        if (!w->isWindow())
            continue;
        if (qobject_cast<QMainWindow *>(w))
            return create ? static_cast<QMainWindow *>(w)->statusBar() : nullptr;
        static const QString name = QStringLiteral("qlInputStatusBar");
        if (auto *bar = w->findChild<QStatusBar *>(name, Qt::FindDirectChildrenOnly))
            return bar;
        if (!create || !qobject_cast<QDialog *>(w))
            return nullptr;
        // A dialog gets its own line below its content.
        auto *bar = new QStatusBar(w);
        bar->setObjectName(name);
        bar->setSizeGripEnabled(false);
        if (auto *boxLayout = qobject_cast<QBoxLayout *>(w->layout()))
            boxLayout->addWidget(bar);
        else if (auto *grid = qobject_cast<QGridLayout *>(w->layout()))
            grid->addWidget(bar, grid->rowCount(), 0, 1, std::max(1, grid->columnCount()));
        else if (auto *form = qobject_cast<QFormLayout *>(w->layout()))
            form->addRow(bar);
        else {
            bar->setGeometry(0, std::max(0, w->height() - bar->sizeHint().height()), w->width(), bar->sizeHint().height());
            bar->show();
        }
        return bar;
    }
    return nullptr;
}

void QlShowInputReason(QWidget *box, const QString &reason)
{
    if (QStatusBar *bar = QlInputStatusBar(box))
        bar->showMessage(reason);
}

void QlClearInputReason(QWidget *box, const QString &reason)
{
    if (QStatusBar *bar = QlInputStatusBar(box, false); bar && !reason.isEmpty() && bar->currentMessage() == reason)
        bar->clearMessage();
}

void TQlRefusalMark::Set(QWidget *box, QWidget *field, const QString &reason)
{
    if (!m_set) {
        m_palette = field->palette();
        m_toolTip = box->toolTip();
        m_set = true;
    }
    box->setProperty("qlRefused", true);
    QPalette p = field->palette();
    p.setColor(QPalette::Base, QColor(255, 210, 210));
    field->setPalette(p);
    box->setToolTip(reason);
}

void TQlRefusalMark::Clear(QWidget *box, QWidget *field)
{
    if (!m_set)
        return;
    m_set = false;
    box->setProperty("qlRefused", false);
    field->setPalette(m_palette);
    box->setToolTip(m_toolTip);
}

void TQlNumberValidator::markRefused(const QString &reason)
{
    m_refusal = reason;
    m_mark.Set(m_edit, m_edit, reason);
    // The status bar of the window or dialog the box is in shows the reason.
    QlShowInputReason(m_edit, reason);
    emit refused(reason);
}

void TQlNumberValidator::clearMark()
{
    // The reason goes from the status bar with the mark (or, for an input
    // not taken, with the next change), unless something else was shown
    // there since.
    QlClearInputReason(m_edit, m_refusal);
    m_refusal.clear();
    m_mark.Clear(m_edit, m_edit);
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
    // While the user types, a value of the box is what it shows.
    const TQlNumberRead r = QlEditNumber(edit);
    const auto *validator = edit ? qobject_cast<const TQlNumberValidator *>(edit->validator()) : nullptr;
    if (r.ok() || !validator)
        return r;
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
