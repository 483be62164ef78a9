// SPDX-License-Identifier: LicenseRef-Proprietary
// Export files of the 2.x generation (one or more disks) and the master
// data of an old installation, built here by hand from Paradox tables of
// the old columns, read and merged into the live film tables.
#include "fvimport.h"
#include "fvimport2x.h"
#include "fvnewid.h"
#include "fvprocs.h"
#include "fvrecords.h"
#include "korveltglobals.h"
#include "paradoxwriter.h"
#include "qlcp1252.h"
#include "qldatabase.h"
#include "qldataset.h"
#include "qlexception.h"
#include "qlhostapp.h"
#include "qlmodulelangcache.h"
#include "qlmodulemsg.h"
#include "qltdatetime.h"
#include "testutil_film.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtEndian>
#include <QTest>

#include <cstring>

using namespace Korv;

namespace {

QStringList g_messages;

int32_t CaptureMessageDlg(const char *msg, uint8_t, uint16_t, int32_t)
{
    g_messages.append(QString::fromUtf8(msg));
    return mrOk;
}

const QString Db = QStringLiteral("Quil3");

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray values16(const QVector<int> &values)
{
    QByteArray out(2 * values.size(), '\0');
    for (int i = 0; i < values.size(); ++i)
        qToLittleEndian<qint16>(qint16(values.at(i)), out.data() + 2 * i);
    return out;
}

// The old configuration steps held 21 values; ours hold 22.
QVector<int> oldSteps(int base)
{
    QVector<int> v;
    for (int i = 0; i < 21; ++i)
        v.append(base + 10 * i);
    return v;
}

QDateTime when(int day, int hour = 10)
{
    return QDateTime(QDate(1999, 11, day), QTime(hour, 0));
}

// ---- Tables of the old generation.

void writeCombs(const QString &file, const QVector<QlPxRecord> &rows)
{
    QlPxTableDef def;
    def.fields = {QlPxField::longInt(QStringLiteral("ID")),        QlPxField::alpha(QStringLiteral("Name"), 50),
                  QlPxField::longInt(QStringLiteral("Group")),     QlPxField::logical(QStringLiteral("Deleted")),
                  QlPxField::memo(QStringLiteral("Note"), 10),     QlPxField::bytes(QStringLiteral("Compar"), 42),
                  QlPxField::date(QStringLiteral("Date")),         QlPxField::shortInt(QStringLiteral("Filmkind")),
                  QlPxField::alpha(QStringLiteral("FilmType"), 30), QlPxField::alpha(QStringLiteral("Manufactor"), 30),
                  QlPxField::alpha(QStringLiteral("Developer"), 30), QlPxField::alpha(QStringLiteral("Fixer"), 30),
                  QlPxField::alpha(QStringLiteral("Machine"), 30), QlPxField::alpha(QStringLiteral("Location"), 30),
                  QlPxField::alpha(QStringLiteral("DevTime"), 10), QlPxField::alpha(QStringLiteral("RegDev"), 10),
                  QlPxField::alpha(QStringLiteral("RegFix"), 10),  QlPxField::number(QStringLiteral("Temp")),
                  QlPxField::alpha(QStringLiteral("Densitometer"), 30),
                  QlPxField::alpha(QStringLiteral("Sensitometer"), 30)};
    QlPxWriter::write(file, def, rows);
}

QlPxRecord comb(int id, const QString &name, int group, bool deleted, const QString &note)
{
    return {id, name, group, deleted, note.isEmpty() ? QVariant() : QVariant(note), values16(oldSteps(id)),
            QDate(1999, 1, 4), 1, QStringLiteral("Röntgenfilm"), QStringLiteral("Hersteller"),
            QStringLiteral("Entwickler"), QStringLiteral("Fixierer"), QStringLiteral("Maschine"),
            QStringLiteral("Keller"), QStringLiteral("90 s"), QVariant(), QVariant(), 34.0,
            QStringLiteral("Densi"), QStringLiteral("Sensi")};
}

void writeNoms(const QString &file, const QVector<QlPxRecord> &rows)
{
    QlPxTableDef def;
    def.fields = {QlPxField::longInt(QStringLiteral("ID")),     QlPxField::longInt(QStringLiteral("CombID")),
                  QlPxField::memo(QStringLiteral("Note"), 10),  QlPxField::timestamp(QStringLiteral("Date")),
                  QlPxField::longInt(QStringLiteral("ConfID")), QlPxField::bytes(QStringLiteral("FSteps"), 48),
                  QlPxField::bytes(QStringLiteral("Target"), 18), QlPxField::bytes(QStringLiteral("Plus"), 18),
                  QlPxField::bytes(QStringLiteral("Minus"), 18), QlPxField::alpha(QStringLiteral("Emulsion"), 20),
                  QlPxField::date(QStringLiteral("Expir")),     QlPxField::number(QStringLiteral("Temp")),
                  QlPxField::longInt(QStringLiteral("Actfeat")), QlPxField::logical(QStringLiteral("Deleted"))};
    QlPxWriter::write(file, def, rows);
}

QlPxRecord nom(int id, int comb, const QDateTime &date, bool deleted = false)
{
    QVector<int> fixed(24, -1);
    fixed[16] = 7;
    return {id, comb, QStringLiteral("Bezug Nr. %1 – Prüfung").arg(id), date, 1, values16(fixed),
            values16({101, 102, 103, 104, 105, 106, 107, 108, 109}), values16(QVector<int>(9, 10)),
            values16(QVector<int>(9, 15)), QStringLiteral("EM%1").arg(id), QDate(2001, 6, 30), 35.5, 511, deleted};
}

void writeActs(const QString &file, const QVector<QlPxRecord> &rows)
{
    QlPxTableDef def;
    def.fields = {QlPxField::longInt(QStringLiteral("ID")),   QlPxField::longInt(QStringLiteral("NomID")),
                  QlPxField::longInt(QStringLiteral("CombID")), QlPxField::memo(QStringLiteral("Note"), 10),
                  QlPxField::timestamp(QStringLiteral("Date")), QlPxField::shortInt(QStringLiteral("LfdNr")),
                  QlPxField::bytes(QStringLiteral("Steps"), 44), QlPxField::number(QStringLiteral("Temp")),
                  QlPxField::longInt(QStringLiteral("Marks")), QlPxField::logical(QStringLiteral("Deleted"))};
    QlPxWriter::write(file, def, rows);
}

QlPxRecord act(int id, int nom, int comb, const QDateTime &date, int lfd, bool deleted = false)
{
    QVector<int> steps;
    for (int i = 0; i < 22; ++i)
        steps.append(15 + 9 * i + id);
    return {id, nom, comb, QStringLiteral("Strip %1, Größe ok").arg(id), date, lfd, values16(steps), 32.5, 0, deleted};
}

// ---- A 2.x export set: header, names, the packed tables.

struct Set
{
    QByteArray names;            // count x 51 bytes
    QByteArray data;             // the packed files, back to back
    QVector<qint32> offsets;     // in names + data
    QVector<qint32> sizes;
    int nameCount = 0;
};

Set buildSet(const QString &tables, const QStringList &combNames)
{
    Set set;
    set.nameCount = int(combNames.size());
    for (const QString &name : combNames) {
        QByteArray entry(51, '\0');
        const QByteArray bytes = QlCp1252::fromUnicode(name).left(50);
        entry[0] = char(bytes.size());
        entry.replace(1, bytes.size(), bytes);
        set.names += entry;
    }
    for (const QString &name : FV2xFileNames(0)) {
        const QByteArray file = readFile(QDir(tables).filePath(name));
        set.offsets.append(qint32(set.names.size() + set.data.size()));
        set.sizes.append(qint32(file.size()));
        set.data += file;
    }
    return set;
}

QByteArray header20(const Set &set, int disk, bool last)
{
    QByteArray h(128, '\0');
    h[0] = 4;
    h.replace(1, 4, "QL20");
    qToLittleEndian<qint16>(6, h.data() + 5);
    qToLittleEndian<qint16>(qint16(disk), h.data() + 7);
    qToLittleEndian<qint16>(last ? 1 : 0, h.data() + 9);
    const double from = QlTDateTime::fromDate(QDate(1999, 11, 1));
    const double to = QlTDateTime::fromDate(QDate(1999, 11, 30));
    std::memcpy(h.data() + 62, &from, 8);
    std::memcpy(h.data() + 70, &to, 8);
    qToLittleEndian<qint16>(qint16(set.nameCount), h.data() + 78);
    for (int i = 0; i < 6; ++i) {
        qToLittleEndian<qint32>(set.offsets.value(i), h.data() + 80 + 4 * i);
        qToLittleEndian<qint32>(set.sizes.value(i), h.data() + 104 + 4 * i);
    }
    return h;
}

// The disks of a set: the data cut after `split` bytes when given.
QList<QByteArray> disks(const Set &set, qsizetype split = -1)
{
    if (split < 0)
        return {header20(set, 1, true) + set.names + set.data};
    return {header20(set, 1, false) + set.names + set.data.left(split), header20(set, 2, true) + set.data.mid(split)};
}

} // namespace

