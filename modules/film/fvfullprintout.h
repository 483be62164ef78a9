// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FVFULLPRINTOUT_H
#define QL_FVFULLPRINTOUT_H

#include "fvprintout.h"
#include "fvrecords.h"

#include <QDate>
#include <QFont>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>

class TQlMetCanvas;


namespace Korv {

class TFVNav;

// The table printout has a page record of the same name: each lives in its
// printout's own namespace scope so that both can be linked into the module.
namespace fvfull {

// One block of the complete-data printout: the record it prints and the page
// it lands on. A reference set or measurement knows its configuration (and a
// measurement its reference set) so that the block can compute its features.
class TPageEntry
{
public:
    TPageEntry(int pageNo, std::shared_ptr<TFVDataRecord> rec) : m_pageNo(pageNo), m_rec(std::move(rec)) {}

    void SetRec(std::shared_ptr<TFVDataRecord> rec) { m_rec = std::move(rec); }
    void SetPageNo(int pageNo) { m_pageNo = pageNo; }
    void SetDisplayTitle(const QString &title) { m_title = title; }
    void SetParentComb(std::shared_ptr<TFVComb> comb) { m_parentComb = std::move(comb); }
    void SetParentNom(std::shared_ptr<TFVNom> nom) { m_parentNom = std::move(nom); }
    void SetCurveOnly(bool curveOnly) { m_curveOnly = curveOnly; }

    TFVDataRecord *Rec() const { return m_rec.get(); }
    int PageNo() const { return m_pageNo; }
    const QString &DisplayTitle() const { return m_title; }
    TFVComb *ParentComb() const { return m_parentComb.get(); }
    TFVNom *ParentNom() const { return m_parentNom.get(); }
    bool CurveOnly() const { return m_curveOnly; }

    // Rec as the respective type; null when it is another kind.
    TFVComb *GetCombRec() const { return dynamic_cast<TFVComb *>(m_rec.get()); }
    TFVNom *GetNomRec() const { return dynamic_cast<TFVNom *>(m_rec.get()); }
    TFVAct *GetActRec() const { return dynamic_cast<TFVAct *>(m_rec.get()); }
    // dlComb, dlNom or dlAct by the record's kind; dlGroup otherwise.
    TFVDataLevel GetDataLevel() const;

private:
    int m_pageNo;
    std::shared_ptr<TFVDataRecord> m_rec;
    QString m_title;
    std::shared_ptr<TFVComb> m_parentComb;
    std::shared_ptr<TFVNom> m_parentNom;
    bool m_curveOnly = false;
};

} // namespace fvfull

using TFullPageEntry = fvfull::TPageEntry;

// The complete-data printout: plans the blocks of a run of configurations of
// one group (configuration data, reference sets in use, measurements of a
// date range, optional curve pages) onto pages, and draws a page.
class TFVFullPrintout
{
public:
    TFVFullPrintout();
    ~TFVFullPrintout();
    TFVFullPrintout(const TFVFullPrintout &) = delete;
    TFVFullPrintout &operator=(const TFVFullPrintout &) = delete;

    // Inputs, set by the caller.
    int32_t GroupID = -1;
    int32_t FirstCombID = -1;
    int32_t LastCombID = -1;
    QDate FromDate;
    QDate ToDate;
    bool CombData = false;       // "Konfigurationsdaten"
    bool NomValues = false;      // "Referenzwerte"
    bool NomCurve = false;       // "Referenzkurve"
    bool Notes = false;          // "Notizen"
    bool StepCurve = false;      // "Stufenkurve"
    bool LargeCurves = false;    // "groß (1 Seite)"
    bool Coloured = false;       // "farbig"
    bool OneBlockPerPage = false; // "1 Meßwert / Seite"
    QDate Today = QDate::currentDate();

    // The configurations of the group from the first to the last chosen one
    // (both included, whichever comes first in the navigator's order);
    // empty when neither is found. Database failures are thrown.
    void BuildCombList();
    const QList<std::shared_ptr<TFVComb>> &CombList() const { return m_combs; }

    // Plans the pages anew and answers their number.
    int CalcPageCount();
    const QList<TFullPageEntry> &Entries() const { return m_entries; }
    int PageCount() const { return m_pageCount; }

    // Header, footer and the blocks of page pageNo.
    void PrintPage(TQlMetCanvas &canvas, int pageNo);

private:
    void Place(TFullPageEntry entry, bool fullPage);
    double PrintEntry(TQlMetCanvas &canvas, const TFullPageEntry &entry, double y);
    double PrintCombBlock(TQlMetCanvas &canvas, const TFVComb &comb, const QString &title, double y);
    double PrintNomBlock(TQlMetCanvas &canvas, const TFullPageEntry &entry, const TFVNom &nom, double y);
    double PrintActBlock(TQlMetCanvas &canvas, const TFullPageEntry &entry, const TFVAct &act, double y);
    double PrintNote(TQlMetCanvas &canvas, const TFVDataRecord &rec, double y);
    void PrintStepTable(TQlMetCanvas &canvas, const TFVSteps &steps, double y);
    void PrintCurve(TQlMetCanvas &canvas, const TFVSteps &steps, double x1, double y1, double x2, double y2);
    double PrintTitle(TQlMetCanvas &canvas, const QString &title, double y);

    std::unique_ptr<TFVNav> m_nav;
    QList<std::shared_ptr<TFVComb>> m_combs;
    QList<TFullPageEntry> m_entries;
    int m_pageCount = 0;
    int m_p = 1;
    bool m_h = false;
    QFont m_normalFont, m_smallFont, m_boldFont;
};

} // namespace Korv

#endif
