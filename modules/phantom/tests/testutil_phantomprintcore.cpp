// SPDX-License-Identifier: LicenseRef-Proprietary
#include "testutil_phantomprint.h"

#include "qltdatetime.h"
#include "testutil_phantom.h"

#include <QDir>
#include <QImage>
#include <QTest>

namespace {

// Turns text into an SQL literal. A null QString, such as the default note of the Put functions,
// becomes NULL, while an empty but non-null one becomes ''. Quotes are doubled, so O'Neil is
// written as 'O''Neil'.
QString quoted(const QString &text)
{
    if (text.isNull())
        return QStringLiteral("NULL");
    QString q = text;
    q.replace(u'\'', QStringLiteral("''"));
    return u'\'' + q + u'\'';
}

QString day(const QDateTime &date)
{
    // 17 significant digits carry a double through text unchanged; the default of six would round
    // away part of the time of day.
    return QString::number(QlTDateTime::fromDateTime(date), 'g', 17);
}

void exec(const QString &sql)
{
    // QFAIL marks the running test as failed but returns only from this helper, so the calling Put
    // function and the fixture go on.
    if (!ExecSql(sql))
        QFAIL(qPrintable(QStringLiteral("fixture statement failed: ") + sql));
}

} // namespace

QList<PhantomRecordedPage::Text> PhantomRecordedPage::texts() const
{
    QList<Text> list;
    // Texts keep the order in which they were drawn. An operation without points is listed at (0,
    // 0), since first() must not be called on an empty list.
    for (const TQlCanvasOp &op : recording.ops())
        if (op.kind == TQlCanvasOp::Text)
            list.append({op.points.isEmpty() ? QPointF() : op.points.first(), op.text});
    return list;
}

QPointF PhantomRecordedPage::find(const QString &text) const
{
    for (const Text &t : texts())
        if (t.text == text)
            return t.at;
    // Lies off the paper, so a missing text cannot be mistaken for one drawn at the corner (0, 0).
    return QPointF(-1000, -1000);
}

bool PhantomRecordedPage::hasText(const QString &text) const
{
    for (const Text &t : texts())
        if (t.text == text)
            return true;
    return false;
}

void PutGroup(int id, const QString &name)
{
    exec(QStringLiteral("insert into mag (MgID, MgName, MgDeleted) values (%1, %2, 0)").arg(id).arg(quoted(name)));
}

void PutUnit(int id, int groupId, const QString &name, const QString &kv, const QString &note)
{
    // One arg(id) fills both places of %1, the key and the serial number. The three texts go in
    // with a single call, so a percent sign followed by a digit in a name is not taken for a
    // placeholder.
    exec(QStringLiteral("insert into maanl (MaID, MaFkmgID, MaName, MaKV, MaBetreiber, MaHersteller, MaModell, MaSN, "
                        "MaAEC, MaNote, MaDeleted) values (%1, %2, %3, %4, 'Klinik Nord', 'Hersteller', 'Modell', "
                        "'SN-%1', 1, %5, 0)")
             .arg(id).arg(groupId).arg(quoted(name), quoted(kv), quoted(note)));
}

void PutNom(int id, int unitId, const QDateTime &date, int od, int mAsHundredths, const QString &note)
{
    // Only positions 1 to 4, counted from 0, carry a target; the rest hold -1. The bytes go into
    // the statement as a hex blob literal.
    QByteArray target = Int16Bytes({-1, 25, 320, 150, 180, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1});
    exec(QStringLiteral("insert into man (MnID, MnFkmaID, MnDate, MnOD, MnmAs, MnOD20, MnOD45, MnOD65, "
                        "MnBildkontrast, MnFVTarget, MnNote, MnDeleted) values (%1, %2, %3, %4, %5, 140, 150, 160, "
                        "120, X'%6', %7, 0)")
             .arg(id).arg(unitId).arg(day(date)).arg(od).arg(mAsHundredths)
             .arg(QString::fromLatin1(target.toHex()), quoted(note)));
}

void PutDaily(int id, int nomId, const QDateTime &date, int od, int mAsHundredths, double temp, int rise,
              const QString &korr, const QString &artefacts, const QString &note)
{
    QByteArray steps;
    // 22 values, the base and 21 steps: a rise of 15 runs from 20 to 335, a rise of 6 only to 146.
    for (int i = 0; i < 22; ++i)
        steps += Int16Bytes({20 + i * rise});
    // korr goes in as bare SQL, so callers pass a number or NULL as text. A plain %7 formats temp
    // with a decimal point even under the German default locale, and %10 is read as one
    // placeholder, not as %1 and a zero.
    exec(QStringLiteral("insert into mad (MdID, MdFkMnID, MdDate, MdFVSteps, MdOD, MdmAs, MdFVTemp, MdKorrStufe, "
                        "MdArtefakte, MdNote, MdDeleted) values (%1, %2, %3, X'%4', %5, %6, %7, %8, %9, %10, 0)")
             .arg(id).arg(nomId).arg(day(date), QString::fromLatin1(steps.toHex()))
             .arg(od).arg(mAsHundredths).arg(temp).arg(korr, quoted(artefacts), quoted(note)));
}

void PutWeekly(int id, int nomId, const QDateTime &date, int od20, int od45, int od65, int lkHorz, const QString &note)
{
    exec(QStringLiteral("insert into maw (MwID, MwFkMnID, MwDate, MwOD20, MwOD45, MwOD65, MwLKHorz, MwLKVert, "
                        "MwLKPunkte, MwHKAufl, MwNKSichtbarkeit, MwNutzstrahlenfeld, MwmAs20, MwmAs45, MwmAs65, "
                        "MwBildkontrast, MwNote, MwDeleted) values (%1, %2, %3, %4, %5, %6, %7, 7, 3, 8, 4, 125, "
                        "2050, 4010, 8000, -1, %8, 0)")
             .arg(id).arg(nomId).arg(day(date)).arg(od20).arg(od45).arg(od65).arg(lkHorz).arg(quoted(note)));
}

void PutFeatureConf()
{
    QString columns = QStringLiteral("CfID, CfNumFeatures");
    QString values = QStringLiteral("1, 12");
    for (int n = 1; n <= 12; ++n) {
        // Columns and values must grow in the same order. For n = 3 they gain CfID3, CfName3,
        // CfFS3 and 3, 'M3', 0.
        columns += QStringLiteral(", CfID%1, CfName%1, CfFS%1").arg(n);
        values += QStringLiteral(", %1, 'M%1', 0").arg(n);
    }
    exec(QStringLiteral("insert or replace into macconf (%1) values (%2)").arg(columns, values));
}

void SetActFeat(int value)
{
    // Changes an existing row only: without an actfeat row the statement succeeds and sets
    // nothing.
    exec(QStringLiteral("update maconf set mintval=%1 where mname='actfeat'").arg(value));
}

void SaveSample(const QImage &image, const QString &name)
{
    QVERIFY(SaveImageScreenshot(image, name));
}
