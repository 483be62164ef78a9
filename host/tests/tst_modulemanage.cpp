// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

#include <dlfcn.h>
#include <elf.h>

#include "globals.h"
#include "logging.h"
#include "modalcloser.h"
#include "modulemanage.h"
#include "qldatabase.h"
#include "qlexception.h"
#include "qlhostapi.h"
#include "qlhostapp.h"
#include "testpluginhost.h"

namespace {

// Names of the defined global functions in the dynamic symbol table of a
// 64-bit ELF file: what dlsym can find in it once it runs.
QSet<QByteArray> dynamicFunctions(const QString &path)
{
    // The file is only read, not loaded, so none of its code runs. An unreadable file gives an
    // empty set, the same as a file of another format.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = file.readAll();
    // Tests a range without adding offset and size, because their sum could wrap around for a
    // damaged file. With 100 bytes, offset 90 and size 20 the second test is 20 <= 10 and refuses
    // the range.
    const auto in = [&data](quint64 offset, quint64 size) {
        return offset <= quint64(data.size()) && size <= quint64(data.size()) - offset;
    };
    if (!in(0, sizeof(Elf64_Ehdr)) || !data.startsWith(ELFMAG))
        return {};
    Elf64_Ehdr eh;
    // Copied out instead of cast in place, since nothing guarantees that records inside the byte
    // array are aligned for their types.
    memcpy(&eh, data.constData(), sizeof eh);
    QSet<QByteArray> names;
    for (int i = 0; i < eh.e_shnum; ++i) {
        Elf64_Shdr sh, strings;
        // Header i lies at e_shoff + i * e_shentsize: with a table at 1000 and entries of 64
        // bytes, header 2 is at 1128. A table that reaches past the end of the file makes the
        // whole result empty.
        if (!in(eh.e_shoff + quint64(i) * eh.e_shentsize, sizeof sh))
            return {};
        memcpy(&sh, data.constData() + eh.e_shoff + quint64(i) * eh.e_shentsize, sizeof sh);
        // A symbol record holds only an offset into a string table. The sh_link field of the
        // symbol section is the index of that table's section, so a second header is needed. Other
        // sections are passed over.
        if (sh.sh_type != SHT_DYNSYM || !in(eh.e_shoff + quint64(sh.sh_link) * eh.e_shentsize, sizeof strings))
            continue;
        memcpy(&strings, data.constData() + eh.e_shoff + quint64(sh.sh_link) * eh.e_shentsize, sizeof strings);
        // Steps over whole records only: 50 bytes hold two symbols of 24 bytes, and the last two
        // bytes are left alone.
        for (quint64 off = sh.sh_offset; in(off, sizeof(Elf64_Sym)) && off + sizeof(Elf64_Sym) <= sh.sh_offset + sh.sh_size;
             off += sizeof(Elf64_Sym)) {
            Elf64_Sym sym;
            memcpy(&sym, data.constData() + off, sizeof sym);
            // SHN_UNDEF marks a function the file imports and does not define. Leaving these out
            // matters, because a mere use of a name would otherwise look like an export. Weak
            // functions and data symbols are not counted either. The name runs from its offset to
            // the next zero byte.
            if (sym.st_shndx != SHN_UNDEF && ELF64_ST_TYPE(sym.st_info) == STT_FUNC
                && ELF64_ST_BIND(sym.st_info) == STB_GLOBAL && in(strings.sh_offset + sym.st_name, 1))
                names.insert(QByteArray(data.constData() + strings.sh_offset + sym.st_name));
        }
    }
    return names;
}

// Each id is a row that initTestCase puts into "modules". The package files carry an id of their
// own, which has to agree with the row they are loaded for.
const int GoodId = 5;
const int CallbackId = 6;
const int MissingId = 7;
const int WrongId = 8;       // the package answers 9
const int AbsentId = 9;      // the file does not exist
const int UninstalledId = 10;

// Put into a result cell before a call. Finding it there afterwards means that the routine did not
// write to the cell.
const intptr_t Untouched = 4242;

// Returns the last match, not the first, just as the module manager picks its target when an id is
// listed twice. Null when no module has the id. The object stays in the manager's list and is not
// the caller's to delete.
TMdModule *loadedById(int32_t id)
{
    TMdModule *found = nullptr;
    for (int i = 0; i < LoadedModuleCount(); ++i)
        if (LoadedModule(i)->ModID() == id)
            found = LoadedModule(i);
    return found;
}

// Whether the package file is still mapped into the process.
bool isMapped(const QString &path)
{
    // RTLD_NOLOAD gives a handle only if the library is already in the process and does not load
    // it otherwise.
    void *handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        return false;
    // The successful dlopen counted as one more user. Without this the query itself would keep the
    // package mapped and spoil every later answer.
    dlclose(handle);
    return true;
}

}

// The "modules" table, the module directory and the error log are set up once, while init and
// cleanup empty the module manager around each test and each data row. Most tests load the two
// working plug-ins through loadStandardModules, send something through the host's exports and then
// read the record that stateOf returns, in which a plug-in notes what reached it. The host's own
// request handler is replaced by one that records its calls.
class TestModuleManage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void moduleDirectory();
    void readModuleList();
    void loadGoodModule();
    void loadFailures();
    void missingEntryPoint();
    void loadFailuresAreLogged_data();
    void loadFailuresAreLogged();
    void secondModuleWithSameIdRefused();
    void failedInitUnloads();
    void sendMessage_data();
    void sendMessage();
    void sendMessageWithoutResultCell();
    void duplicateModules();
    void callbackIntoHost();
    void exceptionStaysInHost();
    void broadcast();
    void serviceDispatcher_data();
    void serviceDispatcher();
    void callModuleFunction();
    void allModulesInMode2();
    void importFileRecord_data();
    void importFileRecord();
    void formatModuleVersion_data();
    void formatModuleVersion();
    void compareModuleVersions_data();
    void compareModuleVersions();
    void moduleInfo();
    void freeAndUnload();
    void connectionExports();
    void hostExportsBind();
    void programExportsHostRoutines();

private:
    // The check macros in here return from the helper only, not from the test that calls it.
    void loadStandardModules();
    // The log grows over the whole run. A test takes errorLogSize() first and passes it in here,
    // so that it sees just the text its own calls have added.
    QByteArray errorLogSince(qint64 offset) const;
    qint64 errorLogSize() const;

    // Holds the database, the error log and the redirected configuration and data directories, and
    // removes them at the end.
    QTemporaryDir m_dir;
    // One entry "code:parameter" for each request that reached the handler installed in init.
    QStringList m_handlerCalls;
};

