// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_ERRORSINK_H
#define QL_ERRORSINK_H

#include "qllib_export.h"

#include <QString>

#include <functional>

// Where the shared services report a failure that they cannot hand back to
// a caller (a record that cannot be read, a report that cannot be
// prepared). The library opens no window for it: the program installs the
// sink that shows the text, and a test installs one that collects it.
// Without a sink the text goes to the log.
using TQlErrorSink = std::function<void(const QString &text)>;

// Installs `sink` (empty: none) and answers the one it replaces.
QL_LIB_EXPORT TQlErrorSink QlSetErrorSink(TQlErrorSink sink);

// Hands `text` to the installed sink.
QL_LIB_EXPORT void QlReportError(const QString &text);

#endif
