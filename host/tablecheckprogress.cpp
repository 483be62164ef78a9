// SPDX-License-Identifier: LicenseRef-Proprietary
#include "tablecheckprogress.h"

#include <algorithm>
#include <cmath>

namespace {

// The number formed by the digits at the end of a text; -1 when it ends in
// none.
qint64 trailingNumber(const QString &text)
{
    qsizetype start = text.size();
    while (start > 0 && text.at(start - 1).isDigit() && text.at(start - 1).unicode() < 128)
        --start;
    if (start == text.size())
        return -1;
    bool ok = false;
    // Reads at most the first 18 digits of the run, a length that fits a qint64 whatever the
    // digits are.
    const qint64 value = QStringView(text).mid(start, std::min<qsizetype>(text.size() - start, 18)).toLongLong(&ok);
    return ok ? value : -1;
}

} // namespace

int RbldTableProgressValue(const TRbldTableProgress &report)
{
    qint64 value = report.percent;
    if (report.kind == tkVerify && report.stage != rsgData && report.stage != rsgIndex)
        value = -1;
    if (report.kind == tkPack && !report.text.contains(QLatin1String("Reading"))
        && !report.text.contains(QLatin1String("Writing")) && !report.text.contains(QLatin1String("Sorting"))) {
        value = trailingNumber(report.text);
        // With 1000 records, "250" at the end of the text gives 25. Without a record count the
        // number itself goes on to the clamp, so 250 shows as 100; a text without a number stays
        // at -1.
        if (value >= 0 && report.recordCount > 0)
            value = qint64(std::nearbyint(double(value) * 100.0 / double(report.recordCount)));
    }
    return int(std::clamp<qint64>(value, -1, 100));
}
