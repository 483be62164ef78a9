// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_PRINTFIXTURE_VKNOTES_H
#define QL_PRINTFIXTURE_VKNOTES_H

#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include "qldatetext.h"
#include "qldatabase.h"
#include "qlmodulelangcache.h"
#include "testutil_phantom.h"
#include "testutil_phantomprint.h"
#include "varmeltglobals.h"
#include "vkprocs.h"
#include "vknotesprintout.h"

// The data of the tests of the phantom notes sheet: the sheet drawn on a
// recording canvas, and its preview and dialogs.
namespace vknotestest {

using namespace Varm;

inline QDateTime at(int month, int d)
{
    return QDateTime(QDate(2024, month, d), QTime(9, 0));
}

inline constexpr double Left = 20;
inline constexpr double Top = 15;

class VKPrintNotesFixture
{
protected:
    void InitFixture();
    void CleanupFixture();
    std::unique_ptr<TVKNotesPrintout> printout(int from, int to, int group = 1);
    PhantomRecordedPage page() { return PhantomRecordedPage(QSize(210, 297), QRectF(Left, Top, 180, 267)); }

    QTemporaryDir m_home;
};

inline void VKPrintNotesFixture::InitFixture()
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

inline void VKPrintNotesFixture::CleanupFixture()
{
    delete LC;
    LC = nullptr;
    QlDatabase::closeAll();
}

inline std::unique_ptr<TVKNotesPrintout> VKPrintNotesFixture::printout(int from, int to, int group)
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

} // namespace vknotestest

#endif
