// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vkweeklygrid.h"

#include "datechart.h"
#include "vkcollections.h"
#include "vkprocs.h"

#include <QLocale>

namespace Varm {

namespace {

// A deviation at or below this has no value.
constexpr int NoVarBound = -1073741823;

const std::array<int, 4> SectionCaptions = {342, 347, 349, 351};
const std::array<int, 4> ChartCaptions = {290, 291, 292, 293};

} // namespace

TVKWeeklyOverviewFrame::TVKWeeklyOverviewFrame(QWidget *parent) : TQlMammoGridOf(100, parent)
{
    RecalcBounds();
}

TVKWeeklyOverviewFrame::~TVKWeeklyOverviewFrame() = default;

int TVKWeeklyOverviewFrame::Layout()
{
    const int rh = RowHeight();
    m_sectionTop[0] = 0;
    m_sectionTop[1] = m_sectionTop[0] + 5 * rh;
    m_sectionTop[2] = m_sectionTop[1] + 4 * rh;
    m_sectionTop[3] = m_sectionTop[2] + 3 * rh;
    m_sectionTop[4] = m_sectionTop[3] + 3 * rh;
    m_sectionTop[5] = m_sectionTop[4] + WeeklyGraphH() + 2 * rh;
    m_sectionTop[6] = m_sectionTop[5] + 11 * rh;
    return m_sectionTop[6] + 3 * (WeeklyGraphH() + rh) + 3 * rh;
}

int TVKWeeklyOverviewFrame::ChartCaptionTop(int k) const
{
    return k == 0 ? m_sectionTop[4] : m_sectionTop[6] + (k - 1) * (WeeklyGraphH() + 20 + RowHeight());
}

int TVKWeeklyOverviewFrame::ChartTop(int k) const { return ChartCaptionTop(k) + RowHeight(); }

int TVKWeeklyOverviewFrame::SlotCount() const { return m_data ? m_data->GetCount() : 0; }
double TVKWeeklyOverviewFrame::SlotDate(int index) const { return m_data->GetWeeklyRec(index)->Date(); }
int TVKWeeklyOverviewFrame::SlotWeek(int index) const { return m_data->GetWeeklyRec(index)->GetKW(); }

QString TVKWeeklyOverviewFrame::SectionHeading(int section) const
{
    if (section >= 0 && section < 4)
        return GetLText(SectionCaptions[size_t(section)]);
    return section == 5 ? GetLText(353) : QString();
}

QString TVKWeeklyOverviewFrame::RowCaption(int section, int row) const { return GetLText(RowTitle(section, row)); }
QString TVKWeeklyOverviewFrame::ChartTitle(int k) const { return GetLText(ChartCaptions[size_t(k)]); }

void TVKWeeklyOverviewFrame::SetupChart(int k, TDateChart &chart) const
{
    const TVKNom *nom = m_data->CurNomRec();
    if (!nom)
        return;
    const TVKMammo *unit = m_data->CurMammoRec();
    const int od = k == 0 ? nom->Bildkontrast() : k == 1 ? nom->OD20() : k == 2 ? nom->OD45() : nom->OD65();
    VKSetTolLines(chart, od / 100.0, unit ? &unit->Tols() : nullptr, VKTolTable().OfWeeklyChart(k) + 1);
}

std::optional<double> TVKWeeklyOverviewFrame::ChartSample(int k, int index) const
{
    const TVKWeekly *weekly = m_data->GetWeeklyRec(index);
    if (k == 0) {
        const double contrast = weekly->GetBildkontrast();
        return contrast >= 0 ? std::optional<double>(contrast) : std::nullopt;
    }
    const int od = k == 1 ? weekly->OD20() : k == 2 ? weekly->OD45() : weekly->OD65();
    return od >= 0 ? std::optional<double>(od / 100.0) : std::nullopt;
}

QString TVKWeeklyOverviewFrame::DensToStr(int value)
{
    return value < 0 ? QStringLiteral("-") : QLocale().toString(value / 100.0, 'f', 2);
}

QString TVKWeeklyOverviewFrame::mAsToStr(double value)
{
    return value < 0 ? QString() : QLocale().toString(value, 'f', 1);
}

QString TVKWeeklyOverviewFrame::IntToStr(int value) { return value < 0 ? QString() : QString::number(value); }

QString TVKWeeklyOverviewFrame::VarToStr(int value)
{
    return value <= NoVarBound ? QStringLiteral("-") : QString::number(value) + u'%';
}

int TVKWeeklyOverviewFrame::RowCountOf(int section)
{
    switch (section) {
    case 0: return 3;
    case 1: return 2;
    case 2: return 1;
    case 3: return 1;
    case 5: return 9;
    default: return 0;
    }
}

int TVKWeeklyOverviewFrame::RowTitle(int section, int row)
{
    static const int titles[6][9] = {
        {344, 345, 346}, {344, 345}, {350}, {352}, {}, {354, 355, 356, 382, 479, 383, 479, 384, 479}};
    return section >= 0 && section <= 5 && row >= 1 && row <= RowCountOf(section) ? titles[section][row - 1] : 0;
}

QString TVKWeeklyOverviewFrame::CellText(int section, int row, int index) const
{
    TVKWeekly *w = m_data ? m_data->GetWeeklyRec(index) : nullptr;
    if (!w)
        return {};
    switch (section * 10 + row) {
    case 1: return IntToStr(w->LKHorz());
    case 2: return IntToStr(w->LKVert());
    case 3: return IntToStr(w->LKPunkte());
    case 11: return IntToStr(w->HKAufl());
    case 12: return IntToStr(w->HKVert());
    case 21: return IntToStr(w->NKSichtbarkeit());
    case 31: return w->Nutzstrahlenfeld() < 0 ? QString() : mAsToStr(w->Nutzstrahlenfeld() / 10.0);
    case 51: return mAsToStr(w->mAs20());
    case 52: return mAsToStr(w->mAs45());
    case 53: return mAsToStr(w->mAs65());
    case 54: return DensToStr(w->OD20());
    case 55: return VarToStr(w->GetOD20Var());
    case 56: return DensToStr(w->OD45());
    case 57: return VarToStr(w->GetOD45Var());
    case 58: return DensToStr(w->OD65());
    case 59: return VarToStr(w->GetOD65Var());
    default: return {};
    }
}

} // namespace Varm
