// SPDX-License-Identifier: LicenseRef-Proprietary
// The phantom module's data exchange: the export tables, the container, the
// mail, and the import back into a fresh database and into one that already
// holds the data.
#include "exportcontainer.h"
#include "paradoxtable.h"
#include "qlcipher.h"
#include "qldatabase.h"
#include "qlexchange.h"
#include "qltdatetime.h"
#include "mammotestexchange.h"
#include "qltestexchange.h"
#include "qltestsmtp.h"
#include "qltestwidgets.h"
#include "qltesttaborder.h"
#include "testutil_phantom.h"
#include "vkconfig.h"
#include "vkexport.h"
#include "vkimport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QtMath>
#include <QtEndian>

using namespace Varm;

namespace {

int count(const QString &sql)
{
    return Scalar(sql).toInt();
}

// Every row of the phantom tables, as text, to see that nothing changed.
const QStringList Tables{"mag", "maanl", "maem", "man", "mad", "maw", "manum"};

} // namespace

// The fixture (new ids start at 5000):
//   group 1 "Alpha": units 10 "Anlage A" (standard processor 70),
//   11 "Anlage B" (standard processor 72), 12 "Cedar", 13 "Alt" (deleted)
//   processors 70 "EM1" and 71 "EM alt" (deleted) of unit 10, 72 "EM2" of 11
//   reference values 100 (unit 10, 1 Jan 2024), 101 (unit 11, 1 Jan 2024),
//   102 (unit 10, 1 Feb 2024, no tests)
//   daily tests of 100: 1000 (2 Mar 08:00, OD 145), 1001 (31 Mar 23:59),
//   1002 (1 Apr 00:00, after the range); of 101: 1003 (5 Mar 10:00, on the
//   deleted processor 71); 1004 of 100 deleted (10 Mar)
//   weekly test 2000 of 100 (4 Mar 09:00)
// The exports below take March 2024.
class TestVKExchange : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    TQlTestDatabases m_databases{m_home};
    QString m_container;   // units 10 and 11, March 2024

    static void exec(const QString &sql) { QVERIFY2(ExecSql(sql), qPrintable(sql)); }
    QString exportRange(int32_t first, int32_t last, const QString &dirName);
    void importInto(const TVKImportOptions &options, TVKImportStats &stats, const TVKUnitClash &unitClash = {},
                    const QString &file = {});

private slots:
    void initTestCase();
    void cutUnitRange_data();
    void cutUnitRange();
    void exportSizeText_data();
    void exportSizeText();
    void exportTables();
    void valuesThatDoNotFit();
    void exportWizardWritesFile();
    void exportRangeTabOrder();
    void exportTargetTabOrder();
    void mailIsSent();
    void mailNotSent_data();
    void mailNotSent();
    void roundTripIntoFreshDatabase();
    void importIntoExistingGroup_data();
    void importIntoExistingGroup();
    void olderFormatsUseTheirLayout_data();
    void olderFormatsUseTheirLayout();
    void formatNumbers_data();
    void formatNumbers();
    void damagedContainerChangesNothing_data();
    void damagedContainerChangesNothing();
    void importWizard();
    void importOffersGroupsInNameOrder();
};

