// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vknotesprintout.h"

#include "qlcanvas.h"
#include "qldataset.h"
#include "qlmetcanvas.h"
#include "qltdatetime.h"
#include "varmeltglobals.h"
#include "vkprocs.h"
#include "qldatetext.h"

#include <QLocale>

namespace Varm {

namespace {

// Collects the notes of a unit range from the database, spreads them over pages and draws one page
// at a time. GenerateNotesList has to run first, because it fills m_notes. CalcPageCount then
// stamps each note with its page number, and PrintPage draws the notes that bear the number asked
// for. Counting and drawing place a note with the same fonts, TitleStep and TextBottom, so a
// change of layout in one has to be made in the other too.
constexpr double OneMs = 1.0 / 86400000.0;
constexpr double FirstY = 10;
constexpr double TitleStep = 3.5;
// The program and this module's name, in the program language, at the foot
// of the sheet (the shared key table's title names film processing).
constexpr int AppTitleText = 1513;

} // namespace

TVKNotesPrintout::TVKNotesPrintout(const QString &dbName) : m_dbName(dbName), m_nav(dbName)
{
}

TVKNotesPrintout::~TVKNotesPrintout()
{
    // The list holds plain pointers, so its records are released here, while m_nav still exists:
    // members are destroyed after this body has run.
    TVKNav::FreeRangeList(m_units);
}

void TVKNotesPrintout::GenerateMList()
{
    m_units = QlRangeBelow(m_nav, dlGroup, GroupID, dlMammo, FromMammoID, ToMammoID);
    m_hasList = true;
}

QList<int32_t> TVKNotesPrintout::UnitIDs() const
{
    return QlRecordIDs(m_units);
}

QString TVKNotesPrintout::PrintedText(const QString &note)
{
    // Only a final line break goes: cutting two characters blindly would
    // eat the end of a note stored without one.
    QString text = note;
    // The two-character ending is tested first; otherwise "a\r\n" would lose its "\n" and keep the
    // "\r". One break goes at most, so "a\n\n" still ends in "\n".
    if (text.endsWith(QStringLiteral("\r\n")))
        text.chop(2);
    else if (text.endsWith(u'\n') || text.endsWith(u'\r'))
        text.chop(1);
    return text;
}

void TVKNotesPrintout::GenerateNotesList()
{
    GenerateMList();
    // A second run starts afresh instead of adding the same notes again.
    m_notes.clear();
    const double from = QlTDateTime::fromDate(FromDate.isValid() ? FromDate : QDate(1900, 1, 1));
    // Taking one millisecond from the start of the next day gives the last instant of ToDate: for
    // 31 March the limit is 31 March, 23:59:59.999, so a test stored with a time of day still
    // counts. The default of 30 December leaves room for the added day within the year 9999.
    const double to = QlTDateTime::fromDate((ToDate.isValid() ? ToDate : QDate(9999, 12, 30)).addDays(1)) - OneMs;

    TVKNom nom;
    TVKDaily daily;
    TVKWeekly weekly;
    QlQuery nomQuery(m_dbName);
    // No date limit here: every undeleted reference value is walked, since its tests may lie in
    // the range when its own date does not.
    nomQuery.setSql(QStringLiteral("select * from man where mnfkmaid=:maid: and mndeleted=0 order by mndate"));
    QlQuery dailyQuery(m_dbName);
    // Parameters are set by position below, 0 to 2 in the order they stand in the text, so
    // reordering the conditions means reordering the setParam calls.
    dailyQuery.setSql(QStringLiteral("select * from mad where mdfkmnid=:mnid: and mddeleted=0 and "
                                     "mddate>=:fdate: and mddate<=:tdate: order by mddate"));
    QlQuery weeklyQuery(m_dbName);
    weeklyQuery.setSql(QStringLiteral("select * from maw where mwfkmnid=:mnid: and mwdeleted=0 and "
                                      "mwdate>=:fdate: and mwdate<=:tdate: order by mwdate"));
    const QString unitText = GetLText(122);
    for (const TVKDataRecord *unit : m_units) {
        const QString unitTitle = unitText + QStringLiteral(": ") + unit->DisplayName();
        if (unit->HasNote())
            m_notes.push_back(std::make_unique<TPrnNote>(unitTitle, PrintedText(unit->NoteText())));
        nomQuery.close();
        nomQuery.setParam(0, unit->ID());
        nomQuery.open();
        for (nomQuery.first(); !nomQuery.eof(); nomQuery.next()) {
            nom.ReadFields(nomQuery);
            const QString nomTitle = unitTitle + QStringLiteral("  ") + GetLText(123) + QStringLiteral(": ")
                                     + nom.DisplayName();
            // The date decides only on the reference value's own note. One from January with a
            // range of March prints no note itself, but its March tests are still looked up below.
            if (nom.HasNote() && nom.Date() >= from && nom.Date() <= to)
                m_notes.push_back(std::make_unique<TPrnNote>(nomTitle, PrintedText(nom.NoteText())));
            const struct
            {
                QlQuery *query;
                TVKDataRecord *record;
                int text;
            } tests[2] = {{&dailyQuery, &daily, 127}, {&weeklyQuery, &weekly, 147}};
            // The daily tests of a reference value come first, then its weekly ones, each by date;
            // the two kinds are not merged.
            for (const auto &test : tests) {
                // Both queries are reused for each reference value, so they are closed before new
                // parameters are set and opened again.
                test.query->close();
                test.query->setParam(0, nom.ID());
                test.query->setParam(1, from);
                test.query->setParam(2, to);
                test.query->open();
                for (test.query->first(); !test.query->eof(); test.query->next()) {
                    test.record->ReadFields(*test.query);
                    if (test.record->HasNote())
                        m_notes.push_back(std::make_unique<TPrnNote>(
                            nomTitle + QStringLiteral("  ") + GetLText(test.text) + QStringLiteral(": ")
                                + test.record->DisplayName(),
                            PrintedText(test.record->NoteText())));
                }
                test.query->close();
            }
        }
    }
}

void TVKNotesPrintout::SetFonts()
{
    m_noteFont = TQlMetCanvas::MetFont(QStringLiteral("Arial"), 2.5, 400);
    m_titleFont = TQlMetCanvas::MetFont(QStringLiteral("Arial"), 2.5, 700);
}

double TVKNotesPrintout::Limit(const TQlMetCanvas &canvas) const
{
    // Notes end above the footer rule, never across it.
    return canvas.YSize() - 5;
}

double TVKNotesPrintout::TextBottom(const TQlMetCanvas &canvas, double y, const QString &text) const
{
    // Measuring needs the note font on the canvas. The canvas is const only for the caller's sake,
    // so its font is put back before returning.
    TQlMetCanvas &c = const_cast<TQlMetCanvas &>(canvas);
    const QFont saved = c.Font();
    c.SetFont(m_noteFont);
    // The width has to equal that of the rectangle PrintPage draws in, which runs from 5 to XSize;
    // otherwise lines would wrap differently and the measured height would be wrong.
    const double bottom = y + QlMetTextRectHeight(c, canvas.XSize() - 5, text);
    c.SetFont(saved);
    return bottom;
}

int TVKNotesPrintout::CalcPageCount(const TQlMetCanvas &canvas)
{
    SetFonts();
    int page = 1;
    double y = FirstY;
    for (auto &note : m_notes) {
        const double top = y + TitleStep;
        // y includes the gap of 2 below the note. With a limit of 95, a first note 60 high ends at
        // 73.5 and leaves y at 75.5; a second one 20 high would start at 79 and reach 101, so it
        // moves to page 2, where y becomes 35.5.
        y = TextBottom(canvas, top, note->Note) + 2;
        // A note that does not fit under the previous one moves whole to the
        // next page (unless it starts the page already).
        if (y > Limit(canvas) && top > FirstY + TitleStep) {
            ++page;
            y = TextBottom(canvas, FirstY + TitleStep, note->Note) + 2;
        }
        note->SetPage(page);
    }
    // An empty list still gives one page, with header and footer alone.
    m_pageCount = page;
    return page;
}

void TVKNotesPrintout::PrintPage(TQlMetCanvas &canvas, int pageNo)
{
    SetFonts();
    const double w = canvas.XSize();
    const double h = canvas.YSize();
    canvas.SetPenColor(Qt::black);
    canvas.SetPenWidth(0);
    canvas.SetFont(m_noteFont);
    canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignTop);
    canvas.MetText(0, 0, InstName + QStringLiteral("    ( ") + GetLText(105) + QStringLiteral(": ")
                             + QlDateText(QDate::currentDate()) + QStringLiteral(" )"));
    canvas.SetTextAlign(Qt::AlignRight | Qt::AlignTop);
    // The total is the one left by the last CalcPageCount, so counting has to come before drawing.
    canvas.MetText(w, 0, GetLText(453) + u' ' + QString::number(pageNo) + u'/' + QString::number(m_pageCount));
    canvas.MetLine(0, 4, w, 4);
    canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignBottom);
    canvas.MetText(0, h, GetLText(AppTitleText));
    canvas.SetTextAlign(Qt::AlignRight | Qt::AlignBottom);
    canvas.MetText(w, h, GetText(QStringLiteral("copyright")));
    canvas.MetLine(0, h - 4, w, h - 4);

    double y = FirstY;
    canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignTop);
    for (const auto &note : m_notes) {
        // Notes not yet counted carry page -1 and match no page.
        if (note->Page != pageNo)
            continue;
        canvas.SetFont(m_titleFont);
        canvas.MetText(0, y, note->Title);
        y += TitleStep;
        canvas.SetFont(m_noteFont);
        // A note taller than a whole page gets a rectangle that ends at the limit; no later page
        // continues it.
        const double bottom = std::min(TextBottom(canvas, y, note->Note), Limit(canvas));
        canvas.MetTextRect(5, y, w, bottom, note->Note);
        y = bottom + 2;
    }
}

} // namespace Varm
