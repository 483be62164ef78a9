// SPDX-License-Identifier: LicenseRef-Proprietary
// The film module's import: an export of one database merged into a second
// one (new ids, equal contents), the rules for records that exist already,
// and damaged or foreign input, which must leave the tables as they were.
#include "exportcontainer.h"
#include "fvdialogsettings.h"
#include "fvexport.h"
#include "fvimportdialog.h"
#include "fvnewid.h"
#include "fvprocs.h"
#include "fvrecords.h"
#include "korveltglobals.h"
#include "qldatabase.h"
#include "qldataset.h"
#include "qlexception.h"
#include "qlhostapp.h"
#include "qlmodulelangcache.h"
#include "qlmodulemsg.h"
#include "qlnumbertext.h"
#include "qlregistry.h"
#include "qltdatetime.h"
#include "qltestwidgets.h"
#include "testutil_film.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <zip.h>

#include <sys/resource.h>

#if defined(__SANITIZE_ADDRESS__)
#define QL_TEST_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QL_TEST_UNDER_ASAN 1
#endif
#endif

#ifdef QL_TEST_UNDER_ASAN
// AddressSanitizer reserves address space of its own, so no address-space
// limit can be set under it; its allocator refuses any single allocation
// beyond this instead, which shows the same fault (an allocation the size
// fields of a file ask for, far beyond the file).
extern "C" const char *__asan_default_options()
{
    return "max_allocation_size_mb=256";
}
#endif

#include <cmath>

using namespace Korv;

namespace {

QStringList g_messages;

QStringList g_log;

void CaptureLog(uint32_t, const char *msg)
{
    g_log.append(QString::fromUtf8(msg));
}

int32_t CaptureMessageDlg(const char *msg, uint8_t, uint16_t, int32_t)
{
    g_messages.append(QString::fromUtf8(msg));
    return mrOk;
}

const QString Db = QStringLiteral("Quil3");

// ---- Rows of the film tables.

template <typename Record> int32_t insert(const QString &table, Record &record)
{
    QlTable t(Db, table);
    t.open();
    t.insert();
    record.WriteFields(t);
    t.post();
    return record.ID();
}

int32_t addGroup(const QString &name)
{
    TFVGroup g;
    g.SetID(FVNewID(dlGroup, Db));
    g.SetName(name);
    return insert(QStringLiteral("fvgroup"), g);
}

int32_t addComb(int32_t group, const QString &name, const QString &note = {})
{
    TFVComb c;
    c.SetID(FVNewID(dlComb, Db));
    c.SetParentID(group);
    c.SetName(name);
    c.SetFilmType(QStringLiteral("Grün-Film"));
    c.SetDeveloper(QStringLiteral("Entwickler Ä"));
    c.SetTemp(34.5);
    c.SetFilmKind(2);
    c.SetDate(QlTDateTime::fromDate(QDate(2023, 5, 1)));
    for (int i = 0; i < TFVSteps::Count; ++i)
        c.Compar().SetSteps(i, 20 + 13 * i + name.size());
    if (!note.isEmpty())
        c.SetNoteText(note);
    return insert(QStringLiteral("fvcomb"), c);
}

int32_t addNom(int32_t comb, const QDateTime &date, const QString &note = {}, bool deleted = false)
{
    TFVNom n;
    n.SetID(FVNewID(dlNom, Db));
    n.SetParentID(comb);
    n.SetDate(QlTDateTime::fromDateTime(date));
    n.SetConfID(1);
    n.SetEmulsion(QStringLiteral("E-%1").arg(date.date().day()));
    n.SetTemp(35.0);
    n.SetHasExpire(true);
    n.SetExpire(QlTDateTime::fromDate(QDate(2025, 12, 31)));
    TFVFixedSteps fixed;
    for (int i = 0; i < 24; ++i)
        fixed[size_t(i)] = int16_t(i == 16 || i == 19 ? 9 : -1);
    n.SetFixedSteps(fixed);
    for (int i = 0; i < 9; ++i) {
        n.Target().SetFeatures(i, 100 + i + date.date().day());
        n.Plus().SetFeatures(i, 10);
        n.Minus().SetFeatures(i, 12);
    }
    if (!note.isEmpty())
        n.SetNoteText(note);
    const int32_t id = insert(QStringLiteral("fvnom"), n);
    if (deleted)
        QlDatabase::execSql(Db, QStringLiteral("update fvnom set NDeleted=1 where NID=%1").arg(id));
    return id;
}

int32_t addAct(int32_t nom, int32_t comb, const QDateTime &date, int number, bool deleted = false)
{
    TFVAct a;
    a.SetID(FVNewID(dlAct, Db));
    a.SetParentID(nom);
    a.SetParentCombID(comb);
    a.SetDate(QlTDateTime::fromDateTime(date));
    a.SetNumber(number);
    a.SetTemp(33.0 + number);
    a.SetMarks(number);
    for (int i = 0; i < TFVSteps::Count; ++i)
        a.Steps().SetSteps(i, 18 + 11 * i + number);
    a.SetNoteText(QStringLiteral("Messung %1: Überprüfung läuft\nzweite Zeile").arg(number));
    const int32_t id = insert(QStringLiteral("fvact"), a);
    if (deleted)
        QlDatabase::execSql(Db, QStringLiteral("update fvact set ADeleted=1 where AID=%1").arg(id));
    return id;
}

void addDoc(int32_t nom, int32_t act, int32_t parent, double nomDate, double actDate)
{
    QlTable t(Db, QStringLiteral("fvnomdoc"));
    t.open();
    t.insert();
    t.fieldByName(QStringLiteral("NdFkNID")).setAsInteger(nom);
    t.fieldByName(QStringLiteral("NdOverlap")).setAsInteger(1);
    t.fieldByName(QStringLiteral("NdFkAID")).setAsInteger(act);
    t.fieldByName(QStringLiteral("NdParentNID")).setAsInteger(parent);
    t.fieldByName(QStringLiteral("NdNomDate")).setAsTDateTime(nomDate);
    t.fieldByName(QStringLiteral("NdActDate")).setAsTDateTime(actDate);
    t.post();
}

QDateTime at(int day, int hour = 9, int minute = 30)
{
    return QDateTime(QDate(2024, 3, day), QTime(hour, minute, 15, 250));
}

QString ms(double day)
{
    return QString::number(std::llround(day * 86400000.0));
}

// ---- What a group holds, without its ids: configurations by name, their
// reference values by date, their measurements by date and number, and the
// documentation rows; every parent link checked on the way.
QStringList snapshot(const QString &groupName)
{
    QStringList out;
    QlQuery g(Db);
    g.setSql(QStringLiteral("select GrpID from fvgroup where GrpDeleted=0 and GrpName=:n:"));
    g.setParam(QStringLiteral("n"), groupName);
    g.open();
    if (g.recordCount() != 1)
        return {QStringLiteral("groups named %1: %2").arg(groupName).arg(g.recordCount())};
    const int32_t gid = g.fieldByName(QStringLiteral("GrpID")).asInteger();
    QlQuery combs(Db);
    combs.setSql(QStringLiteral("select * from fvcomb where CDeleted=0 and CFkGroup=:g: order by CName"));
    combs.setParam(QStringLiteral("g"), gid);
    combs.open();
    for (combs.first(); !combs.eof(); combs.next()) {
        TFVComb c;
        c.ReadFields(combs);
        out << QStringLiteral("C %1|%2|%3|%4|%5|%6|%7|%8|%9")
                   .arg(c.Name(), c.NoteText(), QString::fromLatin1(c.Compar().ToBytes().toHex()))
                   .arg(c.Temp())
                   .arg(ms(c.Date()), c.FilmType(), c.Developer())
                   .arg(c.FilmKind())
                   .arg(c.ParentID() == gid);
        QHash<int32_t, QString> nomNames;
        QHash<int32_t, QString> actNames;
        QlQuery noms(Db);
        noms.setSql(QStringLiteral("select * from fvnom where NDeleted=0 and NFkCID=:c: order by NDate"));
        noms.setParam(QStringLiteral("c"), c.ID());
        noms.open();
        QVector<int32_t> nomIds;
        for (noms.first(); !noms.eof(); noms.next()) {
            TFVNom n;
            n.ReadFields(noms);
            nomIds.append(n.ID());
            nomNames.insert(n.ID(), ms(n.Date()));
            QByteArray fixed;
            for (int16_t v : n.FixedSteps())
                fixed += QByteArray::number(v) + ',';
            out << QStringLiteral("  N %1|%2|%3|%4|%5|%6|%7|%8|%9")
                       .arg(ms(n.Date()), n.NoteText(), n.Emulsion(),
                            QString::fromLatin1(n.Target().ToBytes().toHex()),
                            QString::fromLatin1(n.Plus().ToBytes().toHex() + n.Minus().ToBytes().toHex()),
                            QString::fromLatin1(fixed), ms(n.Expire()))
                       .arg(n.ConfID())
                       .arg(n.Temp());
            QlQuery acts(Db);
            acts.setSql(QStringLiteral("select * from fvact where ADeleted=0 and AFkNID=:n: order by ADate, ANumber"));
            acts.setParam(QStringLiteral("n"), n.ID());
            acts.open();
            for (acts.first(); !acts.eof(); acts.next()) {
                TFVAct a;
                a.ReadFields(acts);
                actNames.insert(a.ID(), ms(a.Date()) + QLatin1Char('#') + QString::number(a.Number()));
                out << QStringLiteral("    A %1|%2|%3|%4|%5|%6|%7")
                           .arg(ms(a.Date()))
                           .arg(a.Number())
                           .arg(QString::fromLatin1(a.Steps().ToBytes().toHex()))
                           .arg(a.Temp())
                           .arg(a.Marks())
                           .arg(a.NoteText())
                           .arg(a.ParentCombID() == c.ID());
            }
        }
        for (int32_t nid : std::as_const(nomIds)) {
            QlQuery docs(Db);
            docs.setSql(QStringLiteral("select * from fvnomdoc where NdFkNID=:n: order by NdActDate"));
            docs.setParam(QStringLiteral("n"), nid);
            docs.open();
            for (docs.first(); !docs.eof(); docs.next())
                out << QStringLiteral("  D %1 %2 %3 %4")
                           .arg(nomNames.value(nid),
                                actNames.value(docs.fieldByName(QStringLiteral("NdFkAID")).asInteger(), QStringLiteral("?")),
                                nomNames.value(docs.fieldByName(QStringLiteral("NdParentNID")).asInteger(), QStringLiteral("?")))
                           .arg(docs.fieldByName(QStringLiteral("NdOverlap")).asInteger());
        }
    }
    return out;
}

// Every row of the film tables and the id counters.
QStringList dumpTables()
{
    QStringList out;
    for (const char *table : {"fvgroup", "fvcomb", "fvnom", "fvact", "fvnomdoc", "fvnum"}) {
        QlQuery q(Db);
        q.setSql(QStringLiteral("select * from %1").arg(QLatin1String(table)));
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            QStringList values;
            for (int i = 0; i < q.fieldCount(); ++i)
                values << q.field(i).value().toString();
            out << QLatin1String(table) + QLatin1Char(':') + values.join(QLatin1Char('|'));
        }
    }
    return out;
}

