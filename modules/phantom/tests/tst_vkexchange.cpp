// SPDX-License-Identifier: LicenseRef-Proprietary
// The phantom module's data exchange without a window: the export tables,
// the container, the import back into a fresh database and into one that
// already holds the data, older formats and the header checks. The wizards
// are tried in tst_vkexchangewizards.
#include "exchangefixture_phantom.h"
#include "exportcontainer.h"
#include "paradoxtable.h"
#include "qldatabase.h"
#include "qlexchange.h"
#include "qltdatetime.h"
#include "qltestexchange.h"
#include "testutil_phantom.h"
#include "vkconfig.h"
#include "vkexport.h"
#include "vkimport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QtMath>
#include <QtEndian>

using namespace Varm;

// The fixture: mammotestexchangefixture.h, with the phantom module's values
// (exchangefixture_phantom.h). The exports below take March 2024.
class TestVKExchange : public QObject
{
    Q_OBJECT

private:
    // One fixture serves the whole class. Its container is read by several slots, so none may
    // write to it; olderFormatsUseTheirLayout patches a copy instead.
    TQlMammoExchangeFixture m_fixture{phantomexchange::Module()};

    // Runs an import with this module's merger. A check that fails inside leaves just the helper
    // it stands in, so callers look at QTest::currentTestFailed() before they go on to query the
    // database.
    void importInto(const TVKImportOptions &options, TVKImportStats &stats, const TVKUnitClash &unitClash = {},
                    const QString &file = {})
    {
        // The fixture takes the file before the clash handler, the other way round from this
        // function's own parameters.
        m_fixture.ImportInto<TVKImportMerger>(options, stats, file, unitClash);
    }

private slots:
    void initTestCase();
    void cutUnitRange_data();
    void cutUnitRange();
    void exportSizeText_data();
    void exportSizeText();
    void exportTables();
    void valuesThatDoNotFit();
    void roundTripIntoFreshDatabase();
    void importIntoExistingGroup_data();
    void importIntoExistingGroup();
    void olderFormatsUseTheirLayout_data();
    void olderFormatsUseTheirLayout();
    void formatNumbers_data();
    void formatNumbers();
};

void TestVKExchange::initTestCase()
{
    // QTest runs this slot first. The container and source database that the later slots use have
    // to exist once it returns.
    m_fixture.SetUp(phantomexchange::Values());
}

void TestVKExchange::cutUnitRange_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<QStringList>("names");
    // first and last are unit ids, not positions in the list: 10 is Anlage A, 11 is Anlage B and
    // 12 is Cedar.
    QTest::newRow("in list order") << 10 << 11 << QStringList{"Anlage A", "Anlage B"};
    // The ends may come in either order: 12 to 10 gives the same units as 10 to 12, and still in
    // list order.
    QTest::newRow("last chosen first") << 12 << 10 << QStringList{"Anlage A", "Anlage B", "Cedar"};
    QTest::newRow("one unit") << 11 << 11 << QStringList{"Anlage B"};
    // An end that is not in the list gives an empty result, not an error.
    QTest::newRow("deleted unit is not there") << 13 << 13 << QStringList{};
}

void TestVKExchange::cutUnitRange()
{
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QStringList, names);
    // Other slots switch to databases of their own, so the source is selected here again and the
    // slot does not depend on what ran before it.
    m_fixture.Databases.useSource();
    QStringList got;
    for (const TVKExportItem &u : VKCutUnitRange(VKUnitList(QStringLiteral("QuilDB"), 1), first, last))
        got.append(u.Name);
    QCOMPARE(got, names);
}

void TestVKExchange::exportSizeText_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    // Exactly 1024 still counts as bytes; the step to kB comes above that.
    QTest::newRow("1024 bytes") << qint64(1024) << QStringLiteral("1024 B");
    // 1536 / 1024 = 1.5, written with two decimals.
    QTest::newRow("1536 bytes") << qint64(1536) << QStringLiteral("1.50 kB");
    // 10486 is just over a hundredth of 1048576, so the sum is 3.01 MB. A result cut to whole
    // megabytes would read 3.00.
    QTest::newRow("3 MB") << qint64(3 * 1048576 + 10486) << QStringLiteral("3.01 MB");
}

