// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FVPRINTSINGLE_H
#define QL_FVPRINTSINGLE_H

#include "fvnav.h"
#include "fvprintframe.h"

#include <QDate>
#include <QDialog>
#include <QFont>
#include <QString>

#include <cstdint>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class TQlMetCanvas;

class TQlLevelList;

namespace Korv {

class TFVSingle;

// The single-measurement printout without its window: the single
// measurements from one chosen to the other, one data page each (title,
// step table, features, small curve, note), followed by a page with a large
// curve when LargeCurve is set.
class TFVSinglePrintout
{
public:
    // A navigator on dbName of its own. Database failures are thrown.
    explicit TFVSinglePrintout(const QString &dbName = QStringLiteral("QuilDB"));
    ~TFVSinglePrintout();
    TFVSinglePrintout(const TFVSinglePrintout &) = delete;
    TFVSinglePrintout &operator=(const TFVSinglePrintout &) = delete;

    int32_t FromID = -1;
    int32_t ToID = -1;
    bool LargeCurve = false;
    // The date printed in the header.
    QDate Today = QDate::currentDate();

    // The single measurements from FromID to ToID (either order, both
    // included) in the navigator's order; empty when either is missing.
    void GenerateSList();
    const TFVRecordList &SList() const { return m_sList; }

    // One page per measurement, two with LargeCurve; 1 before GenerateSList.
    int PageCount() const;
    void PrintPage(TQlMetCanvas &canvas, int pageNo, int pageCount);

    // The parts of a page; each answers its bottom (millimetres).
    int PrintStepTable(TQlMetCanvas &canvas, double x, double y, const TFVSteps &steps);
    int PrintFeatureTable(TQlMetCanvas &canvas, double x, double y, const TFVFeatures &features);
    void PrintCurve(TQlMetCanvas &canvas, const TFVSteps &steps, double x1, double y1, double x2, double y2,
                    bool halfSteps);

private:
    double PrintTitle(TQlMetCanvas &canvas, const TFVSingle &single, double y);
    void PrintDataPage(TQlMetCanvas &canvas, const TFVSingle &single, double y);

    std::unique_ptr<TFVNav> m_nav;
    TFVRecordList m_sList;
    bool m_haveSList = false;
    QFont m_normalFont;
    QFont m_smallFont;
    double m_rowHeight = 3.5;
};

// "Druckvorschau - Einzelmessung": the preview form of the printout.
class TFVPrintSingleForm : public TFVReportForm<TFVSinglePrintout, false>
{
    Q_OBJECT

public:
    explicit TFVPrintSingleForm(QWidget *owner = nullptr);

    // What the first showing does before the pages are counted: the
    // list of measurements. Tests call it to lay out pages without a window.
    void Prepare() override;

    int CalcPageCount() override;

private:
    bool m_prepared = false;
};

// "Ausdruck - Einzelmessung": the first and last single measurement to
// print and the large curve, kept under "OptPrnSingle". It browses on its
// own navigator, a copy of SourceNav.
class TFVOptPrnSingleDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TFVOptPrnSingleDialog(QWidget *owner = nullptr);
    ~TFVOptPrnSingleDialog() override;

    const TFVNav *SourceNav = nullptr;
    TFVNav *Nav() const { return m_nav.get(); }

    QGroupBox *GroupBox1 = nullptr;
    QLabel *Label2 = nullptr;
    TQlLevelList *Single1List = nullptr;
    QLabel *Label3 = nullptr;
    TQlLevelList *Single2List = nullptr;
    QCheckBox *QLCheckBox1 = nullptr;   // large curve
    QCheckBox *QLCheckBox2 = nullptr;   // coloured curve (kept, not used)
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button3 = nullptr;

    static constexpr int HelpContext = 10040;

    // Fills a list with every single measurement of the navigator.
    void FillList(TQlLevelList *list);

    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void SetLists();
    std::unique_ptr<TFVNav> m_nav;
    bool m_shown = false;
};

// The single-measurement printout as the main window starts it (after it
// saved pending edits): the option dialog on a copy of nav, then the
// preview.
void FVPrintSingles(QWidget *owner, const TFVNav *nav);

} // namespace Korv

#endif