class TestFVImport2x : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void header();
    void diskTextsByKey_data();
    void diskTextsByKey();
    void firstDiskRequired();
    void joinDisks_data();
    void joinDisks();
    void cancelledJoin();
    void mergeFile();
    void wizardImportsFile();
    void masterData();

private:
    QTemporaryDir m_home;
    QTemporaryDir m_tables;   // ecomb.db, enom.db, eact.db and memo files
    std::unique_ptr<TLangCache> m_lang;
    Set m_set;
};

void TestFVImport2x::initTestCase()
{
    QVERIFY(UseTemporaryHome(m_home));
    m_lang = std::make_unique<TLangCache>(1, Db);
    m_lang->SetLanguage(1);
    LC = m_lang.get();
    QlHostApp::MdMessageDlgEx = &CaptureMessageDlg;

    const QDir t(m_tables.path());
    writeCombs(t.filePath(QStringLiteral("ecomb.db")),
               {comb(7, QStringLiteral("Älterer Film"), 1, false, QStringLiteral("Notiz: Prüfung über 3 Wochen")),
                comb(9, QStringLiteral("Zweiter"), 1, false, {})});
    writeNoms(t.filePath(QStringLiteral("enom.db")),
              {nom(20, 7, when(2)), nom(21, 7, when(15)), nom(22, 9, when(3))});
    writeActs(t.filePath(QStringLiteral("eact.db")),
              {act(100, 20, 7, when(4), 1), act(101, 20, 7, when(4), 5), act(102, 21, 7, when(16), 1),
               act(103, 22, 9, when(5), 1)});
    m_set = buildSet(m_tables.path(), {QStringLiteral("Älterer Film"), QStringLiteral("Zweiter")});
    QVERIFY(m_set.data.size() > 1000);
}