void TestVKExchange::exportSizeText()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    // The expected texts have a decimal point, which a German default locale would turn into a
    // comma. The setting holds for the whole process, so the slots that follow run with it too.
    QLocale::setDefault(QLocale::c());
    QCOMPARE(QlFormatExportSize(bytes), text);
}

// What travels: the two units, the live processors, the tests of March
// (31 Mar 23:59 in, 1 Apr 00:00 out, deleted ones out) and the two reference
// values they belong to - not 102, which has none.
void TestVKExchange::exportTables()
{
    // The shared part of the check. What follows looks at a column that this module adds to its
    // daily tests.
    QL_CHECK(m_fixture.CheckMarchTables());
    // A test row carries its reference value's columns.
    const QDir dir(QFileInfo(m_fixture.Container).path());
    // Three tests travel: two belong to the reference value with 145 and one to that with 150. The
    // column is read as text, hence the strings.
    QCOMPARE(QlExportColumn(dir.filePath(QStringLiteral("expda.db")), QStringLiteral("MnOD45")),
             (QStringList{"145", "145", "150"}));
}

// Every column keeps its type and width whatever the data; a value that
// does not fit is named before anything is written and arrives in another
// database cut to its column, its other characters as "?".
void TestVKExchange::valuesThatDoNotFit()
{
    // The update below needs unit 10 to be there, so this database has to come with the fixture's
    // rows. Working on a database of its own keeps the changed MaSN away from the other slots.
    m_fixture.Databases.fresh(QStringLiteral("misfit"), true);
    // Ł and ź do not fit the exported column, ó does; one value thus shows both the replacement
    // and what is kept.
    QlExecChecked(QStringLiteral("update maanl set MaSN='Łódź' where MaID=10"));
    const QString dir = m_fixture.Home.filePath(QStringLiteral("export-misfit"));
    QDir().mkpath(dir);
    const QVector<TVKExportItem> units = VKCutUnitRange(VKUnitList(QStringLiteral("QuilDB"), 1), 10, 11);
    // The refusal has to come first. Both passes write to the same folder, and after an accepted
    // export it would no longer be empty when the refusal is checked.
    for (const bool goOn : {false, true}) {
        QString asked;
        bool declined = false;
        try {
            // The last argument is called with the misfits found. Returning false makes the export
            // throw TQlExportDeclined, returning true lets it write the tables.
            VKWriteExportTables(QStringLiteral("QuilDB"), dir, units, QlDayNumber(2024, 3, 1), QlDayNumber(2024, 3, 31), {},
                                [&](const TQlExportMisfits &misfits) {
                                    asked = misfits.Describe();
                                    return goOn;
                                });
        } catch (const TQlExportDeclined &) {
            // Just the refusal is caught. Another exception leaves the slot and fails the test
            // instead of passing for a declined export.
            declined = true;
        }
        // Named with the unit it belongs to.
        QCOMPARE(asked, QStringLiteral("Anlage A \u2013 MaSN: \"Łódź\""));
        // With goOn false the export is declined and the folder stays empty; with goOn true there
        // is no exception and the files are there.
        QCOMPARE(declined, !goOn);
        QCOMPARE(QDir(dir).entryList(QDir::Files).isEmpty(), !goOn);
    }
    // The columns of a unit's tables whether it has tests or none.
    const QString empty = m_fixture.Home.filePath(QStringLiteral("export-misfit-empty"));
    QDir().mkpath(empty);
    // Unit 12 goes through without a misfit callback, into a folder of its own, so that its tables
    // can be laid beside those of units 10 and 11.
    VKWriteExportTables(QStringLiteral("QuilDB"), empty, VKCutUnitRange(VKUnitList(QStringLiteral("QuilDB"), 1), 12, 12),
                        QlDayNumber(2024, 3, 1), QlDayNumber(2024, 3, 31));
    // Turns each field into one text of name, type number and size, in the table's order. A
    // renamed, moved, retyped or resized column therefore shows up when two lists are compared.
    auto layout = [](const QString &folder, const char *table) {
        QlPxTable px(QDir(folder).filePath(QLatin1String(table)));
        QStringList list;
        for (const QlPxField &f : px.fields())
            list << QStringLiteral("%1 %2 %3").arg(f.name).arg(int(f.type)).arg(f.size);
        return list;
    };
    // dir holds the tables of the accepted pass, so this also compares a table with a misfit in it
    // against one without.
    for (const char *table : {"expma.db", "expem.db", "expda.db", "expwe.db", "expnom.db"})
        QCOMPARE(layout(empty, table), layout(dir, table));
    // The widths are spelled out here because the comparison above would still pass if both
    // exports changed in the same way.
    QVERIFY(layout(empty, "expda.db").contains(QStringLiteral("MdFVSteps %1 44").arg(int(QlPxFieldType::Bytes))));
    QVERIFY(layout(empty, "expda.db").contains(QStringLiteral("MdAlSteps %1 20").arg(int(QlPxFieldType::Bytes))));
    QVERIFY(layout(empty, "expnom.db").contains(QStringLiteral("MnFVFSteps %1 48").arg(int(QlPxFieldType::Bytes))));
    // The column keeps its 255 characters although its value did not fit the character set.
    QVERIFY(layout(dir, "expma.db").contains(QStringLiteral("MaSN %1 255").arg(int(QlPxFieldType::Alpha))));

    // Packs the tables that the accepted pass left in dir. The container lands in the same folder
    // as quilexp.ql3, where the import below picks it up.
    VKBuildContainer(dir, {QStringLiteral("Anlage A"), QStringLiteral("Anlage B")}, QlDayNumber(2024, 3, 1), QlDayNumber(2024, 3, 31));
    // The target starts without the source's units, so the query by name at the end can find just
    // the imported Anlage A.
    m_fixture.Databases.fresh(QStringLiteral("misfit-target"));
    TVKImportStats stats;
    m_fixture.ImportAsNewGroup<TVKImportMerger>(stats, QDir(dir).filePath(QStringLiteral("quilexp.ql3")));
    if (QTest::currentTestFailed())
        return;
    // Each character that does not fit becomes one "?": Ł, ó, d, ź arrive as ?, ó, d, ?, and the
    // length stays at four.
    QCOMPARE(Scalar(QStringLiteral("select MaSN from maanl where MaName='Anlage A'")).toString(), QStringLiteral("?ód?"));
}