// The file chunk's contents ("data.zip") of a container.
QByteArray zipOf(const QByteArray &container)
{
    qsizetype pos = QlExport::HeaderSize;
    TQlExportChunkHeader chunk;
    while (QlParseChunkHeader(container, pos, chunk)) {
        pos += QlExport::ChunkHeaderSize;
        if (chunk.Type == QlExport::ChunkFile)
            return container.mid(pos + chunk.Extra, chunk.Size);
        pos += chunk.Size + chunk.Extra;
    }
    return {};
}

QByteArray containerWith(const QByteArray &zip, quint32 module = 1, quint32 format = 4)
{
    TQlExportInfo info;
    info.Names = {QStringLiteral("X")};
    return QlBuildExportHeader(module, format) + QlBuildInfoChunk(info) + QlBuildFileChunk(QStringLiteral("data.zip"), zip);
}

// A ZIP archive holding the given entries.
QByteArray makeZip(const QList<QPair<QString, QByteArray>> &entries)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.zip"));
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    QList<QByteArray> keep;
    for (const auto &entry : entries) {
        keep.append(entry.second);
        zip_source_t *source = zip_source_buffer(archive, keep.last().constData(), zip_uint64_t(keep.last().size()), 0);
        zip_file_add(archive, entry.first.toUtf8().constData(), source, ZIP_FL_OVERWRITE);
    }
    zip_close(archive);
    return QlReadFile(path);
}

// Lowers the process's address-space limit to what it uses now plus
// headroom, so that an allocation the size fields of a file ask for, far
// beyond the file, fails instead of passing unseen. Under AddressSanitizer
// its allocator's limit above stands in for it.
class AddressSpaceCap
{
public:
    explicit AddressSpaceCap(qint64 headroom)
    {
#ifndef QL_TEST_UNDER_ASAN
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly) || getrlimit(RLIMIT_AS, &m_old) != 0)
            return;
        qint64 used = 0;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmSize:"))
                used = line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
        }
        rlimit cap = m_old;
        cap.rlim_cur = rlim_t(used + headroom);
        if (used > 0 && (m_old.rlim_max == RLIM_INFINITY || cap.rlim_cur <= m_old.rlim_max))
            m_active = setrlimit(RLIMIT_AS, &cap) == 0;
#else
        Q_UNUSED(headroom);
#endif
    }
    ~AddressSpaceCap()
    {
        if (m_active)
            setrlimit(RLIMIT_AS, &m_old);
    }
    bool active() const
    {
#ifdef QL_TEST_UNDER_ASAN
        return true;
#else
        return m_active;
#endif
    }

private:
    rlimit m_old{};
    bool m_active = false;
};

} // namespace