void TestVKExchange::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(UseTemporaryHome(m_home));
    m_databases.useSource();
    exec(QStringLiteral("update manum set ntgid=5000, ntmid=5000, ntnid=5000, ntdid=5000, ntwid=5000, nteid=5000"));
    exec(QStringLiteral("insert into mag (MgID, MgName, MgDeleted) values (1, 'Alpha', 0)"));
    exec(QStringLiteral("insert into maanl (MaID, MaFkmgID, MaName, MaNote, MaStdEntw, MaSN, MaDeleted) values "
                        "(10, 1, 'Anlage A', 'Raum 3', 70, 'SN-1', 0), (11, 1, 'Anlage B', null, 72, 'SN-2', 0), "
                        "(12, 1, 'Cedar', null, -1, null, 0), (13, 1, 'Alt', null, -1, null, 1)"));
    exec(QStringLiteral("insert into maem (MeID, MeFkmaid, MeName, MeDate, MeFilmType, MeFVConfID, MeDeleted) values "
                        "(70, 10, 'EM1', %1, 'HT', 33, 0), (71, 10, 'EM alt', %1, null, null, 1), "
                        "(72, 11, 'EM2', %1, null, null, 0)").arg(QlSqlDayNumber(2023, 12, 1)));
    exec(QStringLiteral("insert into man (MnID, MnFkmaID, MnNote, MnDate, MnOD45, MnmAs, MnDeleted) values "
                        "(100, 10, 'Bezug A', %1, 145, 8000, 0), (101, 11, null, %1, 150, 9000, 0), "
                        "(102, 10, null, %2, 160, 7000, 0)").arg(QlSqlDayNumber(2024, 1, 1), QlSqlDayNumber(2024, 2, 1)));
    const QString steps = QStringLiteral("X'%1'").arg(QString::fromLatin1(Int16Bytes({12, 25, 50, 75, 100, 125, 150, 175, 200, 225,
                                                                                          250, 275, 300, 325, 350, 375, 400,
                                                                                          -1, -1, -1, -1, -1}).toHex()));
    exec(QStringLiteral("insert into mad (MdID, MdFkMnID, MdFkMeID, MdNote, MdDate, MdFVSteps, MdOD, MdmAs, MdKorrStufe, "
                        "MdConditions, MdArtefakte, MdDeleted) values "
                        "(1000, 100, 70, 'gut', %1, %6, 145, 8100, 1, '28 kV', 'Staub', 0), "
                        "(1001, 100, 70, null, %2, null, 146, 8200, 0, null, null, 0), "
                        "(1002, 100, 70, null, %3, null, 147, 8300, 0, null, null, 0), "
                        "(1003, 101, 71, null, %4, null, 151, 9100, 0, null, null, 0), "
                        "(1004, 100, 70, null, %5, null, 148, 8400, 0, null, null, 1)")
             .arg(QlSqlDayNumber(2024, 3, 2, 8), QlSqlDayNumber(2024, 3, 31, 23, 59), QlSqlDayNumber(2024, 4, 1), QlSqlDayNumber(2024, 3, 5, 10),
                  QlSqlDayNumber(2024, 3, 10), steps));
    exec(QStringLiteral("insert into maw (MwID, MwFkMnID, MwNote, MwDate, MwOD45, MwDeleted) values "
                        "(2000, 100, 'Woche', %1, 144, 0)").arg(QlSqlDayNumber(2024, 3, 4, 9)));
    m_container = exportRange(10, 11, QStringLiteral("export-a"));
    QVERIFY(QFileInfo::exists(m_container));
}

QString TestVKExchange::exportRange(int32_t first, int32_t last, const QString &dirName)
{
    const QString dir = m_home.filePath(dirName);
    QDir().mkpath(dir);
    const QVector<TVKExportItem> units = VKCutUnitRange(VKUnitList(QStringLiteral("QuilDB"), 1), first, last);
    QStringList names;
    for (const TVKExportItem &u : units)
        names.append(u.Name);
    VKWriteExportTables(QStringLiteral("QuilDB"), dir, units, QlDayNumber(2024, 3, 1, 12), QlDayNumber(2024, 3, 31, 6));
    VKBuildContainer(dir, names, QlDayNumber(2024, 3, 1, 12), QlDayNumber(2024, 3, 31, 6));
    return QDir(dir).filePath(QStringLiteral("quilexp.ql3"));
}

void TestVKExchange::importInto(const TVKImportOptions &options, TVKImportStats &stats,
                                const TVKUnitClash &unitClash, const QString &file)
{
    QTemporaryDir work;
    const QString container = file.isEmpty() ? m_container : file;
    const TVKImportFileInfo info = VKReadFileHeader(container);
    QVERIFY2(info.Message.isEmpty(), qPrintable(info.Message));
    QlExtractContainer(container, work.path());
    TVKImportSource source = VKLoadImportSource(work.path(), info.FormatNumber);
    TVKImportMerger merger(QStringLiteral("QuilDB"));
    merger.OnUnitClash = unitClash;
    stats = merger.Run(source, options);
}

void TestVKExchange::cutUnitRange_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("in list order") << 10 << 11 << QStringList{"Anlage A", "Anlage B"};
    QTest::newRow("last chosen first") << 12 << 10 << QStringList{"Anlage A", "Anlage B", "Cedar"};
    QTest::newRow("one unit") << 11 << 11 << QStringList{"Anlage B"};
    QTest::newRow("deleted unit is not there") << 13 << 13 << QStringList{};
}

