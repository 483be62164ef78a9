// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_MAMMOTESTPROCDATE_H
#define QL_MAMMOTESTPROCDATE_H

#include <QDate>
#include <QList>
#include <QString>

#include <cstdint>

#include <QComboBox>

// What the DIN and the phantom tests check alike on their processor page.

// The program's message boxes, as the host shows them: each box's text,
// type (its title) and buttons. QlMammoTestFakeBox, given to the fake host,
// records them and answers a box with Yes QlMammoTestBoxAnswer(), any other
// OK.
struct TQlMammoTestBox
{
    QString text;
    uint8_t type;
    uint16_t buttons;
};
QList<TQlMammoTestBox> &QlMammoTestBoxes();
int32_t &QlMammoTestBoxAnswer();
int32_t QlMammoTestFakeBox(const char *msg, uint8_t type, uint16_t buttons, int32_t help);
// A combo box's item texts, in order.
QStringList QlMammoComboItems(const QComboBox *combo);

// The date a processor holds before the check.
QDate QlMammoProcessorHeldDate();

// The rows of a date put into the processor's date box and the box left:
// the program language ("language"), how the text goes in ("how": type,
// paste, click, as EnterDateAndLeave puts it), the text ("input"), the date
// the processor holds after saving ("expected": the held date where the text
// is refused) and the status bar's text ("reason": empty where taken).
void QlMammoProcessorDateRows();

#endif
