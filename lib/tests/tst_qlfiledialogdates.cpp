// SPDX-License-Identifier: LicenseRef-Proprietary
// Qt's file dialog shows the dates of its files as the program does, in the
// program language, whatever the machine's locale.
#include "qldatetext.h"
#include "qlfiledialogdates.h"
#include "qlnumbertext.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

// Opens a non-native QFileDialog on a temporary folder that holds one file with a fixed
// modification time, and compares the text of the date column with the one expected for each
// language. The program's dates are installed on the application once, before a dialog exists.
// Each row then sets its language before it builds the dialog, and cleanup puts "de" back
// afterwards.
class TestQlFileDialogDates : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QlInstallFileDialogDates(qApp); }
    void cleanup() { QlSetProgramLanguage(QStringLiteral("de")); }

    void modifiedColumn_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("shown");
        QTest::newRow("de") << "de" << "05.03.2026 14:30";
        QTest::newRow("en") << "en" << "05/03/2026 14:30";
    }

    void modifiedColumn()
    {
        QFETCH(QString, language);
        QFETCH(QString, shown);
        QlSetProgramLanguage(language);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile file(dir.filePath(QStringLiteral("probe.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // setFileTime needs an open file, so the time is set before close().
        QVERIFY(file.setFileTime(QDateTime(QDate(2026, 3, 5), QTime(14, 30)), QFileDevice::FileModificationTime));
        file.close();

        QFileDialog dialog(nullptr, QString(), dir.path());
        // A native dialog has no Qt widgets inside, and the search for "treeView" below would find
        // nothing.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setViewMode(QFileDialog::Detail);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *view = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
        QVERIFY(view);
        const QAbstractItemModel *model = view->model();
        QModelIndex row;
        // The file system model reads its folder in the background, so the search is repeated,
        // with a fresh root index each time, until the file has its row.
        QTRY_VERIFY((row = model->match(model->index(0, 0, view->rootIndex()), Qt::DisplayRole,
                                        QStringLiteral("probe.txt"), 1, Qt::MatchExactly)
                               .value(0))
                        .isValid());
        QCOMPARE(model->index(row.row(), 3, row.parent()).data().toString(), shown);
        // A second dialog setting changes nothing: still one program model.
        QAbstractProxyModel *proxy = dialog.proxyModel();
        QlUseProgramDates(&dialog);
        QCOMPARE(dialog.proxyModel(), proxy);
    }
};

QTEST_MAIN(TestQlFileDialogDates)
#include "tst_qlfiledialogdates.moc"