void TestVKExchange::cutUnitRange()
{
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QStringList, names);
    m_databases.useSource();
    QStringList got;
    for (const TVKExportItem &u : VKCutUnitRange(VKUnitList(QStringLiteral("QuilDB"), 1), first, last))
        got.append(u.Name);
    QCOMPARE(got, names);
}

void TestVKExchange::exportSizeText_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("1024 bytes") << qint64(1024) << QStringLiteral("1024 B");
    QTest::newRow("1536 bytes") << qint64(1536) << QStringLiteral("1.50 kB");
    QTest::newRow("3 MB") << qint64(3 * 1048576 + 10486) << QStringLiteral("3.01 MB");
}

void TestVKExchange::exportSizeText()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QLocale::setDefault(QLocale::c());
    QCOMPARE(QlFormatExportSize(bytes), text);
}

void TestVKExchange::exportTables()
{
    // What travels: the two units, the live processors, the tests of March
    // (31 Mar 23:59 in, 1 Apr 00:00 out, deleted ones out) and the two
    // reference values they belong to - not 102, which has none.
    const QDir dir(QFileInfo(m_container).path());
    auto rows = [&](const char *name, const QString &column) { return QlExportColumn(dir.filePath(QLatin1String(name)), column); };
    QCOMPARE(rows("expma.db", QStringLiteral("MaName")), (QStringList{"Anlage A", "Anlage B"}));
    QCOMPARE(rows("expem.db", QStringLiteral("MeName")), (QStringList{"EM1", "EM2"}));
    QCOMPARE(rows("expda.db", QStringLiteral("MdID")), (QStringList{"1000", "1001", "1003"}));
    QCOMPARE(rows("expda.db", QStringLiteral("MnOD45")), (QStringList{"145", "145", "150"}));
    QCOMPARE(rows("expwe.db", QStringLiteral("MwID")), (QStringList{"2000"}));
    QCOMPARE(rows("expnom.db", QStringLiteral("MnID")), (QStringList{"100", "101"}));

    QlMammoCheckMarchContainer(m_container, 3, 6);
}

void TestVKExchange::exportWizardWritesFile()
{
    m_databases.useSource();
    TVKExportDialog dialog;
    QlMammoCheckExportToFile(dialog, m_home.filePath(QStringLiteral("wizard.ql3")), 3, QStringLiteral("vkexport"));
}

// Tab goes down the range page's rows: group, first and last unit, from and
// to date.
void TestVKExchange::exportRangeTabOrder()
{
    m_databases.useSource();
    TVKExportDialog dialog;
    const QStringList names{"GroupList", "Mammo1List", "Mammo2List", "fromDatePicker", "toDatePicker"};
    QList<QWidget *> rows;
    for (const QString &name : names)
        rows << dialog.findChild<QWidget *>(name);
    QVERIFY(!rows.contains(nullptr));
    QCOMPARE(TabOrderAmong(rows), names);
}

// Tab goes as the target page's rows stand: the file choice, its name and
// browse button, then the mail.
void TestVKExchange::exportTargetTabOrder()
{
    m_databases.useSource();
    TVKExportDialog dialog;
    const QStringList names{"QLRadioButton1", "Edit1", "Button4", "QLRadioButton2"};
    QList<QWidget *> rows;
    for (const QString &name : names)
        rows << dialog.findChild<QWidget *>(name);
    QVERIFY(!rows.contains(nullptr));
    QCOMPARE(TabOrderAmong(rows), names);
}

void TestVKExchange::mailIsSent()
{
    m_databases.useSource();
    TinySmtp smtp;
    TVKExportDialog dialog;
    QString temp;
    auto *next = QlMammoExportToMailPage(dialog, smtp.port(), 10, temp);
    QVERIFY(next);
    QTRY_VERIFY_WITH_TIMEOUT(next->isEnabled(), 20000);
    SaveScreenshot(&dialog, QStringLiteral("vkexport-4-mailed"));
    for (int i = 1; i <= 4; ++i)
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("StepState%1").arg(i))->text(), QStringLiteral("Ok"));
    QVERIFY(!QFileInfo::exists(temp));
    const TQlExportHeader header = QlCheckMailedExport(smtp);
    QCOMPARE(header.ModuleID, quint32(3));
    QlUseTestMail(smtp.port(), 0);
}

