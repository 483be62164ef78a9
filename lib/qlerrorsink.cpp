// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlerrorsink.h"

#include <QtGlobal>

#include <utility>

namespace {

QlErrorSink &installedSink()
{
    static QlErrorSink sink;
    return sink;
}

} // namespace

QlErrorSink QlSetErrorSink(QlErrorSink sink)
{
    return std::exchange(installedSink(), std::move(sink));
}

void QlReportError(const QString &text)
{
    // A copy: the sink may install another while it runs.
    const QlErrorSink sink = installedSink();
    if (sink)
        sink(text);
    else
        qWarning("%s", qPrintable(text));
}