class TestFVImport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void safeFileName_data();
    void safeFileName();
    void checkFileVersion_data();
    void checkFileVersion();
    void roundTripIntoSecondDatabase();
    void sameFileTwiceIntoSameGroup();
    void missingFilmTypesNamed();
    void clashesAskedAndSettled();
    void formatThreeDropsTimeOfDay();
    void measurementsOfADayKeepTheirNumbers();
    void badInputChangesNothing_data();
    void badInputChangesNothing();
    void olderFormatRefusedInTheProgramLanguage_data();
    void olderFormatRefusedInTheProgramLanguage();
    void failedMergeIsRolledBack();
    void newIdsFollowTheCounters();
    void sizesCheckedAgainstTheFile();
    void wizardFromRegistryAndRenameDialogs();

    void failureSaysWhyInTheProgramLanguage_data();
    void failureSaysWhyInTheProgramLanguage();

private:
    void useDatabase(const QString &name);
    QString exportContainer(const QString &dir, int32_t group, int32_t id1, int32_t id2, quint32 format = 4);
    TFVImportSource load(const QString &containerFile, QTemporaryDir &work);

    QTemporaryDir m_home;
    std::unique_ptr<TLangCache> m_lang;
    QString m_file;   // the export of database A, all of group "Labor"
    QStringList m_sourceSnapshot;
    int32_t m_group = -1, m_combA = -1, m_combD = -1;
};

void TestFVImport::useDatabase(const QString &name)
{
    CloseLangTables();
    QlDatabase::setDatabaseFile(m_home.filePath(name));
}

QString TestFVImport::exportContainer(const QString &dir, int32_t group, int32_t id1, int32_t id2, quint32 format)
{
    const QVector<TFVExportItem> combs = FVCutCombRange(FVCombList(Db, group), id1, id2);
    const double from = QlTDateTime::fromDate(QDate(2000, 1, 1));
    const double to = QlTDateTime::fromDate(QDate(2030, 1, 1));
    FVWriteExportTables(Db, dir, combs, from, to);
    QStringList names;
    for (const TFVExportItem &c : combs)
        names << c.Name;
    FVBuildContainer(dir, names, from, to);
    const QString path = QDir(dir).filePath(QStringLiteral("quilexp.ql3"));
    if (format != FVExportFormat) {
        QByteArray bytes = QlReadFile(path);
        const QByteArray header = QlBuildExportHeader(1, format);
        bytes.replace(0, header.size(), header);
        QlWriteFile(path, bytes);
    }
    return path;
}

TFVImportSource TestFVImport::load(const QString &containerFile, QTemporaryDir &work)
{
    const TFVImportFileInfo info = FVReadFileHeader(containerFile);
    FVExtractContainer(containerFile, work.path());
    return FVLoadContainerSource(work.path(), info.FormatNumber);
}

void TestFVImport::initTestCase()
{
    QVERIFY(UseTemporaryHome(m_home));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    m_lang = std::make_unique<TLangCache>(1, Db);
    m_lang->SetLanguage(1);
    LC = m_lang.get();
    QlHostApp::MdMessageDlgEx = &CaptureMessageDlg;

    // Database A.
    m_group = addGroup(QStringLiteral("Labor"));
    m_combA = addComb(m_group, QStringLiteral("Ärztehaus Mammo"), QStringLiteral("Notiz mit Umlauten: äöü ÄÖÜ ß\nZeile 2"));
    const int32_t b = addComb(m_group, QStringLiteral("B Thorax"));
    m_combD = addComb(m_group, QStringLiteral("D Knie"));
    const int32_t n1 = addNom(m_combA, at(1), QStringLiteral("alte Packung"));
    const int32_t n2 = addNom(m_combA, at(10), QStringLiteral("neue Packung – geprüft"));
    addNom(m_combA, at(11), {}, true);
    const int32_t a1 = addAct(n1, m_combA, at(9, 8), 1);
    const int32_t a2 = addAct(n2, m_combA, at(10, 8), 1);
    addAct(n2, m_combA, at(10, 8), 2);
    addAct(n2, m_combA, at(12), 1, true);
    addDoc(n2, a1, n1, QlTDateTime::fromDateTime(at(1)), QlTDateTime::fromDateTime(at(9, 8)));
    addDoc(n2, a2, n2, QlTDateTime::fromDateTime(at(10)), QlTDateTime::fromDateTime(at(10, 8)));
    const int32_t n3 = addNom(b, at(15));
    addAct(n3, b, at(15, 11), 1);
    addAct(n3, b, at(16, 11), 1);
    m_sourceSnapshot = snapshot(QStringLiteral("Labor"));
    if (qEnvironmentVariableIsSet("QL_SHOW_SNAPSHOT"))
        qInfo().noquote() << m_sourceSnapshot.join(QLatin1Char('\n'));
    // Three configurations, three reference values, five measurements, two
    // documentation rows, every link in place.
    QCOMPARE(m_sourceSnapshot.size(), 13);
    QVERIFY(!m_sourceSnapshot.join(QLatin1Char('\n')).contains(QLatin1Char('?')));
    m_file = exportContainer(m_home.path(), m_group, m_combA, m_combD);

    // Database B starts with data of its own, so that no id can match by chance.
    useDatabase(QStringLiteral("b.sqlite"));
    const int32_t other = addGroup(QStringLiteral("Andere"));
    for (int i = 0; i < 5; ++i) {
        const int32_t c = addComb(other, QStringLiteral("Andere %1").arg(i));
        addAct(addNom(c, at(2)), c, at(2, 10), 1);
    }
}

void TestFVImport::cleanupTestCase()
{
    LC = nullptr;
    QlHostApp::MdMessageDlgEx = nullptr;
}

void TestFVImport::init()
{
    g_messages.clear();
}

void TestFVImport::safeFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("safe");
    QTest::newRow("plain") << "expcomb.db" << "expcomb.db";
    QTest::newRow("upper case") << "EXPCOMB.DB" << "expcomb.db";
    QTest::newRow("parent") << "../evil.db" << "";
    QTest::newRow("folder") << "sub/expact.db" << "";
    QTest::newRow("backslash") << "..\\evil.db" << "";
    QTest::newRow("drive") << "c:evil.db" << "";
    QTest::newRow("dots") << ".." << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("control") << "a\nb" << "";
}

void TestFVImport::safeFileName()
{
    QFETCH(QString, name);
    QFETCH(QString, safe);
    QCOMPARE(FVSafeFileName(name), safe);
}

void TestFVImport::checkFileVersion_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("answer");
    QTest::newRow("0") << 0 << -1;
    QTest::newRow("2") << 2 << -1;
    QTest::newRow("3") << 3 << 0;
    QTest::newRow("4") << 4 << 0;
    QTest::newRow("5") << 5 << 1;
}

void TestFVImport::checkFileVersion()
{
    QFETCH(int, format);
    QFETCH(int, answer);
    QCOMPARE(FVCheckFileVersion(format), answer);
}

