// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvprintcurve.h"

#include "fvcurve.h"
#include "fvdialogsettings.h"
#include "fveditdialogs.h"
#include "fvfeatures.h"
#include "fvprocs.h"
#include "fvrecords.h"
#include "korveltglobals.h"
#include "printpreview.h"
#include "qldataset.h"
#include "qlmetcanvas.h"
#include "qlmodulelangcache.h"
#include "qltdatetime.h"
#include "qldatetext.h"
#include "ui_fvprintcurve.h"

#include <QCheckBox>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

namespace Korv {

namespace {

int roundInt(double value)
{
    return int(std::nearbyint(value));
}

// A density with one decimal and thousands separators, as the scales show it.
QString densityLabel(double value)
{
    return QLocale().toString(value, 'f', 1);
}

QString shortDate(double day)
{
    return QlDayText(day);
}

QString celsius(double temp)
{
    return TempToStr(temp) + QStringLiteral(" °C");
}

// Row positions of the data page, millimetres from the printable area's top.
constexpr double RowComb = 30;
constexpr double RowFilmType = 34;
constexpr double RowFilm = 38;
constexpr double RowManufacturer = 42;
constexpr double RowDeveloper = 46;
constexpr double RowFixer = 50;
constexpr double RowMachine = 54;
constexpr double RowLocation = 58;
constexpr double RowLocationEnd = 69.5;   // room for three lines
constexpr double RowDevTime = 70;
constexpr double RowRegDev = 74;
constexpr double RowRegFix = 78;
constexpr double RowDate = 86;
constexpr double RowTemp = 90;
constexpr double RowFeature = 98;
constexpr double RowFirstFeature = 102;
constexpr double FeatureSpacing = 4;
constexpr double LabelColumn = 30;

} // namespace

// ---------------------------------------------------------------------------

void FVPrintCurveGrid(TQlMetCanvas &canvas, TQlChartRect &r, bool halfSteps, double d)
{
    if (std::trunc(d) < 1)
        d = 5.0;
    canvas.SetPenColor(Qt::black);
    canvas.SetPenWidth(0.15);
    r.Left += roundInt(canvas.MetTextWidth(densityLabel(d))) + 5;
    const double h = canvas.MetTextHeight(QStringLiteral("Mg"));
    r.Bottom -= roundInt(2.5 * h);

    const double s = (r.Right - r.Left) / 21.0;
    const int verticals = halfSteps ? 42 : 21;
    const double vStep = halfSteps ? s / 2 : s;
    for (int i = 0; i <= verticals; ++i)
        canvas.MetLine(r.Left + i * vStep, r.Top, r.Left + i * vStep, r.Bottom);

    const Qt::Alignment saved = canvas.TextAlign();
    canvas.SetTextAlign(Qt::AlignHCenter | Qt::AlignTop);
    canvas.MetText(r.Left, r.Bottom + 1, QStringLiteral("Dmin"));
    for (int i = 1; i <= 21; ++i)
        canvas.MetText(r.Left + i * s, r.Bottom + 1, QString::number(i));

    canvas.SetTextAlign(Qt::AlignRight | Qt::AlignTop);
    const int m = int(std::trunc(d)) * (halfSteps ? 10 : 5);
    const double dy = double(r.Bottom - r.Top) / m;
    for (int j = 0; j <= m; ++j) {
        const double y = r.Top + j * dy;
        canvas.MetLine(r.Left, y, r.Right, y);
        canvas.MetText(r.Left - 1, y - h / 2, densityLabel(d / m * (m - j)));
    }
    canvas.SetTextAlign(saved);
}

// ---------------------------------------------------------------------------
// TFVCurvePrintout

TFVCurvePrintout::TFVCurvePrintout()
    : m_singleLookup(std::make_unique<QlTable>(QStringLiteral("Quil3"), QStringLiteral("fvezm.DB"))),
      m_actLookup(std::make_unique<QlTable>(QStringLiteral("Quil3"), QStringLiteral("fvact.DB"))),
      m_combLookup(std::make_unique<QlTable>(QStringLiteral("Quil3"), QStringLiteral("fvcomb.DB"))),
      m_nomLookup(std::make_unique<QlTable>(QStringLiteral("Quil3"), QStringLiteral("fvnom.DB"))),
      m_normalFont(TQlMetCanvas::MetFont(QStringLiteral("Arial"), 3.0, 400)),
      m_boldFont(TQlMetCanvas::MetFont(QStringLiteral("Arial"), 3.5, 700))
{
    m_singleLookup->open();
    m_actLookup->open();
    m_combLookup->open();
    m_nomLookup->open();
}

TFVCurvePrintout::~TFVCurvePrintout() = default;

void TFVCurvePrintout::LoadFilmNames(int32_t langId)
{
    FilmNames.clear();
    QlQuery query(QStringLiteral("QuilDB"));
    query.setSql(QStringLiteral(
        "select * from fvfilm, fvfilmd where fid=fdfkfid and fdfklangid=:langid: order by FID"));
    query.setParam(QStringLiteral("langid"), langId);
    query.open();
    for (query.first(); !query.eof(); query.next())
        FilmNames.append({query.fieldByName(QStringLiteral("FdFilmname")).asString(),
                          query.fieldByName(QStringLiteral("FID")).asInteger()});
    query.close();
}

QString TFVCurvePrintout::FilmName(int32_t filmKind) const
{
    for (const auto &entry : FilmNames)
        if (entry.second == filmKind)
            return entry.first;
    return QString();
}

int TFVCurvePrintout::PageCount() const
{
    return (SmallCurveWithData ? 1 : 0) + (LargeCurve ? 1 : 0);
}

void TFVCurvePrintout::PrintPage(TQlMetCanvas &canvas, int pageNo, int pageCount)
{
    canvas.SetPenColor(Qt::black);
    canvas.SetPenWidth(0.25);
    canvas.SetFont(m_normalFont);
    PrintHeader(canvas, pageNo, pageCount);
    FVPrintFooter(canvas);
    if (pageNo == 1) {
        if (SmallCurveWithData)
            PrintDataPage(canvas);
        else if (LargeCurve)
            PrintLargeCurvePage(canvas);
    } else if (pageNo == 2) {
        PrintLargeCurvePage(canvas);
    }
}

void TFVCurvePrintout::PrintHeader(TQlMetCanvas &canvas, int pageNo, int pageCount)
{
    const int xSize = canvas.XSize();
    canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignTop);
    canvas.MetText(0, 0, InstName);
    canvas.SetTextAlign(Qt::AlignRight | Qt::AlignTop);
    canvas.MetText(xSize, 0, GetText(QStringLiteral("page")) + QStringLiteral(" ") + QString::number(pageNo)
                                 + QStringLiteral("/") + QString::number(pageCount));
    canvas.MetLine(0, 4, xSize, 4);
    canvas.SetFont(m_boldFont);
    canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignTop);
    canvas.MetText(0, 10, GetText(QStringLiteral("institut")));
    canvas.MetText(32, 10, InstName);
    canvas.MetText(0, 15, GetText(QStringLiteral("date")));
    canvas.MetText(32, 15, QlDateText(Today));
    canvas.SetFont(m_normalFont);
}