void TestModuleManage::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Set before anything asks for these directories, so that the run neither reads nor changes
    // the settings of the user who starts it.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("data"))));
    // Has to come before the first connection, which opens this file.
    QlDatabase::setDatabaseFile(m_dir.filePath(QStringLiteral("quil3.sqlite")));
    QVERIFY(OpenErrorLog(m_dir.filePath(QStringLiteral("quilerr.log"))));

    // The fixture's own "modules" rows, whatever a new database is seeded with.
    QSqlDatabase db = QlDatabase::connection(QlDatabase::DatabaseName);
    QSqlQuery query(db);
    QVERIFY2(query.exec(QStringLiteral(
                 "CREATE TABLE IF NOT EXISTS modules (modID INTEGER PRIMARY KEY, modName TEXT, "
                 "modDLLName TEXT, ModInstalled INTEGER, modVersion INTEGER, "
                 "modUnterVersion INTEGER, modPatchstufe INTEGER, modReleaselevel INTEGER)")),
             qPrintable(query.lastError().text()));
    // With the seeded rows gone, the list read from the table depends on the rows below and
    // nothing else.
    QVERIFY(query.exec(QStringLiteral("DELETE FROM modules")));
    struct Row
    {
        int id;
        QString file;
        int installed;
        int version, minor, patch, release;
    };
    // Seven rows, of which five may appear in the module list: id 0 is passed over although it is
    // marked as installed, and UninstalledId because it is not. GoodId carries release 1 where the
    // package itself says 0, which moduleInfo needs to see a difference. The call-back package has
    // a full path, the others a bare name that is looked up in the module directory.
    const Row rows[] = {
        {0, QStringLiteral("tstmod_good.so"), 1, 3, 2, 1, 0},
        {UninstalledId, QStringLiteral("tstmod_good.so"), 0, 3, 2, 1, 0},
        // Listed out of id order: the list follows modID.
        {CallbackId, pluginPath(QStringLiteral("tstmod_callback.so")), 1, 3, 2, 1, 0},
        {GoodId, QStringLiteral("tstmod_good.so"), 1, 3, 2, 1, 1},
        {MissingId, QStringLiteral("tstmod_missing.so"), 1, 3, 2, 1, 0},
        {WrongId, QStringLiteral("tstmod_wrongid.so"), 1, 3, 2, 1, 0},
        {AbsentId, QStringLiteral("tstmod_absent.so"), 1, 3, 2, 1, 0},
    };
    for (const Row &row : rows) {
        // The placeholders are filled by position, so the order of the addBindValue calls has to
        // follow the order of the table's columns.
        query.prepare(QStringLiteral("INSERT INTO modules VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        query.addBindValue(row.id);
        query.addBindValue(QStringLiteral("Modul %1").arg(row.id));
        query.addBindValue(row.file);
        query.addBindValue(row.installed);
        query.addBindValue(row.version);
        query.addBindValue(row.minor);
        query.addBindValue(row.patch);
        query.addBindValue(row.release);
        QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
    }
    SetModuleDirectory(pluginDir());
}

void TestModuleManage::init()
{
    // Also done here and not only in cleanup, so that each test starts with no module loaded and
    // no module list read.
    ResetModuleManager();
    m_handlerCalls.clear();
    SetHostRequestHandler([this](intptr_t code, intptr_t param) -> intptr_t {
        m_handlerCalls.append(QStringLiteral("%1:%2").arg(code).arg(param));
        // Two different answers, so that a test can tell that the code arrived and not just that
        // some handler was called.
        return code == HM_GET_LANGUAGE ? 2 : 77;
    });
}

void TestModuleManage::cleanup()
{
    ResetModuleManager();
    // The handler captures this object, so it is taken out after each test.
    SetHostRequestHandler({});
    // failedInitUnloads sets this. If one of its checks fails halfway, its own reset is not
    // reached, and the good plug-in would then refuse to load in the tests that follow.
    qunsetenv("QL_TESTPLUGIN_BAD_HOST");
}

// The order of loading is relied upon elsewhere: the good plug-in gets index 0 in the loaded list
// and the call-back plug-in index 1.
void TestModuleManage::loadStandardModules()
{
    QCOMPARE(ReadModuleList(), 0);
    QString version, name;
    QCOMPARE(LoadModule(QStringLiteral("tstmod_good.so"), version, name), 0);
    QCOMPARE(LoadModule(pluginPath(QStringLiteral("tstmod_callback.so")), version, name), 0);
    QCOMPARE(LoadedModuleCount(), 2);
}

void TestModuleManage::moduleDirectory()
{
    // An empty directory stands for the one the program lies in. The stored value ends with a
    // slash in each case, so that a file name can be appended directly.
    SetModuleDirectory(QString());
    QCOMPARE(ModuleDirectory(), QCoreApplication::applicationDirPath() + QLatin1Char('/'));
    SetModuleDirectory(QStringLiteral("/opt/quillane/modules"));
    QCOMPARE(ModuleDirectory(), QStringLiteral("/opt/quillane/modules/"));
    // Puts the plug-in directory back for the tests after this one, as init does not set it. It
    // also shows that a slash already given is not doubled.
    SetModuleDirectory(pluginDir() + QLatin1Char('/'));
    QCOMPARE(ModuleDirectory(), pluginDir() + QLatin1Char('/'));
}

void TestModuleManage::readModuleList()
{
    QCOMPARE(ReadModuleList(), 0);
    const QStringList expected = {
        QStringLiteral("tstmod_good.so"), pluginPath(QStringLiteral("tstmod_callback.so")),
        QStringLiteral("tstmod_missing.so"), QStringLiteral("tstmod_wrongid.so"),
        QStringLiteral("tstmod_absent.so")};
    QStringList names;
    for (int i = 0; i < RegisteredModuleCount(); ++i)
        names.append(RegisteredModuleName(i));
    QCOMPARE(names, expected);
    // The first index behind the list and a negative one give an empty name.
    QCOMPARE(RegisteredModuleName(RegisteredModuleCount()), QString());
    QCOMPARE(RegisteredModuleName(-1), QString());
}

void TestModuleManage::loadGoodModule()
{
    QCOMPARE(ReadModuleList(), 0);
    // Both start with a text that no module would give, so a value left unset shows.
    QString version = QStringLiteral("x"), name = QStringLiteral("x");
    // The table's spelling decides the path; the caller's case does not matter.
    QCOMPARE(LoadModule(QStringLiteral("TSTMOD_GOOD.SO"), version, name), 0);
    QCOMPARE(version, QStringLiteral("3.2.1.0"));
    QCOMPARE(name, QStringLiteral("Testmodul gut"));
    QCOMPARE(LoadedModuleCount(), 1);

    const TMdModule *module = LoadedModule(0);
    QCOMPARE(module->ModID(), GoodId);
    QCOMPARE(module->PackagePath(), pluginPath(QStringLiteral("tstmod_good.so")));
    // The token is the id with alternate bits flipped: 5 xor 0xAAAAAAAA is 0xAAAAAAAF. It differs
    // from the plain id, so a sender that passes its id instead of its token is recognised.
    QCOMPARE(module->Token(), int32_t(uint32_t(GoodId) ^ 0xAAAAAAAAu));
    QCOMPARE(module->InterfaceVersion(), 1);
    QVERIFY(ModuleExists(GoodId));
    QVERIFY(IsModuleActive(GoodId));
    QVERIFY(!ModuleExists(CallbackId));

    // This record lies inside the package, so it shows what the module received and not what the
    // host believes it sent. The pointer is good only while the package stays mapped.
    const TTestPluginState *state = stateOf(module);
    QVERIFY(state);
    QCOMPARE(state->initCalls, 1);
    // The module gets the host's own library handle, through which it finds the host's routines by
    // name; connectResult 0 says that it found them.
    QCOMPARE(state->initHost, HostInstanceHandle());
    QCOMPARE(state->initToken, module->Token());
    QCOMPARE(state->initReserved, intptr_t(0));
    QCOMPARE(state->connectResult, 0);
    // ModModuleInit asked for the language before it was listed: the host
    // answers any token.
    QCOMPARE(state->language, intptr_t(2));
    // Requests to the host return -3 even when they were answered. The answer is in the result
    // cell.
    QCOMPARE(state->languageSendResult, -3);
}

void TestModuleManage::loadFailures()
{
    QCOMPARE(ReadModuleList(), 0);
    // A load that fails must leave the caller's two strings as they are, which the checks further
    // down rely on.
    QString version = QStringLiteral("keep"), name = QStringLiteral("keep");
    // -5 means that the file is not in the list at all, while -3 means that it is listed but could
    // not be brought into service.
    QCOMPARE(LoadModule(QStringLiteral("tstmod_unregistered.so"), version, name), -5);
    // Registered, but no such file: the others still load.
    QCOMPARE(LoadModule(QStringLiteral("tstmod_absent.so"), version, name), -3);
    // The package answers id 9 where its row says 8.
    QCOMPARE(LoadModule(QStringLiteral("tstmod_wrongid.so"), version, name), -3);
    // The package had to be opened to ask for its id. Once refused it must be closed again, or its
    // code would stay in the process.
    QVERIFY(!isMapped(pluginPath(QStringLiteral("tstmod_wrongid.so"))));
    QCOMPARE(version, QStringLiteral("keep"));
    QCOMPARE(name, QStringLiteral("keep"));
    // The failures before must not stand in the way of a later load.
    QCOMPARE(LoadModule(QStringLiteral("tstmod_good.so"), version, name), 0);
    QCOMPARE(LoadedModuleCount(), 1);
    // Neither the id from the row nor the one the package reported may end up in the list.
    QVERIFY(!ModuleExists(WrongId));
    QVERIFY(!ModuleExists(9));

}

void TestModuleManage::missingEntryPoint()
{
    QCOMPARE(ReadModuleList(), 0);
    // Used without the manager, so that the result of Load and the state after it can be looked at
    // directly.
    TMdModule module(MissingId, pluginPath(QStringLiteral("tstmod_missing.so")));
    {
        // The failure opens a modal message, which would block Load for ever. The closer dismisses
        // it and keeps its text.
        ModalCloser closer;
        QVERIFY(!module.Load());
        QCOMPARE(closer.texts().size(), 1);
        QVERIFY2(closer.texts().constFirst().contains(QStringLiteral("ModModuleTransactionRolledBack")),
                 qPrintable(closer.texts().constFirst()));
    }
    QVERIFY(!module.IsLoaded());
    // A package that lacks an entry point is closed again, not kept half bound.
    QVERIFY(!isMapped(module.PackagePath()));

    // The exception GetEntryPoint raises carries the name.
    TMdModule good(GoodId, pluginPath(QStringLiteral("tstmod_good.so")));
    QVERIFY(good.Load());
    // GetEntryPoint both shows a message and throws, so a closer is needed for this call too.
    ModalCloser closer;
    try {
        good.GetEntryPoint("ModModuleNothing");
        QFAIL("no exception");
    } catch (const QlException &e) {
        QCOMPARE(e.message(),
                 QStringLiteral("Unable to get entry point for function [ModModuleNothing]"));
    }
    QCOMPARE(closer.texts().size(), 1);

    QString version, name;
    ModalCloser loadCloser;
    // Through the manager the same package yields a plain -3; the exception does not get out of
    // LoadModule.
    QCOMPARE(LoadModule(QStringLiteral("tstmod_missing.so"), version, name), -3);
    QCOMPARE(LoadedModuleCount(), 0);
}

qint64 TestModuleManage::errorLogSize() const
{
    // A new QFileInfo on each call, so the size is read afresh. A missing file counts as 0.
    return QFileInfo(m_dir.filePath(QStringLiteral("quilerr.log"))).size();
}

QByteArray TestModuleManage::errorLogSince(qint64 offset) const
{
    // Opened separately from the logger, for reading only. If the file cannot be opened or the
    // offset cannot be reached the text is empty, and the callers' search in it fails.
    QFile log(m_dir.filePath(QStringLiteral("quilerr.log")));
    if (!log.open(QIODevice::ReadOnly) || !log.seek(offset))
        return {};
    return log.readAll();
}

void TestModuleManage::loadFailuresAreLogged_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("logged");   // parts of the new error-log text

    // The system's own reason for a package that does not open.
    QTest::newRow("no such file")
        << QStringLiteral("tstmod_absent.so")
        << QStringList{pluginPath(QStringLiteral("tstmod_absent.so")),
                       QStringLiteral("cannot open shared object file")};
    // The entry has to name both sides of the disagreement, the id from the package and the id
    // from the table.
    QTest::newRow("wrong id")
        << QStringLiteral("tstmod_wrongid.so")
        << QStringList{pluginPath(QStringLiteral("tstmod_wrongid.so")), QStringLiteral("id 9"),
                       QStringLiteral("id %1").arg(WrongId)};
    QTest::newRow("entry point missing")
        << QStringLiteral("tstmod_missing.so")
        << QStringList{pluginPath(QStringLiteral("tstmod_missing.so")),
                       QStringLiteral("undefined symbol: ModModuleTransactionRolledBack"),
                       QStringLiteral("[ModModuleTransactionRolledBack]")};
}

