// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlvaluebinder.h"

#include "qlexception.h"

#include "qldateedit.h"
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>

#include <cmath>

TQlValueBinder::TQlValueBinder(QObject *parent) : QObject(parent) {}

TQlValueBinder::~TQlValueBinder()
{
    Release();
}

void TQlValueBinder::Release()
{
    for (const TEntry &entry : m_entries) {
        QWidget *widget = entry.widget;
        if (!widget)
            continue;
        disconnect(widget, nullptr, this, nullptr);
        widget->removeEventFilter(this);
        if (auto *edit = qobject_cast<QLineEdit *>(widget))
            if (const QValidator *validator = edit->validator())
                disconnect(validator, nullptr, this, nullptr);
    }
    m_entries.clear();
    m_groups.clear();
}

int TQlValueBinder::AddGroup(QWidget *root, std::function<TQlDataRecord *()> record, Edited edited)
{
    // The class the root has now: the page's own, or, bound while the page
    // is being built, the class whose constructor binds.
    m_groups.push_back({std::move(record), std::move(edited), root, root ? root->metaObject() : nullptr});
    return int(m_groups.size()) - 1;
}

bool TQlValueBinder::Reachable(int group) const
{
    const TGroup &g = m_groups[size_t(group)];
    if (!g.root)
        return false;
    // An object being destroyed answers for the class whose destructor runs:
    // once the class the group was bound under is destroyed, only a base of
    // it is left, and what that class owned (its records) may be gone.
    const QMetaObject *now = g.root->metaObject();
    return now == g.rootClass || !g.rootClass->inherits(now);
}

void TQlValueBinder::AddEntry(int group, QWidget *root, const QString &control, const TQlFieldFormat &format,
                              std::function<std::optional<TQlFieldValue>()> read,
                              std::function<void(const TQlFieldValue &)> write, std::function<void()> then)
{
    QWidget *widget = root ? root->findChild<QWidget *>(control) : nullptr;
    if (!widget)
        throw QlException(QStringLiteral("No box \"%1\" for its binding row under \"%2\"")
                              .arg(control, root ? root->objectName() : QString()));
    const int index = int(m_entries.size());
    m_entries.push_back({control, widget, format, group, std::move(read), std::move(write), std::move(then), {}, {}});
    if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
        if (format.IsNumber() && !qobject_cast<const TQlNumberValidator *>(edit->validator()))
            QlNumberEdit(edit, format.rule);
        if (auto *validator = const_cast<TQlNumberValidator *>(qobject_cast<const TQlNumberValidator *>(edit->validator()));
            validator && format.IsNumber())
            connect(validator, &TQlNumberValidator::lastGoodTaken, this,
                    [this, index](const QString &text) { Hold(index, text); });
        connect(edit, &QLineEdit::textChanged, this, [this, index] { Changed(index); });
        if (format.IsNumber())
            edit->installEventFilter(this);
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(widget)) {
        connect(memo, &QPlainTextEdit::textChanged, this, [this, index] { Changed(index); });
    } else if (auto *date = qobject_cast<TQlDateEdit *>(widget)) {
        connect(date, &TQlDateEdit::dateChanged, this, [this, index] { Changed(index); });
    }
}

bool TQlValueBinder::IsDensity(const QString &control) const
{
    const int entry = Find(control);
    return entry >= 0 && m_entries[size_t(entry)].format.conversion == TQlConversion::Density;
}

int TQlValueBinder::Find(const QString &control) const
{
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].control == control)
            return int(i);
    return -1;
}

std::optional<QString> TQlValueBinder::FieldText(const QString &control) const
{
    const int i = Find(control);
    const std::optional<TQlFieldValue> value = FieldValue(control);
    if (!value)
        return std::nullopt;
    return QlFieldText(m_entries[size_t(i)].format, *value);
}

