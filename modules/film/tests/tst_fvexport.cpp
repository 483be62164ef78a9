// SPDX-License-Identifier: LicenseRef-Proprietary
// The film module's export: selecting the rows, the Paradox tables in
// "data.zip", the container and its mailed form, the wizard writing to a
// file and sending through a small SMTP server of the test's own.
#include "exportcontainer.h"
#include "fvexport.h"
#include "fvimport.h"
#include "fvnewid.h"
#include "fvrecords.h"
#include "korveltglobals.h"
#include "paradoxtable.h"
#include "qlcipher.h"
#include "qlcp1252.h"
#include "qldatabase.h"
#include "qldataset.h"
#include "qlhostapp.h"
#include "qlmodulelangcache.h"
#include "qlmodulemsg.h"
#include "qltdatetime.h"
#include "qltestsmtp.h"
#include "qltestwidgets.h"
#include "testutil_film.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <memory>

using namespace Korv;

namespace {

// ---- What the module shows and asks of the host.

QStringList g_messages;
QStringList g_registered;

int32_t CaptureMessageDlg(const char *msg, uint8_t, uint16_t, int32_t)
{
    g_messages.append(QString::fromUtf8(msg));
    return mrOk;
}

int32_t CaptureSendMessage(int32_t, int32_t target, intptr_t code, intptr_t param, intptr_t *result)
{
    if (target == 0 && code == HM_REGISTER_TEMP_DIR)
        g_registered.append(QString::fromUtf8(reinterpret_cast<const char *>(param)));
    if (result)
        *result = 0;
    return MOD_SEND_DELIVERED;
}

// ---- Rows of the film tables.

template <typename Record> int32_t insert(const QString &table, Record &record)
{
    QlTable t(QlDatabase::AliasName, table);
    t.open();
    t.insert();
    record.WriteFields(t);
    t.post();
    return record.ID();
}

int32_t addGroup(const QString &name)
{
    TFVGroup g;
    g.SetID(FVNewID(dlGroup, QlDatabase::AliasName));
    g.SetName(name);
    return insert(QStringLiteral("fvgroup"), g);
}

int32_t addComb(int32_t group, const QString &name, const QString &note = {})
{
    TFVComb c;
    c.SetID(FVNewID(dlComb, QlDatabase::AliasName));
    c.SetParentID(group);
    c.SetName(name);
    c.SetFilmType(QStringLiteral("Grün-Film"));
    c.SetManufacturer(QStringLiteral("Müller & Söhne"));
    c.SetTemp(34.5);
    c.SetDate(QlTDateTime::fromDate(QDate(2023, 5, 1)));
    for (int i = 0; i < TFVSteps::Count; ++i)
        c.Compar().SetSteps(i, 20 + 13 * i);
    if (!note.isEmpty())
        c.SetNoteText(note);
    return insert(QStringLiteral("fvcomb"), c);
}

int32_t addNom(int32_t comb, const QDateTime &date, const QString &note = {}, bool deleted = false)
{
    TFVNom n;
    n.SetID(FVNewID(dlNom, QlDatabase::AliasName));
    n.SetParentID(comb);
    n.SetDate(QlTDateTime::fromDateTime(date));
    n.SetConfID(1);
    n.SetEmulsion(QStringLiteral("E-4711"));
    for (int i = 0; i < 9; ++i)
        n.Target().SetFeatures(i, 100 + i);
    if (!note.isEmpty())
        n.SetNoteText(note);
    const int32_t id = insert(QStringLiteral("fvnom"), n);
    if (deleted)
        QlDatabase::execSql(QlDatabase::AliasName, QStringLiteral("update fvnom set NDeleted=1 where NID=%1").arg(id));
    return id;
}

int32_t addAct(int32_t nom, int32_t comb, const QDateTime &date, int number, bool deleted = false)
{
    TFVAct a;
    a.SetID(FVNewID(dlAct, QlDatabase::AliasName));
    a.SetParentID(nom);
    a.SetParentCombID(comb);
    a.SetDate(QlTDateTime::fromDateTime(date));
    a.SetNumber(number);
    a.SetTemp(33.0);
    for (int i = 0; i < TFVSteps::Count; ++i)
        a.Steps().SetSteps(i, 18 + 11 * i + number);
    a.SetNoteText(QStringLiteral("Messung Nr. %1: Übergang ok").arg(number));
    const int32_t id = insert(QStringLiteral("fvact"), a);
    if (deleted)
        QlDatabase::execSql(QlDatabase::AliasName, QStringLiteral("update fvact set ADeleted=1 where AID=%1").arg(id));
    return id;
}

void addDoc(int32_t nom, int32_t act, int32_t parent, double nomDate, double actDate)
{
    QlTable t(QlDatabase::AliasName, QStringLiteral("fvnomdoc"));
    t.open();
    t.insert();
    t.fieldByName(QStringLiteral("NdFkNID")).setAsInteger(nom);
    t.fieldByName(QStringLiteral("NdOverlap")).setAsInteger(0);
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

QVector<QlPxRecord> readTable(const QString &file, QlPxTable **keep = nullptr)
{
    auto *table = new QlPxTable(file);
    const QVector<QlPxRecord> rows = table->readAll();
    if (keep)
        *keep = table;
    else
        delete table;
    return rows;
}

int fieldIndex(const QString &file, const QString &name)
{
    return QlPxTable(file).fieldIndex(name);
}

} // namespace

class TestFVExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cutCombRange_data();
    void cutCombRange();
    void formatSize_data();
    void formatSize();
    void greetingName_data();
    void greetingName();
    void exportTables();
    void emptyDateRange();
    void valuesThatDoNotFit_data();
    void valuesThatDoNotFit();
    void oldestTestDate();
    void containerAndMailForm();
    void wizardWritesFile();
    void wizardReportsFailedCopy();
    void mailIsSent();
    void failedMail_data();
    void failedMail();
    void mailSwitchedOff();
    void tempDirThatStays();

private:
    void setMail(bool enabled, const QString &host);
    QTemporaryDir m_home;
    std::unique_ptr<TLangCache> m_lang;
    int32_t m_group = -1;
    int32_t m_combA = -1, m_combB = -1, m_combC = -1, m_combD = -1;
    int32_t m_oldNom = -1, m_nomB = -1, m_nomC = -1;
};

