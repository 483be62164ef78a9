// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vktoldialogs.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <cmath>

#include "qlmoduleprocs.h"
#include "vkeditdialogs.h"
#include "vknav.h"

namespace Varm {

namespace {

QString de(const char *text)
{
    return QString::fromUtf8(text);
}

template <typename W>
W *tagged(W *widget, const char *name, int tag, const char *german)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setProperty("tag", tag);
    widget->setText(de(german));
    return widget;
}

struct RowSpec
{
    int tag;
    const char *label;
    const char *combo;
    const char *minus;
    const char *plus;
    int tolNo;
};

// The row order is the order in which the rows are filled and read back.
constexpr std::array<RowSpec, TVKMammoTolDialog::RowCount> rowSpecs{{
    {159, "Optische Dichte im Referenzpunkt", "ComboBox1", "Edit1", "Edit5", 1},
    {160, "Optische Dichte (20 mm)", "ComboBox2", "Edit2", "Edit6", 4},
    {161, "Optische Dichte (45 mm)", "ComboBox3", "Edit3", "Edit7", 3},
    {162, "Optische Dichte (65 mm)", "ComboBox4", "Edit4", "Edit8", 2},
    {163, "Dmin", "ComboBox5", "Edit9", "Edit10", 5},
    {170, "Dichte Stufe 21", "ComboBox12", "Edit23", "Edit24", 12},
    {164, "LE", "ComboBox6", "Edit11", "Edit12", 6},
    {165, "LK", "ComboBox7", "Edit13", "Edit14", 10},
    {166, "Empfindlichkeitsindex", "ComboBox8", "Edit15", "Edit16", 7},
    {167, "KontrastIndex", "ComboBox9", "Edit17", "Edit18", 8},
    {168, "relative Empfindlichkeit", "ComboBox10", "Edit19", "Edit20", 9},
    {169, "mittlerer Gradient", "ComboBox11", "Edit21", "Edit22", 11},
    {473, "mean Gradient (Mgrad)", "ComboBox13", "Edit25", "Edit26", 15},
    {474, "mid. Gradien (Grad 1,2)", "ComboBox14", "Edit27", "Edit28", 14},
    {21, "Bildkontrast", "ComboBox15", "Edit29", "Edit30", 16},
}};
// Rows before this index are the daily checks, the rest the weekly ones.
constexpr int firstWeeklyRow = 6;
constexpr int leRow = 6;
constexpr int speedTol = 13;

QHBoxLayout *buttonRow(QDialog *dialog, const char *okName, int okTag, const char *cancelName, int cancelTag,
                       const char *helpName, int helpContext)
{
    auto *ok = tagged(new QPushButton(dialog), okName, okTag, "Ok");
    auto *cancel = tagged(new QPushButton(dialog), cancelName, cancelTag, "Abbruch");
    auto *help = tagged(new QPushButton(dialog), helpName, 426, "Hilfe");
    ok->setDefault(true);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(help, &QPushButton::clicked, dialog, [helpContext] { VKShowHelp(helpContext); });
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    row->addWidget(help);
    return row;
}

}

QString VKTolLimitText(double limit, TVKTolType typ, const QLocale &locale)
{
    if (limit < 0.0)
        return QString();
    QLocale plain = locale;
    // "1.234,00" would read back fine but looks odd in a limit field.
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    if (typ == ttPercent)
        return plain.toString(std::round(limit * 100.0), 'f', 0);
    return plain.toString(limit, 'f', 2);
}

double VKTolLimitValue(const QString &text, TVKTolType typ, const QLocale &locale)
{
    bool ok = false;
    const double value = locale.toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return -1.0;
    const double limit = typ == ttPercent ? value / 100.0 : value;
    // Table mat keeps limits as hundredths in an integer column; a limit
    // beyond that would make the whole write fail and lose every other edit.
    if (std::fabs(limit * 100.0) > 2147483647.0)
        return -1.0;
    return limit;
}

// ---------------------------------------------------------------------------

TVKMammoTolDialog::TVKMammoTolDialog(QWidget *parent)
    : QDialog(parent), m_tols(std::make_unique<TVKTols>())
{
    setObjectName(QStringLiteral("VKMammoTolDialog"));
    setProperty("tag", 156);
    setWindowTitle(de("Mammographie (Varenkel) Toleranzen"));

    auto *grid = new QGridLayout;
    int gridRow = 0;
    auto group = [&](const char *name, int tag, const char *german) {
        auto *label = tagged(new QLabel(this), name, tag, german);
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        grid->addWidget(label, gridRow++, 0, 1, 4);
    };
    group("DailyLabel", 157, "Tägliche Prüfungen");
    for (int i = 0; i < RowCount; ++i) {
        if (i == firstWeeklyRow)
            group("WeeklyLabel", 158, "Wöchentliche Prüfungen");
        const RowSpec &rowSpec = rowSpecs[size_t(i)];
        auto *label = tagged(new QLabel(this), "", rowSpec.tag, rowSpec.label);
        label->setObjectName(QStringLiteral("Label%1").arg(rowSpec.tag));
        auto *kind = new QComboBox(this);
        kind->setObjectName(QString::fromLatin1(rowSpec.combo));
        // Fixed kinds: the stored kind is shown, the user does not choose it.
        kind->addItems({de("Prozentual"), de("Absolut"), de("Relativ")});
        kind->setEnabled(false);
        auto *minus = new QLineEdit(QStringLiteral("0,15"), this);
        minus->setObjectName(QString::fromLatin1(rowSpec.minus));
        auto *plus = new QLineEdit(QStringLiteral("0,15"), this);
        plus->setObjectName(QString::fromLatin1(rowSpec.plus));
        grid->addWidget(label, gridRow, 0);
        grid->addWidget(kind, gridRow, 1);
        grid->addWidget(new QLabel(QStringLiteral("-"), this), gridRow, 2);
        grid->addWidget(minus, gridRow, 3);
        grid->addWidget(new QLabel(QStringLiteral("+"), this), gridRow, 4);
        grid->addWidget(plus, gridRow, 5);
        ++gridRow;
        m_rows[size_t(i)] = Row{kind, minus, plus, rowSpec.tolNo};
    }

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    QHBoxLayout *buttons = buttonRow(this, "Button1", 171, "Button2", 172, "Button3", 20024);
    layout->addLayout(buttons);
    auto *ok = findChild<QPushButton *>(QStringLiteral("Button1"));
    connect(ok, &QPushButton::clicked, this, [this] {
        Button1Click();
        accept();
    });
}

