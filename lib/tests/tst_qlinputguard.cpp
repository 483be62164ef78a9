// SPDX-License-Identifier: LicenseRef-Proprietary
// The mouse wheel over the value boxes of a page that scrolls: a box without
// the focus leaves its value alone and the page scrolls; a focused box takes
// the wheel as a step.
#include "qldateedit.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <QtTest/qtestspontaneevent.h>

class TestQlInputGuard : public QObject
{
    Q_OBJECT
private slots:
    void wheelOverBox_data();
    void wheelOverBox();
};

void TestQlInputGuard::wheelOverBox_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("focused");
    for (const char *box : {"combo", "spin", "date"}) {
        QTest::addRow("%s without the focus", box) << QString::fromLatin1(box) << false;
        QTest::addRow("%s with the focus", box) << QString::fromLatin1(box) << true;
    }
}

void TestQlInputGuard::wheelOverBox()
{
    QFETCH(QString, box);
    QFETCH(bool, focused);

    // A page taller than its window, with the boxes in its middle.
    QScrollArea area;
    area.resize(300, 200);
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *first = new QLineEdit(page);
    layout->addWidget(first);
    layout->addSpacing(60);
    auto *combo = new QComboBox(page);
    combo->addItems({QStringLiteral("Ja"), QStringLiteral("Nein")});
    auto *spin = new QSpinBox(page);
    spin->setRange(0, 100);
    spin->setValue(50);
    auto *date = new TQlDateEdit(QDate(2026, 6, 15), page);
    layout->addWidget(combo);
    layout->addWidget(spin);
    layout->addWidget(date);
    layout->addSpacing(600);
    area.setWidget(page);

    // What the page's record holds: each change of a box goes into it.
    int changes = 0;
    connect(combo, &QComboBox::currentIndexChanged, &area, [&changes] { ++changes; });
    connect(spin, &QSpinBox::valueChanged, &area, [&changes] { ++changes; });
    connect(date, &TQlDateEdit::dateChanged, &area, [&changes] { ++changes; });
    const auto value = [&] {
        return box == QLatin1String("combo") ? combo->currentText()
               : box == QLatin1String("spin") ? QString::number(spin->value())
                                              : date->date().toString(Qt::ISODate);
    };
    QWidget *target = box == QLatin1String("combo") ? static_cast<QWidget *>(combo)
                      : box == QLatin1String("spin") ? static_cast<QWidget *>(spin)
                                                     : static_cast<QWidget *>(date);

    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    // Scrolled a little, the box still in sight.
    area.verticalScrollBar()->setValue(40);
    (focused ? target : first)->setFocus();
    QVERIFY(target->visibleRegion().boundingRect().height() > 0);
    const QString before = value();
    const int scrolled = area.verticalScrollBar()->value();

    // One notch down with the pointer over the box, as the window system
    // sends it: to the widget under the pointer, from where it travels up.
    const QPoint global = target->mapToGlobal(target->rect().center());
    QWidget *under = area.childAt(area.mapFromGlobal(global));
    QVERIFY(under == target || target->isAncestorOf(under));
    QWheelEvent wheel(under->mapFromGlobal(global), global, QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(under, &wheel);

    if (focused) {
        QVERIFY(value() != before);
        QCOMPARE(changes, 1);
        QCOMPARE(area.verticalScrollBar()->value(), scrolled);
    } else {
        QCOMPARE(value(), before);
        QCOMPARE(changes, 0);
        QVERIFY(!target->hasFocus());
        QVERIFY2(area.verticalScrollBar()->value() > scrolled, "the page did not scroll");
    }
}

QTEST_MAIN(TestQlInputGuard)
#include "tst_qlinputguard.moc"
