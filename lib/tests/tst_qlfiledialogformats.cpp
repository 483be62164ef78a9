// SPDX-License-Identifier: LicenseRef-Proprietary
// Qt's file dialog shows the sizes and dates of its files as the program
// does, in the program language, whatever the machine's locale.
#include "qlfiledialogformats.h"
#include "qlnumbertext.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

class TestQlFileDialogFormats : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QlInstallFileDialogFormats(qApp); }
    void cleanup() { QlSetProgramLanguage(QStringLiteral("de")); }

    void sizeAndModified_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("modified");
        QTest::newRow("de") << "de" << "9,77 KiB" << "05.03.2026 14:30";
        QTest::newRow("en") << "en" << "9.77 KiB" << "05/03/2026 14:30";
    }

    void sizeAndModified()
    {
        QFETCH(QString, language);
        QFETCH(QString, size);
        QFETCH(QString, modified);
        QlSetProgramLanguage(language);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile file(dir.filePath(QStringLiteral("probe.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(QByteArray(10000, 'x')), qint64(10000));
        QVERIFY(file.flush());
        QVERIFY(file.setFileTime(QDateTime(QDate(2026, 3, 5), QTime(14, 30)), QFileDevice::FileModificationTime));
        file.close();

        QFileDialog dialog(nullptr, QString(), dir.path());
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setViewMode(QFileDialog::Detail);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *view = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
        QVERIFY(view);
        const QAbstractItemModel *model = view->model();
        QModelIndex row;
        QTRY_VERIFY((row = model->match(model->index(0, 0, view->rootIndex()), Qt::DisplayRole,
                                        QStringLiteral("probe.txt"), 1, Qt::MatchExactly)
                               .value(0))
                        .isValid());
        QCOMPARE(model->index(row.row(), 1, row.parent()).data().toString(), size);
        QCOMPARE(model->index(row.row(), 3, row.parent()).data().toString(), modified);
        // The column shows the whole date, with the margins an item view
        // keeps on either side of a cell's text.
        const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
        QVERIFY(view->header()->sectionSize(3) >= view->fontMetrics().horizontalAdvance(modified) + margins);
        // A second setting changes nothing: still the one program model.
        QAbstractProxyModel *proxy = dialog.proxyModel();
        QlUseProgramFormats(&dialog);
        QCOMPARE(dialog.proxyModel(), proxy);
    }
};

QTEST_MAIN(TestQlFileDialogFormats)
#include "tst_qlfiledialogformats.moc"