void TestFVImport2x::cleanupTestCase()
{
    LC = nullptr;
    QlHostApp::MdMessageDlgEx = nullptr;
}

void TestFVImport2x::init()
{
    g_messages.clear();
}

// The disk prompts are texts of the module's text table, in both languages.
void TestFVImport2x::diskTextsByKey_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::newRow("disknr de") << 1 << "disknr" << "Bitte legen Sie Diskette 2 ein.";
    QTest::newRow("disknr en") << 2 << "disknr" << "Please insert disk 2.";
    QTest::newRow("wrongdisk en") << 2 << "wrongdisk" << "Wrong disk: disk 2 instead of disk 3.";
    QTest::newRow("noquil2file de") << 1 << "noquil2file" << "Die Datei ist keine Quillane-2.x-Exportdatei.";
    QTest::newRow("noquil2file en") << 2 << "noquil2file" << "The file is not a Quillane 2.x export file.";
}

void TestFVImport2x::diskTextsByKey()
{
    QFETCH(int, language);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    m_lang->SetLanguage(language);
    const QString text = key == QLatin1String("wrongdisk")
                             ? Get2SubText(key, QStringLiteral("2"), QStringLiteral("3"))
                             : Get1SubText(key, QStringLiteral("2"));
    m_lang->SetLanguage(1);
    QCOMPARE(text, expected);
}

void TestFVImport2x::header()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("export.ql2"));
    QVERIFY(writeFile(file, disks(m_set).first()));
    const TFVImportFileInfo info = FVReadFileHeader(file);
    QCOMPARE(info.FileKind, int(fk2x));
    QCOMPARE(info.FormatNumber, 0);
    QCOMPARE(info.Names, (QStringList{QStringLiteral("Älterer Film"), QStringLiteral("Zweiter")}));
    QCOMPARE(QlTDateTime::toDate(info.FromDate), QDate(1999, 11, 1));
    QCOMPARE(QlTDateTime::toDate(info.ToDate), QDate(1999, 11, 30));
    QVERIFY(info.Message.isEmpty());
}