void TestModuleManage::loadFailuresAreLogged()
{
    QFETCH(QString, file);
    QFETCH(QStringList, logged);
    QCOMPARE(ReadModuleList(), 0);
    // Taken after the list was read, so that only the load itself adds to the text examined.
    const qint64 before = errorLogSize();
    QString version, name;
    // The row with the missing entry point opens a message box. For the other rows the closer just
    // has nothing to do.
    ModalCloser closer;
    QCOMPARE(LoadModule(file, version, name), -3);
    const QString text = QString::fromUtf8(errorLogSince(before));
    for (const QString &part : logged)
        QVERIFY2(text.contains(part), qPrintable(text));
}

void TestModuleManage::secondModuleWithSameIdRefused()
{
    QCOMPARE(ReadModuleList(), 0);
    QString version, name;
    QCOMPARE(LoadModule(QStringLiteral("tstmod_good.so"), version, name), 0);
    // Kept across the second attempt, in order to see whether that attempt touched the running
    // module.
    const TTestPluginState *state = stateOf(LoadedModule(0));
    QVERIFY(state);

    // The list read twice registers the package twice; it still runs once.
    QCOMPARE(ReadModuleList(), 0);
    const qint64 before = errorLogSize();
    version = QStringLiteral("keep");
    // Refused because the id is taken, although file and row are in order.
    QCOMPARE(LoadModule(QStringLiteral("tstmod_good.so"), version, name), -3);
    QCOMPARE(version, QStringLiteral("keep"));
    QCOMPARE(LoadedModuleCount(), 1);
    // Opening the same file again gives the library that is already mapped, with the same data. A
    // second initialisation, or a free while the second object is given up, would hit the running
    // module; both counters must therefore stand still.
    QCOMPARE(state->initCalls, 1);
    QCOMPARE(state->freeCalls, 0);
    const QString text = QString::fromUtf8(errorLogSince(before));
    QVERIFY2(text.contains(QStringLiteral("id %1 is loaded already").arg(GoodId)), qPrintable(text));

    // Another module still loads beside it.
    QCOMPARE(LoadModule(pluginPath(QStringLiteral("tstmod_callback.so")), version, name), 0);
    QCOMPARE(LoadedModuleCount(), 2);
}