void TestFVExport::initTestCase()
{
    QVERIFY(UseTemporaryHome(m_home));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    m_lang = std::make_unique<TLangCache>(1, QlDatabase::AliasName);
    m_lang->SetLanguage(1);
    LC = m_lang.get();
    QlHostApp::MdMessageDlgEx = &CaptureMessageDlg;
    QlHostApp::ModManSendMessage = &CaptureSendMessage;

    // Group "Labor" with four configurations; B and C get data.
    m_group = addGroup(QStringLiteral("Labor"));
    m_combA = addComb(m_group, QStringLiteral("A Mammo"));
    m_combB = addComb(m_group, QStringLiteral("B Thorax Ü"), QStringLiteral("Erste Zeile\nZweite Zeile mit ß"));
    m_combC = addComb(m_group, QStringLiteral("C Hand"));
    m_combD = addComb(m_group, QStringLiteral("D Knie"));
    // B: a reference value before the range with a measurement inside it,
    // one inside with two measurements, a deleted one with its measurement.
    m_oldNom = addNom(m_combB, at(1), QStringLiteral("Packung alt"));
    m_nomB = addNom(m_combB, at(10), QStringLiteral("Packung neu, Emulsion geprüft"));
    const int32_t deletedNom = addNom(m_combB, at(11), {}, true);
    const int32_t a1 = addAct(m_oldNom, m_combB, at(10, 8), 1);
    const int32_t a2 = addAct(m_nomB, m_combB, at(12, 8), 1);
    addAct(m_nomB, m_combB, at(12, 8), 2);
    addAct(m_nomB, m_combB, at(13), 1, true);   // deleted
    addAct(deletedNom, m_combB, at(11), 1);     // of a deleted reference value
    addAct(m_nomB, m_combB, at(25), 1);         // after the range
    addDoc(m_nomB, a1, m_oldNom, QlTDateTime::fromDateTime(at(1)), QlTDateTime::fromDateTime(at(10, 8)));
    addDoc(m_nomB, a2, m_nomB, QlTDateTime::fromDateTime(at(10)), QlTDateTime::fromDateTime(at(12, 8)));
    m_nomC = addNom(m_combC, at(20));
    addAct(m_nomC, m_combC, at(20, 10), 1);
}

void TestFVExport::cleanupTestCase()
{
    LC = nullptr;
    QlHostApp::MdMessageDlgEx = nullptr;
    QlHostApp::ModManSendMessage = nullptr;
}

void TestFVExport::init()
{
    g_messages.clear();
    g_registered.clear();
}