void TFVCurvePrintout::PrintDataPage(TQlMetCanvas &canvas)
{
    const int xSize = canvas.XSize();
    const int ySize = canvas.YSize();
    canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignTop);
    auto label = [&canvas](double y, const char *key) { canvas.MetText(0, y, GetText(QString::fromLatin1(key))); };
    label(RowComb, "comb");
    canvas.MetLine(0, RowFilmType, xSize, RowFilmType);
    label(RowFilmType, "filmtyp");
    label(RowFilm, "film");
    label(RowManufacturer, "hersteller");
    label(RowDeveloper, "entwickler");
    label(RowFixer, "fixierer");
    label(RowMachine, "entwmaschine");
    label(RowLocation, "standort");
    label(RowDevTime, "durchlaufzeit");
    label(RowRegDev, "regentwickler");
    label(RowRegFix, "regfixierer");
    label(RowDate, "istwertvom");
    label(RowTemp, "entwtemp");
    label(RowFeature, "merkmal");
    canvas.MetLine(0, RowFirstFeature, xSize, RowFirstFeature);
    for (int k = 1; k <= 9; ++k)
        label(RowFirstFeature + FeatureSpacing * (k - 1), QStringLiteral("feat%1").arg(k).toLatin1().constData());

    const int n = int(Curves.size());
    if (n == 0)
        return;
    const int w = (xSize - int(LabelColumn)) / n;
    for (int i = 0; i < n; ++i) {
        const double x = LabelColumn + i * w;
        canvas.MetClip(x, 0, x + w - 0.25, ySize);
        PrintColumn(canvas, *Curves[i], x, x + w);
        // The curve's colour marks its column.
        canvas.SetPenColor(Curves[i]->Color());
        canvas.SetPenWidth(0.25);
        canvas.MetLine(x + 5, 100, x + (xSize - int(LabelColumn)) / 4 - 10, 100);
        canvas.SetPenColor(Qt::black);
    }
    canvas.CancelClip();

    TQlChartRect r{roundInt(xSize / 6.0), 142, roundInt(5.0 * xSize / 6.0), ySize - 10};
    FVPrintCurveGrid(canvas, r, false, Curves.first()->MaxGraphDensity());
    canvas.SetPenWidth(0.25);
    for (int i = n - 1; i >= 0; --i) {
        Curves[i]->SetPrintBounds(r);
        Curves[i]->Print(canvas, Points, Colour);
    }
}