void TestModuleManage::failedInitUnloads()
{
    QCOMPARE(ReadModuleList(), 0);
    // The package runs in this process and sees its environment. While the variable is set the
    // package fails to start.
    qputenv("QL_TESTPLUGIN_BAD_HOST", "1");
    QString version, name;
    QCOMPARE(LoadModule(QStringLiteral("tstmod_good.so"), version, name), -3);
    QCOMPARE(LoadedModuleCount(), 0);
    // By the time initialisation fails the package is open and bound, so this step has to undo all
    // of that.
    QVERIFY(!isMapped(pluginPath(QStringLiteral("tstmod_good.so"))));
    qunsetenv("QL_TESTPLUGIN_BAD_HOST");
    // The same file loads once the cause is gone, which shows that the failed attempt left nothing
    // behind.
    QCOMPARE(LoadModule(QStringLiteral("tstmod_good.so"), version, name), 0);
}

// The result tells how far a message came: 0 for delivered to a module, -2 for a sender token that
// belongs to no module, -3 for a target that is not loaded. Target 0 is the host, which gives -3
// as well but still writes its answer. Only the cell, not the result, separates that case from a
// missing module.
void TestModuleManage::sendMessage_data()
{
    QTest::addColumn<int>("token");
    QTest::addColumn<int>("target");
    QTest::addColumn<qlonglong>("code");
    QTest::addColumn<qlonglong>("param");
    QTest::addColumn<int>("result");
    QTest::addColumn<qlonglong>("answer");

    // The data function runs before init and before any module is loaded, so the tokens are
    // computed from the ids and not read from modules.
    const int good = SenderToken(GoodId);
    const int callback = SenderToken(CallbackId);
    const int unknown = SenderToken(42);
    QTest::newRow("module to host") << good << 0 << qlonglong(HM_QUERY_MODULE_LOADED)
                                    << qlonglong(CallbackId) << -3 << qlonglong(1);
    // The host answers whoever asks; the token is checked only when a module is the target.
    QTest::newRow("unknown token to host") << unknown << 0 << qlonglong(HM_QUERY_MODULE_LOADED)
                                           << qlonglong(GoodId) << -3 << qlonglong(1);
    QTest::newRow("host to host") << 0 << 0 << qlonglong(HM_QUERY_MODULE_LOADED) << qlonglong(99)
                                  << -3 << qlonglong(0);
    // An unknown code is answered with 0 and not reported as an error.
    QTest::newRow("host, unknown code") << good << 0 << qlonglong(4242) << qlonglong(0) << -3
                                        << qlonglong(0);
    QTest::newRow("host, named query") << good << 0 << qlonglong(HM_NAMED_QUERY) << qlonglong(0)
                                       << -3 << qlonglong(-1);
    QTest::newRow("host, handler code") << good << 0 << qlonglong(HM_GET_USER_RIGHTS)
                                        << qlonglong(0) << -3 << qlonglong(77);
    // Token 0 is the host itself and is accepted without being listed. The echo adds 1000 times
    // the sender's id to the parameter, and for the host that is 0 * 1000 + 7 = 7.
    QTest::newRow("token 0 to module") << 0 << GoodId << qlonglong(TEST_MM_ECHO) << qlonglong(7)
                                       << 0 << qlonglong(7);
    // The receiver is told the id of the sender, not its token: 6 * 1000 + 7 = 6007.
    QTest::newRow("module to module") << callback << GoodId << qlonglong(TEST_MM_ECHO)
                                      << qlonglong(7) << 0 << qlonglong(CallbackId * 1000 + 7);
    QTest::newRow("module to itself") << good << GoodId << qlonglong(TEST_MM_ECHO) << qlonglong(1)
                                      << 0 << qlonglong(GoodId * 1000 + 1);
    // 0x123456789 needs 33 bits. A step that passed the parameter or the answer through a 32-bit
    // integer would lose the top one.
    QTest::newRow("answer wider than 32 bits")
        << 0 << GoodId << qlonglong(TEST_MM_ECHO) << qlonglong(0x123456789LL) << 0
        << qlonglong(0x123456789LL);
    QTest::newRow("token 0 to unknown module") << 0 << 99 << qlonglong(TEST_MM_ECHO)
                                               << qlonglong(7) << -3 << qlonglong(Untouched);
    QTest::newRow("unknown token to module") << unknown << GoodId << qlonglong(TEST_MM_ECHO)
                                             << qlonglong(7) << -2 << qlonglong(Untouched);
    // Both ends are wrong here, and -2 shows that the sender is looked at first.
    QTest::newRow("unknown token to unknown module") << unknown << 99 << qlonglong(TEST_MM_ECHO)
                                                     << qlonglong(7) << -2 << qlonglong(Untouched);
    QTest::newRow("module to unknown module") << good << 99 << qlonglong(TEST_MM_ECHO)
                                              << qlonglong(7) << -3 << qlonglong(Untouched);
    // 5 is the id of a loaded module, but it is no token, so the message is refused like one from
    // an unknown sender.
    QTest::newRow("module id as token") << GoodId << CallbackId << qlonglong(TEST_MM_ECHO)
                                        << qlonglong(7) << -2 << qlonglong(Untouched);
}