void TestVKExchange::mailNotSent_data()
{
    QTest::addColumn<int>("smtp");
    QTest::addColumn<int>("rcptCode");
    QTest::addColumn<QString>("error");
    QTest::newRow("mail switched off: says so and waits") << 0 << 250
                                                          << QStringLiteral("Bitte in den Optionen einrichten.");
    QTest::newRow("recipient refused") << 1 << 550 << QStringLiteral("(RcptTo)");
}

void TestVKExchange::mailNotSent()
{
    QFETCH(int, smtp);
    QFETCH(int, rcptCode);
    QFETCH(QString, error);
    m_databases.useSource();
    TinySmtp server;
    server.rcptCode = rcptCode;
    QlUseTestMail(server.port(), smtp);
    TVKExportDialog dialog;
    dialog.SetMailExport(true);
    auto *next = ShowAndPressNext(dialog, 3);
    QVERIFY(next);
    QCOMPARE(dialog.PageIndex(), 4);
    auto *errorLabel = dialog.findChild<QLabel *>(QStringLiteral("ErrorLabel"));
    QTRY_VERIFY_WITH_TIMEOUT(!errorLabel->text().isEmpty(), 20000);
    QVERIFY2(errorLabel->text().endsWith(error), qPrintable(errorLabel->text()));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("StepState4"))->text(), QString());
    if (smtp == 0) {
        QTest::qWait(200);
        QVERIFY(server.transcript().isEmpty());
    }
    // Not finished: only cancelling is left, and the export files stay.
    QVERIFY(!next->isEnabled());
    QVERIFY(dialog.findChild<QPushButton *>(QStringLiteral("Button2"))->isVisible());
    QVERIFY(QFileInfo::exists(dialog.TempDir()));
    TConfig(QStringLiteral("Quil3")).SetIntValue(QStringLiteral("SMTP"), 0);
}

void TestVKExchange::roundTripIntoFreshDatabase()
{
    m_databases.fresh(QStringLiteral("fresh"));
    TVKImportOptions options;
    options.NewGroup = true;
    options.NewGroupName = QStringLiteral("Import");
    TVKImportStats stats;
    importInto(options, stats);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(stats.Groups, 1);
    QCOMPARE(stats.Units, 2);
    QCOMPARE(stats.Entws, 2);
    QCOMPARE(stats.Noms, 2);
    QCOMPARE(stats.Dailies, 3);
    QCOMPARE(stats.Weeklies, 1);
    QCOMPARE(Scalar(QStringLiteral("select MgName from mag where MgID=%1").arg(stats.GroupID)).toString(),
             QStringLiteral("Import"));
    // The unit with its values and its standard processor under the new id.
    const int unitA = Scalar(QStringLiteral("select MaID from maanl where MaName='Anlage A' and MaFkmgID=%1")
                                 .arg(stats.GroupID)).toInt();
    QVERIFY(unitA != 10);
    QCOMPARE(Scalar(QStringLiteral("select MaSN from maanl where MaID=%1").arg(unitA)).toString(), QStringLiteral("SN-1"));
    const int em1 = Scalar(QStringLiteral("select MeID from maem where MeFkmaid=%1 and MeName='EM1'").arg(unitA)).toInt();
    QCOMPARE(Scalar(QStringLiteral("select MaStdEntw from maanl where MaID=%1").arg(unitA)).toInt(), em1);
    QCOMPARE(Scalar(QStringLiteral("select MeFilmType from maem where MeID=%1").arg(em1)).toString(), QStringLiteral("HT"));
    // The link to a film-processing configuration of the other installation
    // does not come along.
    QVERIFY(Scalar(QStringLiteral("select coalesce(MeFVConfID, -1) from maem where MeID=%1").arg(em1)).toInt() != 33);
    // Reference values and tests keep their values and dates.
    const int nomA = Scalar(QStringLiteral("select MnID from man where MnFkmaID=%1").arg(unitA)).toInt();
    QCOMPARE(Scalar(QStringLiteral("select MnOD45 from man where MnID=%1").arg(nomA)).toInt(), 145);
    QCOMPARE(Scalar(QStringLiteral("select MnDate from man where MnID=%1").arg(nomA)).toDouble(), QlDayNumber(2024, 1, 1));
    QCOMPARE(count(QStringLiteral("select count(*) from mad where MdFkMnID=%1").arg(nomA)), 2);
    const QVariant first = Scalar(QStringLiteral("select MdID from mad where MdFkMnID=%1 and MdOD=145").arg(nomA));
    QVERIFY(first.isValid());
    QCOMPARE(Scalar(QStringLiteral("select MdFkMeID from mad where MdID=%1").arg(first.toInt())).toInt(), em1);
    QCOMPARE(Scalar(QStringLiteral("select MdArtefakte from mad where MdID=%1").arg(first.toInt())).toString().trimmed(),
             QStringLiteral("Staub"));
    QCOMPARE(Scalar(QStringLiteral("select hex(MdFVSteps) from mad where MdID=%1").arg(first.toInt())).toString(),
             QString::fromLatin1(Int16Bytes({12, 25, 50, 75, 100, 125, 150, 175, 200, 225, 250, 275, 300, 325, 350, 375, 400,
                                             -1, -1, -1, -1, -1}).toHex().toUpper()));
    QCOMPARE(count(QStringLiteral("select count(*) from maw where MwFkMnID=%1 and MwOD45=144").arg(nomA)), 1);
    // A test whose processor did not travel takes the unit's standard one.
    const int unitB = Scalar(QStringLiteral("select MaID from maanl where MaName='Anlage B'")).toInt();
    const int em2 = Scalar(QStringLiteral("select MeID from maem where MeFkmaid=%1").arg(unitB)).toInt();
    QCOMPARE(Scalar(QStringLiteral("select MdFkMeID from mad, man where MdFkMnID=MnID and MnFkmaID=%1").arg(unitB)).toInt(), em2);
}

