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

#include <array>

namespace Norv {

namespace {

QString text(int id, const QString &german)
{
    return QlDialogText(LC, id, german);
}

// The row order is the order in which the rows are filled and read back.
const TQlMammoTolDialog::Layout &tolLayout()
{
    static const TQlMammoTolDialog::Layout layout{
        "NorvTolDialog", 156, "Mammographie (DIN-Phantom) Toleranzen", 20024,
        {
            {159, "Optische Dichte im Referenzpunkt", "ComboBox1", "Edit1", "Edit2", false},
            {160, "Optische Dichte (20 mm)", "ComboBox2", "Edit3", "Edit4", true},
            {161, "Optische Dichte (40 mm)", "ComboBox3", "Edit5", "Edit6", true},
            {162, "Optische Dichte (60 mm)", "ComboBox4", "Edit7", "Edit8", true},
            {163, "Dmin", "ComboBox5", "Edit9", "Edit10", false},
            {170, "Dichte Stufe 21", "ComboBox6", "Edit11", "Edit12", false},
            {164, "LE", "ComboBox7", "Edit13", "Edit14", false},
            {165, "LK", "ComboBox8", "Edit15", "Edit16", false},
            {166, "Empfindlichkeitsindex", "ComboBox9", "Edit17", "Edit18", false},
            {167, "KontrastIndex", "ComboBox10", "Edit19", "Edit20", false},
            {168, "relative Empfindlichkeit", "ComboBox11", "Edit21", "Edit22", false},
            {169, "mittlerer Gradient", "ComboBox12", "Edit23", "Edit24", false},
            {473, "mean Gradient (Mgrad)", "ComboBox13", "Edit25", "Edit26", false},
            {474, "mid. Gradien (Grad 1,2)", "ComboBox14", "Edit27", "Edit28", false},
        },
        true,
        true,
        {11682, 11683, 11684},
    };
    return layout;
}

// The tolerance of each row.
constexpr std::array<TNorvTol TNorvTols::*, 14> rowTols{
    &TNorvTols::ODRef, &TNorvTols::OD20, &TNorvTols::OD40, &TNorvTols::OD60, &TNorvTols::Dmin,
    &TNorvTols::D21, &TNorvTols::LE, &TNorvTols::LK, &TNorvTols::EmpfIdx, &TNorvTols::KontrastIdx,
    &TNorvTols::relEmpf, &TNorvTols::Gradient, &TNorvTols::Mgrad, &TNorvTols::Grad12};
constexpr int leRow = 6;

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
    for (size_t i = 0; i < rowTols.size(); ++i)
        RowTol(int(i)) = m_tols.*rowTols[i];
}

void TNorvTolDialog::StoreRows()
{
    for (size_t i = 0; i < rowTols.size(); ++i)
        m_tols.*rowTols[i] = RowTol(int(i));
    // Speed has no row of its own: it follows the LE row.
    m_tols.Speed = RowTol(leRow);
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
        m_dailyOverview->RepaintAll();
        m_weeklyOverview->RepaintAll();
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