void TestFVExport::cutCombRange_data()
{
    QTest::addColumn<int>("id1");
    QTest::addColumn<int>("id2");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("in order") << 2 << 3 << QList<int>{2, 3};
    QTest::newRow("last before first") << 3 << 2 << QList<int>{2, 3};
    QTest::newRow("one configuration") << 4 << 4 << QList<int>{4};
    QTest::newRow("whole list") << 4 << 1 << QList<int>{1, 2, 3, 4};
    QTest::newRow("one id unknown") << 3 << 99 << QList<int>{3};
    QTest::newRow("both unknown") << 98 << 99 << QList<int>{};
}

void TestFVExport::cutCombRange()
{
    QFETCH(int, id1);
    QFETCH(int, id2);
    QFETCH(QList<int>, expected);
    const QVector<TFVExportItem> list{{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}};
    QList<int> ids;
    for (const TFVExportItem &item : FVCutCombRange(list, id1, id2))
        ids.append(item.ID);
    QCOMPARE(ids, expected);
}

void TestFVExport::formatSize_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << qint64(0) << "0 B";
    QTest::newRow("1024") << qint64(1024) << "1024 B";
    QTest::newRow("1025") << qint64(1025) << "1.00 kB";
    QTest::newRow("1048576") << qint64(1048576) << "1,024.00 kB";
    QTest::newRow("1048577") << qint64(1048577) << "1.00 MB";
    QTest::newRow("large") << qint64(1234567890) << "1,177.38 MB";
}

void TestFVExport::formatSize()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(FVFormatExportSize(bytes), text);
}

void TestFVExport::greetingName_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("name");
    QTest::newRow("address") << "lab@klinik.example" << "klinik.example";
    QTest::newRow("two at-signs") << "a@b@c.example" << "c.example";
    QTest::newRow("no at-sign") << "mailhost" << "mailhost";
}

void TestFVExport::greetingName()
{
    QFETCH(QString, from);
    QFETCH(QString, name);
    QCOMPARE(FVSmtpGreetingName(from), name);
}

void TestFVExport::exportTables()
{
    QTemporaryDir dir;
    const QVector<TFVExportItem> combs = FVCutCombRange(FVCombList(QlDatabase::AliasName, m_group), m_combC, m_combB);
    QCOMPARE(combs.size(), 2);
    const double from = QlTDateTime::fromDateTime(at(5, 17));   // time of day does not narrow the range
    const double to = QlTDateTime::fromDateTime(at(20, 6));
    const TFVExportStats stats = FVWriteExportTables(QlDatabase::AliasName, dir.path(), combs, from, to);

    const QString combFile = dir.filePath(QStringLiteral("expcomb.db"));
    const QString nomFile = dir.filePath(QStringLiteral("expnom.db"));
    const QString actFile = dir.filePath(QStringLiteral("expact.db"));
    const QString docFile = dir.filePath(QStringLiteral("expnomdo.db"));
    for (const QString &name : FVExportFileNames())
        QVERIFY2(QFileInfo::exists(dir.filePath(name)), qPrintable(name));

    // Configurations B and C, with every column of "fvcomb".
    QlPxTable combTable(combFile);
    const QVector<QlPxRecord> combRows = combTable.readAll();
    QCOMPARE(combRows.size(), 2);
    QCOMPARE(stats.Combs, 2);
    const int name = combTable.fieldIndex(QStringLiteral("CName"));
    const int note = combTable.fieldIndex(QStringLiteral("CNote"));
    const int maker = combTable.fieldIndex(QStringLiteral("CManufacturer"));
    const int machine = combTable.fieldIndex(QStringLiteral("CMachine"));
    QVERIFY(name >= 0 && note >= 0 && maker >= 0 && machine >= 0);
    QCOMPARE(combTable.fields().size(), 21);
    QCOMPARE(combRows.at(0).at(name).toString(), QStringLiteral("B Thorax Ü"));
    QCOMPARE(combRows.at(1).at(name).toString(), QStringLiteral("C Hand"));
    QCOMPARE(combRows.at(0).at(note).toString(), QStringLiteral("Erste Zeile\r\nZweite Zeile mit ß\r\n"));
    QCOMPARE(combRows.at(0).at(combTable.fieldIndex(QStringLiteral("CCompar"))).toByteArray().size(), 44);

    // Widths: every text column an alpha column of 255, whatever its values
    // (one without any value included); notes are memos.
    QCOMPARE(combTable.fields().at(name).type, QlPxFieldType::Alpha);
    QCOMPARE(combTable.fields().at(name).size, 255);
    QCOMPARE(combTable.fields().at(maker).size, 255);
    QCOMPARE(combTable.fields().at(machine).size, 255);
    QCOMPARE(combTable.fields().at(note).type, QlPxFieldType::Memo);
    QCOMPARE(combTable.fields().at(combTable.fieldIndex(QStringLiteral("CDate"))).type, QlPxFieldType::Timestamp);

    // Reference values: B's of the range, C's, then B's older one that a
    // measurement of the range points to - once. The deleted one stays out.
    QlPxTable nomTable(nomFile);
    const QVector<QlPxRecord> nomRows = nomTable.readAll();
    const int nid = nomTable.fieldIndex(QStringLiteral("NID"));
    QList<int> nids;
    for (const QlPxRecord &r : nomRows)
        nids.append(r.at(nid).toInt());
    QCOMPARE(nids, (QList<int>{m_nomB, m_nomC, m_oldNom}));
    const int ndate = nomTable.fieldIndex(QStringLiteral("NDate"));
    QCOMPARE(nomRows.at(0).at(ndate).toDateTime(), at(10));
    QCOMPARE(nomRows.at(0).at(nomTable.fieldIndex(QStringLiteral("NNote"))).toString(),
             QStringLiteral("Packung neu, Emulsion geprüft\r\n"));

    // Measurements joined with their reference value's columns; the deleted
    // one, the one of the deleted reference value and the late one stay out.
    QlPxTable actTable(actFile);
    const QVector<QlPxRecord> actRows = actTable.readAll();
    QCOMPARE(actRows.size(), 4);
    QCOMPARE(stats.Acts, 4);
    QVERIFY(actTable.fieldIndex(QStringLiteral("AID")) == 0);
    QVERIFY(actTable.fieldIndex(QStringLiteral("NEmulsion")) > actTable.fieldIndex(QStringLiteral("Amarks")));
    const int afknid = actTable.fieldIndex(QStringLiteral("AFkNID"));
    const int joinedNid = actTable.fieldIndex(QStringLiteral("NID"));
    for (const QlPxRecord &r : actRows)
        QCOMPARE(r.at(afknid).toInt(), r.at(joinedNid).toInt());
    QCOMPARE(actRows.at(0).at(actTable.fieldIndex(QStringLiteral("ADate"))).toDateTime(), at(10, 8));

    // Documentation of the exported reference values.
    QCOMPARE(readTable(docFile).size(), 2);
    QCOMPARE(stats.Docs, 2);
}