void TFVCurvePrintout::PrintColumn(TQlMetCanvas &canvas, const TKurve &curve, double x, double nextX)
{
    const double tx = x + 2;
    TFVSteps steps;
    TFVFixedSteps fixed;
    FVClearFixedSteps(fixed);
    int32_t filmKind = -1;
    bool haveFeatures = false;

    auto combRows = [&](const TFVComb &comb) {
        canvas.MetText(tx, RowComb, comb.Name());
        canvas.MetText(tx, RowFilmType, FilmName(comb.FilmKind()));
        canvas.MetText(tx, RowFilm, comb.FilmType());
        canvas.MetText(tx, RowManufacturer, comb.Manufacturer());
        canvas.MetText(tx, RowDeveloper, comb.Developer());
        canvas.MetText(tx, RowFixer, comb.Fixer());
        canvas.MetText(tx, RowMachine, comb.Machine());
        canvas.MetTextRect(tx, RowLocation, nextX - 1, RowLocationEnd, comb.Location());
        canvas.MetText(tx, RowDevTime, comb.DevTime());
        canvas.MetText(tx, RowRegDev, comb.RegDev());
        canvas.MetText(tx, RowRegFix, comb.RegFix());
    };

    // A record that is not found leaves its column empty: the lookup must
    // not print whatever row the table happens to stand on.
    switch (curve.DataLevel()) {
    case dlSingle: {
        TFVSingle single;
        if (!m_singleLookup->findKey({curve.ID()}))
            break;
        single.ReadFields(*m_singleLookup);
        canvas.MetText(tx, RowComb, single.Name());
        canvas.MetText(tx, RowFilmType, FilmName(single.FilmKind()));
        canvas.MetText(tx, RowDate, shortDate(single.Date()) + QStringLiteral(" (")
                                        + GetText(QStringLiteral("einzelmessung")) + QStringLiteral(")"));
        canvas.MetText(tx, RowTemp, celsius(single.Temp()));
        steps.Assign(single.Steps());
        CalcFSteps(steps, fixed);
        filmKind = single.FilmKind();
        haveFeatures = true;
        break;
    }
    case dlComb: {
        TFVComb comb;
        if (!m_combLookup->findKey({curve.ID()}))
            break;
        comb.ReadFields(*m_combLookup);
        combRows(comb);
        canvas.MetText(tx, RowDate, GetText(QStringLiteral("refsteps")));
        canvas.MetText(tx, RowTemp, celsius(comb.Temp()));
        steps.Assign(comb.Compar());
        CalcFSteps(steps, fixed);
        filmKind = comb.FilmKind();
        haveFeatures = true;
        break;
    }
    case dlAct: {
        TFVAct act;
        if (!m_actLookup->findKey({curve.ID()}))
            break;
        act.ReadFields(*m_actLookup);
        TFVComb comb;
        if (m_combLookup->findKey({act.ParentCombID()})) {
            comb.ReadFields(*m_combLookup);
            combRows(comb);
        }
        canvas.MetText(tx, RowDate, shortDate(act.Date()));
        canvas.MetText(tx, RowTemp, celsius(act.Temp()));
        TFVNom nom;
        if (m_nomLookup->findKey({act.ParentID()})) {
            nom.ReadFields(*m_nomLookup);
            fixed = nom.FixedSteps();
        }
        steps.Assign(act.Steps());
        filmKind = comb.FilmKind();
        haveFeatures = true;
        break;
    }
    case dlGroup:
    case dlNom:
        // Groups and reference values have no steps of their own.
        break;
    }

    TFVFeatures features;
    if (haveFeatures)
        CalcFeatures(steps, fixed, filmKind, features);
    for (int k = 1; k <= 9; ++k)
        canvas.MetText(tx, RowFirstFeature + FeatureSpacing * (k - 1), DensToEmptyStr(features.GetFeatures(k)));
}

void TFVCurvePrintout::PrintLargeCurvePage(TQlMetCanvas &canvas)
{
    if (Curves.isEmpty())
        return;
    TQlChartRect r{0, 30, canvas.XSize(), canvas.YSize() - 10};
    FVPrintCurveGrid(canvas, r, true, Curves.first()->MaxGraphDensity());
    canvas.SetPenWidth(0.25);
    for (int i = int(Curves.size()) - 1; i >= 0; --i) {
        Curves[i]->SetPrintBounds(r);
        Curves[i]->Print(canvas, Points, Colour);
    }
}

