// SPDX-License-Identifier: LicenseRef-Proprietary
#include "mammotoldialog.h"
#include "ui_mammofeatureset.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Builds and runs two dialogs: one edits a list of tolerances, the other picks one of four
// options. The tolerance dialog creates its widgets once from a Layout and refills them whenever
// the program shows it. OK parses the edits into a temporary list and copies that into m_rows
// after the last row has passed. LoadRows and StoreRows are the hooks through which a derived
// dialog moves its own set in and out, with LoadRowsFrom and StoreRowsTo as helpers.
QString de(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

// ---------------------------------------------------------------------------

TQlMammoTolDialog::TQlMammoTolDialog(const Layout &shape, TTextFn text, QWidget *parent)
    : QDialog(parent), m_layout(shape), m_text(std::move(text))
{
    // Reads m_text because the parameter text has been moved from by now; without a text function
    // the German word stands.
    auto tr = [this](int id, const char *german) { return m_text ? m_text(id, de(german)) : de(german); };
    auto tagged = [](auto *widget, const QString &name, int tag) {
        widget->setObjectName(name);
        widget->setProperty("tag", tag);
        return widget;
    };
    setObjectName(QString::fromLatin1(shape.objectName));
    setProperty("tag", shape.captionTag);
    setWindowTitle(tr(shape.captionTag, shape.caption));

    // The order is the box index that FormShow sets from QlTolTypeCode and Button1Click turns back
    // with QlTolTypeFromCode, so it must match those codes.
    static const char *const typeWords[3] = {"Prozentual", "Absolut", "Relativ"};
    QStringList types;
    for (int i = 0; i < 3; ++i)
        types << (shape.typeTags[i] > 0 ? tr(shape.typeTags[i], typeWords[i]) : de(typeWords[i]));

    auto *grid = new QGridLayout;
    int gridRow = 0;
    auto group = [&](const char *name, int tag, const char *german) {
        auto *label = tagged(new QLabel(tr(tag, german), this), QString::fromLatin1(name), tag);
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        grid->addWidget(label, gridRow++, 0, 1, 6);
    };
    m_rows.resize(shape.rows.size());
    // Two passes put daily rows above weekly ones while i stays the Layout index: daily, weekly,
    // daily is shown as 0, 2, 1, yet RowTol(1) is still the weekly row.
    for (const bool weekly : {false, true}) {
        bool first = true;
        for (size_t i = 0; i < shape.rows.size(); ++i) {
            const Row &row = shape.rows[i];
            if (row.weekly != weekly)
                continue;
            if (first)
                weekly ? group("WeeklyLabel", 158, "Wöchentliche Prüfungen")
                       : group("DailyLabel", 157, "Tägliche Prüfungen");
            first = false;
            auto *label = tagged(new QLabel(tr(row.tag, row.label), this), QStringLiteral("Label%1").arg(row.tag),
                                 row.tag);
            RowData &data = m_rows[i];
            data.kind = new QComboBox(this);
            data.kind->setObjectName(QString::fromLatin1(row.combo));
            data.kind->addItems(types);
            data.kind->setEnabled(shape.typeChoosable);
            data.minus = new QLineEdit(this);
            data.minus->setObjectName(QString::fromLatin1(row.minus));
            data.plus = new QLineEdit(this);
            data.plus->setObjectName(QString::fromLatin1(row.plus));
            label->setBuddy(data.minus);
            // textEdited fires for user input but not for setText, so typing clears the mark while
            // filling the edits does not touch it.
            for (QLineEdit *edit : {data.minus, data.plus})
                connect(edit, &QLineEdit::textEdited, this, [this, edit] { Mark(edit, false); });
            // Connected after addItems, which already moves the index from -1 to 0, and after both
            // edits exist, since ApplyLimitRule uses them.
            connect(data.kind, &QComboBox::currentIndexChanged, this, [this, i] { ApplyLimitRule(m_rows[i]); });
            grid->addWidget(label, gridRow, 0);
            grid->addWidget(data.kind, gridRow, 1);
            grid->addWidget(new QLabel(QStringLiteral("-"), this), gridRow, 2);
            grid->addWidget(data.minus, gridRow, 3);
            grid->addWidget(new QLabel(QStringLiteral("+"), this), gridRow, 4);
            grid->addWidget(data.plus, gridRow, 5);
            ++gridRow;
        }
    }

    auto *ok = tagged(new QPushButton(tr(171, "Ok"), this), QStringLiteral("Button1"), 171);
    auto *cancel = tagged(new QPushButton(tr(172, "Abbruch"), this), QStringLiteral("Button2"), 172);
    auto *help = tagged(new QPushButton(tr(426, "Hilfe"), this), QStringLiteral("Button3"), 426);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] {
        if (Button1Click())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] {
        if (OnHelp)
            OnHelp(m_layout.helpContext);
    });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
}

TQlMammoTolDialog::~TQlMammoTolDialog() = default;

// A spontaneous show comes from the window system, such as restoring a minimized window; reloading
// then would throw away what the user has typed.
void TQlMammoTolDialog::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        if (Translate)
            Translate(this);
        setWindowTitle(m_text ? m_text(m_layout.captionTag, de(m_layout.caption)) : de(m_layout.caption));
        FormShow();
    }
    QDialog::showEvent(event);
}

void TQlMammoTolDialog::FormShow()
{
    LoadRows();
    for (RowData &row : m_rows) {
        {
            const QSignalBlocker quiet(row.kind);
            row.kind->setCurrentIndex(QlTolTypeCode(row.tol.Typ));
        }
        // Called by hand because the blocked box reports no change, and a box already at that
        // index would report none either.
        ApplyLimitRule(row);
        row.minus->setText(QlTolLimitText(row.tol.Minus, row.tol.Typ));
        row.plus->setText(QlTolLimitText(row.tol.Plus, row.tol.Typ));
        Mark(row.minus, false);
        Mark(row.plus, false);
    }
    m_invalidRow = -1;
}