void TestFVExport::oldestTestDate()
{
    // Where a first export starts: the oldest live reference value or
    // measurement of the configurations chosen; deleted ones do not count.
    const auto oldest = [this](int32_t first, int32_t last) {
        return FVOldestTestDate(QlDatabase::AliasName,
                                FVCutCombRange(FVCombList(QlDatabase::AliasName, m_group), first, last));
    };
    QCOMPARE(oldest(m_combB, m_combC), QlTDateTime::fromDateTime(at(1)));
    QCOMPARE(oldest(m_combC, m_combC), QlTDateTime::fromDateTime(at(20)));
    QCOMPARE(oldest(m_combA, m_combA), -1.0);
    QCOMPARE(oldest(m_combD, m_combD), -1.0);
}

void TestFVExport::emptyDateRange()
{
    QTemporaryDir dir;
    const QVector<TFVExportItem> combs = FVCutCombRange(FVCombList(QlDatabase::AliasName, m_group), m_combA, m_combA);
    const double day = QlTDateTime::fromDate(QDate(2020, 1, 1));
    const TFVExportStats stats = FVWriteExportTables(QlDatabase::AliasName, dir.path(), combs, day, day);
    QCOMPARE(stats.Combs, 1);
    QCOMPARE(stats.Noms + stats.Acts + stats.Docs, 0);
    // Empty tables, still with their columns - of the widths their values
    // have in any other export.
    QCOMPARE(readTable(dir.filePath(QStringLiteral("expact.db"))).size(), 0);
    auto field = [&](const char *table, const QString &name) {
        QlPxTable px(dir.filePath(QLatin1String(table)));
        const QlPxField f = px.fields().value(px.fieldIndex(name));
        return QPair<QlPxFieldType, int>(f.type, f.size);
    };
    QCOMPARE(field("expact.db", QStringLiteral("ASteps")), qMakePair(QlPxFieldType::Bytes, 44));
    QCOMPARE(field("expact.db", QStringLiteral("NEmulsion")), qMakePair(QlPxFieldType::Alpha, 255));
    QCOMPARE(field("expnom.db", QStringLiteral("NTarget")), qMakePair(QlPxFieldType::Bytes, 24));
    QCOMPARE(field("expnom.db", QStringLiteral("NFSteps")), qMakePair(QlPxFieldType::Bytes, 48));
    QVERIFY(fieldIndex(dir.filePath(QStringLiteral("expnomdo.db")), QStringLiteral("NdFkAID")) >= 0);

    const qint64 size = FVBuildContainer(dir.path(), {QStringLiteral("A Mammo")}, day, day);
    QFile file(dir.filePath(QStringLiteral("quilexp.ql3")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QCOMPARE(qint64(bytes.size()), size);
    QCOMPARE(QlCheckExportContainer(bytes), TQlExportCheck::Valid);
}

void TestFVExport::valuesThatDoNotFit_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("named");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("written");
    const QString maker = QStringLiteral("Hersteller ") + QString(290, QLatin1Char('m'));
    QTest::newRow("text longer than its column")
        << QStringLiteral("update fvcomb set CManufacturer='%1' where CID=%2").arg(maker)
        << QStringLiteral("CManufacturer: \"%1\u2026\"").arg(maker.left(60)) << QStringLiteral("CManufacturer")
        << maker.left(255);
    QTest::newRow("characters outside Windows-1252")
        << QStringLiteral("update fvcomb set CFilmType='Łódź' where CID=%2") << QStringLiteral("CFilmType: \"Łódź\"")
        << QStringLiteral("CFilmType") << QStringLiteral("?ód?");
}

// A value that does not fit is named before anything is written; declined,
// nothing is; written all the same, it is cut to its column, its other
// characters as "?".
void TestFVExport::valuesThatDoNotFit()
{
    QFETCH(QString, change);
    QFETCH(QString, named);
    QFETCH(QString, column);
    QFETCH(QString, written);
    const QString restore = QStringLiteral("update fvcomb set %1=(select %1 from fvcomb where CID=%2) where CID=%3")
                                .arg(column).arg(m_combA).arg(m_combD);
    QVERIFY(QlDatabase::execSql(QlDatabase::AliasName, change.arg(m_combD)));
    const QVector<TFVExportItem> combs = FVCutCombRange(FVCombList(QlDatabase::AliasName, m_group), m_combD, m_combD);
    for (const bool goOn : {false, true}) {
        QTemporaryDir dir;
        QString asked;
        bool declined = false;
        try {
            FVWriteExportTables(QlDatabase::AliasName, dir.path(), combs, 0, QlTDateTime::fromDate(QDate(2030, 1, 1)),
                                {}, [&](const TQlExportMisfits &misfits) {
                                    asked = misfits.Describe();
                                    return goOn;
                                });
        } catch (const TQlExportDeclined &) {
            declined = true;
        }
        QCOMPARE(asked, named);
        QCOMPARE(declined, !goOn);
        if (!goOn) {
            QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
            continue;
        }
        QlPxTable *table = nullptr;
        const QVector<QlPxRecord> rows = readTable(dir.filePath(QStringLiteral("expcomb.db")), &table);
        std::unique_ptr<QlPxTable> owned(table);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().at(table->fieldIndex(column)).toString(), written);
    }
    QVERIFY(QlDatabase::execSql(QlDatabase::AliasName, restore));
}

