// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_MAMMOTESTPROCDATE_H
#define QL_MAMMOTESTPROCDATE_H

#include <QDate>

// What the DIN and the phantom tests check alike on the date box of their
// processor page.

// The date a processor holds before the check.
QDate QlMammoProcessorHeldDate();

// The rows of a date put into the processor's date box and the box left:
// the program language ("language"), how the text goes in ("how": type,
// paste, click, as EnterDateAndLeave puts it), the text ("input"), the date
// the processor holds after saving ("expected": the held date where the text
// is refused) and the status bar's text ("reason": empty where taken).
void QlMammoProcessorDateRows();

#endif