bool TQlMammoTolDialog::Button1Click()
{
    // Results gather here so that a refusal at row 3 leaves the tolerances of rows 0 to 2 as they
    // were.
    std::vector<TQlTol> read(m_rows.size());
    m_invalidRow = -1;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const RowData &row = m_rows[i];
        TQlTol &tol = read[i];
        // Starts from the stored tolerance, so its type survives when the box index gives none.
        tol = row.tol;
        // The type first: the limits scale by the type chosen now.
        TQlTolType typ = tol.Typ;
        if (QlTolTypeFromCode(row.kind->currentIndex(), typ))
            tol.Typ = typ;
        // Minus comes before plus, and the first refused text ends the check. The text "5" gives
        // 0.05 for ttPercent and 5.0 for another type; an empty edit gives -1.
        for (QLineEdit *edit : {row.minus, row.plus}) {
            const TQlTolLimit limit = QlTolLimitOf(edit->text(), tol.Typ);
            // Without strict input an unreadable text falls through with the value -1, the same as
            // an empty edit.
            if (limit.state == TQlTolLimit::Invalid && m_layout.strictInput) {
                m_invalidRow = int(i);
                Mark(edit, true);
                edit->setFocus();
                edit->selectAll();
                if (OnInvalidInput)
                    OnInvalidInput(edit->text());
                return false;
            }
            (edit == row.minus ? tol.Minus : tol.Plus) = limit.value;
        }
    }
    // StoreRows can read the rows through RowTol, so they must hold the new values before it runs.
    for (size_t i = 0; i < m_rows.size(); ++i)
        m_rows[i].tol = read[i];
    StoreRows();
    return true;
}

// Goes by the type box, because tol.Typ keeps the old type until OK succeeds.
void TQlMammoTolDialog::ApplyLimitRule(const RowData &row)
{
    TQlTolType typ = row.tol.Typ;
    QlTolTypeFromCode(row.kind->currentIndex(), typ);
    for (QLineEdit *edit : {row.minus, row.plus})
        QlNumberEdit(edit, QlTolLimitRule(typ));
}

void TQlMammoTolDialog::Mark(QLineEdit *edit, bool invalid)
{
    // Mark runs on each user edit, and returning early spares a style sheet update. A fresh edit
    // lacks the property, which reads as false.
    if (edit->property("invalid").toBool() == invalid)
        return;
    edit->setProperty("invalid", invalid);
    edit->setStyleSheet(invalid ? QStringLiteral("QLineEdit { background: #ffd0d0; }") : QString());
}

// ---------------------------------------------------------------------------

TQlFeatureSetDialog::TQlFeatureSetDialog(TTextFn text, QWidget *parent) : QDialog(parent), m_text(std::move(text))
{
    // The form object holds just pointers; the widgets belong to this dialog, so m_radio stays
    // valid after form is gone.
    Ui::TQlFeatureSetDialog form;
    form.setupUi(this);
    m_radio = {form.RadioButton1, form.RadioButton2, form.RadioButton3, form.RadioButton4};
    // The module's texts replace the form's German ones at once.
    if (m_text) {
        setWindowTitle(m_text(property("tag").toInt(), windowTitle()));
        form.Label1->setText(m_text(form.Label1->property("tag").toInt(), form.Label1->text()));
        for (QAbstractButton *button : findChildren<QAbstractButton *>())
            button->setText(m_text(button->property("tag").toInt(), button->text()));
    }
    connect(form.Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(form.Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(form.Button3, &QPushButton::clicked, this, [this] {
        if (OnHelp)
            OnHelp(20028);
    });
}

void TQlFeatureSetDialog::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        if (Translate)
            Translate(this);
        setWindowTitle(m_text ? m_text(182, de("Optionen")) : de("Optionen"));
    }
    QDialog::showEvent(event);
}

int TQlFeatureSetDialog::ActFeat() const
{
    for (size_t i = 0; i < m_radio.size(); ++i)
        if (m_radio[i]->isChecked())
            return int(i);
    return -1;
}

void TQlFeatureSetDialog::SetActFeat(int value)
{
    // Radio buttons of one parent exclude each other: to check none, the
    // exclusion is lifted for a moment.
    for (QRadioButton *r : m_radio)
        r->setAutoExclusive(false);
    // The value 2 checks RadioButton3; -1 or 4 equals no index and leaves all four unchecked.
    for (size_t i = 0; i < m_radio.size(); ++i)
        m_radio[i]->setChecked(int(i) == value);
    for (QRadioButton *r : m_radio)
        r->setAutoExclusive(true);
}

// Entries without a label are skipped, so they do not overwrite a row that a labelled entry fills.
// RowTol throws std::out_of_range when dialogRow is outside the Layout's rows.
void TQlMammoTolDialog::LoadRowsFrom(const TQlTolTable &table, const std::function<TQlTol(int index)> &tol)
{
    for (int i = 0; i < table.Count(); ++i)
        if (table.Def(i).row.label)
            RowTol(table.Def(i).dialogRow) = tol(i);
}

// There is no label test here, unlike in LoadRowsFrom: if entries 0 and 1 share a row and entry 0
// has the label, the row loads from 0 and goes back to both.
void TQlMammoTolDialog::StoreRowsTo(const TQlTolTable &table,
                                    const std::function<void(int index, const TQlTol &value)> &take)
{
    for (int i = 0; i < table.Count(); ++i)
        take(i, RowTol(table.Def(i).dialogRow));
}
