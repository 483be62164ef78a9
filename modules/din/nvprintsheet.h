// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_NVPRINTSHEET_H
#define QL_NVPRINTSHEET_H

#include "nvnav.h"
#include "nvtypes.h"

#include <QDate>
#include <QFont>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TQlMetCanvas;

// What the DIN module's form sheets share: the range of units, the fonts,
// the page head with the unit's framed block, and how a value is printed.
namespace Norv {

// A density for a sheet: two decimals, "*,**" for none.
QString NorvPrnDens(int32_t hundredths);
// Any other quantity: fixed with `decimals` decimals in the program
// language, "-" for none (below 0).
QString NorvPrnNumber(double value, int decimals);
// A date in the program language's short form.
QString NorvPrnDate(double day);
// A fixed limit text: "± " and the value with `decimals` decimals.
QString NorvPrnLimit(double value, int decimals);

// The units of a sheet and the page skeleton every sheet draws on.
class TNorvSheet
{
public:
    explicit TNorvSheet(const QString &dbName);
    virtual ~TNorvSheet();
    TNorvSheet(const TNorvSheet &) = delete;
    TNorvSheet &operator=(const TNorvSheet &) = delete;

    int32_t GroupID = -1;
    int32_t Mammo1ID = -1;   // first and last unit, in either order
    int32_t Mammo2ID = -1;

    // The run of units of the group from the first to the last chosen one
    // (both included, in the navigator's order, whichever comes first); a
    // chosen unit outside the group is not in it.
    void GenerateMList();
    bool HasMList() const { return m_hasList; }
    QList<int32_t> UnitIDs() const;

protected:
    struct Fonts
    {
        QFont title, heading, body, columnHead;
    };
    // The fonts of a page (character heights 4, 3, 3 and 2.5 mm).
    static Fonts PageFonts();
    // Nothing of the page is drawn outside its area, but the frame lines on
    // its edges show whole: the clip lies half the widest pen outside.
    static void ClipToPage(TQlMetCanvas &canvas);
    // Begins a page: clipped to it, a black pen of 0,15 mm, no fill, black
    // text; answers the page's fonts.
    static Fonts StartPage(TQlMetCanvas &canvas);
    // Title, subtitle and the framed block of the unit: the left column
    // (firstLine, the unit, the exposure conditions in leftRows rows after
    // the voltage and anode lines), the operator's non-blank lines and the
    // exposure system at the right; the frame is at least minRows rows
    // high. Answers the y below the frame; lh is the line height.
    double DrawPageHead(TQlMetCanvas &canvas, const Fonts &fonts, const TNorvMammo &unit, const QString &subtitle,
                        const QString &firstLine, const QStringList &leftRows, int minRows, double &lh) const;
    // The unit records of the range, as read by GenerateMList.
    const TQlRecordList &MList() const { return m_units; }
    // The live tests of table (its columns' prefix: "dd", "dw", "dmo") of
    // each unit of the range, from the day number `from` up to `to` (not
    // included), each row joined with its live reference value ("din") and
    // ordered by reference value and date: f gets the unit and the row.
    void ForEachTest(const QString &table, const QString &prefix, double from, double to,
                     const std::function<void(const TQlDataRecord &unit, QlDataSet &row)> &f) const;
    // A new page item at the end of items: the unit and the reference value
    // of row.
    template <class Item>
    static Item *NewPageItem(std::vector<std::unique_ptr<Item>> &items, const TQlDataRecord &unit, QlDataSet &row)
    {
        auto item = std::make_unique<Item>();
        item->Mammo.Assign(static_cast<const TNorvDataRecord &>(unit));
        item->Nom.ReadFields(row);
        items.push_back(std::move(item));
        return items.back().get();
    }
    TNorvNav &Nav() { return m_nav; }
    QString DbName() const { return m_dbName; }

private:
    QString m_dbName;
    TNorvNav m_nav;
    TQlRecordList m_units;
    bool m_hasList = false;
};

} // namespace Norv

#endif