void TestFVExport::containerAndMailForm()
{
    QTemporaryDir dir;
    const QVector<TFVExportItem> combs = FVCutCombRange(FVCombList(QlDatabase::AliasName, m_group), m_combB, m_combC);
    const double from = QlTDateTime::fromDateTime(at(5, 17));
    const double to = QlTDateTime::fromDateTime(at(20, 6));
    FVWriteExportTables(QlDatabase::AliasName, dir.path(), combs, from, to);
    qint64 last = -1;
    qint64 total = 0;
    const qint64 size = FVBuildContainer(dir.path(), {QStringLiteral("B Thorax Ü"), QStringLiteral("C Hand")}, from, to,
                                         [&](qint64 position, qint64 maximum) {
                                             QVERIFY(position >= last);
                                             last = position;
                                             total = maximum;
                                         });
    QVERIFY(total > 0);
    QCOMPARE(last, total);

    QFile file(dir.filePath(QStringLiteral("quilexp.ql3")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray container = file.readAll();
    QCOMPARE(qint64(container.size()), size);
    QCOMPARE(QlCheckExportContainer(container), TQlExportCheck::Valid);
    TQlExportHeader header;
    QVERIFY(QlParseExportHeader(container, header));
    QCOMPARE(header.ModuleID, quint32(1));
    QCOMPARE(header.FormatNumber, quint32(4));
    // The info chunk first: names and the pickers' values as they stand.
    TQlExportChunkHeader chunk;
    QVERIFY(QlParseChunkHeader(container, QlExport::HeaderSize, chunk));
    QCOMPARE(chunk.Type, quint32(QlExport::ChunkInfo));
    TQlExportInfo info;
    QVERIFY(QlParseInfoChunk(QByteArrayView(container).sliced(QlExport::HeaderSize + QlExport::ChunkHeaderSize, chunk.Size),
                           info));
    QCOMPARE(info.Names, (QStringList{QStringLiteral("B Thorax Ü"), QStringLiteral("C Hand")}));
    QCOMPARE(info.FromDate, from);
    QCOMPARE(info.ToDate, to);

    // The one file chunk carries "data.zip" with the seven files.
    QTemporaryDir unpacked;
    FVExtractContainer(file.fileName(), unpacked.path());
    QStringList files = QDir(unpacked.path()).entryList(QDir::Files);
    files.sort();
    QStringList expected = FVExportFileNames();
    expected.sort();
    QCOMPARE(files, expected);

    // The mailed form: as long, bytes at offsets 0, 32, 64 ... unchanged,
    // and deciphered the same bytes again.
    const QString mailed = dir.filePath(QStringLiteral("quilexp.qc3"));
    QlCryptExportFile(file.fileName(), mailed);
    QFile mailFile(mailed);
    QVERIFY(mailFile.open(QIODevice::ReadOnly));
    const QByteArray cipher = mailFile.readAll();
    QCOMPARE(cipher.size(), container.size());
    QVERIFY(cipher != container);
    for (qsizetype k = 0; k < cipher.size(); k += 32)
        QCOMPARE(cipher.at(k), container.at(k));
    QCOMPARE(QlMailCipher(cipher), container);
}

void TestFVExport::wizardWritesFile()
{
    QTemporaryDir target;
    const QString path = target.filePath(QStringLiteral("export.ql3"));
    TFVExportDialog dialog;
    dialog.SetSource(m_group, m_combB);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *comb1 = dialog.findChild<QComboBox *>(QStringLiteral("Comb1List"));
    auto *comb2 = dialog.findChild<QComboBox *>(QStringLiteral("Comb2List"));
    QCOMPARE(comb1->currentText(), QStringLiteral("B Thorax Ü"));
    QCOMPARE(comb2->currentText(), QStringLiteral("B Thorax Ü"));
    comb2->setCurrentIndex(comb2->findData(m_combC));
    dialog.findChild<QDateTimeEdit *>(QStringLiteral("fromDatePicker"))->setDateTime(at(5));
    dialog.findChild<QDateTimeEdit *>(QStringLiteral("toDatePicker"))->setDateTime(at(20));
    SaveScreenshot(&dialog, QStringLiteral("export-0-range"));
    auto *next = dialog.findChild<QPushButton *>(QStringLiteral("Button1"));

    next->click();   // compile
    QCOMPARE(dialog.PageIndex(), 1);
    QVERIFY(next->isEnabled());
    const QString temp = dialog.TempDir();
    QVERIFY(temp.startsWith(QDir(QDir::tempPath()).filePath(QStringLiteral("QL3"))));
    QVERIFY(QFileInfo::exists(QDir(temp).filePath(QStringLiteral("quilexp.ql3"))));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("SizeLabel"))->text(), FVFormatExportSize(dialog.ExportSize()));
    SaveScreenshot(&dialog, QStringLiteral("export-1-compiled"));

    next->click();   // target
    QCOMPARE(dialog.PageIndex(), 2);
    dialog.findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(path);
    SaveScreenshot(&dialog, QStringLiteral("export-2-target"));
    next->click();   // copy
    QCOMPARE(dialog.PageIndex(), 3);
    QVERIFY(dialog.findChild<QLabel *>(QStringLiteral("Label9"))->isVisible());
    QVERIFY(!dialog.findChild<QPushButton *>(QStringLiteral("Button2"))->isVisible());
    SaveScreenshot(&dialog, QStringLiteral("export-3-end"));
    QVERIFY(g_messages.isEmpty());
    // Copied whole; the work folder is gone.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.size(), dialog.ExportSize());
    QCOMPARE(QlCheckExportContainer(file.readAll()), TQlExportCheck::Valid);
    QVERIFY(!QFileInfo::exists(temp));
    next->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void TestFVExport::wizardReportsFailedCopy()
{
    TFVExportDialog dialog;
    dialog.SetSource(m_group, m_combC);
    auto *next = ShowAndPressNext(dialog, 2);
    QVERIFY(next);
    dialog.findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("/nonexistent-folder/x/export.ql3"));
    next->click();
    // Said so, and back on the target page with the export kept.
    QCOMPARE(g_messages.size(), 1);
    QVERIFY2(g_messages.first().startsWith(QStringLiteral("Die Datei konnte nicht geschrieben werden")),
             qPrintable(g_messages.first()));
    QCOMPARE(dialog.PageIndex(), 2);
    QVERIFY(next->isEnabled());
    QVERIFY(QFileInfo::exists(QDir(dialog.TempDir()).filePath(QStringLiteral("quilexp.ql3"))));
}

