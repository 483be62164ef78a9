// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlerrorsink.h"

#include <QtGlobal>

#include <utility>

namespace {

TQlErrorSink &installedSink()
{
    static TQlErrorSink sink;
    return sink;
}

} // namespace

TQlErrorSink QlSetErrorSink(TQlErrorSink sink)
{
    return std::exchange(installedSink(), std::move(sink));
}

void QlReportError(const QString &text)
{
    // A copy: the sink may install another while it runs.
    const TQlErrorSink sink = installedSink();
    if (sink)
        sink(text);
    else
        qWarning("%s", qPrintable(text));
}