void TestVKExchange::importIntoExistingGroup_data()
{
    QTest::addColumn<bool>("mergeUnits");
    QTest::addColumn<QString>("answer");   // of the unit clash: "", "insert", "rename"
    QTest::addColumn<int>("units");
    QTest::addColumn<int>("dailies");
    QTest::addColumn<int>("skipped");
    // The fixture's own tests have the exported dates: nothing is doubled.
    QTest::newRow("merge without asking") << true << QString() << 0 << 0 << 0;
    QTest::newRow("asked, cancelled: skipped") << false << QString() << 0 << 0 << 2;
    QTest::newRow("asked, insert") << false << QStringLiteral("insert") << 0 << 0 << 0;
    QTest::newRow("asked, rename") << false << QStringLiteral("rename") << 2 << 3 << 0;
}

void TestVKExchange::importIntoExistingGroup()
{
    QFETCH(bool, mergeUnits);
    QFETCH(QString, answer);
    QFETCH(int, units);
    QFETCH(int, dailies);
    QFETCH(int, skipped);
    m_databases.fresh(QStringLiteral("copy"), true);
    const int dailiesBefore = count(QStringLiteral("select count(*) from mad"));
    const int dailyCounter = count(QStringLiteral("select ntdid from manum"));
    const int unitCounter = count(QStringLiteral("select ntmid from manum"));
    TVKImportOptions options;
    options.NewGroup = false;
    options.GroupID = 1;
    options.MergeUnits = mergeUnits;
    options.TakeNoms = true;
    int asked = 0;
    TVKUnitClash clash;
    if (!answer.isEmpty() || !mergeUnits) {
        clash = [&](const QString &name, const std::function<bool(const QString &)> &taken) {
            ++asked;
            TVKClashAnswer a;
            if (answer == QLatin1String("insert")) {
                a.action = TVKClashAnswer::Insert;
            } else if (answer == QLatin1String("rename")) {
                // A taken name is refused by the check the dialog uses.
                if (!taken(QStringLiteral("Cedar")))
                    return a;
                a.action = TVKClashAnswer::Rename;
                a.Name = name + QStringLiteral(" 2");
            }
            return a;
        };
    }
    TVKImportStats stats;
    importInto(options, stats, clash);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(asked, mergeUnits ? 0 : 2);
    QCOMPARE(stats.Units, units);
    QCOMPARE(stats.Dailies, dailies);
    QCOMPARE(stats.Skipped, skipped);
    QCOMPARE(count(QStringLiteral("select count(*) from mad")), dailiesBefore + dailies);
    // Keys drawn for tests that were not written (their date is there
    // already) go back to the counter.
    QCOMPARE(count(QStringLiteral("select ntdid from manum")), dailyCounter + dailies);
    QCOMPARE(count(QStringLiteral("select ntmid from manum")), unitCounter + units);
    if (answer == QLatin1String("rename"))
        QCOMPARE(count(QStringLiteral("select count(*) from maanl where MaName='Anlage A 2' and MaFkmgID=1")), 1);
}