TVKMammoTolDialog::~TVKMammoTolDialog() = default;

void TVKMammoTolDialog::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        VKTranslate(this);
        setWindowTitle(VKLText(156, de("Mammographie (Varenkel) Toleranzen")));
        FormShow();
    }
    QDialog::showEvent(event);
}

void TVKMammoTolDialog::FormShow()
{
    const QLocale locale;
    for (const Row &row : m_rows) {
        const TVKTol *tol = m_tols->Tol(row.tolNo);
        row.kind->setCurrentIndex(VKTolTypeToIndex(tol->Typ()));
        row.minus->setText(VKTolLimitText(tol->Minus(), tol->Typ(), locale));
        row.plus->setText(VKTolLimitText(tol->Plus(), tol->Typ(), locale));
    }
}

void TVKMammoTolDialog::Button1Click()
{
    const QLocale locale;
    auto readRow = [&](const Row &row, TVKTol &tol) {
        TVKTolType typ = tol.Typ();
        if (VKTolIndexToType(row.kind->currentIndex(), typ))
            tol.SetTyp(typ);
        tol.SetMinus(VKTolLimitValue(row.minus->text(), tol.Typ(), locale));
        tol.SetPlus(VKTolLimitValue(row.plus->text(), tol.Typ(), locale));
    };
    for (const Row &row : m_rows)
        readRow(row, *m_tols->Tol(row.tolNo));
    // "Speed" has no row of its own: it follows the "LE" row.
    readRow(m_rows[leRow], *m_tols->Tol(speedTol));
}

// ---------------------------------------------------------------------------

TVKOptionsDialog::TVKOptionsDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("VKOptionsDialog"));
    setProperty("tag", 182);
    setWindowTitle(de("Optionen"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tagged(new QLabel(this), "Label1", 183, "Angezeigte Merkmale"));
    static constexpr struct
    {
        const char *name;
        int tag;
        const char *german;
    } radios[4] = {
        {"RadioButton1", 184, "LE / LK"},
        {"RadioButton2", 185, "Empfindlichkeitsindex / Kontrastindex"},
        {"RadioButton3", 186, "relative Empfindlichkeit / mittlerer Gradient"},
        {"RadioButton4", 471, "Speed / Mgrad / Grad 1,2"},
    };
    for (int i = 0; i < 4; ++i) {
        m_radio[size_t(i)] = tagged(new QRadioButton(this), radios[i].name, radios[i].tag, radios[i].german);
        layout->addWidget(m_radio[size_t(i)]);
    }
    m_radio[0]->setChecked(true);
    layout->addLayout(buttonRow(this, "Button1", 187, "Button2", 188, "Button3", 20028));
    connect(findChild<QPushButton *>(QStringLiteral("Button1")), &QPushButton::clicked, this, &QDialog::accept);
}

void TVKOptionsDialog::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        VKTranslate(this);
        setWindowTitle(VKLText(182, de("Optionen")));
    }
    QDialog::showEvent(event);
}

int TVKOptionsDialog::ActFeat() const
{
    for (int i = 0; i < 4; ++i)
        if (m_radio[size_t(i)]->isChecked())
            return i;
    return 0;
}

void TVKOptionsDialog::SetActFeat(int value)
{
    m_radio[size_t(value >= 0 && value < 4 ? value : 0)]->setChecked(true);
}

// ---------------------------------------------------------------------------

bool VKEditTolerances(QWidget *parent, TVKNav &nav)
{
    nav.ReadTols();
    TVKMammoTolDialog dialog(parent);
    dialog.Tols().Assign(nav.Tols());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    nav.Tols().Assign(dialog.Tols());
    if (nav.WriteTols())
        return true;
    // The navigator has read the stored tolerances back; the user must learn
    // that the edits were not kept.
    MdMessageDlg(VKLText(11847, QStringLiteral("Die Toleranzen konnten nicht gespeichert werden. "
                                               "Es gelten weiter die gespeicherten Werte.")),
                 mtError, mbSet(mbOK), 0);
    return false;
}

bool VKChooseDisplayedFeature(QWidget *parent, int current, int &chosen)
{
    TVKOptionsDialog dialog(parent);
    dialog.SetActFeat(current);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    chosen = dialog.ActFeat();
    return true;
}

} // namespace Varm