void TestFVExport::setMail(bool enabled, const QString &host)
{
    auto put = [](const QString &key, const QString &value) {
        QlDatabase::execSql(QlDatabase::AliasName, QStringLiteral("delete from config where Key='%1'").arg(key));
        QlTable t(QlDatabase::AliasName, QStringLiteral("config"));
        t.open();
        t.insert();
        t.fieldByName(QStringLiteral("Key")).setAsString(key);
        t.fieldByName(QStringLiteral("Value")).setAsString(value);
        t.post();
    };
    put(QStringLiteral("SMTP"), enabled ? QStringLiteral("1") : QStringLiteral("0"));
    put(QStringLiteral("SMTPHost"), QLEncryptString(host));
    put(QStringLiteral("SMTPMailFrom"), QLEncryptString(QStringLiteral("lab@klinik.example")));
    put(QStringLiteral("SMTPRcptTo"), QLEncryptString(QStringLiteral("physik@example.org")));
}

void TestFVExport::mailIsSent()
{
    TinySmtp smtp;
    setMail(true, QStringLiteral("127.0.0.1:%1").arg(smtp.port()));
    TFVExportDialog dialog;
    dialog.SetSource(m_group, m_combB);
    dialog.SetMailExport(true);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.findChild<QDateTimeEdit *>(QStringLiteral("fromDatePicker"))->setDateTime(at(5));
    dialog.findChild<QDateTimeEdit *>(QStringLiteral("toDatePicker"))->setDateTime(at(20));
    auto *next = dialog.findChild<QPushButton *>(QStringLiteral("Button1"));
    next->click();
    next->click();
    QVERIFY(dialog.findChild<QRadioButton *>(QStringLiteral("QLRadioButton2"))->isChecked());
    const QString temp = dialog.TempDir();
    next->click();   // mailing
    QCOMPARE(dialog.PageIndex(), 4);
    QTRY_VERIFY_WITH_TIMEOUT(dialog.findChild<QLabel *>(QStringLiteral("Label14"))->isVisible(), 20000);
    SaveScreenshot(&dialog, QStringLiteral("export-4-mailed"));
    QVERIFY2(g_messages.isEmpty(), qPrintable(g_messages.join('\n')));
    for (const char *cell : {"Label15", "Label16", "Label17", "Label18"})
        QCOMPARE(dialog.findChild<QLabel *>(QLatin1String(cell))->text(), QStringLiteral("Ok"));
    QVERIFY(next->isEnabled());
    QVERIFY(!QFileInfo::exists(temp));
    QTRY_VERIFY(smtp.quit());

    // The conversation: greeting with the part after the at-sign, sender,
    // recipient; subject and body; the attachment "quilexp.qc3".
    const QByteArray transcript = smtp.transcript();
    QVERIFY2(transcript.contains("HLO klinik.example\n"), transcript.constData());
    QVERIFY(transcript.contains("MAIL FROM:<lab@klinik.example>"));
    QVERIFY(transcript.contains("RCPT TO:<physik@example.org>"));
    const QByteArray m = smtp.message();
    QVERIFY(m.contains("Subject: Quillane 3.0 Data\r\n"));
    QVERIFY(m.contains("From: lab@klinik.example\r\n"));
    QVERIFY(m.contains("To: physik@example.org\r\n"));
    QVERIFY(m.contains("text/plain; charset=iso-8859-1"));
    QVERIFY(m.contains("\r\n\r\nQuillane 3.0 Data\r\n"));
    const qsizetype part = m.indexOf("filename=\"quilexp.qc3\"");
    QVERIFY(part > 0);
    const qsizetype bodyStart = m.indexOf("\r\n\r\n", part) + 4;
    const qsizetype bodyEnd = m.indexOf("\r\n--", bodyStart);
    QByteArray base64 = m.mid(bodyStart, bodyEnd - bodyStart);
    base64.replace("\r\n", "");
    const QByteArray attachment = QByteArray::fromBase64(base64);
    const QByteArray container = QlMailCipher(attachment);
    QCOMPARE(QlCheckExportContainer(container), TQlExportCheck::Valid);
    TQlExportInfo info;
    TQlExportChunkHeader chunk;
    QVERIFY(QlParseChunkHeader(container, QlExport::HeaderSize, chunk));
    QVERIFY(QlParseInfoChunk(QByteArrayView(container).sliced(QlExport::HeaderSize + QlExport::ChunkHeaderSize, chunk.Size),
                           info));
    QCOMPARE(info.Names, QStringList{QStringLiteral("B Thorax Ü")});
}