// Every column keeps its type and width whatever the data; a value that
// does not fit is named before anything is written and arrives in another
// database cut to its column, its other characters as "?".
void TestVKExchange::valuesThatDoNotFit()
{
    m_databases.fresh(QStringLiteral("misfit"), true);
    exec(QStringLiteral("update maanl set MaSN='Łódź' where MaID=10"));
    const QString dir = m_home.filePath(QStringLiteral("export-misfit"));
    QDir().mkpath(dir);
    const QVector<TVKExportItem> units = VKCutUnitRange(VKUnitList(QStringLiteral("QuilDB"), 1), 10, 11);
    for (const bool goOn : {false, true}) {
        QString asked;
        bool declined = false;
        try {
            VKWriteExportTables(QStringLiteral("QuilDB"), dir, units, QlDayNumber(2024, 3, 1), QlDayNumber(2024, 3, 31), {},
                                [&](const TQlExportMisfits &misfits) {
                                    asked = misfits.Describe();
                                    return goOn;
                                });
        } catch (const TQlExportDeclined &) {
            declined = true;
        }
        // Named with the unit it belongs to.
        QCOMPARE(asked, QStringLiteral("Anlage A \u2013 MaSN: \"Łódź\""));
        QCOMPARE(declined, !goOn);
        QCOMPARE(QDir(dir).entryList(QDir::Files).isEmpty(), !goOn);
    }
    // The columns of a unit's tables whether it has tests or none.
    const QString empty = m_home.filePath(QStringLiteral("export-misfit-empty"));
    QDir().mkpath(empty);
    VKWriteExportTables(QStringLiteral("QuilDB"), empty, VKCutUnitRange(VKUnitList(QStringLiteral("QuilDB"), 1), 12, 12),
                        QlDayNumber(2024, 3, 1), QlDayNumber(2024, 3, 31));
    auto layout = [](const QString &folder, const char *table) {
        QlPxTable px(QDir(folder).filePath(QLatin1String(table)));
        QStringList list;
        for (const QlPxField &f : px.fields())
            list << QStringLiteral("%1 %2 %3").arg(f.name).arg(int(f.type)).arg(f.size);
        return list;
    };
    for (const char *table : {"expma.db", "expem.db", "expda.db", "expwe.db", "expnom.db"})
        QCOMPARE(layout(empty, table), layout(dir, table));
    QVERIFY(layout(empty, "expda.db").contains(QStringLiteral("MdFVSteps %1 44").arg(int(QlPxFieldType::Bytes))));
    QVERIFY(layout(empty, "expda.db").contains(QStringLiteral("MdAlSteps %1 20").arg(int(QlPxFieldType::Bytes))));
    QVERIFY(layout(empty, "expnom.db").contains(QStringLiteral("MnFVFSteps %1 48").arg(int(QlPxFieldType::Bytes))));
    QVERIFY(layout(dir, "expma.db").contains(QStringLiteral("MaSN %1 255").arg(int(QlPxFieldType::Alpha))));

    VKBuildContainer(dir, {QStringLiteral("Anlage A"), QStringLiteral("Anlage B")}, QlDayNumber(2024, 3, 1), QlDayNumber(2024, 3, 31));
    m_databases.fresh(QStringLiteral("misfit-target"));
    TVKImportOptions options;
    options.NewGroupName = QStringLiteral("Import");
    TVKImportStats stats;
    importInto(options, stats, {}, QDir(dir).filePath(QStringLiteral("quilexp.ql3")));
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(Scalar(QStringLiteral("select MaSN from maanl where MaName='Anlage A'")).toString(), QStringLiteral("?ód?"));
}

