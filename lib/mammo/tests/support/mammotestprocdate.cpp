// SPDX-License-Identifier: LicenseRef-Proprietary
#include "mammotestprocdate.h"

#include "qlhostapi.h"

#include <QComboBox>
#include <QTest>

// Stands in for the host's message boxes and lists the date entries to try on a processor page.
// The recorded boxes and the answer to give are function statics handed out by reference, so they
// are shared across the test program and last from one test to the next until a test resets them.
QList<TQlMammoTestBox> &QlMammoTestBoxes()
{
    static QList<TQlMammoTestBox> boxes;
    return boxes;
}

int32_t &QlMammoTestBoxAnswer()
{
    static int32_t answer = mrYes;
    return answer;
}

int32_t QlMammoTestFakeBox(const char *msg, uint8_t type, uint16_t buttons, int32_t)
{
    // The text is converted into a string of its own, so the record does not depend on msg after
    // the call.
    QlMammoTestBoxes().append({QString::fromUtf8(msg), type, buttons});
    return buttons & QlMbSet(mbYes) ? QlMammoTestBoxAnswer() : int32_t(mrOk);
}

QStringList QlMammoComboItems(const QComboBox *combo)
{
    QStringList list;
    for (int i = 0; i < combo->count(); ++i)
        list << combo->itemText(i);
    return list;
}

QDate QlMammoProcessorHeldDate()
{
    return QDate(2024, 2, 1);
}

void QlMammoProcessorDateRows()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QDate>("expected");
    QTest::addColumn<QString>("reason");
    const QDate held = QlMammoProcessorHeldDate();
    QTest::newRow("de before the allowed range")
        << "de" << "type" << "01.01.1700" << held
        << "Erlaubt sind Daten vom 31.12.1899 bis 31.12.9999; der vorige Wert bleibt.";
    QTest::newRow("de no such day or month") << "de" << "paste" << "99.99.9999" << held
                                             << "\"99.99.9999\" ist kein Datum; der vorige Wert bleibt.";
    QTest::newRow("de two-digit year after a click into the day")
        << "de" << "click" << "05.03.26" << QDate(2026, 3, 5) << "";
    QTest::newRow("en 30 February, month first") << "en" << "type" << "2/30/2024" << held
                                                 << "\"2/30/2024\" is not a date; the previous value stays.";
    // 15 cannot be a month, so it is expected as the day, although the row above is read month
    // first. The year 26 becomes 2026.
    QTest::newRow("en two-digit year") << "en" << "type" << "15/10/26" << QDate(2026, 10, 15) << "";
}
