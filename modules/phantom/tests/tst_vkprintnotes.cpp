// SPDX-License-Identifier: LicenseRef-Proprietary
#include "printpreview.h"
#include "qldatetext.h"
#include "qldatabase.h"
#include "qlmodulelangcache.h"
#include "testutil_phantom.h"
#include "testutil_phantomprint.h"
#include "varmeltglobals.h"
#include "vkprocs.h"
#include "vkprintnotes.h"

#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

using namespace Varm;

namespace {

QDateTime at(int month, int d)
{
    return QDateTime(QDate(2024, month, d), QTime(9, 0));
}

constexpr double Left = 20;
constexpr double Top = 15;

} // namespace

class TestVKPrintNotes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void printedText_data();
    void printedText();
    void notesInOrder_data();
    void notesInOrder();
    void emptyRangeGivesOnePage();
    void longNoteMovesWhole();
    void renderedPage();

private:
    std::unique_ptr<TVKNotesPrintout> printout(int from, int to, int group = 1);
    PhantomRecordedPage page() { return PhantomRecordedPage(QSize(210, 297), QRectF(Left, Top, 180, 267)); }

    QTemporaryDir m_home;
};

void TestVKPrintNotes::initTestCase()
{
    QVERIFY(UseTemporaryHome(m_home));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    LC = new TLangCache(3, QStringLiteral("QuilDB"));
    LC->SetLanguage(1);
    InstName = QStringLiteral("Klinik Nord");
    PutGroup(1, QStringLiteral("Röntgen"));
    PutUnit(10, 1, QStringLiteral("A-Anlage"), QStringLiteral("28"), QStringLiteral("Röhre getauscht"));
    PutUnit(11, 1, QStringLiteral("B-Anlage"));
    PutUnit(12, 1, QStringLiteral("C-Anlage"), QStringLiteral("28"), QStringLiteral("Neu aufgestellt"));
    PutNom(100, 10, at(1, 10), 145, 3000, QStringLiteral("Neue Filmcharge"));
    // B has no note of its own, only daily tests with notes (one outside
    // the dates chosen).
    PutNom(110, 11, at(1, 10), 145, 3000);
    PutDaily(1101, 110, at(3, 5), 140, 3000, 34.0, 15, QStringLiteral("NULL"), QString(), QStringLiteral("Kassette 2"));
    PutDaily(1102, 110, at(3, 6), 140, 3000, 34.0, 15);
    PutDaily(1103, 110, at(8, 1), 140, 3000, 34.0, 15, QStringLiteral("NULL"), QString(), QStringLiteral("Zu spät"));
    PutWeekly(1201, 110, at(3, 4), 140, 150, 160, 5, QStringLiteral("Phantom verschoben"));
    // Group 2: a unit whose two notes do not fit on one page together.
    PutGroup(2, QStringLiteral("Zweite"));
    PutUnit(20, 2, QStringLiteral("Lang"), QStringLiteral("28"), QString(200, u'x').replace(u'x', QStringLiteral("wort ")));
    PutNom(200, 20, at(1, 10), 145, 3000, QString(80, u'x').replace(u'x', QStringLiteral("zeile\n")));
}

void TestVKPrintNotes::cleanupTestCase()
{
    delete LC;
    LC = nullptr;
    QlDatabase::closeAll();
}

std::unique_ptr<TVKNotesPrintout> TestVKPrintNotes::printout(int from, int to, int group)
{
    auto p = std::make_unique<TVKNotesPrintout>();
    p->GroupID = group;
    p->FromMammoID = from;
    p->ToMammoID = to;
    p->FromDate = QDate(2024, 1, 1);
    p->ToDate = QDate(2024, 6, 30);
    p->GenerateNotesList();
    return p;
}

void TestVKPrintNotes::printedText_data()
{
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("printed");
    QTest::newRow("stored with a final line break") << QStringLiteral("a\r\nb\r\n") << QStringLiteral("a\r\nb");
    QTest::newRow("without one keeps every character") << QStringLiteral("abc") << QStringLiteral("abc");
    QTest::newRow("bare line feed") << QStringLiteral("abc\n") << QStringLiteral("abc");
}

void TestVKPrintNotes::printedText()
{
    QFETCH(QString, note);
    QFETCH(QString, printed);
    QCOMPARE(TVKNotesPrintout::PrintedText(note), printed);
}

void TestVKPrintNotes::notesInOrder_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QStringList>("titles");
    // The unit and reference-value words are the module's texts 122, 123.
    const QString unit = GetLText(122) + QStringLiteral(": ");
    const QString nom = QStringLiteral("  ") + GetLText(123) + QStringLiteral(": 10.01.2024");
    const QString a = unit + QStringLiteral("A-Anlage");
    const QString b = unit + QStringLiteral("B-Anlage") + nom;
    const QStringList all{a, a + nom, b + QStringLiteral("  Tägliche Prüfung: 05.03.2024 (09:00)"),
                          b + QStringLiteral("  Wöchentliche Prüfung: 04.03.2024 (KW: 10) (09:00)")};
    QTest::newRow("A to B") << 10 << 11 << all;
    QTest::newRow("B to A, the same range") << 11 << 10 << all;
    QTest::newRow("only B: its tests' notes") << 11 << 11 << all.mid(2);
}

void TestVKPrintNotes::notesInOrder()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QStringList, titles);
    auto p = printout(from, to);
    QStringList got;
    for (const auto &note : p->Notes())
        got.append(note->Title);
    QCOMPARE(got, titles);
    QCOMPARE(p->Notes().front()->Note.endsWith(u'\n'), false);
}

void TestVKPrintNotes::emptyRangeGivesOnePage()
{
    auto p = printout(11, 11);
    p->FromDate = QDate(2030, 1, 1);
    p->ToDate = QDate(2030, 12, 31);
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

void TestVKPrintNotes::longNoteMovesWhole()
{
    auto p = printout(20, 20, 2);
    QCOMPARE(int(p->Notes().size()), 2);
    auto rec = page();
    QCOMPARE(p->CalcPageCount(rec.canvas), 2);
    QCOMPARE(p->Notes()[0]->Page, 1);
    QCOMPARE(p->Notes()[1]->Page, 2);
    auto second = page();
    p->PrintPage(second.canvas, 2);
    // On its own page the title starts at 10 mm; the note follows 3.5 mm
    // lower, indented by 5 mm.
    QCOMPARE(second.find(p->Notes()[1]->Title), QPointF(Left, Top + 10));
    QCOMPARE(second.find(QStringLiteral("zeile")), QPointF(Left + 5, Top + 13.5));
    QVERIFY(second.hasText(QStringLiteral("Seite 2/2")));
    // Nothing of the note runs over the footer rule.
    for (const auto &t : second.texts())
        if (t.text == QStringLiteral("zeile"))
            QVERIFY(t.at.y() + 3 <= Top + 267 - 4);
}

void TestVKPrintNotes::renderedPage()
{
    TVKPrintNotesForm form;
    TVKNotesPrintout &p = form.Printout();
    p.GroupID = 1;
    p.FromMammoID = 10;
    p.ToMammoID = 12;
    p.FromDate = QDate(2024, 1, 1);
    p.ToDate = QDate(2024, 6, 30);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.Preview()->PageCount(), 1);
    QCOMPARE(int(p.Notes().size()), 5);
    const QImage image = form.Preview()->PageImage(1, 4.0);
    QVERIFY(!image.isNull());
    SaveSample(image, QStringLiteral("vkprintnotes-page1"));
}

QTEST_MAIN(TestVKPrintNotes)
#include "tst_vkprintnotes.moc"
