// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_VKNOTESPRINTOUT_H
#define QL_VKNOTESPRINTOUT_H

#include "vknav.h"
#include "vkprintout.h"

#include <QDate>
#include <QFont>

#include <memory>
#include <vector>

class TQlMetCanvas;

namespace Varm {

// One printed note: its heading line, its text and the page it is printed
// on (-1 until the pages are counted).
class TPrnNote
{
public:
    TPrnNote(const QString &title, const QString &note) : Title(title), Note(note) {}
    void SetTitle(const QString &value) { Title = value; }
    void SetNote(const QString &value) { Note = value; }
    void SetPage(int value) { Page = value; }

    QString Title;
    QString Note;
    int Page = -1;
};

// The notes of the units of a range, of their reference values and of their
// daily and weekly tests, page after page in portrait.
//
// Units are listed with their notes whatever the dates; reference values,
// daily and weekly tests only when their date lies from FromDate to ToDate
// (both days whole), so that the dates chosen in the dialog count.
class TVKNotesPrintout
{
public:
    explicit TVKNotesPrintout(const QString &dbName = QStringLiteral("QuilDB"));
    ~TVKNotesPrintout();
    TVKNotesPrintout(const TVKNotesPrintout &) = delete;
    TVKNotesPrintout &operator=(const TVKNotesPrintout &) = delete;

    int32_t GroupID = -1;
    int32_t FromMammoID = -1;
    int32_t ToMammoID = -1;
    QDate FromDate;
    QDate ToDate;

    void GenerateMList();
    QList<int32_t> UnitIDs() const;
    // The unit list, then every note of the range in print order.
    void GenerateNotesList();
    const std::vector<std::unique_ptr<TPrnNote>> &Notes() const { return m_notes; }

    // Places the notes on pages; at least one page.
    int CalcPageCount(const TQlMetCanvas &canvas);
    int PageCount() const { return m_pageCount; }
    void PrintPage(TQlMetCanvas &canvas, int pageNo);

    // The text of a note as printed: the record's note without a final
    // line break.
    static QString PrintedText(const QString &note);

private:
    void SetFonts();
    // The bottom (mm) of note text drawn from y; what fits above the footer.
    double TextBottom(const TQlMetCanvas &canvas, double y, const QString &text) const;
    double Limit(const TQlMetCanvas &canvas) const;

    QString m_dbName;
    TVKNav m_nav;
    TVKRecordList m_units;
    bool m_hasList = false;
    std::vector<std::unique_ptr<TPrnNote>> m_notes;
    int m_pageCount = 1;
    QFont m_noteFont, m_titleFont;
};

} // namespace Varm

#endif