void TestFVImport::roundTripIntoSecondDatabase()
{
    useDatabase(QStringLiteral("b.sqlite"));
    // The mailed route: the file is fixed.
    TFVImportDialog dialog;
    dialog.SetPresetFile(m_file);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(!dialog.findChild<QLineEdit *>(QStringLiteral("Edit1"))->isEnabled());
    QVERIFY(!dialog.findChild<QPushButton *>(QStringLiteral("Button4"))->isVisible());
    QVERIFY(!dialog.findChild<QPushButton *>(QStringLiteral("Button5"))->isVisible());
    QCOMPARE(dialog.FileKind(), int(fkContainer));
    auto *list = dialog.findChild<QListWidget *>(QStringLiteral("ListBox1"));
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->item(0)->text(), QStringLiteral("Ärztehaus Mammo"));
    SaveScreenshot(&dialog, QStringLiteral("import-0-file"));

    auto *next = dialog.findChild<QPushButton *>(QStringLiteral("Button1"));
    QVERIFY(next->isEnabled());
    next->click();   // unpack
    QCOMPARE(dialog.PageIndex(), 1);
    QVERIFY2(g_messages.isEmpty(), qPrintable(g_messages.join('\n')));
    const QString temp = dialog.TempDir();
    QVERIFY(QFileInfo(temp).fileName().startsWith(QStringLiteral("QL3")));
    SaveScreenshot(&dialog, QStringLiteral("import-1-prepared"));
    next->click();   // options
    QCOMPARE(dialog.PageIndex(), 2);
    dialog.findChild<QRadioButton *>(QStringLiteral("QLRadioButton1"))->setChecked(true);
    dialog.findChild<QLineEdit *>(QStringLiteral("QLEdit1"))->setText(QStringLiteral("Labor"));
    SaveScreenshot(&dialog, QStringLiteral("import-2-options"));
    const QStringList before = dumpTables();
    next->click();   // import
    QCOMPARE(dialog.PageIndex(), 3);
    QVERIFY2(g_messages.isEmpty(), qPrintable(g_messages.join('\n')));
    QCOMPARE(next->text(), QStringLiteral("Fertig"));
    QVERIFY(!dialog.findChild<QPushButton *>(QStringLiteral("Button2"))->isVisible());
    SaveScreenshot(&dialog, QStringLiteral("import-3-done"));
    QCOMPARE(dialog.Stats().Combs, 3);
    QCOMPARE(dialog.Stats().Noms, 3);
    QCOMPARE(dialog.Stats().Acts, 5);
    QCOMPARE(dialog.Stats().Docs, 2);
    next->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));

    // Everything as it was in database A, under new ids.
    QCOMPARE(snapshot(QStringLiteral("Labor")), m_sourceSnapshot);
    // The rows there before are untouched.
    const QStringList after = dumpTables();
    for (const QString &row : before) {
        if (!row.startsWith(QLatin1String("fvnum")))
            QVERIFY2(after.contains(row), qPrintable(row));
    }
    // New ids from this database's counters: above everything it had.
    QlQuery q(Db);
    q.setSql(QStringLiteral("select min(CID) as m from fvcomb, fvgroup where CFkGroup=GrpID and GrpName='Labor'"));
    q.open();
    QVERIFY(q.fieldByName(QStringLiteral("m")).asInteger() > 5);
    // The import tells the window which group to show: the new one.
    QlQuery labor(Db);
    labor.setSql(QStringLiteral("select GrpID from fvgroup where GrpName='Labor'"));
    labor.open();
    QCOMPARE(dialog.Stats().GroupIDs, QList<int32_t>{labor.fieldByName(QStringLiteral("GrpID")).asInteger()});
    dialog.close();
}

void TestFVImport::sameFileTwiceIntoSameGroup()
{
    useDatabase(QStringLiteral("twice.sqlite"));
    const int32_t group = addGroup(QStringLiteral("Ziel"));
    QTemporaryDir work1, work2;
    TFVImportSource source = load(m_file, work1);
    TFVImportOptions options;
    options.Mode = TFVImportOptions::ExistingGroup;
    options.GroupID = group;
    options.MergeCombs = true;
    options.TakeNoms = true;
    TFVImportMerger merger(Db);
    int asked = 0;
    merger.OnCombClash = [&](const QString &, const std::function<bool(const QString &)> &) {
        ++asked;
        return TFVClashAnswer();
    };
    const TFVImportStats first = merger.Run(source, options);
    QCOMPARE(first.Combs, 3);
    QCOMPARE(first.GroupIDs, QList<int32_t>{group});
    TFVImportSource again = load(m_file, work2);
    const TFVImportStats second = merger.Run(again, options);
    QCOMPARE(asked, 0);
    // Configurations and reference values are taken; every measurement is
    // added again, numbered after those of the same date-time.
    QCOMPARE(second.Combs, 0);
    QCOMPARE(second.Noms, 0);
    QCOMPARE(second.Acts, 5);
    QlQuery q(Db);
    q.setSql(QStringLiteral("select ANumber from fvact, fvcomb where AFkCID=CID and CName=:n: and ADate=:d: "
                            "order by ANumber"));
    q.setParam(QStringLiteral("n"), QStringLiteral("Ärztehaus Mammo"));
    q.setParam(QStringLiteral("d"), QlTDateTime::fromDateTime(at(10, 8)));
    q.open();
    QList<int> numbers;
    for (q.first(); !q.eof(); q.next())
        numbers << q.fieldByName(QStringLiteral("ANumber")).asInteger();
    QCOMPARE(numbers, (QList<int>{1, 2, 3, 4}));
    QlQuery count(Db);
    count.setSql(QStringLiteral("select count(*) as n from fvcomb where CFkGroup=:g:"));
    count.setParam(QStringLiteral("g"), group);
    count.open();
    QCOMPARE(count.fieldByName(QStringLiteral("n")).asInteger(), 3);
}

// The exported configurations use film type 2. An installation without it
// is told so by the import, with the configurations concerned; one with it
// hears nothing.
void TestFVImport::missingFilmTypesNamed()
{
    useDatabase(QStringLiteral("filmtypes.sqlite"));
    QlDatabase::execSql(Db, QStringLiteral("delete from fvfilm"));
    QCOMPARE(QlDatabase::execSql(Db, QStringLiteral("insert into fvfilm (FID, FFilmname) values (1, 'Eins')")), 1);
    QTemporaryDir work1, work2;
    TFVImportSource source = load(m_file, work1);
    TFVImportOptions options;
    options.Mode = TFVImportOptions::NewGroup;
    options.NewGroupName = QStringLiteral("Import");
    TFVImportMerger merger(Db);
    const TFVImportStats stats = merger.Run(source, options);
    QCOMPARE(stats.Combs, 3);
    QCOMPARE(stats.MissingFilmTypes.size(), 3);
    QCOMPARE(stats.MissingFilmTypes[0].second, 2);
    const QString text = FVMissingFilmTypesText(stats);
    QVERIFY2(text.contains(QStringLiteral("Filmtyp 2 (Ärztehaus Mammo, B Thorax, D Knie)")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("LK")));

    QCOMPARE(QlDatabase::execSql(Db, QStringLiteral("insert into fvfilm (FID, FFilmname) values (2, 'Zwei')")), 1);
    TFVImportSource again = load(m_file, work2);
    options.NewGroupName = QStringLiteral("Import 2");
    const TFVImportStats second = merger.Run(again, options);
    QCOMPARE(second.Combs, 3);
    QVERIFY(second.MissingFilmTypes.isEmpty());
    QCOMPARE(FVMissingFilmTypesText(second), QString());
}