// ---------------------------------------------------------------------------
// TFVPrintCurveForm

TFVPrintCurveForm::TFVPrintCurveForm(QWidget *owner)
    : TFVReportForm(owner)
{
    setObjectName(QStringLiteral("FVPrintCurveForm"));
    setWindowTitle(QStringLiteral("Druckvorschau - Stufenkurve"));
    setProperty("tag", 1504);
    m_printout->LoadFilmNames(LC ? LC->Language() : 1);
}

int TFVPrintCurveForm::CalcPageCount()
{
    return m_printout->PageCount();
}

// ---------------------------------------------------------------------------
// TOptPrnCurveDialog

TOptPrnCurveDialog::TOptPrnCurveDialog(QWidget *owner) : QDialog(owner)
{
    setProperty("HelpContext", HelpContext);
    FVDialogFrame(this);

    Ui::TOptPrnCurveDialog form;
    form.setupUi(this);
    GroupBox1 = form.GroupBox1;
    CheckBox1 = form.CheckBox1;
    CheckBox2 = form.CheckBox2;
    GroupBox2 = form.GroupBox2;
    CheckBox3 = form.CheckBox3;
    CheckBox4 = form.CheckBox4;
    CheckBox5 = form.CheckBox5;
    GroupBox3 = form.GroupBox3;
    RadioButton1 = form.RadioButton1;
    RadioButton2 = form.RadioButton2;
    RadioButton3 = form.RadioButton3;
    Button1 = form.Button1;
    Button2 = form.Button2;
    Button3 = form.Button3;
    FVConnectButtonRow(this, Button1, Button2, Button3, HelpContext);
}

void TOptPrnCurveDialog::showEvent(QShowEvent *event)
{
    if (!m_shown) {
        m_shown = true;
        FVTranslate(this);
        ReadDialogSettings(this, QStringLiteral("OptPrnCurve"));
        // A curve without data is no choice; the restored choice gives way
        // to the first curve there is.
        QRadioButton *radios[3] = {RadioButton1, RadioButton2, RadioButton3};
        bool checkedGone = false;
        for (int i = 0; i < 3; ++i) {
            radios[i]->setEnabled(m_available[i]);
            checkedGone = checkedGone || (radios[i]->isChecked() && !m_available[i]);
        }
        for (int i = 0; i < 3 && checkedGone; ++i)
            if (m_available[i]) {
                radios[i]->setChecked(true);
                checkedGone = false;
            }
    }
    QDialog::showEvent(event);
}

void TOptPrnCurveDialog::SetAvailable(bool act, bool comb, bool single)
{
    m_available[0] = act;
    m_available[1] = comb;
    m_available[2] = single;
}

void TOptPrnCurveDialog::accept()
{
    WriteDialogSettings(this, QStringLiteral("OptPrnCurve"));
    QDialog::accept();
}

// ---------------------------------------------------------------------------

void FVPrintCurves(QWidget *owner, TStufenKurveFrame *actFrame, TStufenKurveFrame *combFrame,
                   TStufenKurveFrame *singleFrame)
{
    TOptPrnCurveDialog dialog(owner);
    auto hint = [](TStufenKurveFrame *frame) {
        return frame ? frame->GetLegendsText().replace(QStringLiteral("\n\r"), QStringLiteral("\n")) : QString();
    };
    dialog.RadioButton1->setToolTip(hint(actFrame));
    dialog.RadioButton2->setToolTip(hint(combFrame));
    dialog.RadioButton3->setToolTip(hint(singleFrame));
    auto shown = [](TStufenKurveFrame *frame) {
        return frame && frame->MainCurve() && frame->MainCurve()->ID() >= 0;
    };
    dialog.SetAvailable(shown(actFrame), shown(combFrame), shown(singleFrame));
    if (dialog.exec() != QDialog::Accepted)
        return;

    TStufenKurveFrame *frame = dialog.RadioButton1->isChecked()   ? actFrame
                               : dialog.RadioButton2->isChecked() ? combFrame
                               : dialog.RadioButton3->isChecked() ? singleFrame
                                                                  : nullptr;
    if (!frame)
        return;
    TFVPrintCurveForm form(owner);
    TFVCurvePrintout &printout = form.Printout();
    printout.Curves.append(frame->MainCurve());
    printout.Curves.append(frame->CompareCurves());
    printout.LargeCurve = dialog.CheckBox1->isChecked();
    printout.SmallCurveWithData = dialog.CheckBox2->isChecked();
    printout.Grid = dialog.CheckBox3->isChecked();
    printout.Points = dialog.CheckBox4->isChecked();
    printout.Colour = dialog.CheckBox5->isChecked();
    form.exec();
}

} // namespace Korv
