// SPDX-License-Identifier: LicenseRef-Proprietary
// The folder's helpers that need no widget: the guiless tests link them too.
#include "testutil_film.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QTest>

#include "qldatabase.h"
#include "qldataset.h"

#ifndef QL_TESTUTIL_WITHOUT_MODULE
#include "fvfeatures.h"
#include "fvprocs.h"
#include "fvrecords.h"
#include "korveltglobals.h"
#include "qlmodulelangcache.h"
#include "qltdatetime.h"

using namespace Korv;

#endif

// Shared helpers for the film tests, covering database access, pixel counting, reference
// comparison and sample film data. The database helpers go through the "Quil3" alias, so a
// temporary home must be in place before they run. StartHome prepares that home, the German locale
// and the text cache, and StopFixture releases the texts and closes the databases. The store
// functions then turn records into table rows, and SetReferenceTargets derives targets from the 22
// step values in this table, so measurements built from the same table deviate by a known offset.
const int ReferenceSteps[22] = {18,  19,  20,  22,  25,  30,  38,  50,  68,  92,  122,
                                158, 196, 234, 268, 296, 318, 334, 346, 354, 359, 362};

void CompareWithReference(const QStringList &lines, const QString &path)
{
    // With the variable set to 1 the reference is rewritten first and then read back below. The
    // block ends before the reading starts, so the output file is closed and flushed by then.
    if (qEnvironmentVariableIntValue("QL_UPDATE_REFERENCES") == 1) {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write((lines.join(u'\n') + u'\n').toUtf8());
    }
    QFile in(path);
    QVERIFY2(in.open(QIODevice::ReadOnly), qPrintable(path));
    const QStringList reference = QString::fromUtf8(in.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // The common part is compared before the lengths, so a failure names the first differing call
    // and not just a different count. Empty lines are dropped from the reference, so recorded
    // lines must not be empty.
    for (int i = 0; i < std::min(lines.size(), reference.size()); ++i)
        QVERIFY2(lines[i] == reference[i],
                 qPrintable(QStringLiteral("call %1: %2\n   reference: %3").arg(i).arg(lines[i], reference[i])));
    QCOMPARE(lines.size(), reference.size());
}

QString PrintSampleFolder(const QTemporaryDir &home)
{
    // Without the variable the samples land in the temporary folder and vanish with it.
    return qEnvironmentVariable("QL_PRINT_SAMPLES", home.path());
}

int RedPixels(const QImage &image)
{
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb px = image.pixel(x, y);
            // Brightness alone is not enough: white has red 255 but differences of 0, while (255,
            // 120, 120) counts with differences of 135.
            if (qRed(px) > 200 && qRed(px) - qGreen(px) > 80 && qRed(px) - qBlue(px) > 80)
                ++red;
        }
    return red;
}

int GreenPixels(const QImage &image)
{
    int green = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb px = image.pixel(x, y);
            if (qGreen(px) > 200 && qGreen(px) - qRed(px) > 80 && qGreen(px) - qBlue(px) > 80)
                ++green;
        }
    return green;
}

int DarkPixels(const QImage &image)
{
    int dark = 0;
    // Samples every second pixel in both directions, so a black image of 100 x 100 pixels gives
    // 2500, not 10000.
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            if (qGray(image.pixel(x, y)) < 100)
                ++dark;
    return dark;
}

QString hexOf(const QByteArray &bytes)
{
    return QStringLiteral("X'%1'").arg(QString::fromLatin1(bytes.toHex()));
}

void FilmExec(const QString &sql)
{
    QlDatabase::execSql(QStringLiteral("Quil3"), sql);
}

QVariant FilmScalar(const QString &sql)
{
    QlQuery q(QStringLiteral("Quil3"));
    q.setSql(sql);
    q.open();
    // No row and a NULL field both give an invalid QVariant, which toInt() turns into 0.
    return q.isEmpty() || q.field(0).isNull() ? QVariant() : q.field(0).value();
}

