// SPDX-License-Identifier: LicenseRef-Proprietary
// The film module's import wizard: the mailed route into a second database,
// damaged or foreign input refused on its pages with the tables as they were,
// the file remembered from the last time with the rename dialogs, and a
// failed import told in the program language.
#include "importfixture_film.h"

#include "exportcontainer.h"
#include "fvdialogsettings.h"
#include "fvimport.h"
#include "fvimportdialog.h"
#include "qlhostapp.h"
#include "qlnumbertext.h"
#include "qlregistry.h"
#include "qltestwidgets.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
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

using namespace importfixture;

namespace {

// Drives the import wizard page by page through its own buttons, on a database that each test
// chooses with useDatabase. The fixture's export file m_file is the raw material: it is imported
// whole, or rebuilt into a damaged file that must be refused. The tables are dumped before the
// deciding click and compared afterwards. What the user is told gathers in g_messages, which is
// emptied before each run; what goes to the log gathers in g_log, but only while CaptureLog is
// installed as the host's log function. Keeping the two apart lets the last test check which words
// went where.
QStringList g_log;

// Matches the signature that QlHostApp::LogMessage takes. The number is ignored, and the text is
// copied into g_log, so it does not matter how long msg stays valid after the call.
void CaptureLog(uint32_t, const char *msg)
{
    g_log.append(QString::fromUtf8(msg));
}

// A ZIP archive holding the given entries.
QByteArray makeZip(const QList<QPair<QString, QByteArray>> &entries)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.zip"));
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    // With a last argument of 0, zip_source_buffer neither copies nor frees the bytes, and libzip
    // reads them only in zip_close. This list keeps every entry's data alive until then. It may
    // grow safely in the loop: moving a QByteArray within the list does not move the bytes it
    // points to.
    QList<QByteArray> keep;
    for (const auto &entry : entries) {
        keep.append(entry.second);
        zip_source_t *source = zip_source_buffer(archive, keep.last().constData(), zip_uint64_t(keep.last().size()), 0);
        zip_file_add(archive, entry.first.toUtf8().constData(), source, ZIP_FL_OVERWRITE);
    }
    // The archive file is written here and not by zip_file_add, so it can be read back only after
    // this call. The bytes are taken into memory before the temporary folder is removed at the
    // return.
    zip_close(archive);
    return QlReadFile(path);
}

} // namespace

// The fixture is built once for the class, while init runs before every test function and every
// data row. The counts of g_messages in the tests therefore cover one run each.
class TestFVImportDialog : public QObject, protected importfixture::TImportFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { StartFixture(); }
    void cleanupTestCase() { StopFixture(); }
    void init() { g_messages.clear(); }
    void roundTripIntoSecondDatabase();
    void badInputChangesNothing_data();
    void badInputChangesNothing();
    void wizardFromRegistryAndRenameDialogs();
    void failureSaysWhyInTheProgramLanguage_data();
    void failureSaysWhyInTheProgramLanguage();
};

// One button does the work of the whole wizard and changes its meaning with the page: unpack,
// options, import, finish. The group it writes is then compared with the snapshot taken of the
// source.
void TestFVImportDialog::roundTripIntoSecondDatabase()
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
    // Read after the first click, because it is the unpacking that needs the work folder. Only the
    // beginning of its name is checked.
    const QString temp = dialog.TempDir();
    QVERIFY(QFileInfo(temp).fileName().startsWith(QStringLiteral("QL3")));
    SaveScreenshot(&dialog, QStringLiteral("import-1-prepared"));
    next->click();   // options
    QCOMPARE(dialog.PageIndex(), 2);
    dialog.findChild<QRadioButton *>(QStringLiteral("QLRadioButton1"))->setChecked(true);
    dialog.findChild<QLineEdit *>(QStringLiteral("QLEdit1"))->setText(QStringLiteral("Labor"));
    SaveScreenshot(&dialog, QStringLiteral("import-2-options"));
    // Taken just before the click that writes, so every difference found later comes from the
    // import itself and not from the pages before it.
    const QStringList before = dumpTables();
    next->click();   // import
    QCOMPARE(dialog.PageIndex(), 3);
    QVERIFY2(g_messages.isEmpty(), qPrintable(g_messages.join('\n')));
    QCOMPARE(next->text(), QStringLiteral("Fertig"));
    QVERIFY(!dialog.findChild<QPushButton *>(QStringLiteral("Button2"))->isVisible());
    SaveScreenshot(&dialog, QStringLiteral("import-3-done"));
    // The three configurations counted here are the three that the list showed on the first page,
    // so none was skipped on the way.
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
    // The check runs one way only: the import may add rows, but each old row must be found again
    // by its full text, so a changed row fails just like a missing one. Rows of fvnum are left out
    // because they hold the id counters, which have to move on when new ids are given out.
    for (const QString &row : before) {
        if (!row.startsWith(QLatin1String("fvnum")))
            QVERIFY2(after.contains(row), qPrintable(row));
    }
    // New ids from this database's counters: above everything it had.
    QlQuery q(Db);
    // The smallest id decides: if even that one is above 5, all ids of the group are.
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