void TestFVExport::failedMail_data()
{
    QTest::addColumn<int>("mailCode");
    QTest::addColumn<int>("rcptCode");
    QTest::addColumn<bool>("serverUp");
    QTest::addColumn<QString>("request");
    QTest::newRow("recipient refused") << 250 << 550 << true << "(RcptTo)";
    QTest::newRow("sender refused") << 553 << 250 << true << "(MailFrom)";
    QTest::newRow("no server") << 250 << 250 << false << "(Connect)";
}

void TestFVExport::failedMail()
{
    QFETCH(int, mailCode);
    QFETCH(int, rcptCode);
    QFETCH(bool, serverUp);
    QFETCH(QString, request);
    quint16 port = 0;
    std::unique_ptr<TinySmtp> smtp;
    if (serverUp) {
        smtp = std::make_unique<TinySmtp>();
        smtp->mailCode = mailCode;
        smtp->rcptCode = rcptCode;
        port = smtp->port();
    } else {
        port = ClosedLoopbackPort();
    }
    setMail(true, QStringLiteral("127.0.0.1:%1").arg(port));
    TFVExportDialog dialog;
    dialog.SetSource(m_group, m_combC);
    dialog.SetMailExport(true);
    auto *next = ShowAndPressNext(dialog, 3);
    QVERIFY(next);
    QTRY_VERIFY_WITH_TIMEOUT(!g_messages.isEmpty(), 20000);
    QCOMPARE(g_messages.size(), 1);
    QVERIFY2(g_messages.first().contains(request), qPrintable(g_messages.first()));
    QVERIFY(g_messages.first().startsWith(QStringLiteral("Die Mail konnte nicht gesendet werden")));
    // Back on the target page; the export is still there to send again or
    // to write into a file.
    QCOMPARE(dialog.PageIndex(), 2);
    QVERIFY(next->isEnabled());
    QVERIFY(dialog.findChild<QPushButton *>(QStringLiteral("Button2"))->isVisible());
    QVERIFY(QFileInfo::exists(QDir(dialog.TempDir()).filePath(QStringLiteral("quilexp.ql3"))));
    QVERIFY(QFileInfo::exists(QDir(dialog.TempDir()).filePath(QStringLiteral("quilexp.qc3"))));
}