void ClearFilmTables()
{
    for (const char *table : {"fvgroup", "fvcomb", "fvnom", "fvact", "fvezm"})
        QlDatabase::execSql(QStringLiteral("Quil3"), QStringLiteral("delete from %1").arg(QLatin1String(table)));
    QlDatabase::execSql(QStringLiteral("Quil3"),
                        QStringLiteral("update fvnum set ntgid=5000, ntcid=5000, ntnid=5000, ntaid=5000, nteid=5000"));
}

#ifndef QL_TESTUTIL_WITHOUT_MODULE

TFVSteps FVStepsOf(const QList<int> &pairs)
{
    TFVSteps steps;
    // The list alternates index and value: {0, 18, 3, 22} sets step 0 to 18 and step 3 to 22. A
    // last index without a value is ignored.
    for (int i = 0; i + 1 < pairs.size(); i += 2)
        steps.SetSteps(pairs[i], pairs[i + 1]);
    return steps;
}

void LoadGermanTexts(std::unique_ptr<TLangCache> &lc)
{
    lc = std::make_unique<TLangCache>(1, QStringLiteral("QuilDB"));
    lc->SetLanguage(1);
    LC = lc.get();
}

void UnloadTexts(std::unique_ptr<TLangCache> &lc)
{
    // The global pointer only borrows the cache, so it is cleared before the owner deletes it.
    LC = nullptr;
    lc.reset();
}

double FilmDay(int y, int m, int d, int h, int min)
{
    return QlTDateTime::fromDateTime(QDateTime(QDate(y, m, d), QTime(h, min)));
}

bool TFilmGermanHome::StartHome()
{
    if (!UseTemporaryHome(m_home))
        return false;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    LoadGermanTexts(m_lc);
    return true;
}

bool TFilmPrintFixture::StartHome()
{
    if (!TFilmGermanHome::StartHome())
        return false;
    InstName = QStringLiteral("Klinik Nord");
    return true;
}

void TFilmGermanHome::StopFixture()
{
    UnloadTexts(m_lc);
    QlDatabase::closeAll();
}

void store(TFVDataRecord &record, const QString &table)
{
    QlTable t(QStringLiteral("Quil3"), table);
    t.open();
    t.insert();
    record.WriteFields(t);
    t.post();
}

void storeGroup(int id, const QString &name)
{
    TFVGroup group;
    group.SetID(id);
    group.SetName(name);
    store(group, QStringLiteral("fvgroup"));
}

QString featuresHex(const QVector<int> &values)
{
    TFVFeatures f;
    for (int i = 0; i < values.size(); ++i)
        f.SetFeatures(i, values.at(i));
    return hexOf(f.ToBytes());
}

void StoreStandardFilm()
{
    TFVFixedSteps k;
    k.fill(0);
    k[6] = 200;
    k[7] = 25;
    k[12] = 40;
    k[13] = 10;
    // Deleting first lets the fixture run repeatedly without a second row for film 1.
    QlDatabase::execSql(QStringLiteral("Quil3"), QStringLiteral("delete from fvfilm where FID=1"));
    QlDatabase::execSql(QStringLiteral("Quil3"),
                        QStringLiteral("insert into fvfilm (FID, FFilmname, FFSteps) values (1, 'Standard', %1)")
                            .arg(hexOf(FVValuesToBytes(k.data(), 24))));
    GetKPoints(-1, k);   // forget key points read before the fixture
    KontFixSteps = 2;
}

void SetReferenceTargets(TFVNom &nom, int plus, int minus)
{
    TFVFixedSteps fixed;
    TFVSteps steps;
    for (int i = 0; i < 22; ++i)
        steps.SetSteps(i, ReferenceSteps[i]);
    // The fixed steps must be calculated before the loop, because CalcFeature reads them.
    CalcFSteps(steps, fixed);
    nom.SetFixedSteps(fixed);
    TFVFeatures target, tolPlus, tolMinus;
    for (int f = 1; f <= 9; ++f) {
        // Features are numbered 1 to 9 for the calculation but kept in slots 0 to 8.
        target.SetFeatures(f - 1, CalcFeature(f, steps, fixed, 1));
        tolPlus.SetFeatures(f - 1, plus);
        tolMinus.SetFeatures(f - 1, minus);
    }
    nom.SetTarget(target);
    nom.SetPlus(tolPlus);
    nom.SetMinus(tolMinus);
}

#endif