// Each row names a kind of damage and a piece of the message it must lead to. The kind is compared
// as text in the chain of branches below, so both places have to change together. A kind without a
// branch would leave the good file as it is, and the test would fail because the wizard moves on
// to page 1.
void TestFVImportDialog::badInputChangesNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("damaged zip") << "damaged zip" << "Das Archiv der Exportdatei ist beschädigt";
    // libzip's "Not a zip archive" goes to the log, not to the user.
    QTest::newRow("no zip") << "no zip"
                            << "Das Archiv der Exportdatei ist beschädigt: Das ZIP-Archiv kann nicht gelesen werden.";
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

void TestFVImportDialog::badInputChangesNothing()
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
        // Alters every seventh byte from offset 100 on; the exclusive or with a value other than 0
        // always changes the byte. The last 200 bytes stay as they are, because a ZIP archive has
        // its closing record at the end. An archive of 300 bytes or less would not be changed at
        // all.
        for (qsizetype i = 100; i < broken.size() - 200; i += 7)
            broken[i] = char(broken[i] ^ 0x5A);
        bad = containerWith(broken);
    } else if (kind == QLatin1String("no zip")) {
        bad = containerWith(QByteArray("rows of a table, but no archive around them"));
    } else if (kind == QLatin1String("wrong magic")) {
        bad[0] = 'X';
    } else if (kind == QLatin1String("other module")) {
        // Only the module number differs and the archive inside is the good one, so the refusal
        // has to come from the container's own data. The two format rows below work the same way
        // with the third argument.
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
        // A chunk is a header followed by Size bytes. Skipping the file header, the first chunk's
        // header and its content leads to the first byte of the second chunk. Were these sizes 20,
        // 10 and 100, the byte changed would be the one at offset 130.
        QVERIFY(QlParseChunkHeader(good, QlExport::HeaderSize, info));
        bad[QlExport::HeaderSize + QlExport::ChunkHeaderSize + info.Size] = 0;   // the file chunk's magic
    } else if (kind == QLatin1String("unsafe entry")) {
        // The entry's name leads one folder up. The last check of this test looks for evil.db in
        // the system's temporary folder, where it would land if the work folder stood directly in
        // there.
        bad = containerWith(makeZip({{QStringLiteral("../evil.db"), QByteArray("x")}}));
    } else if (kind == QLatin1String("table missing") || kind == QLatin1String("column missing")) {
        QTemporaryDir unpacked;
        const QString zipFile = unpacked.filePath(QStringLiteral("data.zip"));
        QlWriteFile(zipFile, zip);
        // The good archive is unpacked and packed again from its own files, so the new one is
        // sound as a ZIP and only the one table is wrong.
        FVUnzip(zipFile, unpacked.path());
        QList<QPair<QString, QByteArray>> entries;
        // The entries keep the order of FVExportFileNames. The "column missing" case depends on
        // it: entries[0] has to be expcomb.db, the file its expected message names.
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
        // Two bytes cannot hold a header, so the reader has to check the length before it looks at
        // any field. The message is the same as for a wrong magic.
        bad = "QL";
    } else if (kind == QLatin1String("1,001 entries")) {
        // Each entry holds just its number, one to four digits, so the content is tiny. It is the
        // number of entries that is put to the test here.
        QList<QPair<QString, QByteArray>> entries;
        for (int i = 0; i < 1001; ++i)
            entries.append({QStringLiteral("t%1.db").arg(i), QByteArray::number(i)});
        bad = containerWith(makeZip(entries));
    } else if (kind == QLatin1String("zeros")) {
        // 8 MiB is far below the 512 MB limit, but deflate packs zeros about a thousand to one,
        // into some 8 KB. The refusal must therefore come from the ratio and not from the size.
        bad = containerWith(makeZip({{QStringLiteral("expact.db"), QByteArray(8 * 1024 * 1024, '\0')}}));
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bad.ql3"));
    QlWriteFile(file, bad);

    const QStringList before = dumpTables();
    // Declared outside the block because the wizard is destroyed at the block's end, and only then
    // can its folder be checked as gone.
    QString temp;
    {
        TFVImportDialog dialog;
        dialog.SetPresetFile(file);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *next = dialog.findChild<QPushButton *>(QStringLiteral("Button1"));
        // Some files are refused as soon as they are read, which leaves the button disabled and
        // temp empty; others get as far as the unpacking and fail there. Both ways must end in the
        // same state: one message, no file kind and no date range.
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

// Starts from a path stored in the registry instead of a preset file, and from a group that
// already holds "B Thorax", so one of the three imported configurations clashes.
void TestFVImportDialog::wizardFromRegistryAndRenameDialogs()
{
    useDatabase(QStringLiteral("wizard.sqlite"));
    const int32_t group = addGroup(QStringLiteral("Ziel"));
    addComb(group, QStringLiteral("B Thorax"));
    // The file remembered from the last time.
    {
        // The registry object lives only in this block, so it is gone before the dialog is built
        // and looks for the stored path.
        QlRegistry registry;
        QVERIFY(registry.openKey(TDialogSettings::KeyPath(QStringLiteral("Import")), true));
        registry.writeString(QStringLiteral("Edit1"), m_file);
    }
    TFVImportDialog dialog;
    dialog.SetSourceGroup(group);
    // Every clash goes through the real rename dialogs: the test answers them.
    int dialogs = 0;
    // exec() in the handler blocks until the rename dialog closes, so its answer has to be queued
    // beforehand. The 0 ms timer fires in the event loop that exec() starts, when the rename
    // dialog is the active modal widget.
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
                // The refused name differs from the stored one only in case, so the check has to
                // ignore case. The refusal leaves the dialog open for another try and gives the
                // one message counted at the end.
                QVERIFY(combDialog->isVisible());
                combDialog->Edit1->setText(QStringLiteral("B Thorax neu"));
                combDialog->OKButtonClick();
            }
        });
    };
    // The handler receives the clashing name and a function that tells whether another name is
    // taken. It passes both to the dialog and hands the dialog's answer back to the import.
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
    // The second radio button stands for an existing group and enables GroupList, which must
    // already show the group given to SetSourceGroup.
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
    // Both lists are sorted by the same rule before they are compared, because the database may
    // place "Ä" elsewhere than QString does. Four names are expected: the one there before and
    // three imported, one of them renamed.
    names.sort();
    QStringList expected{QStringLiteral("Ärztehaus Mammo"), QStringLiteral("B Thorax"), QStringLiteral("B Thorax neu"),
                         QStringLiteral("D Knie")};
    expected.sort();
    QCOMPARE(names, expected);
    dialog.close();
}