void TestFVExport::mailSwitchedOff()
{
    setMail(false, QStringLiteral("127.0.0.1:25"));
    TFVExportDialog dialog;
    dialog.SetSource(m_group, m_combC);
    dialog.SetMailExport(true);
    auto *next = ShowAndPressNext(dialog, 3);
    QVERIFY(next);
    QCOMPARE(g_messages.size(), 1);
    QVERIFY2(g_messages.first().contains(QStringLiteral("nicht eingerichtet")), qPrintable(g_messages.first()));
    QCOMPARE(dialog.PageIndex(), 2);
    QVERIFY(next->isEnabled());
}

void TestFVExport::tempDirThatStays()
{
    const QString dir = FVMakeTempDir();
    QVERIFY(QFileInfo(dir).fileName().startsWith(QStringLiteral("QL3")));
    const QString file = QDir(dir).filePath(QStringLiteral("locked"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    // An immutable file keeps its folder, even for the superuser.
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY);
    QVERIFY(fd >= 0);
    int flags = 0;
    const bool locked = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0
                        && (flags |= FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
    if (!locked) {
        ::close(fd);
        FVRemoveTempDir(dir);
        QSKIP("The file system does not allow immutable files here.");
    }
    const bool removed = FVRemoveTempDir(dir);
    flags &= ~FS_IMMUTABLE_FL;
    ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    ::close(fd);
    QVERIFY(!removed);
    QCOMPARE(g_registered, QStringList{dir});
    QVERIFY(FVRemoveTempDir(dir));
    QVERIFY(!QFileInfo::exists(dir));
    QCOMPARE(g_registered.size(), 1);
}

QTEST_MAIN(TestFVExport)
#include "tst_fvexport.moc"