void TestFVImport::clashesAskedAndSettled()
{
    useDatabase(QStringLiteral("clash.sqlite"));
    const int32_t group = addGroup(QStringLiteral("Ziel"));
    const int32_t existing = addComb(group, QStringLiteral("ärztehaus mammo"));   // same name, other case
    addNom(existing, at(10));                                                    // same date
    addComb(group, QStringLiteral("B Thorax"));

    QTemporaryDir work;
    TFVImportSource source = load(m_file, work);
    TFVImportOptions options;
    options.Mode = TFVImportOptions::ExistingGroup;
    options.GroupID = group;
    TFVImportMerger merger(Db);
    QStringList combQuestions;
    QStringList nomQuestions;
    merger.OnCombClash = [&](const QString &name, const std::function<bool(const QString &)> &taken) {
        combQuestions << name;
        TFVClashAnswer answer;
        if (name == QLatin1String("B Thorax")) {
            answer.action = TFVClashAnswer::Skip;   // skipped with all below it
        } else {
            // The existing configuration's name is taken, a new one is not.
            answer.action = taken(QStringLiteral("ÄRZTEHAUS MAMMO")) && !taken(QStringLiteral("Neu")) ? TFVClashAnswer::Insert
                                                                                                : TFVClashAnswer::Skip;
        }
        return answer;
    };
    merger.OnNomClash = [&](const QString &comb, double date, const std::function<bool(double)> &taken) {
        nomQuestions << comb + QLatin1Char(' ') + QlTDateTime::toDateTime(date).toString(Qt::ISODate);
        TFVClashAnswer answer;
        answer.action = TFVClashAnswer::Rename;
        answer.Date = QlTDateTime::fromDateTime(at(28));
        if (taken(answer.Date) || !taken(date))
            answer.action = TFVClashAnswer::Skip;
        return answer;
    };
    const TFVImportStats stats = merger.Run(source, options);
    QCOMPARE(combQuestions, (QStringList{QStringLiteral("Ärztehaus Mammo"), QStringLiteral("B Thorax")}));
    QCOMPARE(nomQuestions, QStringList{QStringLiteral("ärztehaus mammo 2024-03-10T09:30:15")});
    QCOMPARE(stats.Combs, 1);       // "D Knie"
    QCOMPARE(stats.Noms, 2);        // the older one, and the renamed one
    QCOMPARE(stats.Acts, 3);        // B's two stay out
    QCOMPARE(stats.Skipped, 1);
    QlQuery q(Db);
    q.setSql(QStringLiteral("select NDate from fvnom where NFkCID=:c: order by NDate"));
    q.setParam(QStringLiteral("c"), existing);
    q.open();
    QStringList dates;
    for (q.first(); !q.eof(); q.next())
        dates << QlTDateTime::toDateTime(q.fieldByName(QStringLiteral("NDate")).asTDateTime()).toString(Qt::ISODate);
    QCOMPARE(dates, (QStringList{QStringLiteral("2024-03-01T09:30:15"), QStringLiteral("2024-03-10T09:30:15"),
                                 QStringLiteral("2024-03-28T09:30:15")}));

    // Into a new group, two configurations of one name in the file: only
    // the second one asks.
    QTemporaryDir work2;
    TFVImportSource twice = load(m_file, work2);
    twice.Groups[0].Combs[2].Name = twice.Groups[0].Combs[0].Name;
    TFVImportOptions fresh;
    fresh.Mode = TFVImportOptions::NewGroup;
    fresh.NewGroupName = QStringLiteral("Neu");
    combQuestions.clear();
    merger.OnCombClash = [&](const QString &name, const std::function<bool(const QString &)> &) {
        combQuestions << name;
        TFVClashAnswer answer;
        answer.action = TFVClashAnswer::Rename;
        answer.Name = name + QStringLiteral(" (2)");
        return answer;
    };
    QCOMPARE(merger.Run(twice, fresh).Combs, 3);
    QCOMPARE(combQuestions, QStringList{QStringLiteral("Ärztehaus Mammo")});
}

// Two measurements of one day at different times are #1 and #2 there, and
// stay #1 and #2 when imported (the number counts the day's measurements,
// not those of the same time stamp); a third of that day imported into the
// same reference value follows them.
void TestFVImport::measurementsOfADayKeepTheirNumbers()
{
    useDatabase(QStringLiteral("days.sqlite"));
    const int32_t group = addGroup(QStringLiteral("Tage"));
    const int32_t comb = addComb(group, QStringLiteral("Tageszähler"));
    const int32_t nom = addNom(comb, at(19));
    addAct(nom, comb, at(20, 8), 1);
    addAct(nom, comb, at(20, 14), 2);
    QTemporaryDir dir;
    const QString file = exportContainer(dir.path(), group, comb, comb);
    useDatabase(QStringLiteral("days2.sqlite"));
    const auto numbers = [] {
        QlQuery q(Db);
        q.setSql(QStringLiteral("select ADate, ANumber from fvact where ADeleted=0 order by ADate, ANumber"));
        q.open();
        QStringList list;
        for (q.first(); !q.eof(); q.next())
            list << QlTDateTime::toDateTime(q.fieldByName(QStringLiteral("ADate")).asTDateTime()).toString(QStringLiteral("dd. HH:mm"))
                        + QLatin1Char('#') + q.fieldByName(QStringLiteral("ANumber")).asString();
        return list;
    };
    QTemporaryDir work;
    TFVImportSource source = load(file, work);
    TFVImportOptions options;
    options.NewGroupName = QStringLiteral("Süd");
    TFVImportMerger(Db).Run(source, options);
    QCOMPARE(numbers(), (QStringList{QStringLiteral("20. 08:30#1"), QStringLiteral("20. 14:30#2")}));
    // The same file again into that group, reference values taken: the
    // day's measurements come after those it has.
    QlQuery g(Db);
    g.setSql(QStringLiteral("select GrpID from fvgroup where GrpName=:n:"));
    g.setParam(QStringLiteral("n"), QStringLiteral("Süd"));
    g.open();
    QVERIFY(!g.eof());
    QTemporaryDir work2;
    TFVImportSource again = load(file, work2);
    options.Mode = TFVImportOptions::ExistingGroup;
    options.GroupID = g.fieldByName(QStringLiteral("GrpID")).asInteger();
    options.MergeCombs = true;
    options.TakeNoms = true;
    TFVImportMerger(Db).Run(again, options);
    QCOMPARE(numbers(), (QStringList{QStringLiteral("20. 08:30#1"), QStringLiteral("20. 08:30#3"),
                                     QStringLiteral("20. 14:30#2"), QStringLiteral("20. 14:30#4")}));
}