void TestVKExchange::olderFormatsUseTheirLayout_data()
{
    // Rows of formats 3 and 4 hold whole mAs, and their daily tests lose
    // the time of day; format 5 reference values and later rows are read as
    // stored.
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("nommAs");
    QTest::addColumn<int>("dailymAs");
    QTest::addColumn<double>("dailyDate");
    QTest::newRow("format 3") << 3 << 800000 << 810000 << QlDayNumber(2024, 3, 2);
    QTest::newRow("format 4") << 4 << 800000 << 810000 << QlDayNumber(2024, 3, 2);
    QTest::newRow("format 5") << 5 << 8000 << 8100 << QlDayNumber(2024, 3, 2, 8);
    QTest::newRow("format 6") << 6 << 8000 << 8100 << QlDayNumber(2024, 3, 2, 8);
}

void TestVKExchange::olderFormatsUseTheirLayout()
{
    QFETCH(int, format);
    QFETCH(int, nommAs);
    QFETCH(int, dailymAs);
    QFETCH(double, dailyDate);
    QFile in(m_container);
    QVERIFY(in.open(QIODevice::ReadOnly));
    QByteArray data = in.readAll();
    qToLittleEndian<quint32>(quint32(format), data.data() + 32);
    const QString path = m_home.filePath(QStringLiteral("older.ql3"));
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(data);
    out.close();
    m_databases.fresh(QStringLiteral("older"));
    TVKImportOptions options;
    options.NewGroupName = QStringLiteral("Alt");
    TVKImportStats stats;
    importInto(options, stats, {}, path);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(stats.Dailies, 3);
    QCOMPARE(Scalar(QStringLiteral("select MnmAs from man where MnOD45=145")).toInt(), nommAs);
    QCOMPARE(Scalar(QStringLiteral("select MdmAs from mad where MdOD=145")).toInt(), dailymAs);
    QCOMPARE(qRound64(Scalar(QStringLiteral("select MdDate from mad where MdOD=145")).toDouble() * 1440),
             qRound64(dailyDate * 1440));
    // Every record arrives with its date.
    QCOMPARE(qRound64(Scalar(QStringLiteral("select MnDate from man where MnOD45=145")).toDouble() * 1440),
             qRound64(QlDayNumber(2024, 1, 1) * 1440));
    QCOMPARE(Scalar(QStringLiteral("select count(*) from mad where MdDate < %1").arg(QlDayNumber(2024, 3, 1))).toInt(), 0);
    QCOMPARE(qFloor(Scalar(QStringLiteral("select MwDate from maw")).toDouble()), qFloor(QlDayNumber(2024, 3, 4)));
}

void TestVKExchange::formatNumbers_data()
{
    QTest::addColumn<int>("module");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("message");
    const QString tooOld = QStringLiteral("Die Datei wurde von einer zu alten Quillane Version erstellt und kann nicht gelesen werden.");
    const QString tooNew = QStringLiteral("Die Datei wurde von einer neueren Quillane Version erstellt und kann nicht gelesen werden.");
    QTest::newRow("format 0") << 3 << 0 << tooOld;
    QTest::newRow("format 2") << 3 << 2 << tooOld;
    for (int f = 3; f <= 6; ++f)
        QTest::newRow(qPrintable(QStringLiteral("format %1").arg(f))) << 3 << f << QString();
    QTest::newRow("format 7") << 3 << 7 << tooNew;
    QTest::newRow("film module") << 1 << 6 << QStringLiteral("Die Datei enthält keine Daten für die Mammographie.");
}

void TestVKExchange::formatNumbers()
{
    QFETCH(int, module);
    QFETCH(int, format);
    QFETCH(QString, message);
    const QString path = m_home.filePath(QStringLiteral("format.ql3"));
    QlWriteFile(path, QlContainerOf(m_container, quint32(module), quint32(format)));
    const TVKImportFileInfo info = VKReadFileHeader(path);
    QCOMPARE(info.Message, message);
    QCOMPARE(info.FileKind, message.isEmpty() ? int(fkContainer) : int(fkNone));
    QCOMPARE(info.FormatNumber, message.isEmpty() ? format : 0);
}

void TestVKExchange::damagedContainerChangesNothing_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("message");
    const QString damaged = QStringLiteral("Die Datei ist beschädigt. Kein Import möglich.");
    const QString tooLarge = QStringLiteral("Die Datei wird nicht eingelesen: ihr Archiv würde mehr als 512 MB oder "
                                            "mehr als 1000 Dateien ergeben");
    QTest::newRow("cut off") << QStringLiteral("cut") << damaged;
    QTest::newRow("chunk magic") << QStringLiteral("magic") << damaged;
    QTest::newRow("archive bytes") << QStringLiteral("zip") << damaged;
    QTest::newRow("header only") << QStringLiteral("header") << damaged;
    QTest::newRow("1,001 entries") << QStringLiteral("entries") << tooLarge;
    QTest::newRow("zeros packed a thousand to one") << QStringLiteral("zeros") << tooLarge;
}

