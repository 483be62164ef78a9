// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlprofilewindow.h"

#include <QHeaderView>
#include <QLocale>
#include <QTime>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// Shows the profiler's results for one id in a window of its own. The detail rows and the summary
// rows are fetched before a widget is made, then each list fills one tree, with the details above
// and the summary below. The helpers format seconds and times of day and build both trees alike.
// The rows are copied as text, so sections recorded later do not appear in an open window.
QString formatDuration(double seconds)
{
    return QLocale().toString(seconds, 'f', 8);
}

QString formatTimeOfDay(double fraction)
{
    // Works in whole milliseconds: 0.5 gives 43200000, shown as 12:00:00. A fraction so close to 1
    // that it rounds to 86400000 wraps to midnight, and a negative one is raised to 0.
    const int msecs = int(std::llround(fraction * 86400000.0)) % 86400000;
    return QTime::fromMSecsSinceStartOfDay(std::max(msecs, 0)).toString(QStringLiteral("hh:mm:ss"));
}

QTreeWidget *makeList(QWidget *parent, const QString &objectName, const QStringList &headers,
                      const QList<int> &widths)
{
    auto *list = new QTreeWidget(parent);
    list->setObjectName(objectName);
    list->setRootIsDecorated(false);
    list->setColumnCount(int(headers.size()));
    list->setHeaderLabels(headers);
    // The columns keep the widths given; the last one does not stretch.
    list->header()->setStretchLastSection(false);
    for (int i = 0; i < widths.size(); ++i)
        list->setColumnWidth(i, widths[i]);
    return list;
}

} // namespace

QWidget *QLProfShowResult(int id, const QString &caption)
{
    // Taken first, so that an unknown id throws before a window exists.
    const QList<TQLProfSection> details = QLProfGetDetailList(id);
    const QList<TQLProfSection> summary = QLProfGetSummaryList(id);

    auto *window = new QWidget(nullptr, Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(caption.isEmpty() ? QStringLiteral("Profiling results") : caption);
    window->resize(600, 400);

    QTreeWidget *detailList = makeList(
        window, QStringLiteral("DetailList"),
        {QStringLiteral("Single Section"), QStringLiteral("Duration"),
         QStringLiteral("Started at"), QStringLiteral("Remarks")},
        {200, 100, 100, 500});
    for (const TQLProfSection &row : details) {
        // Constructing the item with the tree as parent appends it, so the rows keep the order of
        // the list and the tree frees them.
        auto *item = new QTreeWidgetItem(detailList);
        item->setText(0, row.Name);
        item->setText(1, formatDuration(row.Duration));
        item->setText(2, formatTimeOfDay(row.StartTime));
        item->setText(3, row.Remark);
    }

    QTreeWidget *summaryList = makeList(
        window, QStringLiteral("SummaryList"),
        {QStringLiteral("Section Summary"), QStringLiteral("Duration"), QStringLiteral("Count"),
         QStringLiteral("Average"), QStringLiteral("Minimal"), QStringLiteral("Maximal")},
        {200, 75, 75, 75, 75, 75});
    summaryList->setFixedHeight(200);
    for (const TQLProfSection &row : summary) {
        auto *item = new QTreeWidgetItem(summaryList);
        item->setText(0, row.Name);
        item->setText(1, formatDuration(row.Duration));
        item->setText(2, QString::number(row.Count));
        // The total over the count: 3 seconds in 4 sections average 0.75. A count of 0 shows 0
        // instead of dividing.
        item->setText(3, formatDuration(row.Count > 0 ? row.Duration / row.Count : 0));
        item->setText(4, formatDuration(row.MinDuration));
        item->setText(5, formatDuration(row.MaxDuration));
    }

    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The detail list takes the spare height; the summary stays at its fixed 200 pixels.
    layout->addWidget(detailList, 1);
    layout->addWidget(summaryList, 0);

    window->show();
    return window;
}