std::optional<TQlFieldValue> TQlValueBinder::FieldValue(const QString &control) const
{
    const int i = Find(control);
    if (i < 0)
        return std::nullopt;
    const TEntry &entry = m_entries[size_t(i)];
    std::optional<TQlFieldValue> value = entry.read();
    // "No value" as the box writes it, whatever form the record keeps.
    if (value && entry.format.IsNumber() && QlFieldIsNone(entry.format, *value))
        value = TQlFieldValue(entry.format.none);
    return value;
}

std::optional<TQlFieldValue> TQlValueBinder::ValueOf(const QString &control, const QString &text) const
{
    const int i = Find(control);
    return i < 0 ? std::nullopt : QlFieldFromText(m_entries[size_t(i)].format, text);
}

QWidget *TQlValueBinder::Control(const QString &control) const
{
    const int i = Find(control);
    return i >= 0 ? m_entries[size_t(i)].widget.data() : nullptr;
}

QList<QWidget *> TQlValueBinder::Controls(int group) const
{
    QList<QWidget *> controls;
    for (const TEntry &e : m_entries)
        if (e.group == group && e.widget)
            controls.append(e.widget);
    return controls;
}

bool TQlValueBinder::Write(int index, const TQlFieldValue &value)
{
    const TEntry &entry = m_entries[size_t(index)];
    const TGroup &group = m_groups[size_t(entry.group)];
    TQlDataRecord *record = group.record();
    // A record that is being filled, or holds no row, takes no edit.
    if (!record || record->NoUpdate())
        return false;
    entry.write(value);
    if (group.edited)
        group.edited(entry.control);
    if (entry.then)
        entry.then();
    return true;
}

std::optional<TQlFieldValue> TQlValueBinder::BoxValue(const QString &control) const
{
    const int i = Find(control);
    return i < 0 ? std::nullopt : BoxValue(i);
}

std::optional<TQlFieldValue> TQlValueBinder::BoxValue(int index, bool *kept) const
{
    const TEntry &entry = m_entries[size_t(index)];
    QWidget *w = entry.widget;
    if (kept)
        *kept = false;
    if (auto *edit = qobject_cast<QLineEdit *>(w)) {
        const QString text = edit->text();
        // Back at the text the box was given, with no value taken since (a
        // refused key deleted again): the box holds the value it held, with
        // the places its display leaves out.
        if (entry.held && text == entry.heldText && entry.read() == entry.held) {
            if (kept)
                *kept = true;
            return entry.held;
        }
        std::optional<TQlFieldValue> value = QlFieldFromText(entry.format, text);
        // A text that is no value of the box stands for what the box held
        // before the user began: a "12" typed on the way to a refused
        // "12,5" is not its value.
        const auto *validator = qobject_cast<const TQlNumberValidator *>(edit->validator());
        if (!value && validator && entry.format.IsNumber()) {
            const QString last = validator->LastGood();
            value = entry.held && last == entry.heldText ? entry.held : QlFieldFromText(entry.format, last);
            if (kept)
                *kept = true;
        }
        return value;
    }
    if (auto *memo = qobject_cast<QPlainTextEdit *>(w))
        return TQlFieldValue(memo->toPlainText());
    if (auto *date = qobject_cast<TQlDateEdit *>(w))
        return TQlFieldValue(date->date());
    return std::nullopt;
}

void TQlValueBinder::Hold(int index, const QString &text)
{
    TEntry &entry = m_entries[size_t(index)];
    if (!Reachable(entry.group))
        return;
    entry.heldText = text;
    // A text that shows the field's value (the box was filled from it, or
    // the user's input went into it) stands for the value as the field
    // keeps it; any other for what it reads.
    const std::optional<TQlFieldValue> stored = entry.read();
    if (stored && QlFieldText(entry.format, *stored) == text)
        entry.held = stored;
    else
        entry.held = QlFieldFromText(entry.format, text);
}

