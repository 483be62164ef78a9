// SPDX-License-Identifier: LicenseRef-Proprietary
#include "nvtoldialog.h"

#include "normeltglobals.h"
#include "nvgrids.h"
#include "nvmainform.h"
#include "nvnav.h"
#include "nvvaluepages.h"
#include "nvprocs.h"
#include "qldataset.h"
#include "qldensitytext.h"
#include "qlmoduleprocs.h"
#include "qlmodulelangcache.h"
#include "qlrecorddialogs.h"

namespace Norv {

namespace {

QString text(int id, const QString &german)
{
    return QlDialogText(LC, id, german);
}

// The rows come from the tolerance table.
const TQlMammoTolDialog::Layout &tolLayout()
{
    static const TQlMammoTolDialog::Layout layout{
        "NorvTolDialog", 156, "Mammographie (DIN-Phantom) Toleranzen", 20024, TNorvTols::Table().DialogRows(),
        true,
        true,
        {11682, 11683, 11684},
    };
    return layout;
}

} // namespace

QString NorvNotANumberText(const QString &input)
{
    return QlSubText(text(11685, QString::fromUtf8("\"{1}\" ist keine Zahl. Bitte eine Zahl eingeben oder das Feld "
                                                   "leeren; es wurde nichts gespeichert.")),
                     input);
}

TNorvTolDialog::TNorvTolDialog(QWidget *parent) : TQlMammoTolDialog(tolLayout(), &text, parent)
{
    Translate = [](QWidget *root) { QlTranslateDialog(LC, root); };
    OnHelp = [](int helpContext) { QlShowDialogHelp(LC, helpContext); };
    OnInvalidInput = [](const QString &input) { MdMessageDlg(NorvNotANumberText(input), mtError, QlMbSet(mbOK), 0); };
}

void TNorvTolDialog::LoadRows()
{
    LoadRowsFrom(TNorvTols::Table(), [this](int i) { return m_tols.At(i); });
}

void TNorvTolDialog::StoreRows()
{
    // Speed has no row of its own: it follows the LE row.
    StoreRowsTo(TNorvTols::Table(), [this](int i, const TQlTol &value) { m_tols.At(i) = value; });
}

// ---------------------------------------------------------------------------

TNorvOptionsDialog::TNorvOptionsDialog(QWidget *parent) : TQlFeatureSetDialog(&text, parent)
{
    setObjectName(QStringLiteral("NorvOptionsDialog"));
    Translate = [](QWidget *root) { QlTranslateDialog(LC, root); };
    OnHelp = [](int helpContext) { QlShowDialogHelp(LC, helpContext); };
}

int32_t NorvReadActFeat(const QString &dbName)
{
    QlQuery query(dbName);
    query.setSql(QStringLiteral("select * from diconf where dname=:name:"));
    query.setParam(QStringLiteral("name"), QStringLiteral("actfeat"));
    query.open();
    return query.isEmpty() ? -1 : query.fieldByName(QStringLiteral("dintval")).asInteger();
}

void NorvWriteActFeat(const QString &dbName, int32_t value)
{
    QlQuery query(dbName);
    query.setSql(QStringLiteral("update diconf set dintval=:ival: where dname=:name:"));
    query.setParam(QStringLiteral("ival"), value);
    query.setParam(QStringLiteral("name"), QStringLiteral("actfeat"));
    if (query.execSql() > 0)
        return;
    // An older database has no row yet: without it the choice would be lost
    // at the next start.
    query.setSql(QStringLiteral("insert into diconf (dname, dintval) values (:name:, :ival:)"));
    query.setParam(QStringLiteral("ival"), value);
    query.setParam(QStringLiteral("name"), QStringLiteral("actfeat"));
    query.execSql();
}

// ---------------------------------------------------------------------------
// The window's commands

void TNorvMainForm::Toleranzeneinstellen1Click()
{
    Guarded(QStringLiteral("Toleranzeneinstellen1Click"), [this] {
        TNorvTolDialog dialog(this);
        m_nav->ReadTols();
        dialog.Tols().Assign(m_nav->Tols());
        dialog.OnInvalidInput = [this](const QString &input) { Error(NorvNotANumberText(input)); };
        if (Run(dialog) != QDialog::Accepted)
            return;
        m_nav->Tols().Assign(dialog.Tols());
        try {
            m_nav->WriteTols();
        } catch (...) {
            // The stored tolerances stay in force: the window must not check
            // against a set that was not kept.
            m_nav->ReadTols();
            throw;
        }
        // The month and year views check against the unit of the second
        // navigator.
        m_viewNav->Tols().Assign(dialog.Tols());
        m_viewNav->MammoRec()->Tols().Assign(dialog.Tols());
        // The cells read the tolerances when painted; the charts keep their
        // limit lines until they are made again.
        m_dailyOverview->RecalcBounds();
        m_weeklyOverview->RecalcBounds();
        m_valuePages->SetDailyLabels();
    });
}

void TNorvMainForm::Optionen1Click()
{
    Guarded(QStringLiteral("Optionen1Click"), [this] {
        TNorvOptionsDialog dialog(this);
        dialog.SetActFeat(NorvReadActFeat(m_nav->dbName()));
        if (Run(dialog) != QDialog::Accepted)
            return;
        const int chosen = dialog.ActFeat();
        if (chosen < 0)
            return;   // none chosen: nothing changes
        NorvWriteActFeat(m_nav->dbName(), chosen);
        m_nav->MammoRec()->SetActFeat(chosen);
        m_viewNav->MammoRec()->SetActFeat(chosen);
        m_dailyOverview->RecalcBounds();
        m_weeklyOverview->RecalcBounds();
        m_valuePages->SetFeatureLabels();
        m_valuePages->SetMammoValues();
        m_valuePages->SetNomValues();
        m_valuePages->SetDailyLabels();
    });
}

} // namespace Norv