void TestVKExchange::roundTripIntoFreshDatabase()
{
    // Into a database without units no name can clash, so each id found below was given by this
    // import.
    m_fixture.Databases.fresh(QStringLiteral("fresh"));
    TVKImportStats stats;
    QL_CHECK(m_fixture.ImportAsNewGroup<TVKImportMerger>(stats));
    QL_CHECK(m_fixture.CheckMarchImportStats(stats));
    // The module's own counts, taken from the shared ones.
    QCOMPARE(stats.Dailies, 3);
    // The single weekly test hangs from Anlage A's reference value, as the count on maw further
    // down confirms.
    QCOMPARE(stats.Weeklies, 1);
    QCOMPARE(Scalar(QStringLiteral("select MgName from mag where MgID=%1").arg(stats.GroupID)).toString(),
             QStringLiteral("Import"));
    // The unit with its values and its standard processor under the new id.
    const int unitA = Scalar(QStringLiteral("select MaID from maanl where MaName='Anlage A' and MaFkmgID=%1")
                                 .arg(stats.GroupID)).toInt();
    // 10 is the unit's id in the source. A missing row would read as 0 and pass here as well; the
    // query for MaSN on the next line then fails.
    QVERIFY(unitA != 10);
    QCOMPARE(Scalar(QStringLiteral("select MaSN from maanl where MaID=%1").arg(unitA)).toString(), QStringLiteral("SN-1"));
    // Looked up by name within the new unit, since the processor's id also changes on the way.
    const int em1 = Scalar(QStringLiteral("select MeID from maem where MeFkmaid=%1 and MeName='EM1'").arg(unitA)).toInt();
    // The unit's reference to its standard processor must be rewritten to the new id; the source's
    // number would point to nothing or to a stranger's processor.
    QCOMPARE(Scalar(QStringLiteral("select MaStdEntw from maanl where MaID=%1").arg(unitA)).toInt(), em1);
    QCOMPARE(Scalar(QStringLiteral("select MeFilmType from maem where MeID=%1").arg(em1)).toString(), QStringLiteral("HT"));
    // The link to a film-processing configuration of the other installation
    // does not come along.
    QVERIFY(Scalar(QStringLiteral("select coalesce(MeFVConfID, -1) from maem where MeID=%1").arg(em1)).toInt() != 33);
    // Reference values and tests keep their values and dates.
    const int nomA = Scalar(QStringLiteral("select MnID from man where MnFkmaID=%1").arg(unitA)).toInt();
    QCOMPARE(Scalar(QStringLiteral("select MnOD45 from man where MnID=%1").arg(nomA)).toInt(), 145);
    // Dates are stored as day numbers in floating point, which QCOMPARE compares with a tolerance.
    QCOMPARE(Scalar(QStringLiteral("select MnDate from man where MnID=%1").arg(nomA)).toDouble(), QlDayNumber(2024, 1, 1));
    // Tests belong to a reference value and through it to a unit. Two of the three are Anlage A's,
    // the third is Anlage B's.
    QCOMPARE(QlScalar(QStringLiteral("select count(*) from mad where MdFkMnID=%1").arg(nomA)).toInt(), 2);
    // MdOD tells the two tests apart. The id is checked for validity first, because toInt() would
    // turn a missing row into 0 and hide the cause in the queries below.
    const QVariant first = Scalar(QStringLiteral("select MdID from mad where MdFkMnID=%1 and MdOD=145").arg(nomA));
    QVERIFY(first.isValid());
    // The test's processor was renumbered along with the test, so it must agree with em1 and not
    // with the source's id.
    QCOMPARE(Scalar(QStringLiteral("select MdFkMeID from mad where MdID=%1").arg(first.toInt())).toInt(), em1);
    // Trimmed, so that blanks around the stored text do not matter here.
    QCOMPARE(Scalar(QStringLiteral("select MdArtefakte from mad where MdID=%1").arg(first.toInt())).toString().trimmed(),
             QStringLiteral("Staub"));
    // The bytes are compared as hex text. SQL's hex() gives capital letters and toHex() small
    // ones, hence toUpper().
    QCOMPARE(Scalar(QStringLiteral("select hex(MdFVSteps) from mad where MdID=%1").arg(first.toInt())).toString(),
             QString::fromLatin1(phantomexchange::Steps().toHex().toUpper()));
    QCOMPARE(QlScalar(QStringLiteral("select count(*) from maw where MwFkMnID=%1 and MwOD45=144").arg(nomA)).toInt(),
             1);
    // A test whose processor did not travel takes the unit's standard one.
    const int unitB = Scalar(QStringLiteral("select MaID from maanl where MaName='Anlage B'")).toInt();
    // Anlage B has one processor in the target, so no name is needed to pick it.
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
    // Cancelling counts once for each clashing unit, so both end up in Skipped.
    QTest::newRow("asked, cancelled: skipped") << false << QString() << 0 << 0 << 2;
    // Insert puts the tests into the unit of the same name. Their dates are taken there, so none
    // is added.
    QTest::newRow("asked, insert") << false << QStringLiteral("insert") << 0 << 0 << 0;
    // Under a new name the units are empty, nothing collides, and all three tests are written.
    QTest::newRow("asked, rename") << false << QStringLiteral("rename") << 2 << 3 << 0;
}