void TestModuleManage::sendMessage()
{
    QFETCH(int, token);
    QFETCH(int, target);
    QFETCH(qlonglong, code);
    QFETCH(qlonglong, param);
    QFETCH(int, result);
    QFETCH(qlonglong, answer);

    loadStandardModules();
    const TTestPluginState *good = stateOf(loadedById(GoodId));
    // The counter is compared with its value before the call, so messages that came in during
    // loading do not matter.
    const int receivedBefore = good->receiveCalls;

    // For -2 and -3 from a module target the cell must still hold this value afterwards.
    intptr_t cell = Untouched;
    QCOMPARE(ModManSendMessage(token, target, intptr_t(code), intptr_t(param), &cell), result);
    QCOMPARE(qlonglong(cell), answer);
    // Nothing reaches a module unless the routine says it was delivered.
    if (target == GoodId)
        QCOMPARE(good->receiveCalls, receivedBefore + (result == 0 ? 1 : 0));
    else
        QCOMPARE(good->receiveCalls, receivedBefore);
}

void TestModuleManage::sendMessageWithoutResultCell()
{
    loadStandardModules();
    // A sender that does not want the answer may pass null. The message is still delivered, as the
    // parameter recorded by the module shows.
    QCOMPARE(ModManSendMessage(0, GoodId, TEST_MM_ECHO, 1, nullptr), 0);
    QCOMPARE(ModManSendMessage(0, 0, HM_GET_LANGUAGE, 0, nullptr), -3);
    QCOMPARE(stateOf(loadedById(GoodId))->lastParam, intptr_t(1));
}

void TestModuleManage::duplicateModules()
{
    loadStandardModules();
    // Two further copies of the same package under other names load as
    // separate modules with the same id.
    QTemporaryDir copies;
    // The dynamic loader knows a library by its file. Opening the original again would give the
    // same instance, while a copy gets data of its own and so a state record of its own.
    const QString first = copies.filePath(QStringLiteral("dup_a.so"));
    const QString second = copies.filePath(QStringLiteral("dup_b.so"));
    QVERIFY(QFile::copy(pluginPath(QStringLiteral("tstmod_good.so")), first));
    QVERIFY(QFile::copy(pluginPath(QStringLiteral("tstmod_good.so")), second));
    auto *moduleA = new TMdModule(GoodId, first);
    auto *moduleB = new TMdModule(GoodId, second);
    QVERIFY(moduleA->Load());
    QVERIFY(moduleB->Load());
    // Added by hand, since LoadModule refuses an id that is already loaded. The list is then good,
    // call-back, copy A, copy B. The manager has the two objects from here on.
    AddLoadedModule(moduleA);
    AddLoadedModule(moduleB);
    TTestPluginState *original = stateOf(LoadedModule(0));
    TTestPluginState *stateA = stateOf(moduleA);
    TTestPluginState *stateB = stateOf(moduleB);
    // Were the copies to share their data, the counters compared below would prove nothing.
    QVERIFY(original != stateB && stateA != stateB);

    // The last module with the id is the target.
    intptr_t answer = 0;
    // This message is answered with the address of the receiver's state record, which identifies
    // the instance that got it.
    QCOMPARE(ModManSendMessage(0, GoodId, TEST_MM_INSTANCE, 0, &answer), 0);
    QCOMPARE(answer, reinterpret_cast<intptr_t>(stateB));
    // A direct function call picks its target by the same rule as a message.
    QCOMPARE(CallModuleFunction(GoodId, 3), TestDispatcherAnswer(3));
    QCOMPARE(stateB->lastFunc, 3);
    QCOMPARE(original->dispatcherCalls + stateA->dispatcherCalls, 0);

    // A broadcast goes once per listed module, each time to the last one
    // with that id: 5 + 6 + 5 + 5.
    const int before = stateB->receiveCalls;
    QCOMPARE(BroadcastMessage(TEST_MM_ANSWER_ID, 0), intptr_t(21));
    // Three of the four listed modules have id 5, and each of these turns goes to copy B.
    QCOMPARE(stateB->receiveCalls - before, 3);
    QCOMPARE(original->receiveCalls + stateA->receiveCalls, 0);
    ResetModuleManager();
}

void TestModuleManage::callbackIntoHost()
{
    loadStandardModules();
    TTestPluginState *callback = stateOf(loadedById(CallbackId));
    TTestPluginState *good = stateOf(loadedById(GoodId));

    // Host -> module -> host: the request is answered during the call.
    intptr_t answer = 0;
    // The parameter is the request the module passes on to the host. The 2 comes from the handler
    // in init and travels back through the module into `answer`.
    QCOMPARE(ModManSendMessage(0, CallbackId, TEST_MM_ASK_HOST, HM_GET_LANGUAGE, &answer), 0);
    QCOMPARE(answer, intptr_t(2));
    // The module itself got -3 for its request, as every sender to the host does, and nevertheless
    // read the answer from its cell.
    QCOMPARE(callback->lastSendResult, -3);
    QCOMPARE(m_handlerCalls.constLast(), QStringLiteral("%1:0").arg(HM_GET_LANGUAGE));

    QCOMPARE(ModManSendMessage(0, CallbackId, TEST_MM_ASK_HOST, HM_QUERY_MODULE_LOADED, &answer),
             0);
    QCOMPARE(answer, intptr_t(0));   // asked about module 0

    // Host -> module 6 -> module 5, with 6 as the sender.
    QCOMPARE(ModManSendMessage(0, CallbackId, TEST_MM_FORWARD, GoodId, &answer), 0);
    QCOMPARE(answer, intptr_t(CallbackId * 1000 + 7));
    QCOMPARE(callback->lastSendResult, 0);
    QCOMPARE(good->lastSender, CallbackId);

    // To a module that is not there the call-back gets -3 and its own value.
    QCOMPARE(ModManSendMessage(0, CallbackId, TEST_MM_FORWARD, 99, &answer), 0);
    QCOMPARE(answer, intptr_t(-99));
    QCOMPARE(callback->lastSendResult, -3);
}