void TestFVImport::formatThreeDropsTimeOfDay()
{
    useDatabase(QStringLiteral("quil3.sqlite"));   // database A again
    QTemporaryDir dir;
    const QString file = exportContainer(dir.path(), m_group, m_combA, m_combA, 3);
    useDatabase(QStringLiteral("v3.sqlite"));
    QTemporaryDir work;
    TFVImportSource source = load(file, work);
    QCOMPARE(source.Format, TFVRowFormat::ExpV3);
    TFVImportOptions options;
    options.NewGroupName = QStringLiteral("Alt");
    TFVImportMerger(Db).Run(source, options);
    QlQuery q(Db);
    q.setSql(QStringLiteral("select ADate, ANumber from fvact order by ADate, ANumber"));
    q.open();
    QStringList acts;
    for (q.first(); !q.eof(); q.next())
        acts << QlTDateTime::toDateTime(q.fieldByName(QStringLiteral("ADate")).asTDateTime()).toString(Qt::ISODate)
                    + QLatin1Char('#') + q.fieldByName(QStringLiteral("ANumber")).asString();
    // The time of day is gone; the numbers count on that day.
    QCOMPARE(acts, (QStringList{QStringLiteral("2024-03-09T00:00:00#1"), QStringLiteral("2024-03-10T00:00:00#1"),
                                QStringLiteral("2024-03-10T00:00:00#2")}));
    // The reference values arrive with their dates.
    QlQuery noms(Db);
    noms.setSql(QStringLiteral("select NDate from fvnom order by NDate"));
    noms.open();
    QStringList nomDays;
    for (noms.first(); !noms.eof(); noms.next())
        nomDays << QlTDateTime::toDate(noms.fieldByName(QStringLiteral("NDate")).asTDateTime()).toString(Qt::ISODate);
    QCOMPARE(nomDays, (QStringList{QStringLiteral("2024-03-01"), QStringLiteral("2024-03-10")}));
}

void TestFVImport::badInputChangesNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("damaged zip") << "damaged zip" << "Das Archiv der Exportdatei ist beschädigt";
    QTest::newRow("wrong magic") << "wrong magic" << "keine Quillane-Exportdatei";
    QTest::newRow("other module") << "other module" << "eines anderen Moduls";
    QTest::newRow("newer format") << "newer format" << "neueren Programmversion";
    QTest::newRow("older format") << "older format" << "älteren Quillane Version";
    QTest::newRow("other product") << "other product" << "nicht von Quillane 3";
    QTest::newRow("cut short") << "cut short" << "beschädigt";
    QTest::newRow("bad chunk") << "bad chunk" << "Die Exportdatei ist beschädigt";
    QTest::newRow("unsafe entry") << "unsafe entry" << "unzulässigen Dateinamen";
    QTest::newRow("table missing") << "table missing" << "unvollständig: expact.db";
    QTest::newRow("column missing") << "column missing" << "unvollständig: expcomb.db: CID";
    QTest::newRow("tiny file") << "tiny file" << "keine Quillane-Exportdatei";
    QTest::newRow("1,001 entries") << "1,001 entries" << "wird nicht eingelesen: ihr Archiv würde mehr als 512 MB";
    QTest::newRow("zeros packed a thousand to one") << "zeros" << "wird nicht eingelesen";
}

void TestFVImport::badInputChangesNothing()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    useDatabase(QStringLiteral("b.sqlite"));
    const QByteArray good = QlReadFile(m_file);
    QByteArray bad = good;
    const QByteArray zip = zipOf(good);
    QVERIFY(!zip.isEmpty());
    if (kind == QLatin1String("damaged zip")) {
        QByteArray broken = zip;
        for (qsizetype i = 100; i < broken.size() - 200; i += 7)
            broken[i] = char(broken[i] ^ 0x5A);
        bad = containerWith(broken);
    } else if (kind == QLatin1String("wrong magic")) {
        bad[0] = 'X';
    } else if (kind == QLatin1String("other module")) {
        bad = containerWith(zip, 3);
    } else if (kind == QLatin1String("newer format")) {
        bad = containerWith(zip, 1, 5);
    } else if (kind == QLatin1String("older format")) {
        bad = containerWith(zip, 1, 2);   // today's tables under a format no reader here knows
    } else if (kind == QLatin1String("other product")) {
        bad[10] = 'x';
    } else if (kind == QLatin1String("cut short")) {
        bad.chop(300);
    } else if (kind == QLatin1String("bad chunk")) {
        TQlExportChunkHeader info;
        QVERIFY(QlParseChunkHeader(good, QlExport::HeaderSize, info));
        bad[QlExport::HeaderSize + QlExport::ChunkHeaderSize + info.Size] = 0;   // the file chunk's magic
    } else if (kind == QLatin1String("unsafe entry")) {
        bad = containerWith(makeZip({{QStringLiteral("../evil.db"), QByteArray("x")}}));
    } else if (kind == QLatin1String("table missing") || kind == QLatin1String("column missing")) {
        QTemporaryDir unpacked;
        const QString zipFile = unpacked.filePath(QStringLiteral("data.zip"));
        QlWriteFile(zipFile, zip);
        FVUnzip(zipFile, unpacked.path());
        QList<QPair<QString, QByteArray>> entries;
        for (const QString &name : FVExportFileNames()) {
            if (kind == QLatin1String("table missing") && name == QLatin1String("expact.db"))
                continue;
            entries.append({name, QlReadFile(unpacked.filePath(name))});
        }
        if (kind == QLatin1String("column missing")) {
            // A table of other columns under the configurations' name.
            entries[0].second = QlReadFile(unpacked.filePath(QStringLiteral("expnomdo.db")));
        }
        bad = containerWith(makeZip(entries));
    } else if (kind == QLatin1String("tiny file")) {
        bad = "QL";
    } else if (kind == QLatin1String("1,001 entries")) {
        QList<QPair<QString, QByteArray>> entries;
        for (int i = 0; i < 1001; ++i)
            entries.append({QStringLiteral("t%1.db").arg(i), QByteArray::number(i)});
        bad = containerWith(makeZip(entries));
    } else if (kind == QLatin1String("zeros")) {
        bad = containerWith(makeZip({{QStringLiteral("expact.db"), QByteArray(8 * 1024 * 1024, '\0')}}));
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bad.ql3"));
    QlWriteFile(file, bad);

    const QStringList before = dumpTables();
    QString temp;
    {
        TFVImportDialog dialog;
        dialog.SetPresetFile(file);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *next = dialog.findChild<QPushButton *>(QStringLiteral("Button1"));
        if (next->isEnabled()) {
            next->click();
            // The unpacking failed: said so, and back on the first page.
            QCOMPARE(dialog.PageIndex(), 0);
            QVERIFY(!next->isEnabled());
            temp = dialog.TempDir();
            QVERIFY(!temp.isEmpty());
        }
        QCOMPARE(dialog.FileKind(), int(fkNone));
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("DateRangeLabel"))->text(), QStringLiteral("---"));
        QCOMPARE(g_messages.size(), 1);
        QVERIFY2(g_messages.first().contains(message), qPrintable(g_messages.join('\n')));
    }
    QCOMPARE(dumpTables(), before);
    // The work folder goes with the wizard.
    if (!temp.isEmpty())
        QVERIFY(!QFileInfo::exists(temp));
    // No stray file outside the work folder.
    QVERIFY(!QFileInfo::exists(QDir::temp().filePath(QStringLiteral("evil.db"))));
}