void TestFVImport2x::firstDiskRequired()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("export.ql2"));
    QVERIFY(writeFile(file, disks(m_set, 500).at(1)));
    const TFVImportFileInfo info = FVReadFileHeader(file);
    QCOMPARE(info.FileKind, int(fkNone));
    QVERIFY(info.MessageIsError);
    QCOMPARE(info.Message, QStringLiteral("Die Datei ist nicht die erste Diskette eines Exports."));
}

void TestFVImport2x::joinDisks_data()
{
    QTest::addColumn<int>("split");
    QTest::addColumn<bool>("startWithSecond");
    QTest::addColumn<QStringList>("prompts");
    QTest::newRow("one disk") << -1 << false << QStringList{};
    QTest::newRow("two disks") << 700 << false << QStringList{QStringLiteral("Bitte legen Sie Diskette 2 ein.")};
    QTest::newRow("second disk first")
        << 700 << true
        << QStringList{QStringLiteral("Falsche Diskette: Diskette 2 statt Diskette 1."),
                       QStringLiteral("Bitte legen Sie Diskette 2 ein.")};
}

void TestFVImport2x::joinDisks()
{
    QFETCH(int, split);
    QFETCH(bool, startWithSecond);
    QFETCH(QStringList, prompts);
    QTemporaryDir dir;
    QTemporaryDir work;
    const QString drive = dir.filePath(QStringLiteral("a.ql2"));
    const QList<QByteArray> set = disks(m_set, split);
    int next = startWithSecond ? 1 : 0;
    QVERIFY(writeFile(drive, set.at(next)));
    QStringList asked;
    // The user puts in the disk asked for (or disk 1 after the wrong one).
    auto ask = [&](const QString &text) {
        asked << text;
        next = startWithSecond && asked.size() == 1 ? 0 : next + 1;
        return writeFile(drive, set.value(next));
    };
    TFV2xHeader header;
    QVERIFY(FVReadMedia(drive, work.path(), header, ask));
    QCOMPARE(asked, prompts);
    QCOMPARE(header.DiskNumber, 1);
    QCOMPARE(readFile(QDir(work.path()).filePath(QStringLiteral("bigfile.nfo"))), m_set.names + m_set.data);
    FVCreateTmpDB(work.path(), header);
    for (const QString &name : {QStringLiteral("ecomb.db"), QStringLiteral("enom.mb"), QStringLiteral("eact.db")})
        QCOMPARE(readFile(QDir(work.path()).filePath(name)), readFile(QDir(m_tables.path()).filePath(name)));
}

void TestFVImport2x::cancelledJoin()
{
    QTemporaryDir dir;
    QTemporaryDir work;
    const QString drive = dir.filePath(QStringLiteral("a.ql2"));
    QVERIFY(writeFile(drive, disks(m_set, 700).at(0)));
    TFV2xHeader header;
    QVERIFY(!FVReadMedia(drive, work.path(), header, [](const QString &) { return false; }));
    QVERIFY(!QFileInfo::exists(QDir(work.path()).filePath(QStringLiteral("bigfile.nfo"))));

    // Offsets that do not fit the stream are refused when cutting.
    Set broken = m_set;
    broken.offsets[2] = broken.names.size() + broken.data.size() + 10;
    QVERIFY(writeFile(drive, disks(broken).first()));
    QVERIFY(FVReadMedia(drive, work.path(), header, [](const QString &) { return true; }));
    QVERIFY_THROWS_EXCEPTION(QlException, FVCreateTmpDB(work.path(), header));
}