void TestModuleManage::exceptionStaysInHost()
{
    loadStandardModules();
    // Replaces the handler from init with one that fails for any request.
    SetHostRequestHandler([](intptr_t, intptr_t) -> intptr_t {
        throw QlException(QStringLiteral("handler failed"));
    });
    intptr_t answer = Untouched;
    // The routine is called from other libraries, so the exception is caught at its edge and
    // becomes -1. That value is distinct from the codes for an unknown sender or target, and the
    // cell stays unwritten.
    QCOMPARE(ModManSendMessage(SenderToken(GoodId), 0, HM_DENSO_RESET, 0, &answer), -1);
    QCOMPARE(answer, Untouched);

    // Through a module's call-back the failure arrives as a return value.
    QCOMPARE(ModManSendMessage(0, CallbackId, TEST_MM_ASK_HOST, HM_DENSO_RESET, &answer), 0);
    QCOMPARE(answer, intptr_t(-99));
    QCOMPARE(stateOf(loadedById(CallbackId))->lastSendResult, -1);

    QFile errorLog(m_dir.filePath(QStringLiteral("quilerr.log")));
    QVERIFY(errorLog.open(QIODevice::ReadOnly));
    // Counted over the whole log, which works because no other test uses this text. Two failed
    // requests, each logged once.
    QCOMPARE(errorLog.readAll().count("handler failed"), 2);
}

void TestModuleManage::broadcast()
{
    // With no module loaded the sum is 0.
    QCOMPARE(BroadcastMessage(TEST_MM_ANSWER_ID, 0), intptr_t(0));
    loadStandardModules();
    // The answers are added up: 5 + 6 = 11.
    QCOMPARE(BroadcastMessage(TEST_MM_ANSWER_ID, 0), intptr_t(GoodId + CallbackId));
    QCOMPARE(BroadcastMessage(TEST_MM_ECHO, 3), intptr_t(3 + 3));   // sent as the host, id 0
    // Neither plug-in has anything to answer here; the checks below show that the message did
    // arrive, with the host as its sender.
    QCOMPARE(BroadcastMessage(MM_LANGUAGE_CHANGED, 2), intptr_t(0));
    const TTestPluginState *good = stateOf(loadedById(GoodId));
    QCOMPARE(good->lastSender, 0);
    QCOMPARE(good->lastCode, intptr_t(MM_LANGUAGE_CHANGED));
    QCOMPARE(good->lastParam, intptr_t(2));
}

void TestModuleManage::serviceDispatcher_data()
{
    QTest::addColumn<qlonglong>("code");
    QTest::addColumn<qlonglong>("param");
    QTest::addColumn<bool>("withHandler");
    QTest::addColumn<qlonglong>("answer");
    QTest::addColumn<bool>("handlerCalled");

    // These codes are settled by the host itself with 0. The handler must not see them, so the
    // rows expect the same answer with and without one.
    const qlonglong ownCodes[] = {HM_LANGUAGE_NOTICE, HM_RESERVED_10, HM_PROGRESS_START,
                                  HM_PROGRESS_END, HM_MODULE_READY};
    for (bool handler : {false, true}) {
        const char *suffix = handler ? " (handler)" : " (no handler)";
        for (qlonglong code : ownCodes)
            QTest::addRow("code %lld%s", code, suffix) << code << qlonglong(100) << handler
                                                        << qlonglong(0) << false;
        QTest::addRow("named query%s", suffix)
            << qlonglong(HM_NAMED_QUERY) << qlonglong(0) << handler << qlonglong(-1) << false;
        // The parameter is a module id, and the reply is 1 or 0 for loaded or not.
        QTest::addRow("module loaded%s", suffix)
            << qlonglong(HM_QUERY_MODULE_LOADED) << qlonglong(GoodId) << handler << qlonglong(1)
            << false;
        QTest::addRow("module not loaded%s", suffix)
            << qlonglong(HM_QUERY_MODULE_LOADED) << qlonglong(3) << handler << qlonglong(0)
            << false;
        QTest::addRow("unknown code%s", suffix)
            << qlonglong(12) << qlonglong(1) << handler << qlonglong(0) << false;
    }
    // These eleven need the main program. They go to the handler when there is one and are
    // answered with 0 when there is none.
    const qlonglong handlerCodes[] = {HM_GET_MAIN_HANDLE,  HM_GET_MAIN_FORM,     HM_GET_USER_RIGHTS,
                                      HM_GET_CLIENT_RECT,  HM_SET_EDIT_ACTIONS,  HM_GET_LANGUAGE,
                                      HM_SHOW_DENSO_BUTTONS, HM_DENSO_COMMAND,   HM_REGISTER_TEMP_DIR,
                                      HM_DENSO_RESET,      HM_SET_EXCHANGE_MENUS};
    for (qlonglong code : handlerCodes) {
        // 2 and 77 are the answers of the handler that init installs.
        QTest::addRow("code %lld (handler)", code)
            << code << qlonglong(1) << true << qlonglong(code == HM_GET_LANGUAGE ? 2 : 77) << true;
        QTest::addRow("code %lld (no handler)", code)
            << code << qlonglong(1) << false << qlonglong(0) << false;
    }
}

void TestModuleManage::serviceDispatcher()
{
    QFETCH(qlonglong, code);
    QFETCH(qlonglong, param);
    QFETCH(bool, withHandler);
    QFETCH(qlonglong, answer);
    QFETCH(bool, handlerCalled);

    loadStandardModules();
    if (!withHandler)
        SetHostRequestHandler({});
    // Cleared after loading, because the good plug-in already asks for the language while it
    // starts. That call would otherwise be taken for one of this test.
    m_handlerCalls.clear();
    // Called directly, without a sender or a result cell, so that only the choice between host and
    // handler is tested.
    QCOMPARE(qlonglong(HostServiceRequest(intptr_t(code), intptr_t(param))), answer);
    QCOMPARE(!m_handlerCalls.isEmpty(), handlerCalled);
    // Code and parameter must reach the handler unchanged.
    if (handlerCalled)
        QCOMPARE(m_handlerCalls.constFirst(), QStringLiteral("%1:%2").arg(code).arg(param));
}

void TestModuleManage::callModuleFunction()
{
    // An empty list and a list without the id give the same -3.
    QCOMPARE(CallModuleFunction(2, 0), -3);
    loadStandardModules();
    QCOMPARE(CallModuleFunction(2, 0), -3);
    // The module's own return value is passed through. The function number it recorded is 1, which
    // is what MF_PURGE_DELETED stands for.
    QCOMPARE(CallModuleFunction(GoodId, MF_PURGE_DELETED), TestDispatcherAnswer(1));
    const TTestPluginState *good = stateOf(loadedById(GoodId));
    QCOMPARE(good->lastFunc, 1);
    QCOMPARE(good->lastFuncParam, intptr_t(0));

    // A listed module whose package was closed answers 0.
    loadedById(CallbackId)->Unload();
    // Being listed and being open are two things: Unload closes the package and leaves the entry
    // in the list.
    QVERIFY(ModuleExists(CallbackId));
    QVERIFY(!IsModuleActive(CallbackId));
    QCOMPARE(CallModuleFunction(CallbackId, 0), 0);
    intptr_t answer = Untouched;
    // A closed module counts as reached, so the result is 0 and not -3. The cell is written as
    // well, since it no longer holds the start value.
    QCOMPARE(ModManSendMessage(0, CallbackId, TEST_MM_ANSWER_ID, 0, &answer), 0);
    QCOMPARE(answer, intptr_t(0));
}