// A container older than the oldest format read here is refused by its head,
// again when it is unpacked (it may have changed since the head was shown)
// and by the reader of its tables, in the program language, before anything
// is unpacked or read.
void TestFVImport::olderFormatRefusedInTheProgramLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("message");
    const QString german = QStringLiteral("älteren Quillane Version");
    QTest::newRow("format 2, German") << 1 << 2 << german;
    QTest::newRow("format 0, German") << 1 << 0 << german;
    QTest::newRow("format 2, English") << 2 << 2 << QStringLiteral("older version of the program");
}

void TestFVImport::olderFormatRefusedInTheProgramLanguage()
{
    QFETCH(int, language);
    QFETCH(int, format);
    QFETCH(QString, message);
    m_lang->SetLanguage(language);
    const auto restore = qScopeGuard([this] { m_lang->SetLanguage(1); });
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("old.ql3"));
    QlWriteFile(file, containerWith(zipOf(QlReadFile(m_file)), 1, quint32(format)));

    const TFVImportFileInfo info = FVReadFileHeader(file);
    QCOMPARE(info.FileKind, int(fkNone));
    QVERIFY2(info.Message.contains(message), qPrintable(info.Message));
    QVERIFY(!info.MessageIsError);   // told as the newer formats are

    const QString work = dir.filePath(QStringLiteral("work"));
    QVERIFY(QDir().mkpath(work));
    try {
        FVExtractContainer(file, work);
        QFAIL("an older container was unpacked");
    } catch (const QlException &e) {
        QCOMPARE(e.message(), info.Message);
    }
    QCOMPARE(QDir(work).entryList(QDir::Files), QStringList());

    // Nor are today's tables read as rows of that format.
    QTemporaryDir unpacked;
    FVExtractContainer(m_file, unpacked.path());
    try {
        FVLoadContainerSource(unpacked.path(), format);
        QFAIL("an older container's tables were read");
    } catch (const QlException &e) {
        QCOMPARE(e.message(), info.Message);
    }
}

void TestFVImport::failedMergeIsRolledBack()
{
    useDatabase(QStringLiteral("b.sqlite"));
    QTemporaryDir work;
    TFVImportSource source = load(m_file, work);
    // The measurement counter is broken: groups, configurations and
    // reference values would be written before the first measurement fails.
    QlDatabase::execSql(Db, QStringLiteral("update fvnum set ntaid=-1"));
    const QStringList before = dumpTables();
    TFVImportOptions options;
    options.NewGroupName = QStringLiteral("Halb");
    TFVImportMerger merger(Db);
    QVERIFY_THROWS_EXCEPTION(QlException, merger.Run(source, options));
    QCOMPARE(dumpTables(), before);
    QlDatabase::execSql(Db, QStringLiteral("update fvnum set ntaid=1000"));
}

void TestFVImport::newIdsFollowTheCounters()
{
    // An import draws its keys per level as one block: they follow the
    // counter without gaps, and the counter stands behind the last one.
    useDatabase(QStringLiteral("ids.sqlite"));
    QlDatabase::execSql(Db, QStringLiteral("update fvnum set ntgid=300, ntcid=400, ntnid=500, ntaid=7000"));
    QTemporaryDir work;
    TFVImportSource source = load(m_file, work);
    TFVImportOptions options;
    options.NewGroupName = QStringLiteral("Neu");
    TFVImportMerger merger(Db);
    const TFVImportStats stats = merger.Run(source, options);
    QVERIFY(stats.Acts > 1 && stats.Noms > 1 && stats.Combs > 1);
    struct Level
    {
        const char *table;
        const char *id;
        const char *counter;
        int first;
        int count;
    };
    const Level levels[] = {{"fvgroup", "GrpID", "ntgid", 300, stats.Groups},
                            {"fvcomb", "CID", "ntcid", 400, stats.Combs},
                            {"fvnom", "NID", "ntnid", 500, stats.Noms},
                            {"fvact", "AID", "ntaid", 7000, stats.Acts}};
    for (const Level &level : levels) {
        QlQuery q(Db);
        q.setSql(QStringLiteral("select min(%1) as lo, max(%1) as hi, count(*) as n from %2")
                     .arg(QLatin1String(level.id), QLatin1String(level.table)));
        q.open();
        QCOMPARE(q.fieldByName(QStringLiteral("lo")).asInteger(), level.first);
        QCOMPARE(q.fieldByName(QStringLiteral("hi")).asInteger(), level.first + level.count - 1);
        QCOMPARE(q.fieldByName(QStringLiteral("n")).asInteger(), level.count);
        QlQuery counter(Db);
        counter.setSql(QStringLiteral("select %1 from fvnum").arg(QLatin1String(level.counter)));
        counter.open();
        QCOMPARE(counter.field(0).asInteger(), level.first + level.count);
    }
}

void TestFVImport::sizesCheckedAgainstTheFile()
{
    // 61 bytes: header, then an info chunk that claims almost 4 GiB.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("short.ql3"));
    QByteArray bytes = QlBuildExportHeader(QlExport::ModuleFilm, 4)
                       + QlBuildChunkHeader(QlExport::ChunkInfo, 0xFFFFFFF0u, 0) + QByteArray(9, '\x01');
    QCOMPARE(bytes.size(), 61);
    QlWriteFile(file, bytes);
    const QString work = dir.filePath(QStringLiteral("work"));
    QVERIFY(QDir().mkpath(work));

    AddressSpaceCap cap(256 * 1024 * 1024);
    QVERIFY(cap.active());
    const TFVImportFileInfo info = FVReadFileHeader(file);
    QVERIFY(info.MessageIsError);
    QVERIFY2(info.Message.contains(QStringLiteral("beschädigt")), qPrintable(info.Message));
    QVERIFY_THROWS_EXCEPTION(QlException, FVExtractContainer(file, work));

    // The same size in a file chunk, and a file-name length of 4 GiB.
    for (const QByteArray &chunk : {QlBuildChunkHeader(QlExport::ChunkFile, 0xFFFFFFF0u, 8),
                                    QlBuildChunkHeader(QlExport::ChunkFile, 1, 0xFFFFFFF0u)}) {
        QlWriteFile(file, QlBuildExportHeader(QlExport::ModuleFilm, 4) + chunk + QByteArray(9, 'x'));
        QVERIFY_THROWS_EXCEPTION(QlException, FVExtractContainer(file, work));
    }
    QCOMPARE(QDir(work).entryList(QDir::Files), QStringList());
}

