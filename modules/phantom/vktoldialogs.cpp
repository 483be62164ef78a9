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

// The rows come from the tolerance table; the first six are the daily
// checks, the rest the weekly ones.
const TQlMammoTolDialog::Layout &tolLayout()
{
    static const TQlMammoTolDialog::Layout layout{
        "VKMammoTolDialog", 156, "Mammographie (Varenkel) Toleranzen", 20024, VKTolTable().DialogRows(),
        // Fixed kinds: the stored kind is shown, the user does not choose it.
        false,
        false,
        {11682, 11683, 11684},
    };
    return layout;
}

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
    LoadRowsFrom(VKTolTable(), [this](int index) { return m_tols->Tol(index + 1)->ToQl(); });
}

void TVKMammoTolDialog::StoreRows()
{
    // "Speed" has no row of its own: it takes the "LE" row.
    StoreRowsTo(VKTolTable(), [this](int index, const TQlTol &value) { m_tols->Tol(index + 1)->Ql() = value; });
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
