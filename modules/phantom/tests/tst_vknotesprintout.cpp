// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QTest>

#include "printfixture_vknotes.h"

using namespace Varm;
using namespace vknotestest;

// The phantom notes sheet drawn on a recording canvas, without a window.
class TestVKNotesPrintout : public QObject, protected VKPrintNotesFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { InitFixture(); }
    void cleanupTestCase() { CleanupFixture(); }
    void printedText_data();
    void printedText();
    void notesInOrder_data();
    void notesInOrder();
    void emptyRangeGivesOnePage();
    void longNoteMovesWhole();
    void footerNamesTheModule_data();
    void footerNamesTheModule();
};

// The rows pin the rule that one closing line break goes, as CR LF or as a bare LF, while a break
// inside the note stays: "a\r\nb\r\n" prints as "a\r\nb".
void TestVKNotesPrintout::printedText_data()
{
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("printed");
    QTest::newRow("stored with a final line break") << QStringLiteral("a\r\nb\r\n") << QStringLiteral("a\r\nb");
    QTest::newRow("without one keeps every character") << QStringLiteral("abc") << QStringLiteral("abc");
    QTest::newRow("bare line feed") << QStringLiteral("abc\n") << QStringLiteral("abc");
}

void TestVKNotesPrintout::printedText()
{
    QFETCH(QString, note);
    QFETCH(QString, printed);
    QCOMPARE(TVKNotesPrintout::PrintedText(note), printed);
}

// Qt runs this after initTestCase, so the fixture is set up before GetLText looks up the words the
// expected titles are built from.
void TestVKNotesPrintout::notesInOrder_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QStringList>("titles");
    // The unit and reference-value words are the module's texts 122, 123.
    const QString unit = GetLText(122) + QStringLiteral(": ");
    const QString nom = QStringLiteral("  ") + GetLText(123) + QStringLiteral(": 10.01.2024");
    const QString a = unit + QStringLiteral("A-Anlage");
    const QString b = unit + QStringLiteral("B-Anlage") + nom;
    // Unit A gives its own note and then its reference's, unit B those of its tests. The daily
    // title of 5 March stands before the weekly one of 4 March, so within a unit the list does not
    // simply run by date.
    const QStringList all{a, a + nom, b + QStringLiteral("  Tägliche Prüfung: 05.03.2024 (09:00)"),
                          b + QStringLiteral("  Wöchentliche Prüfung: 04.03.2024 (KW: 10) (09:00)")};
    QTest::newRow("A to B") << 10 << 11 << all;
    QTest::newRow("B to A, the same range") << 11 << 10 << all;
    // Leaving out the first two titles, both of unit A, leaves the daily and the weekly one of
    // unit B.
    QTest::newRow("only B: its tests' notes") << 11 << 11 << all.mid(2);
}

void TestVKNotesPrintout::notesInOrder()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QStringList, titles);
    // The fixture hands over a sheet whose notes are already listed, since Notes() is read here
    // with no call in between.
    auto p = printout(from, to);
    QStringList got;
    for (const auto &note : p->Notes())
        got.append(note->Title);
    // This check comes before front(): on a mismatch QCOMPARE leaves the test, so an empty list
    // never gets as far as the next line.
    QCOMPARE(got, titles);
    QCOMPARE(p->Notes().front()->Note.endsWith(u'\n'), false);
}

void TestVKNotesPrintout::emptyRangeGivesOnePage()
{
    auto p = printout(11, 11);
    p->FromDate = QDate(2030, 1, 1);
    p->ToDate = QDate(2030, 12, 31);
    // The list was made for the fixture's dates. Changing FromDate and ToDate needs this call
    // before Notes() reflects 2030.
    p->GenerateNotesList();
    QVERIFY(p->Notes().empty());
    auto rec = page();
    QCOMPARE(p->CalcPageCount(rec.canvas), 1);
    p->PrintPage(rec.canvas, 1);
    const QString date = QlDateText(QDate::currentDate());
    QCOMPARE(rec.find(QStringLiteral("Klinik Nord    ( Datum: ") + date + QStringLiteral(" )")), QPointF(Left, Top));
    QVERIFY(rec.hasText(QStringLiteral("Seite 1/1")));
    QCOMPARE(rec.texts().size(), 4);   // header, page, two footer texts
}

void TestVKNotesPrintout::longNoteMovesWhole()
{
    auto p = printout(20, 20, 2);
    QCOMPARE(int(p->Notes().size()), 2);
    auto rec = page();
    QCOMPARE(p->CalcPageCount(rec.canvas), 2);
    QCOMPARE(p->Notes()[0]->Page, 1);
    QCOMPARE(p->Notes()[1]->Page, 2);
    // A second recording holds page 2 alone, apart from whatever counting the pages did on the
    // first canvas.
    auto second = page();
    p->PrintPage(second.canvas, 2);
    // On its own page the title starts at 10 mm; the note follows 3.5 mm
    // lower, indented by 5 mm.
    QCOMPARE(second.find(p->Notes()[1]->Title), QPointF(Left, Top + 10));
    // 10 mm for the title plus 3.5 mm gives Top + 13.5. In the loop below the limit is Top + 263,
    // and 3 mm are allowed for a line, so the last "zeile" may start at Top + 260 at most.
    QCOMPARE(second.find(QStringLiteral("zeile")), QPointF(Left + 5, Top + 13.5));
    QVERIFY(second.hasText(QStringLiteral("Seite 2/2")));
    // Nothing of the note runs over the footer rule.
    for (const auto &t : second.texts())
        if (t.text == QStringLiteral("zeile"))
            QVERIFY(t.at.y() + 3 <= Top + 267 - 4);
}

void TestVKNotesPrintout::footerNamesTheModule_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("title");
    QTest::newRow("German") << 1 << QStringLiteral("Quillane 3 Mammographie (Varenkel)");
    QTest::newRow("English") << 2 << QStringLiteral("Quillane 3 mammography (Varenkel)");
}

// The sheet's foot names this module in the program language, at the
// bottom left above nothing but the page's edge.
void TestVKNotesPrintout::footerNamesTheModule()
{
    QFETCH(int, language);
    QFETCH(QString, title);
    LC->SetLanguage(language);
    auto p = printout(11, 11);
    auto rec = page();
    p->CalcPageCount(rec.canvas);
    p->PrintPage(rec.canvas, 1);
    // German comes back before the checks, because a failing check leaves the function at once and
    // the next row or test would run in English.
    LC->SetLanguage(1);
    QVERIFY2(rec.hasText(title), qPrintable(rec.recording.lines().filter(QStringLiteral("Quillane")).join(u'\n')));
    QCOMPARE(rec.find(title).x(), Left);
    // The title has to lie below Top + 263, the same limit that the lines of a long note must stay
    // above.
    QVERIFY(rec.find(title).y() > Top + 267 - 4);
}

QTEST_MAIN(TestVKNotesPrintout)
#include "tst_vknotesprintout.moc"