void TestVKExchange::importIntoExistingGroup()
{
    QFETCH(bool, mergeUnits);
    QFETCH(QString, answer);
    QFETCH(int, units);
    QFETCH(int, dailies);
    QFETCH(int, skipped);
    // This copy already holds group 1 with both units, which is what makes the names clash.
    m_fixture.Databases.fresh(QStringLiteral("copy"), true);
    // Count and counters are read before the import, as the checks at the end look at the growth
    // and not at fixed numbers.
    const int dailiesBefore = QlScalar(QStringLiteral("select count(*) from mad")).toInt();
    const int dailyCounter = QlScalar(QStringLiteral("select ntdid from manum")).toInt();
    const int unitCounter = QlScalar(QStringLiteral("select ntmid from manum")).toInt();
    TVKImportOptions options;
    // The existing group is addressed by its id; no new one is made.
    options.NewGroup = false;
    options.GroupID = 1;
    options.MergeUnits = mergeUnits;
    options.TakeNoms = true;
    int asked = 0;
    TVKUnitClash clash;
    // In the merging row the handler stays empty and asked must remain 0. The cancelling row has
    // no answer either but still needs the handler, hence the second condition.
    if (!answer.isEmpty() || !mergeUnits) {
        clash = [&](const QString &name, const std::function<bool(const QString &)> &taken) {
            ++asked;
            // Handed back unchanged, this answer means cancel and the unit is skipped.
            TVKClashAnswer a;
            if (answer == QLatin1String("insert")) {
                a.action = TVKClashAnswer::Insert;
            } else if (answer == QLatin1String("rename")) {
                // A taken name is refused by the check the dialog uses.
                if (!taken(QStringLiteral("Cedar")))
                    return a;
                // Reached when taken() knows Cedar, a unit of the same group. If it did not, the
                // unchanged answer would go back, the unit would be skipped and the counts below
                // would fail.
                a.action = TVKClashAnswer::Rename;
                // Anlage A becomes "Anlage A 2", the name that is looked up at the end.
                a.Name = name + QStringLiteral(" 2");
            }
            return a;
        };
    }
    TVKImportStats stats;
    importInto(options, stats, clash);
    if (QTest::currentTestFailed())
        return;
    // One question for each of the two units in the container.
    QCOMPARE(asked, mergeUnits ? 0 : 2);
    QCOMPARE(stats.Units, units);
    QCOMPARE(stats.Dailies, dailies);
    QCOMPARE(stats.Skipped, skipped);
    QCOMPARE(QlScalar(QStringLiteral("select count(*) from mad")).toInt(), dailiesBefore + dailies);
    // Keys drawn for tests that were not written (their date is there
    // already) go back to the counter.
    QCOMPARE(QlScalar(QStringLiteral("select ntdid from manum")).toInt(), dailyCounter + dailies);
    // Unit ids follow the same rule: 2 higher with rename, otherwise unchanged.
    QCOMPARE(QlScalar(QStringLiteral("select ntmid from manum")).toInt(), unitCounter + units);
    if (answer == QLatin1String("rename"))
        QCOMPARE(
            QlScalar(QStringLiteral("select count(*) from maanl where MaName='Anlage A 2' and MaFkmgID=1")).toInt(), 1);
}

