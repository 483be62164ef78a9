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

// The row order is the order in which the rows are filled and read back;
// the first six are the daily checks, the rest the weekly ones.
const TQlMammoTolDialog::Layout &tolLayout()
{
    static const TQlMammoTolDialog::Layout layout{
        "VKMammoTolDialog", 156, "Mammographie (Varenkel) Toleranzen", 20024,
        {
            {159, "Optische Dichte im Referenzpunkt", "ComboBox1", "Edit1", "Edit5", false},
            {160, "Optische Dichte (20 mm)", "ComboBox2", "Edit2", "Edit6", false},
            {161, "Optische Dichte (45 mm)", "ComboBox3", "Edit3", "Edit7", false},
            {162, "Optische Dichte (65 mm)", "ComboBox4", "Edit4", "Edit8", false},
            {163, "Dmin", "ComboBox5", "Edit9", "Edit10", false},
            {170, "Dichte Stufe 21", "ComboBox12", "Edit23", "Edit24", false},
            {164, "LE", "ComboBox6", "Edit11", "Edit12", true},
            {165, "LK", "ComboBox7", "Edit13", "Edit14", true},
            {166, "Empfindlichkeitsindex", "ComboBox8", "Edit15", "Edit16", true},
            {167, "KontrastIndex", "ComboBox9", "Edit17", "Edit18", true},
            {168, "relative Empfindlichkeit", "ComboBox10", "Edit19", "Edit20", true},
            {169, "mittlerer Gradient", "ComboBox11", "Edit21", "Edit22", true},
            {473, "mean Gradient (Mgrad)", "ComboBox13", "Edit25", "Edit26", true},
            {474, "mid. Gradien (Grad 1,2)", "ComboBox14", "Edit27", "Edit28", true},
            {21, "Bildkontrast", "ComboBox15", "Edit29", "Edit30", true},
        },
        // Fixed kinds: the stored kind is shown, the user does not choose it.
        false,
        false,
        {11682, 11683, 11684},
    };
    return layout;
}
// The tolerance numbers of the rows.
constexpr std::array<int, TVKMammoTolDialog::RowCount> rowTols{1, 4, 3, 2, 5, 12, 6, 10, 7, 8, 9, 11, 15, 14, 16};
constexpr int leRow = 6;
constexpr int speedTol = 13;

}

// ---------------------------------------------------------------------------

TVKMammoTolDialog::TVKMammoTolDialog(QWidget *parent)
    : TQlMammoTolDialog(tolLayout(), [](int id, const QString &german) { return VKLText(id, german); }, parent),
      m_tols(std::make_unique<TVKTols>())
{
    Translate = [](QWidget *root) { VKTranslate(root); };
    OnHelp = [](int helpContext) { VKShowHelp(helpContext); };
}

TVKMammoTolDialog::~TVKMammoTolDialog() = default;

void TVKMammoTolDialog::LoadRows()
{
    for (int i = 0; i < RowCount; ++i)
        RowTol(i) = m_tols->Tol(rowTols[size_t(i)])->ToQl();
}

void TVKMammoTolDialog::StoreRows()
{
    auto put = [](const TQlTol &from, TVKTol &to) {
        to.SetTyp(from.Typ);
        to.SetMinus(from.Minus);
        to.SetPlus(from.Plus);
    };
    for (int i = 0; i < RowCount; ++i)
        put(RowTol(i), *m_tols->Tol(rowTols[size_t(i)]));
    // "Speed" has no row of its own: it follows the "LE" row.
    put(RowTol(leRow), *m_tols->Tol(speedTol));
}

// ---------------------------------------------------------------------------

TVKOptionsDialog::TVKOptionsDialog(QWidget *parent)
    : TQlFeatureSetDialog([](int id, const QString &german) { return VKLText(id, german); }, parent)
{
    setObjectName(QStringLiteral("VKOptionsDialog"));
    Translate = [](QWidget *root) { VKTranslate(root); };
    OnHelp = [](int helpContext) { VKShowHelp(helpContext); };
}

int TVKOptionsDialog::ActFeat() const
{
    return std::max(0, TQlFeatureSetDialog::ActFeat());
}

void TVKOptionsDialog::SetActFeat(int value)
{
    TQlFeatureSetDialog::SetActFeat(value >= 0 && value < 4 ? value : 0);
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
                 mtError, QlMbSet(mbOK), 0);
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