// An import that fails tells the user why in the program language, with
// none of the database's own words; what the database said goes to the log.
void TestFVImportDialog::failureSaysWhyInTheProgramLanguage_data()
{
    // Two causes are crossed with two languages, 1 for German and 2 for English. The reason
    // changes with the language, while the piece looked for in the log stays the same, since it is
    // the database's own wording.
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

// The import must fail at its very last step: file and group are good until the options page has
// been filled in, and only then does one statement spoil the database.
void TestFVImportDialog::failureSaysWhyInTheProgramLanguage()
{
    QFETCH(int, language);
    QFETCH(bool, groupGone);
    QFETCH(QString, reason);
    QFETCH(QString, logged);
    // Each row spoils its database, so each gets a file of its own: the German row with the
    // deleted group uses failure11.sqlite, the English row with the id clash failure20.sqlite.
    useDatabase(QStringLiteral("failure%1%2.sqlite").arg(language).arg(groupGone));
    const int32_t group = addGroup(QStringLiteral("Ziel"));
    addComb(group, QStringLiteral("Vorhanden"));
    m_lang->SetLanguage(language);
    // The module's texts and the program's language are set separately, so both are changed here
    // and both are put back below.
    QlSetProgramLanguage(language == 1 ? QStringLiteral("de") : QStringLiteral("en"));
    g_log.clear();
    QlHostApp::LogMessage = &CaptureLog;
    // QVERIFY and QCOMPARE leave the function when they fail. The guard runs then too, so neither
    // the log function nor English is carried over into the next row.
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
    // Either the group is marked as deleted while its row stays, or the counters go back to 0, so
    // that the next ids given out are already in use. The wizard has read the group by now and
    // learns of the change only during the import.
    if (groupGone)
        QVERIFY(QlDatabase::execSql(Db, QStringLiteral("update fvgroup set GrpDeleted=1 where GrpID=%1").arg(group)) > 0);
    else   // another copy of the program left the counter behind the stored rows
        QVERIFY(QlDatabase::execSql(Db, QStringLiteral("update fvnum set ntcid=0, ntnid=0, ntaid=0")) > 0);
    // Taken after the database was spoiled, so that the comparison at the end measures the import
    // alone. The messages are emptied for the same reason.
    const QStringList before = snapshot(QStringLiteral("Ziel"));
    g_messages.clear();
    next->click();
    QCOMPARE(g_messages.size(), 1);
    const QString box = g_messages.first();
    QVERIFY2(box.endsWith(reason), qPrintable(box));
    // Words of the database must not show in any spelling, hence the comparison without regard to
    // case; "constraint" would also catch "CONSTRAINT".
    for (const char *raw : {"UNIQUE", "INSERT", "constraint", "fvcomb", "does not exist", "SQL"})
        QVERIFY2(!box.contains(QLatin1String(raw), Qt::CaseInsensitive), qPrintable(box));
    if (language == 1)
        QVERIFY2(box.startsWith(QStringLiteral("Der Import ist fehlgeschlagen")), qPrintable(box));
    QVERIFY2(g_log.join(u'\n').contains(logged), qPrintable(g_log.join(u'\n')));
    // Nothing was written.
    QCOMPARE(snapshot(QStringLiteral("Ziel")), before);
    dialog.close();
}

QTEST_MAIN(TestFVImportDialog)
#include "tst_fvimportdialog.moc"