void TestVKExchange::olderFormatsUseTheirLayout_data()
{
    // Rows of formats 3 and 4 hold whole mAs, and their daily tests lose
    // the time of day; format 5 reference values and later rows are read as
    // stored.
    QTest::addColumn<int>("format");
    // The rows in the container are the same each time and just the format number differs. A
    // stored 8000 is therefore taken as whole mAs in formats 3 and 4 and comes out as 8000 * 100 =
    // 800000.
    QTest::addColumn<int>("nommAs");
    QTest::addColumn<int>("dailymAs");
    QTest::addColumn<double>("dailyDate");
    QTest::newRow("format 3") << 3 << 800000 << 810000 << QlDayNumber(2024, 3, 2);
    QTest::newRow("format 4") << 4 << 800000 << 810000 << QlDayNumber(2024, 3, 2);
    // From here on the stored 8100 stays 8100 and the test keeps its time, 8:00 on 2 March.
    QTest::newRow("format 5") << 5 << 8000 << 8100 << QlDayNumber(2024, 3, 2, 8);
    QTest::newRow("format 6") << 6 << 8000 << 8100 << QlDayNumber(2024, 3, 2, 8);
}

void TestVKExchange::olderFormatsUseTheirLayout()
{
    QFETCH(int, format);
    QFETCH(int, nommAs);
    QFETCH(int, dailymAs);
    QFETCH(double, dailyDate);
    QFile in(m_fixture.Container);
    QVERIFY(in.open(QIODevice::ReadOnly));
    QByteArray data = in.readAll();
    // The header holds the format number as a little-endian 32-bit value at byte 32. The change is
    // made to the bytes in memory, so the fixture's container stays as it is.
    qToLittleEndian<quint32>(quint32(format), data.data() + 32);
    const QString path = m_fixture.Home.filePath(QStringLiteral("older.ql3"));
    QFile out(path);
    // Each row writes to the same path; Truncate clears away what the row before has left.
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(data);
    // Closed before the import opens the path, or part of the data might still be in the buffer.
    out.close();
    m_fixture.Databases.fresh(QStringLiteral("older"));
    TVKImportOptions options;
    options.NewGroupName = QStringLiteral("Alt");
    TVKImportStats stats;
    importInto(options, stats, {}, path);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(stats.Dailies, 3);
    QCOMPARE(Scalar(QStringLiteral("select MnmAs from man where MnOD45=145")).toInt(), nommAs);
    QCOMPARE(Scalar(QStringLiteral("select MdmAs from mad where MdOD=145")).toInt(), dailymAs);
    // Compared in whole minutes, 1440 to the day, so that rounding in the fraction does not matter
    // but a lost time of day does: 8:00 is 480 minutes.
    QCOMPARE(qRound64(Scalar(QStringLiteral("select MdDate from mad where MdOD=145")).toDouble() * 1440),
             qRound64(dailyDate * 1440));
    // Every record arrives with its date.
    QCOMPARE(qRound64(Scalar(QStringLiteral("select MnDate from man where MnOD45=145")).toDouble() * 1440),
             qRound64(QlDayNumber(2024, 1, 1) * 1440));
    // A date that arrived as 0 would count here, as would one shifted to before the exported
    // month.
    QCOMPARE(Scalar(QStringLiteral("select count(*) from mad where MdDate < %1").arg(QlDayNumber(2024, 3, 1))).toInt(), 0);
    // One weekly test travels, so no condition is needed. Just the day is compared, since the time
    // may be dropped by the older formats.
    QCOMPARE(qFloor(Scalar(QStringLiteral("select MwDate from maw")).toDouble()), qFloor(QlDayNumber(2024, 3, 4)));
}