void TestModuleManage::allModulesInMode2()
{
    // With no module loaded nothing contradicts the condition, so the answer is true.
    QVERIFY(AllModulesInMode2());
    QCOMPARE(ReadModuleList(), 0);
    QString version, name;
    QCOMPARE(LoadModule(QStringLiteral("tstmod_good.so"), version, name), 0);
    QVERIFY(AllModulesInMode2());
    // The call-back plug-in runs in mode 1.
    QCOMPARE(LoadModule(pluginPath(QStringLiteral("tstmod_callback.so")), version, name), 0);
    // One module in another mode is enough to make it false.
    QVERIFY(!AllModulesInMode2());
}

void TestModuleManage::importFileRecord_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("received");
    QTest::addColumn<bool>("whole");

    const QString base = QStringLiteral("/tmp/incoming/");
    // Built to be exactly as long as the field allows: 14 characters of directory, 259 - 14 - 4 =
    // 241 times x, and 4 for the ending make 259.
    const QString exact = base + QString(259 - base.size() - 4, QLatin1Char('x')) + QStringLiteral(".ql3");
    QTest::newRow("259 characters") << exact << exact << true;
    // One character too many. The path is cut to the first 259 and the routine reports that it did
    // not fit.
    QTest::newRow("260 characters") << exact + QLatin1Char('y') << exact << false;
    // 259 + 341 = 600 characters, cut at the same place.
    QTest::newRow("600 characters") << exact + QString(341, QLatin1Char('z')) << exact << false;
    QTest::newRow("empty") << QString() << QString() << true;
    // Two-byte characters: 129 of them fill 258 bytes; the next would not fit
    // whole and is left out rather than cut in half.
    const QString umlauts(130, QChar(0xFC));
    QTest::newRow("no half character") << umlauts << umlauts.left(129) << false;
}

void TestModuleManage::importFileRecord()
{
    QFETCH(QString, path);
    QFETCH(QString, received);
    QFETCH(bool, whole);

    loadStandardModules();
    TImportFileRec rec;
    // Filled with a byte other than zero, so that the end mark checked below must have been
    // written by the routine and was not there by chance.
    std::memset(&rec, 0x55, sizeof(rec));
    rec.Owner = nullptr;
    QCOMPARE(QlSetImportFileName(rec, path), whole);
    // The last byte of the field is the end mark even when the path was cut, so a reader cannot
    // run past the field.
    QCOMPARE(rec.FileName[QL_IMPORT_FILE_NAME_MAX], '\0');
    QCOMPARE(QlImportFileName(rec), received);

    intptr_t answer = 0;
    // The message carries the address of the record, which is a local variable here. The module
    // has to take what it needs during the call, and its recorded copy is compared afterwards.
    QCOMPARE(ModManSendMessage(0, GoodId, MM_IMPORT_FILE, reinterpret_cast<intptr_t>(&rec),
                               &answer),
             0);
    QCOMPARE(answer, intptr_t(-1));
    QCOMPARE(QString::fromUtf8(stateOf(loadedById(GoodId))->lastImport), received);
}

void TestModuleManage::formatModuleVersion_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("patch");
    QTest::addColumn<int>("release");
    QTest::addColumn<QString>("text");
    // One integer holds two parts, the major number in the upper 16 bits and the minor in the
    // lower 16: 3 * 65536 + 2 = 196610 stands for 3.2.
    QTest::newRow("3.2.1.0") << ((3 << 16) | 2) << 1 << 0 << QStringLiteral("3.2.1.0");
    QTest::newRow("zero") << 0 << 0 << 0 << QStringLiteral("0.0.0.0");
    QTest::newRow("wide parts") << ((300 << 16) | 65535) << 12 << 7 << QStringLiteral("300.65535.12.7");
    // The upper half is read without a sign, so 0xFFFF gives 65535 and not -1, whereas the patch
    // number keeps its sign.
    QTest::newRow("top bit") << int(0xFFFF0001u) << -1 << 2 << QStringLiteral("65535.1.-1.2");
}

void TestModuleManage::formatModuleVersion()
{
    QFETCH(int, version);
    QFETCH(int, patch);
    QFETCH(int, release);
    QFETCH(QString, text);
    QCOMPARE(FormatModuleVersion(version, patch, release), text);
}

// The result is 1 when the second version is the higher one and -1 when it is the lower. Major,
// minor, patch and release are compared in this order, and the first difference decides. The rows
// therefore set the later parts to point the other way.
void TestModuleManage::compareModuleVersions_data()
{
    QTest::addColumn<int>("v1");
    QTest::addColumn<int>("p1");
    QTest::addColumn<int>("r1");
    QTest::addColumn<int>("v2");
    QTest::addColumn<int>("p2");
    QTest::addColumn<int>("r2");
    QTest::addColumn<int>("result");
    const int v32 = (3 << 16) | 2;
    QTest::newRow("release higher") << v32 << 1 << 0 << v32 << 1 << 1 << 1;
    QTest::newRow("release lower") << v32 << 1 << 1 << v32 << 1 << 0 << -1;
    QTest::newRow("equal") << v32 << 1 << 0 << v32 << 1 << 0 << 0;
    QTest::newRow("major decides") << v32 << 9 << 9 << ((4 << 16) | 0) << 0 << 0 << 1;
    QTest::newRow("minor decides") << v32 << 0 << 0 << ((3 << 16) | 1) << 9 << 9 << -1;
    QTest::newRow("patch decides") << v32 << 2 << 0 << v32 << 1 << 9 << -1;
    // Only the low byte of each half counts, and it has a sign: 0x80 is -128 and so lower than 1.
    QTest::newRow("major as signed byte") << (1 << 16) << 0 << 0 << (0x80 << 16) << 0 << 0 << -1;
    // 0xFF is -1 as a signed byte, so the second version with its 0 is the higher one.
    QTest::newRow("minor as signed byte") << 0xFF << 0 << 0 << 0 << 0 << 0 << 1;
    QTest::newRow("bits above the major byte ignored")
        << ((0x103 << 16) | 2) << 1 << 0 << v32 << 1 << 0 << 0;
    // -1 is lower than 0, so the second version is the higher one.
    QTest::newRow("negative release") << v32 << 1 << -1 << v32 << 1 << 0 << 1;
}

void TestModuleManage::compareModuleVersions()
{
    QFETCH(int, v1);
    QFETCH(int, p1);
    QFETCH(int, r1);
    QFETCH(int, v2);
    QFETCH(int, p2);
    QFETCH(int, r2);
    QFETCH(int, result);
    QCOMPARE(CompareModuleVersions(v1, p1, r1, v2, p2, r2), result);
}