void TQlValueBinder::Changed(int index)
{
    if (!Reachable(m_entries[size_t(index)].group))
        return;
    bool kept = false;
    const std::optional<TQlFieldValue> value = BoxValue(index, &kept);
    // A refused text, or one back where the user began, leaves the field as
    // it was: nothing to write while the field holds that value still.
    if (value && kept && m_entries[size_t(index)].read() == value)
        return;
    // A text that is not (yet) a value of the field writes nothing.
    if (value)
        Write(index, *value);
}

bool TQlValueBinder::Enter(const QString &control, const TQlFieldValue &value)
{
    const int index = Find(control);
    if (index < 0)
        return false;
    const TEntry &entry = m_entries[size_t(index)];
    // The box's range holds for an instrument's value as for a typed one.
    if (!QlFieldTakes(entry.format, value))
        return false;
    if (!Write(index, value))
        return false;
    Show(m_entries[size_t(index)]);
    return true;
}

bool TQlValueBinder::Take(const QString &control, const TQlFieldValue &value)
{
    const int index = Find(control);
    if (index < 0)
        return false;
    const TQlFieldFormat &format = m_entries[size_t(index)].format;
    const std::optional<TQlFieldValue> shown = QlFieldFromText(format, QlFieldText(format, value));
    return shown && Enter(control, *shown);
}

void TQlValueBinder::Entered(const QString &control)
{
    const int index = Find(control);
    if (index < 0)
        return;
    const TEntry &entry = m_entries[size_t(index)];
    Show(entry);
    if (const TGroup &group = m_groups[size_t(entry.group)]; group.edited)
        group.edited(control);
    if (entry.then)
        entry.then();
}

void TQlValueBinder::Show(const TEntry &entry, bool blank)
{
    QWidget *w = entry.widget;
    std::optional<TQlFieldValue> value = entry.read();
    if (!w || !value)
        return;
    if (blank && !qobject_cast<TQlDateEdit *>(w))
        value = TQlFieldValue(QString());
    const QSignalBlocker block(w);
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        edit->setText(QlFieldText(entry.format, *value));
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(w))
        memo->setPlainText(QlFieldText(entry.format, *value));
    else if (auto *date = qobject_cast<TQlDateEdit *>(w); date && std::holds_alternative<QDate>(*value))
        date->setDate(std::get<QDate>(*value));
}

void TQlValueBinder::Refresh(int group)
{
    for (size_t g = 0; g < m_groups.size(); ++g) {
        if (group >= 0 && int(g) != group)
            continue;
        TQlDataRecord *record = m_groups[g].record();
        if (!record)
            continue;
        // Filling is no edit, also for a change handler outside the table.
        const bool blank = m_blankWithoutRow && !record->IsValid();
        record->SetNoUpdate(true);
        for (const TEntry &e : m_entries)
            if (e.group == int(g))
                Show(e, blank);
        record->SetNoUpdate(false);
    }
}

void TQlValueBinder::RefreshControl(const QString &control)
{
    const int index = Find(control);
    if (index >= 0)
        Fill(index);
}

void TQlValueBinder::Fill(int index)
{
    const TEntry &entry = m_entries[size_t(index)];
    TQlDataRecord *record = m_groups[size_t(entry.group)].record();
    if (!record)
        return;
    // Filling is no edit; a record being filled already stays so.
    const bool filling = record->NoUpdate();
    record->SetNoUpdate(true);
    Show(entry, m_blankWithoutRow && !record->IsValid());
    record->SetNoUpdate(filling);
}

bool TQlValueBinder::eventFilter(QObject *watched, QEvent *event)
{
    // The program language changed: the number shows in its notation, and
    // the box's value is that text from now on.
    if (event->type() == QEvent::LocaleChange)
        for (size_t i = 0; i < m_entries.size(); ++i)
            if (m_entries[i].widget == watched && m_entries[i].format.IsNumber() && Reachable(m_entries[i].group))
                Fill(int(i));
    return QObject::eventFilter(watched, event);
}