void TestVKExchange::formatNumbers_data()
{
    QTest::addColumn<int>("module");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("message");
    const QString tooOld = QStringLiteral("Die Datei wurde von einer zu alten Quillane Version erstellt und kann nicht gelesen werden.");
    const QString tooNew = QStringLiteral("Die Datei wurde von einer neueren Quillane Version erstellt und kann nicht gelesen werden.");
    // The two rows below format 3 mark the lower end of what is read: 0 as the smallest number, 2
    // as the last one refused.
    QTest::newRow("format 0") << 3 << 0 << tooOld;
    QTest::newRow("format 2") << 3 << 2 << tooOld;
    // An empty message stands for a file that is accepted; 3 to 6 are the formats this module
    // reads.
    for (int f = 3; f <= 6; ++f)
        QTest::newRow(qPrintable(QStringLiteral("format %1").arg(f))) << 3 << f << QString();
    QTest::newRow("format 7") << 3 << 7 << tooNew;
    // The format is a valid 6, so the refusal can come from the module number alone.
    QTest::newRow("film module") << 1 << 6 << QStringLiteral("Die Datei enthält keine Daten für die Mammographie.");
}

void TestVKExchange::formatNumbers()
{
    QFETCH(int, module);
    QFETCH(int, format);
    QFETCH(QString, message);
    m_fixture.CheckHeader(module, format, message, fkContainer);
}

// Runs without a GUI application, so it needs no display; a slot that creates a widget belongs in
// the wizard tests.
QTEST_GUILESS_MAIN(TestVKExchange)
#include "tst_vkexchange.moc"
