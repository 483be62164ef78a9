// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FVNOMDOCPRINTOUT_H
#define QL_FVNOMDOCPRINTOUT_H

#include "fvprintout.h"

#include <QFont>
#include <QString>
#include <QVector>

#include <cstdint>
#include <memory>

class TQlMetCanvas;
class QlTable;

namespace Korv {

// The one-page documentation of a reference-value determination (table
// "fvnomdoc"): institution and processor, the measurements of the previous
// and of the new film pack with speed index (feature 8) and contrast index
// (feature 9), their sums and means, and - for a determination by
// overlapping means - the previous reference values and the new ones
// derived from them.

// One measurement of a pack as printed.
struct TFVNomDocLine
{
    int32_t actId = -1;
    double date = 0.0;
    int feat8 = -1;     // hundredths, -1: not computable
    int feat9 = -1;
    QString step8;      // fixed step of feature 8, "" when outside 1..20
    QString step9;      // the two fixed steps of feature 9, "a - b"
};

// The measurements of one film pack.
struct TFVNomDocPack
{
    QVector<int32_t> actIds;       // from the documentation rows, in order
    QVector<TFVNomDocLine> lines;  // those whose records were found
    int sum8 = 0;
    int sum9 = 0;
    // The pack's reference record (of its first measurement found).
    int32_t nomId = -1;
    QString emulsion;
    double expire = 0.0;
    bool hasExpire = false;
    int target8 = -1;
    int target9 = -1;

    // Round(sum / lines), -1 without lines.
    int Mean8() const;
    int Mean9() const;
};

class TFVNomDocPrintout
{
public:
    // Opens the tables on "Quil3" (fvnomdoc, fvact, fvcomb, fvnom). Database
    // failures are thrown.
    TFVNomDocPrintout();
    ~TFVNomDocPrintout();
    TFVNomDocPrintout(const TFVNomDocPrintout &) = delete;
    TFVNomDocPrintout &operator=(const TFVNomDocPrintout &) = delete;

    // The reference record documented.
    int32_t NomID = -1;

    // Reads the documentation rows of NomID and computes both packs. Rows
    // are taken in the order of reference date and measurement date: with
    // overlap, those up to the first change of the row's reference record
    // are the previous pack, the rest the new one; without overlap every row
    // is of the new pack. Always one page.
    int CalcPageCount();

    const TFVNomDocPack &Previous() const { return m_prev; }
    const TFVNomDocPack &New() const { return m_new; }
    bool Overlap() const { return m_overlap; }
    // Previous target + new mean - previous mean, -1 when one is missing.
    int NewTarget8() const;
    int NewTarget9() const;

    // Draws the page in millimetres of the printable area.
    void PrintPage(TQlMetCanvas &canvas, int pageNo, int pageCount);

private:
    void ReadPack(TFVNomDocPack &pack);
    void PrintPack(TQlMetCanvas &canvas, const TFVNomDocPack &pack, double x8, double x9, double e);

    std::unique_ptr<QlTable> m_actLookup;
    std::unique_ptr<QlTable> m_combLookup;
    std::unique_ptr<QlTable> m_nomLookup;
    TFVNomDocPack m_prev;
    TFVNomDocPack m_new;
    bool m_overlap = false;
    // Configuration of the processor block.
    QString m_location;
    QString m_machine;
    QString m_devTime;
    bool m_hasComb = false;
};

} // namespace Korv

#endif