void TestModuleManage::moduleInfo()
{
    loadStandardModules();
    int32_t id = 0;
    QString fileName, name, version, tableVersion;
    bool newer = false;
    // The index refers to the loaded list, where loadStandardModules put the good plug-in first.
    QCOMPARE(GetModuleInfo(0, id, fileName, name, version, tableVersion, newer), 0);
    QCOMPARE(id, GoodId);
    QCOMPARE(fileName, QStringLiteral("tstmod_good.so"));
    QCOMPARE(name, QStringLiteral("Testmodul gut"));
    QCOMPARE(version, QStringLiteral("3.2.1.0"));
    // The row says release 1 and the package 0. The table is thus ahead of the file, and `newer`
    // reports this.
    QCOMPARE(tableVersion, QStringLiteral("3.2.1.1"));
    QVERIFY(newer);

    QCOMPARE(GetModuleInfo(1, id, fileName, name, version, tableVersion, newer), 0);
    QCOMPARE(id, CallbackId);
    // The row of this module holds a full path, but only the file name is returned.
    QCOMPARE(fileName, QStringLiteral("tstmod_callback.so"));
    QCOMPARE(name, QStringLiteral("Testmodul Rückruf"));
    QCOMPARE(tableVersion, QStringLiteral("3.2.1.0"));
    QVERIFY(!newer);

    id = -7;
    // Two modules are loaded, so index 2 is the first one behind the list. The call fails and
    // leaves the output alone.
    QCOMPARE(GetModuleInfo(2, id, fileName, name, version, tableVersion, newer), -1);
    QCOMPARE(id, -7);
}

void TestModuleManage::freeAndUnload()
{
    loadStandardModules();
    // Keep the packages mapped after the manager closes them, to read their
    // state afterwards.
    TMdModule *callback = loadedById(CallbackId);
    const QString callbackPath = callback->PackagePath();
    void *keepCallback =
        dlopen(QFile::encodeName(callbackPath).constData(), RTLD_NOW | RTLD_NOLOAD);
    QVERIFY(keepCallback);
    // This points into the package, so it can be read after Unload only because of the extra
    // handle taken above.
    const TTestPluginState *callbackState = stateOf(callback);

    // Without a free before, Unload frees, then closes.
    QCOMPARE(callbackState->freeCalls, 0);
    QVERIFY(callback->Unload());
    QCOMPARE(callbackState->freeCalls, 1);
    // A second Unload has nothing to close and says so.
    QVERIFY(!callback->Unload());
    // The function pointers into a closed package lead nowhere. These calls must answer with empty
    // values and not go through them.
    QCOMPARE(callback->GetName(), QString());
    QCOMPARE(callback->GetVersionText(), QString());
    QCOMPARE(callback->GetMode(), 0);
    QCOMPARE(callback->FunctionDispatcher(0), 0);

    TMdModule *good = loadedById(GoodId);
    const QString path = good->PackagePath();
    void *keep = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_NOLOAD);
    QVERIFY(keep);
    const TTestPluginState *state = stateOf(good);

    // FreeAllModules frees the open packages once and leaves them open and
    // listed; the closed one is skipped.
    FreeAllModules();
    QCOMPARE(state->freeCalls, 1);
    QCOMPARE(callbackState->freeCalls, 1);
    QVERIFY(good->IsLoaded());
    QCOMPARE(LoadedModuleCount(), 2);
    // Each module remembers that it was freed, so a repeated call does not reach the package
    // again.
    FreeAllModules();
    QCOMPARE(state->freeCalls, 1);

    // Unloading after the free does not free twice.
    QVERIFY(good->Unload());
    QCOMPARE(state->freeCalls, 1);
    // Gives up the handle the test held. That the package is gone right afterwards proves that
    // Unload had given up its own.
    dlclose(keep);
    QVERIFY(!isMapped(path));
    dlclose(keepCallback);
    QVERIFY(!isMapped(callbackPath));
}

void TestModuleManage::connectionExports()
{
    // There is no connection that could be shared with a module, and both routines say so with -1,
    // whatever argument is passed.
    QCOMPARE(ModManGetAppDBConnection(), SharedConnectionValue());
    QCOMPARE(ModManGetAppDBConnection(), intptr_t(-1));
    QCOMPARE(ModManGetNewDBConnection(0), intptr_t(-1));
    QCOMPARE(ModManGetNewDBConnection(5), intptr_t(-1));
}

void TestModuleManage::hostExportsBind()
{
    // The handle the modules get binds all fifteen of the host's routines.
    QCOMPARE(ConnectHostApp(HostInstanceHandle()), 0);
    // ConnectHostApp fills the pointers in QlHostApp by name. Comparing them with the global
    // routines shows that each name led to the right one, which a mere check for null would not.
    QCOMPARE(reinterpret_cast<void *>(QlHostApp::ModManSendMessage),
             reinterpret_cast<void *>(&::ModManSendMessage));
    QCOMPARE(reinterpret_cast<void *>(QlHostApp::ModManGetAppDBConnection),
             reinterpret_cast<void *>(&::ModManGetAppDBConnection));
    QCOMPARE(reinterpret_cast<void *>(QlHostApp::ModManGetNewDBConnection),
             reinterpret_cast<void *>(&::ModManGetNewDBConnection));
    // Looked up one by one, so that a failure names the routine that is missing.
    for (int i = 0; i < QL_HOST_APP_PROC_COUNT; ++i)
        QVERIFY2(dlsym(HostInstanceHandle(), QL_HOST_APP_PROC_NAMES[i]), QL_HOST_APP_PROC_NAMES[i]);
    QVERIFY(QlIsHostAppConnected());
}

void TestModuleManage::programExportsHostRoutines()
{
    // The program itself, not only this test, exports the routines the
    // modules bind by name.
    const QSet<QByteArray> exported = dynamicFunctions(QStringLiteral(QL_BINARY_DIR "/Quillane3"));
    // An empty set means that the program file could not be read or is no ELF file. Checking this
    // first keeps that case apart from a missing routine.
    QVERIFY(!exported.isEmpty());
    for (int i = 0; i < QL_HOST_APP_PROC_COUNT; ++i)
        QVERIFY2(exported.contains(QL_HOST_APP_PROC_NAMES[i]), QL_HOST_APP_PROC_NAMES[i]);
    // A counter-check with a name that does not exist, to show that the set does not simply
    // contain everything.
    QVERIFY(!exported.contains("ModManNoSuchRoutine"));
}

// Creates the QApplication, which the message boxes of a failed load need, and runs the private
// slots in the order of their declaration.
QTEST_MAIN(TestModuleManage)
#include "tst_modulemanage.moc"