void TestVKExchange::damagedContainerChangesNothing()
{
    QFETCH(QString, damage);
    QFETCH(QString, message);
    m_databases.fresh(QStringLiteral("damaged"), true);
    const QString path = m_home.filePath(QStringLiteral("damaged.ql3"));
    QlWriteFile(path, QlDamagedContainer(m_container, damage));
    TVKImportDialog dialog;
    dialog.SetClashHandlers([](const QString &, const std::function<bool(const QString &)> &) { return TVKClashAnswer{}; },
                            {});
    QlMammoCheckImportRefused(dialog, path, message, Tables);
    if (damage == QLatin1String("zip"))
        SaveScreenshot(&dialog, QStringLiteral("vkimport-damaged"));
}

void TestVKExchange::importWizard()
{
    m_databases.fresh(QStringLiteral("wizard"));
    TVKImportDialog dialog;
    dialog.SetPresetFile(m_container);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.FileInfo().FormatNumber, 6);
    QCOMPARE(dialog.findChild<QListWidget *>(QStringLiteral("ListBox1"))->count(), 2);
    QVERIFY(!dialog.findChild<QPushButton *>(QStringLiteral("Button4"))->isVisible());
    SaveScreenshot(&dialog, QStringLiteral("vkimport-0-file"));
    auto *next = dialog.findChild<QPushButton *>(QStringLiteral("Button1"));
    next->click();
    QCOMPARE(dialog.PageIndex(), 1);
    QVERIFY(next->isEnabled());
    const QString temp = dialog.TempDir();
    QVERIFY(QFileInfo::exists(QDir(temp).filePath(QStringLiteral("expma.db"))));
    next->click();
    QCOMPARE(dialog.PageIndex(), 2);
    dialog.findChild<QRadioButton *>(QStringLiteral("QLRadioButton1"))->setChecked(true);
    QVERIFY(!dialog.findChild<QCheckBox *>(QStringLiteral("QLCheckBox1"))->isEnabled());
    dialog.findChild<QLineEdit *>(QStringLiteral("QLEdit1"))->setText(QStringLiteral("Per Mail"));
    SaveScreenshot(&dialog, QStringLiteral("vkimport-2-options"));
    QVERIFY(!dialog.Imported());
    next->click();
    QCOMPARE(dialog.PageIndex(), 3);
    QVERIFY(dialog.Imported());
    QCOMPARE(next->text(), QStringLiteral("Schließen"));
    SaveScreenshot(&dialog, QStringLiteral("vkimport-3-done"));
    QCOMPARE(dialog.Stats().Dailies, 3);
    QCOMPARE(count(QStringLiteral("select count(*) from maanl, mag where MaFkmgID=MgID and MgName='Per Mail'")), 2);
    next->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void TestVKExchange::importOffersGroupsInNameOrder()
{
    // Names by the program's collation, as the navigator lists them: an
    // umlaut beside its vowel and lower case beside upper; deleted groups
    // are not offered.
    m_databases.fresh(QStringLiteral("groups"));
    exec(QStringLiteral("insert into mag (MgID, MgName, MgDeleted) values "
                        "(1, 'Zeta', 0), (2, 'beta', 0), (3, 'Ärzte', 0), (4, 'Alt', 1)"));
    TVKImportDialog dialog;
    dialog.SetPresetFile(m_container);
    auto *next = ShowAndPressNext(dialog, 2);
    QVERIFY(next);
    QCOMPARE(dialog.PageIndex(), 2);
    auto *groups = dialog.findChild<QComboBox *>(QStringLiteral("GroupList"));
    QStringList names;
    for (int i = 0; i < groups->count(); ++i)
        names << groups->itemText(i);
    QCOMPARE(names, (QStringList{QStringLiteral("Ärzte"), QStringLiteral("beta"), QStringLiteral("Zeta")}));
}

QTEST_MAIN(TestVKExchange)
#include "tst_vkexchange.moc"