void TestFVImport2x::mergeFile()
{
    QTemporaryDir dir;
    QTemporaryDir work;
    const QString drive = dir.filePath(QStringLiteral("a.ql2"));
    QVERIFY(writeFile(drive, disks(m_set).first()));
    TFV2xHeader header;
    QVERIFY(FVReadMedia(drive, work.path(), header, [](const QString &) { return true; }));
    FVCreateTmpDB(work.path(), header);
    const TFVImportSource source = FVLoad2xSource(work.path());
    QCOMPARE(source.Format, TFVRowFormat::Gen20);
    QCOMPARE(source.CombCount(), 2);

    TFVImportOptions options;
    options.NewGroupName = QStringLiteral("Aus 2.x");
    const TFVImportStats stats = TFVImportMerger(Db).Run(source, options);
    QCOMPARE(stats.Groups, 1);
    QCOMPARE(stats.Combs, 2);
    QCOMPARE(stats.Noms, 3);
    QCOMPARE(stats.Acts, 4);

    QlQuery combs(Db);
    combs.setSql(QStringLiteral("select * from fvcomb, fvgroup where CFkGroup=GrpID and GrpName='Aus 2.x' "
                                "and CName=:n:"));
    combs.setParam(QStringLiteral("n"), QStringLiteral("Älterer Film"));
    combs.open();
    QCOMPARE(combs.recordCount(), 1);
    TFVComb c;
    c.ReadFields(combs);
    QCOMPARE(c.Name(), QStringLiteral("Älterer Film"));
    QCOMPARE(c.NoteText(), QStringLiteral("Notiz: Prüfung über 3 Wochen\r\n"));
    QCOMPARE(c.FilmType(), QStringLiteral("Röntgenfilm"));
    QCOMPARE(c.Manufacturer(), QStringLiteral("Hersteller"));
    QCOMPARE(c.Temp(), 34.0);
    QCOMPARE(QlTDateTime::toDate(c.Date()), QDate(1999, 1, 4));
    // 21 old values, the 22nd "no value".
    for (int i = 0; i < 21; ++i)
        QCOMPARE(c.Compar().GetSteps(i), 7 + 10 * i);
    QCOMPARE(c.Compar().GetSteps(21), -1);
    QVERIFY(c.ID() != 7);

    QlQuery noms(Db);
    noms.setSql(QStringLiteral("select * from fvnom where NFkCID=:c: order by NDate"));
    noms.setParam(QStringLiteral("c"), c.ID());
    noms.open();
    QCOMPARE(noms.recordCount(), 2);
    TFVNom n;
    n.ReadFields(noms);
    QCOMPARE(QlTDateTime::toDateTime(n.Date()), when(2));
    QCOMPARE(n.Emulsion(), QStringLiteral("EM20"));
    QCOMPARE(n.NoteText(), QStringLiteral("Bezug Nr. 20 – Prüfung\r\n"));
    QCOMPARE(n.Target().GetFeatures(0), 101);
    QCOMPARE(n.Target().GetFeatures(8), 109);
    QCOMPARE(n.Target().GetFeatures(9), -1);
    QCOMPARE(n.FixedSteps()[16], int16_t(7));

    // Two measurements of one time: numbered 1 and 2 here, whatever their
    // old running numbers were.
    QlQuery acts(Db);
    acts.setSql(QStringLiteral("select * from fvact where AFkNID=:n: order by ANumber"));
    acts.setParam(QStringLiteral("n"), n.ID());
    acts.open();
    QCOMPARE(acts.recordCount(), 2);
    QList<int> numbers;
    for (acts.first(); !acts.eof(); acts.next()) {
        TFVAct a;
        a.ReadFields(acts);
        numbers << a.Number();
        QCOMPARE(a.ParentCombID(), c.ID());
        QCOMPARE(QlTDateTime::toDateTime(a.Date()), when(4));
        QCOMPARE(a.Steps().GetSteps(21), 15 + 9 * 21 + (a.Number() == 1 ? 100 : 101));
        QVERIFY(a.NoteText().startsWith(QStringLiteral("Strip 10")));
        QVERIFY(a.NoteText().contains(QStringLiteral("Größe")));
    }
    QCOMPARE(numbers, (QList<int>{1, 2}));
}

void TestFVImport2x::wizardImportsFile()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("export.ql2"));
    QVERIFY(writeFile(file, disks(m_set).first()));
    TFVImportDialog dialog;
    dialog.SetPresetFile(file);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.FileKind(), int(fk2x));
    QCOMPARE(dialog.findChild<QListWidget *>(QStringLiteral("ListBox1"))->count(), 2);
    auto *next = dialog.findChild<QPushButton *>(QStringLiteral("Button1"));
    next->click();
    QCOMPARE(dialog.PageIndex(), 1);
    next->click();
    dialog.findChild<QRadioButton *>(QStringLiteral("QLRadioButton1"))->setChecked(true);
    dialog.findChild<QLineEdit *>(QStringLiteral("QLEdit1"))->setText(QStringLiteral("Vom Wizard"));
    next->click();
    QCOMPARE(dialog.PageIndex(), 3);
    QVERIFY2(g_messages.isEmpty(), qPrintable(g_messages.join('\n')));
    QCOMPARE(dialog.Stats().Combs, 2);
    QCOMPARE(dialog.Stats().Acts, 4);
}

