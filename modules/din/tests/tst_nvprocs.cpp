// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QtTest>

#include "nvprocs.h"

using namespace Norv;

// The module's density texts (digits beyond the second decimal cut off),
// its texts before the module has started, and text on a painter.
class TestNvProcs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QStringLiteral("de_DE"))); }

    void densities_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("density");
        QTest::newRow("comma") << "0,29" << 29;
        QTest::newRow("cut, not rounded") << "1,239" << 123;
        QTest::newRow("not a number") << "x" << -1;
    }

    void densities()
    {
        QFETCH(QString, text);
        QFETCH(int, density);
        QCOMPARE(StrToDens(text), density);
    }

    void densityText()
    {
        QCOMPARE(DensToStr(-1), QStringLiteral("*,**"));
        QCOMPARE(DensToStr(5), QStringLiteral("0,05"));
        QCOMPARE(RelDensToStr(-30), QStringLiteral("-0,30"));
    }

    void textsWithoutCache()
    {
        QCOMPARE(GetLText(423), QStringLiteral("## 423 ##"));
        QCOMPARE(Get2SubText(QStringLiteral("T"), QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("aTb"));
    }

    void painter()
    {
        QImage image(200, 50, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        QVERIFY(TextWidth(&p, QStringLiteral("Dichte")) > TextWidth(&p, QStringLiteral("D")));
        QVERIFY(TextHeight(&p, QStringLiteral("D")) > 0);
        Line(&p, 0, 40, 199, 40);
        TextOutS(&p, 2, 2, QStringLiteral("D"));
        p.end();
        QCOMPARE(image.pixelColor(100, 40), QColor(Qt::black));
        QCOMPARE(TextWidth(&p, QStringLiteral("D")), 0);
        QCOMPARE(TextWidth(nullptr, QStringLiteral("D")), 0);
    }
};

QTEST_MAIN(TestNvProcs)
#include "tst_nvprocs.moc"