void TestFVImport::wizardFromRegistryAndRenameDialogs()
{
    useDatabase(QStringLiteral("wizard.sqlite"));
    const int32_t group = addGroup(QStringLiteral("Ziel"));
    addComb(group, QStringLiteral("B Thorax"));
    // The file remembered from the last time.
    {
        QlRegistry registry;
        QVERIFY(registry.openKey(TDialogSettings::KeyPath(QStringLiteral("Import")), true));
        registry.writeString(QStringLiteral("Edit1"), m_file);
    }
    TFVImportDialog dialog;
    dialog.SetSourceGroup(group);
    // Every clash goes through the real rename dialogs: the test answers them.
    int dialogs = 0;
    auto answer = [&] {
        QTimer::singleShot(0, [&] {
            QWidget *w = QApplication::activeModalWidget();
            if (auto *combDialog = qobject_cast<TFVCombImportRenameDialog *>(w)) {
                ++dialogs;
                SaveScreenshot(combDialog, QStringLiteral("import-rename-comb"));
                combDialog->RadioButton2->setChecked(true);
                // A name in use is refused first, a new one taken.
                combDialog->Edit1->setText(QStringLiteral("b thorax"));
                combDialog->OKButtonClick();
                QVERIFY(combDialog->isVisible());
                combDialog->Edit1->setText(QStringLiteral("B Thorax neu"));
                combDialog->OKButtonClick();
            }
        });
    };
    dialog.SetClashHandlers(
        [&](const QString &name, const std::function<bool(const QString &)> &taken) {
            answer();
            TFVCombImportRenameDialog d(&dialog);
            d.SetName(name);
            d.SetTakenCheck(taken);
            d.exec();
            return d.Answer();
        },
        {});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.FileKind(), int(fkContainer));
    QCOMPARE(dialog.findChild<QListWidget *>(QStringLiteral("ListBox1"))->count(), 3);
    auto *next = dialog.findChild<QPushButton *>(QStringLiteral("Button1"));
    next->click();
    next->click();
    dialog.findChild<QRadioButton *>(QStringLiteral("QLRadioButton2"))->setChecked(true);
    QVERIFY(dialog.findChild<QComboBox *>(QStringLiteral("GroupList"))->isEnabled());
    QCOMPARE(dialog.findChild<QComboBox *>(QStringLiteral("GroupList"))->currentText(), QStringLiteral("Ziel"));
    next->click();
    QCOMPARE(dialog.PageIndex(), 3);
    QCOMPARE(dialogs, 1);
    QCOMPARE(g_messages.size(), 1);   // the refused name
    QVERIFY(g_messages.first().contains(QStringLiteral("existiert bereits")));
    QCOMPARE(dialog.Stats().Combs, 3);
    QlQuery q(Db);
    q.setSql(QStringLiteral("select CName from fvcomb where CFkGroup=:g: order by CName"));
    q.setParam(QStringLiteral("g"), group);
    q.open();
    QStringList names;
    for (q.first(); !q.eof(); q.next())
        names << q.fieldByName(QStringLiteral("CName")).asString();
    names.sort();
    QStringList expected{QStringLiteral("Ärztehaus Mammo"), QStringLiteral("B Thorax"), QStringLiteral("B Thorax neu"),
                         QStringLiteral("D Knie")};
    expected.sort();
    QCOMPARE(names, expected);
    dialog.close();
}

// An import that fails tells the user why in the program language, with
// none of the database's own words; what the database said goes to the log.
void TestFVImport::failureSaysWhyInTheProgramLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<bool>("groupGone");   // else: the ids clash with stored rows
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("logged");
    QTest::newRow("group deleted meanwhile, German")
        << 1 << true << "Die Zielgruppe gibt es nicht mehr; sie wurde inzwischen gelöscht." << "does not exist";
    QTest::newRow("group deleted meanwhile, English")
        << 2 << true << "The target group no longer exists; it was deleted in the meantime." << "does not exist";
    QTest::newRow("ids clash, German") << 1 << false << "Ein Wert verstößt gegen eine Regel der Datenbank." << "UNIQUE";
    QTest::newRow("ids clash, English") << 2 << false << "A value breaks a rule of the database." << "UNIQUE";
}

void TestFVImport::failureSaysWhyInTheProgramLanguage()
{
    QFETCH(int, language);
    QFETCH(bool, groupGone);
    QFETCH(QString, reason);
    QFETCH(QString, logged);
    useDatabase(QStringLiteral("failure%1%2.sqlite").arg(language).arg(groupGone));
    const int32_t group = addGroup(QStringLiteral("Ziel"));
    addComb(group, QStringLiteral("Vorhanden"));
    m_lang->SetLanguage(language);
    QlSetProgramLanguage(language == 1 ? QStringLiteral("de") : QStringLiteral("en"));
    g_log.clear();
    QlHostApp::LogMessage = &CaptureLog;
    const auto restore = qScopeGuard([this] {
        QlHostApp::LogMessage = nullptr;
        m_lang->SetLanguage(1);
        QlSetProgramLanguage(QStringLiteral("de"));
    });
    TFVImportDialog dialog;
    dialog.SetPresetFile(m_file);
    dialog.SetSourceGroup(group);
    dialog.SetClashHandlers([](const QString &, const std::function<bool(const QString &)> &) {
        TFVClashAnswer insert;
        insert.action = TFVClashAnswer::Insert;
        return insert;
    }, {});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *next = dialog.findChild<QPushButton *>(QStringLiteral("Button1"));
    next->click();
    next->click();
    dialog.findChild<QRadioButton *>(QStringLiteral("QLRadioButton2"))->setChecked(true);
    QCOMPARE(dialog.findChild<QComboBox *>(QStringLiteral("GroupList"))->currentText(), QStringLiteral("Ziel"));
    if (groupGone)
        QVERIFY(QlDatabase::execSql(Db, QStringLiteral("update fvgroup set GrpDeleted=1 where GrpID=%1").arg(group)) > 0);
    else   // another copy of the program left the counter behind the stored rows
        QVERIFY(QlDatabase::execSql(Db, QStringLiteral("update fvnum set ntcid=0, ntnid=0, ntaid=0")) > 0);
    const QStringList before = snapshot(QStringLiteral("Ziel"));
    g_messages.clear();
    next->click();
    QCOMPARE(g_messages.size(), 1);
    const QString box = g_messages.first();
    QVERIFY2(box.endsWith(reason), qPrintable(box));
    for (const char *raw : {"UNIQUE", "INSERT", "constraint", "fvcomb", "does not exist", "SQL"})
        QVERIFY2(!box.contains(QLatin1String(raw), Qt::CaseInsensitive), qPrintable(box));
    if (language == 1)
        QVERIFY2(box.startsWith(QStringLiteral("Der Import ist fehlgeschlagen")), qPrintable(box));
    QVERIFY2(g_log.join(u'\n').contains(logged), qPrintable(g_log.join(u'\n')));
    // Nothing was written.
    QCOMPARE(snapshot(QStringLiteral("Ziel")), before);
    dialog.close();
}

QTEST_MAIN(TestFVImport)
#include "tst_fvimport.moc"