void TestFVImport2x::masterData()
{
    // An old installation: two groups, one of them also here; deleted rows
    // and rows outside the date range stay behind.
    QTemporaryDir old;
    const QDir o(old.path());
    {
        QlPxTableDef def;
        def.fields = {QlPxField::logical(QStringLiteral("Deleted")), QlPxField::alpha(QStringLiteral("Name"), 30),
                      QlPxField::memo(QStringLiteral("Note"), 10), QlPxField::longInt(QStringLiteral("ID"))};
        QlPxWriter::write(o.filePath(QStringLiteral("GROUP.DB")), def,
                          {{false, QStringLiteral("Übungsgruppe"), QStringLiteral("aus der alten Anlage"), 1},
                           {false, QStringLiteral("Bestand"), QVariant(), 2},
                           {true, QStringLiteral("Gelöscht"), QVariant(), 3}});
    }
    writeCombs(o.filePath(QStringLiteral("comb.db")),
               {comb(7, QStringLiteral("Film A"), 1, false, {}), comb(8, QStringLiteral("Film B"), 2, false, {}),
                comb(9, QStringLiteral("Weg"), 1, true, {})});
    writeNoms(o.filePath(QStringLiteral("nom.db")),
              {nom(20, 7, when(2)), nom(21, 7, when(3), true), nom(22, 8, when(3)),
               nom(23, 7, QDateTime(QDate(1850, 1, 1), QTime(0, 0)))});
    writeActs(o.filePath(QStringLiteral("ACT.DB")),
              {act(100, 20, 7, when(4), 1), act(101, 20, 7, when(5), 1, true), act(102, 22, 8, when(6), 1)});

    const int32_t existing = [] {
        TFVGroup g;
        g.SetID(FVNewID(dlGroup, Db));
        g.SetName(QStringLiteral("bestand"));
        QlTable t(Db, QStringLiteral("fvgroup"));
        t.open();
        t.insert();
        g.WriteFields(t);
        t.post();
        return g.ID();
    }();

    const TFVImportSource source = FVLoad2xMasterSource(old.path());
    QCOMPARE(source.Groups.size(), 2);
    QCOMPARE(source.Groups.at(0).Name, QStringLiteral("Bestand"));
    QCOMPARE(source.Groups.at(1).Name, QStringLiteral("Übungsgruppe"));
    QCOMPARE(source.Groups.at(1).Combs.size(), 1);
    QCOMPARE(source.Groups.at(1).Combs.at(0).Noms.size(), 1);
    QCOMPARE(source.Groups.at(1).Combs.at(0).Noms.at(0).Acts.size(), 1);

    auto countIn = [](const QString &sql) {
        QlQuery q(Db);
        q.setSql(sql);
        q.open();
        return q.field(0).asInteger();
    };
    // Without merging, the group that exists here is left out.
    TFVImportOptions options;
    options.Mode = TFVImportOptions::GroupsByName;
    TFVImportStats stats = TFVImportMerger(Db).Run(source, options);
    QCOMPARE(stats.Groups, 1);
    QCOMPARE(stats.Combs, 1);
    QCOMPARE(stats.Skipped, 1);
    QCOMPARE(countIn(QStringLiteral("select count(*) from fvcomb where CFkGroup=%1").arg(existing)), 0);
    QCOMPARE(countIn(QStringLiteral("select count(*) from fvgroup where GrpName='Übungsgruppe' "
                                    "and GrpNote like 'aus der alten Anlage%'")),
             1);
    // With merging it takes the data; the group imported before takes its
    // own configuration again without a question.
    options.MergeGroups = true;
    options.MergeCombs = true;
    options.TakeNoms = true;
    stats = TFVImportMerger(Db).Run(source, options);
    QCOMPARE(stats.Groups, 0);
    QCOMPARE(stats.Combs, 1);
    QCOMPARE(stats.Acts, 2);
    QCOMPARE(countIn(QStringLiteral("select count(*) from fvcomb where CFkGroup=%1").arg(existing)), 1);
    QCOMPARE(countIn(QStringLiteral("select count(*) from fvgroup where GrpName='Übungsgruppe'")), 1);
}

QTEST_MAIN(TestFVImport2x)
#include "tst_fvimport2x.moc"
