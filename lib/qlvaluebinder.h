// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLVALUEBINDER_H
#define QL_QLVALUEBINDER_H

#include "qldatarecord.h"
#include "qlnumberinput.h"
#include "qllib_export.h"
#include "qlvaluebinding.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <vector>

// Carries out a value page's binding table (qlvaluebinding.h): finds each
// row's box under the page by its object name (a line edit, a plain-text
// edit or a date box), puts the number rule on number boxes, writes what the
// user changes into the field of that box, and only that one, and fills the
// boxes from the record without that counting as an edit. A number box
// shows its field again, in the new notation, when the program language
// changes (its locale changes with it).
class QL_LIB_EXPORT TQlValueBinder : public QObject
{
public:
    // Called after a box's value went into its record (before the row's own
    // follow-up).
    using Edited = std::function<void(const QString &control)>;

    explicit TQlValueBinder(QObject *parent = nullptr);
    ~TQlValueBinder() override;

    // What a box does on losing the focus reaches its record only while the
    // record and its page live. A window destroyed with a box that has the
    // focus moves the focus on its way (it hides), after its own class's
    // destructor freed what that class owns: from the moment the class a
    // group was bound under is gone (only a base of it is left) or its root
    // is, nothing a box of the group does reaches the group's record or its
    // follow-ups. An owner that frees records the binder reads before that
    // (a window, page or wizard, in its destructor) calls Release first: it
    // lets go of every box (no longer connected to the boxes or their
    // validators, no longer watching them) and forgets every row and record.
    void Release();

    // Binds the rows to the record `current` gives at each change (null:
    // nothing is written). Returns the group's number for Refresh. A row
    // whose box is not under root throws QlException naming the box: a
    // table and its page that disagree must not leave a field unbound.
    template <class R>
    int Bind(QWidget *root, std::function<R *()> current, const QList<TQlFieldRow<R>> &rows, Edited edited = {})
    {
        const int group = AddGroup(root, [current]() -> TQlDataRecord * { return current(); }, std::move(edited));
        for (const TQlFieldRow<R> &row : rows)
            AddEntry(group, root, row.control, row.format,
                     [current, get = row.get]() -> std::optional<TQlFieldValue> {
                         const R *r = current();
                         return r ? std::optional<TQlFieldValue>(get(*r)) : std::nullopt;
                     },
                     [current, set = row.set](const TQlFieldValue &v) {
                         if (R *r = current())
                             set(*r, v);
                     },
                     row.then);
        return group;
    }

    // A record that holds no row shows empty boxes (rather than the values
    // it was cleared to).
    void SetBlankWithoutRow(bool blank) { m_blankWithoutRow = blank; }

    // Fills the group's boxes (every group: -1) from their record.
    void Refresh(int group = -1);
    // Fills one box from its record.
    void RefreshControl(const QString &control);
    // A value that comes from elsewhere (an instrument): written into the
    // box's field as if typed, the box then shows the record. False when the
    // box is not bound, its record takes no edit or the value is outside the
    // box's range.
    bool Enter(const QString &control, const TQlFieldValue &value);
    // A value went into the box's field through its row, not through the
    // box (a strip stored by the table's rows): the box shows the record,
    // and what follows an edit of the box follows.
    void Entered(const QString &control);
    // A value of another record (a test taken over): the box shows it by
    // its row, and its field takes what the box shows, as if typed (a value
    // with more decimals than the box shows is kept as shown). False as for
    // Enter.
    bool Take(const QString &control, const TQlFieldValue &value);

    bool IsBound(const QString &control) const { return Find(control) >= 0; }
    // What the box shows for the value its field holds now, and that value
    // ("no value" in the form the box writes it; nothing for a box not bound
    // or without a record).
    std::optional<QString> FieldText(const QString &control) const;
    std::optional<TQlFieldValue> FieldValue(const QString &control) const;
    // What the box's text writes into its field (nothing while the text is
    // no value of it).
    std::optional<TQlFieldValue> ValueOf(const QString &control, const QString &text) const;
    // What the box's text writes into its field, as an edit of it writes:
    // while the text is no value of the field, the last one the box took
    // (nothing for a box not bound or holding no value yet).
    std::optional<TQlFieldValue> BoxValue(const QString &control) const;
    // Whether the box is bound to a density (a reading of the instrument
    // goes into it).
    bool IsDensity(const QString &control) const;
    QWidget *Control(const QString &control) const;
    // The rows' boxes of a group, in the table's order.
    QList<QWidget *> Controls(int group) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct TGroup
    {
        std::function<TQlDataRecord *()> record;
        Edited edited;
        // The page the group's boxes are under, and its class when bound.
        QPointer<QWidget> root;
        const QMetaObject *rootClass = nullptr;
    };
    struct TEntry
    {
        QString control;
        QPointer<QWidget> widget;
        TQlFieldFormat format;
        int group = 0;
        std::function<std::optional<TQlFieldValue>()> read;
        std::function<void(const TQlFieldValue &)> write;
        std::function<void()> then;
        // The number box's last good text (what leaving it brings back) and
        // the value it stands for: the record's own, with every place it
        // holds, when the box was given it for that value. A box that shows
        // fewer places than its field holds gives that value back, never
        // its rounded display.
        QString heldText;
        std::optional<TQlFieldValue> held;
    };

    int AddGroup(QWidget *root, std::function<TQlDataRecord *()> record, Edited edited);
    // Whether what the group's boxes do may reach its record: false once
    // its root is destroyed or being destroyed past the class it had when
    // the group was bound.
    bool Reachable(int group) const;
    void AddEntry(int group, QWidget *root, const QString &control, const TQlFieldFormat &format,
                  std::function<std::optional<TQlFieldValue>()> read, std::function<void(const TQlFieldValue &)> write,
                  std::function<void()> then);
    int Find(const QString &control) const;
    // BoxValue of an entry; kept: the value is the one the box held before
    // the user's input (its text is refused, or back to that value's text
    // with nothing taken since).
    std::optional<TQlFieldValue> BoxValue(int entry, bool *kept = nullptr) const;
    // The box's last good text is `text` from now on.
    void Hold(int entry, const QString &text);
    void Changed(int entry);
    bool Write(int entry, const TQlFieldValue &value);
    void Show(const TEntry &entry, bool blank = false);
    // Fills the box of an entry from its record, as Refresh does.
    void Fill(int entry);

    std::vector<TGroup> m_groups;
    std::vector<TEntry> m_entries;
    bool m_blankWithoutRow = false;
};

#endif
