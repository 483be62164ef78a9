// SPDX-License-Identifier: LicenseRef-Proprietary
#include "modulemanage.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPair>

#include <dlfcn.h>

#include "globals.h"
#include "logging.h"
#include "qldataset.h"
#include "qlexception.h"
#include "qlpaths.h"
#include "qlhostapi.h"

namespace {

struct TRegisteredModule
{
    QString fileName;
    int32_t modId;
};

// Both lists live for the whole run. They are never destroyed: a module
// unloaded during static destruction would run its clean-up after Qt is gone.
QList<TRegisteredModule> &registeredList()
{
    static auto *list = new QList<TRegisteredModule>;
    return *list;
}

QList<TMdModule *> &loadedList()
{
    static auto *list = new QList<TMdModule *>;
    return *list;
}

QString &moduleDirectoryValue()
{
    static auto *directory = new QString;
    return *directory;
}

TModuleErrorNotice &errorNotice()
{
    static TModuleErrorNotice notice;
    return notice;
}

THostRequestHandler &requestHandler()
{
    static auto *handler = new THostRequestHandler;
    return *handler;
}

QString exceptionText(const std::exception &e)
{
    if (const auto *ql = dynamic_cast<const QlException *>(&e))
        return ql->message();
    return QString::fromLocal8Bit(e.what());
}

QString withSlash(const QString &directory)
{
    if (directory.isEmpty() || directory.endsWith(QLatin1Char('/')))
        return directory;
    return directory + QLatin1Char('/');
}

}

// ---------------------------------------------------------------------------
// TMdModule

TMdModule::TMdModule(int32_t modId, const QString &path) : m_modId(modId), m_path(path) {}

TMdModule::~TMdModule()
{
    if (IsLoaded())
        Unload();
}

void *TMdModule::GetEntryPoint(const char *name) const
{
    dlerror();
    void *address = dlsym(m_handle, name);
    if (!address) {
        const char *error = dlerror();
        const QString systemText = error ? QString::fromLocal8Bit(error)
                                         : QStringLiteral("%1: undefined symbol: %2")
                                               .arg(m_path, QString::fromLatin1(name));
        LogError(QStringLiteral("Module %1: %2").arg(m_path, systemText));
        if (errorNotice())
            errorNotice()(systemText);
        throw QlException(QStringLiteral("Unable to get entry point for function [")
                          + QString::fromLatin1(name) + QStringLiteral("]"));
    }
    return address;
}

bool TMdModule::Load()
{
    if (IsLoaded())
        return false;
    try {
        const QByteArray path = QFile::encodeName(m_path);
        // RTLD_NOW: a package with unresolved symbols fails here, not in the
        // middle of some later call.
        m_handle = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
        if (!m_handle) {
            // The system's reason (file missing, wrong architecture, a
            // library or symbol the package needs) is what an administrator
            // needs to mend the installation: it goes to the error log.
            const char *error = dlerror();
            const QString reason = error ? QString::fromLocal8Bit(error) : m_path;
            DebugMsg(QStringLiteral("Exception: ") + reason);
            LogError(QStringLiteral("Module %1 (id %2) cannot be loaded: %3")
                         .arg(m_path).arg(m_modId).arg(reason));
            return false;
        }
        try {
            m_ModModuleInit = reinterpret_cast<TModModuleInitProc>(GetEntryPoint("ModModuleInit"));
            m_ModModuleFree = reinterpret_cast<TModModuleFreeProc>(GetEntryPoint("ModModuleFree"));
            m_ModModuleInterfaceVersion = reinterpret_cast<TModModuleInterfaceVersionProc>(
                GetEntryPoint("ModModuleInterfaceVersion"));
            m_ModModuleVersion =
                reinterpret_cast<TModModuleVersionProc>(GetEntryPoint("ModModuleVersion"));
            m_ModModulePatchversion = reinterpret_cast<TModModulePatchversionProc>(
                GetEntryPoint("ModModulePatchversion"));
            m_ModModuleReleaseLevel = reinterpret_cast<TModModuleReleaseLevelProc>(
                GetEntryPoint("ModModuleReleaseLevel"));
            m_ModModuleID = reinterpret_cast<TModModuleIDProc>(GetEntryPoint("ModModuleID"));
            m_ModModuleName = reinterpret_cast<TModModuleNameProc>(GetEntryPoint("ModModuleName"));
            m_ModModuleMode = reinterpret_cast<TModModuleModeProc>(GetEntryPoint("ModModuleMode"));
            m_ModModuleFunctionDispatcher = reinterpret_cast<TModModuleFunctionDispatcherProc>(
                GetEntryPoint("ModModuleFunctionDispatcher"));
            m_ModModuleTransactionCommitted = reinterpret_cast<TModModuleTransactionCommittedProc>(
                GetEntryPoint("ModModuleTransactionCommitted"));
            m_ModModuleTransactionRolledBack =
                reinterpret_cast<TModModuleTransactionRolledBackProc>(
                    GetEntryPoint("ModModuleTransactionRolledBack"));
            m_ModModuleReceiveMsg =
                reinterpret_cast<TModModuleReceiveMsgProc>(GetEntryPoint("ModModuleReceiveMsg"));

            const int32_t reportedId = m_ModModuleID();
            if (reportedId != m_modId) {
                const QString text = QStringLiteral("Module %1 not loaded: it reports id %2, "
                                                    "table \"modules\" lists it as id %3")
                                         .arg(m_path).arg(reportedId).arg(m_modId);
                DebugMsg(text);
                LogError(text);
                closePackage();
                return false;
            }
            m_senderToken = SenderToken(m_modId);
            const int32_t initResult =
                m_ModModuleInit(HostInstanceHandle(), m_senderToken, 0);
            // A module that could not bind the host's routines or start up
            // says so here; keeping it would route messages into a module
            // that cannot work.
            if (initResult != 0)
                throw QlException(QStringLiteral("ModModuleInit of %1 failed (%2)")
                                      .arg(m_path).arg(initResult));
            m_initialized = true;
            m_interfaceVersion = m_ModModuleInterfaceVersion();
            return true;
        } catch (const std::exception &e) {
            DebugMsg(QStringLiteral("Exception: ") + exceptionText(e));
            closePackage();
            throw;
        }
    } catch (const std::exception &e) {
        DebugMsg(QStringLiteral("Exception: ") + exceptionText(e));
        LogError(QStringLiteral("Module %1 not loaded: %2").arg(m_path, exceptionText(e)));
        m_handle = nullptr;
        return false;
    } catch (...) {
        DebugMsg(QStringLiteral("Exception: unknown"));
        LogError(QStringLiteral("Module %1 not loaded: unknown exception").arg(m_path));
        closePackage();
        return false;
    }
}

void TMdModule::FreeModule()
{
    if (!IsLoaded() || !m_initialized)
        return;
    m_initialized = false;
    m_ModModuleFree();
}

void TMdModule::closePackage()
{
    if (!m_handle)
        return;
    FreeModule();
    dlclose(m_handle);
    m_handle = nullptr;
    clearEntryPoints();
}

void TMdModule::clearEntryPoints()
{
    m_ModModuleInit = nullptr;
    m_ModModuleFree = nullptr;
    m_ModModuleInterfaceVersion = nullptr;
    m_ModModuleVersion = nullptr;
    m_ModModulePatchversion = nullptr;
    m_ModModuleReleaseLevel = nullptr;
    m_ModModuleID = nullptr;
    m_ModModuleName = nullptr;
    m_ModModuleMode = nullptr;
    m_ModModuleFunctionDispatcher = nullptr;
    m_ModModuleTransactionCommitted = nullptr;
    m_ModModuleTransactionRolledBack = nullptr;
    m_ModModuleReceiveMsg = nullptr;
}

bool TMdModule::Unload()
{
    if (!IsLoaded())
        return false;
    closePackage();
    return true;
}

QString TMdModule::GetName() const
{
    if (!IsLoaded())
        return {};
    const char *name = m_ModModuleName();
    return name ? QString::fromUtf8(name) : QString();
}

int32_t TMdModule::GetMode() const
{
    return IsLoaded() ? m_ModModuleMode() : 0;
}

int32_t TMdModule::GetVersion() const
{
    return IsLoaded() ? m_ModModuleVersion() : 0;
}

int32_t TMdModule::GetPatchversion() const
{
    return IsLoaded() ? m_ModModulePatchversion() : 0;
}

int32_t TMdModule::GetReleaseLevel() const
{
    return IsLoaded() ? m_ModModuleReleaseLevel() : 0;
}

QString TMdModule::GetVersionText() const
{
    if (!IsLoaded())
        return {};
    return FormatModuleVersion(GetVersion(), GetPatchversion(), GetReleaseLevel());
}

int32_t TMdModule::FunctionDispatcher(int32_t funcNo) const
{
    return IsLoaded() ? m_ModModuleFunctionDispatcher(funcNo, 0) : 0;
}

intptr_t TMdModule::ReceiveMsg(int32_t senderModId, intptr_t code, intptr_t param) const
{
    // Every listed module counts as live; one whose package was closed
    // cannot answer, and 0 is what a module answers to a message it ignores.
    return IsLoaded() ? m_ModModuleReceiveMsg(senderModId, code, param) : 0;
}

// ---------------------------------------------------------------------------
// Unit-level operations

void SetModuleDirectory(const QString &directory)
{
    moduleDirectoryValue() = withSlash(directory);
}

QString ModuleDirectory()
{
    if (!moduleDirectoryValue().isEmpty())
        return moduleDirectoryValue();
    return withSlash(QlPaths::moduleDir());
}

void SetModuleErrorNotice(TModuleErrorNotice notice)
{
    errorNotice() = std::move(notice);
}

void *HostInstanceHandle()
{
    // The main program's handle: dlsym on it finds the routines the host
    // executable exports.
    static void *const handle = dlopen(nullptr, RTLD_NOW);
    return handle;
}

int ReadModuleList()
{
    try {
        QlQuery query(QStringLiteral("QuilDB"));
        query.setSql(QStringLiteral("select * from modules where modID>0 order by modID"));
        query.open();
        for (query.first(); !query.eof(); query.next()) {
            if (query.fieldByName(QStringLiteral("ModInstalled")).asInteger() > 0)
                registeredList().append(
                    {query.fieldByName(QStringLiteral("modDLLName")).asString(),
                     query.fieldByName(QStringLiteral("modID")).asInteger()});
        }
        return 0;
    } catch (const std::exception &e) {
        LogError(QStringLiteral("ReadModuleList: ") + exceptionText(e));
        return -1;
    }
}

int RegisteredModuleCount()
{
    return int(registeredList().size());
}

QString RegisteredModuleName(int index)
{
    if (index < 0 || index >= registeredList().size())
        return {};
    return registeredList().at(index).fileName;
}

int LoadModule(const QString &fileName, QString &versionText, QString &moduleName)
{
    int index = 0;
    while (index < registeredList().size()
           && registeredList().at(index).fileName.compare(fileName, Qt::CaseInsensitive) != 0)
        ++index;
    if (index >= registeredList().size())
        return -5;
    // The path is built from the name as the table spells it: file names are
    // case-sensitive here, whatever case the caller used.
    const TRegisteredModule entry = registeredList().at(index);
    const QString path = entry.fileName.contains(QLatin1Char('/'))
                             ? entry.fileName
                             : ModuleDirectory() + entry.fileName;
    // One module per id: a second copy would be started a second time and
    // would take over every message addressed to the first.
    if (ModuleExists(entry.modId)) {
        LogError(QStringLiteral("Module %1 not loaded: a module with id %2 is loaded already")
                     .arg(path).arg(entry.modId));
        return -3;
    }
    auto *module = new TMdModule(entry.modId, path);
    if (!module->Load()) {
        delete module;
        return -3;
    }
    versionText = module->GetVersionText();
    moduleName = module->GetName();
    loadedList().append(module);
    return 0;
}

int LoadedModuleCount()
{
    return int(loadedList().size());
}

TMdModule *LoadedModule(int index)
{
    if (index < 0 || index >= loadedList().size())
        return nullptr;
    return loadedList().at(index);
}

void AddLoadedModule(TMdModule *module)
{
    if (module)
        loadedList().append(module);
}

bool ModuleExists(int32_t modId)
{
    for (const TMdModule *module : loadedList())
        if (module->ModID() == modId)
            return true;
    return false;
}

bool IsModuleActive(int32_t modId)
{
    for (const TMdModule *module : loadedList())
        if (module->ModID() == modId && module->IsLoaded())
            return true;
    return false;
}

int GetModuleInfo(int index, int32_t &modId, QString &fileName, QString &moduleName,
                  QString &versionText, QString &tableVersionText, bool &tableNewer)
{
    const TMdModule *module = LoadedModule(index);
    if (!module)
        return -1;
    modId = module->ModID();
    fileName = QFileInfo(module->PackagePath()).fileName();
    moduleName = module->GetName();
    versionText = module->GetVersionText();
    tableVersionText.clear();
    tableNewer = false;
    try {
        QlQuery query(QStringLiteral("QuilDB"));
        query.setSql(QStringLiteral("select * from Modules where modid=") + QString::number(modId));
        query.open();
        if (query.isEmpty())
            return 0;
        query.first();
        const int32_t tableVersion =
            int32_t((uint32_t(query.fieldByName(QStringLiteral("modVersion")).asInteger()) << 16)
                    | uint32_t(query.fieldByName(QStringLiteral("modUnterVersion")).asInteger()));
        const int32_t tablePatch = query.fieldByName(QStringLiteral("modPatchstufe")).asInteger();
        const int32_t tableRelease =
            query.fieldByName(QStringLiteral("modReleaselevel")).asInteger();
        tableVersionText = FormatModuleVersion(tableVersion, tablePatch, tableRelease);
        tableNewer = CompareModuleVersions(module->GetVersion(), module->GetPatchversion(),
                                           module->GetReleaseLevel(), tableVersion, tablePatch,
                                           tableRelease)
                     == 1;
        return 0;
    } catch (const std::exception &e) {
        LogError(QStringLiteral("GetModuleInfo: ") + exceptionText(e));
        return -1;
    }
}

QString FormatModuleVersion(int32_t version, int32_t patch, int32_t release)
{
    const uint32_t word = uint32_t(version);
    return QStringLiteral("%1.%2.%3.%4").arg(word >> 16).arg(word & 0xFFFF).arg(patch).arg(release);
}

int CompareModuleVersions(int32_t version1, int32_t patch1, int32_t release1, int32_t version2,
                          int32_t patch2, int32_t release2)
{
    // Major and minor are compared as the signed bytes the version word has
    // always held them in.
    const auto byteAt = [](int32_t version, int shift) {
        return int32_t(int8_t(uint8_t(uint32_t(version) >> shift)));
    };
    const int32_t first[4] = {byteAt(version1, 16), byteAt(version1, 0), patch1, release1};
    const int32_t second[4] = {byteAt(version2, 16), byteAt(version2, 0), patch2, release2};
    for (int i = 0; i < 4; ++i) {
        if (second[i] > first[i])
            return 1;
        if (second[i] < first[i])
            return -1;
    }
    return 0;
}

bool AllModulesInMode2()
{
    for (const TMdModule *module : loadedList())
        if (module->GetMode() != 2)
            return false;
    return true;
}

int32_t CallModuleFunction(int32_t modId, int32_t funcNo)
{
    const TMdModule *target = nullptr;
    for (const TMdModule *module : loadedList())
        if (module->ModID() == modId)
            target = module;
    if (!target)
        return -3;
    try {
        return target->FunctionDispatcher(funcNo);
    } catch (const std::exception &e) {
        LogError(QStringLiteral("Module %1, function %2: ").arg(modId).arg(funcNo)
                 + exceptionText(e));
        return 0;
    }
}

intptr_t BroadcastMessage(intptr_t code, intptr_t param)
{
    // A receiver may call back into the host; take the ids first so that the
    // walk never runs over a list that changes under it.
    QList<int32_t> ids;
    for (const TMdModule *module : loadedList())
        ids.append(module->ModID());
    intptr_t sum = 0;
    for (int32_t id : ids) {
        intptr_t answer = 0;
        ModManSendMessage(0, id, code, param, &answer);
        sum += answer;
    }
    return sum;
}

void FreeAllModules()
{
    for (TMdModule *module : loadedList())
        module->FreeModule();
}

void ResetModuleManager()
{
    const QList<TMdModule *> modules = loadedList();
    loadedList().clear();
    for (TMdModule *module : modules)
        delete module;
    registeredList().clear();
}

// ---------------------------------------------------------------------------
// Host services

bool IsHandlerServiceCode(intptr_t code)
{
    switch (code) {
    case HM_GET_MAIN_HANDLE:
    case HM_GET_MAIN_FORM:
    case HM_GET_USER_RIGHTS:
    case HM_GET_CLIENT_RECT:
    case HM_SET_EDIT_ACTIONS:
    case HM_GET_LANGUAGE:
    case HM_SHOW_DENSO_BUTTONS:
    case HM_DENSO_COMMAND:
    case HM_REGISTER_TEMP_DIR:
    case HM_DENSO_RESET:
    case HM_SET_EXCHANGE_MENUS:
        return true;
    default:
        return false;
    }
}

intptr_t HostServiceRequest(intptr_t code, intptr_t param)
{
    switch (code) {
    case HM_NAMED_QUERY:
        // Named queries are not offered: the text is taken and refused.
        return -1;
    case HM_QUERY_MODULE_LOADED:
        return ModuleExists(int32_t(param)) ? 1 : 0;
    case HM_LANGUAGE_NOTICE:
    case HM_RESERVED_10:
    case HM_PROGRESS_START:
    case HM_PROGRESS_END:
    case HM_MODULE_READY:
        return 0;
    default:
        break;
    }
    if (IsHandlerServiceCode(code) && requestHandler())
        return requestHandler()(code, param);
    return 0;
}

void SetHostRequestHandler(THostRequestHandler handler)
{
    requestHandler() = std::move(handler);
}

// ---------------------------------------------------------------------------
// Exports

extern "C" {

__attribute__((visibility("default"))) int32_t ModManSendMessage(int32_t senderToken,
                                                                 int32_t targetModId,
                                                                 intptr_t wParam, intptr_t lParam,
                                                                 intptr_t *result)
{
    try {
        const TMdModule *sender = nullptr;
        const TMdModule *target = nullptr;
        for (const TMdModule *module : loadedList()) {
            if (module->Token() == senderToken)
                sender = module;
            if (module->ModID() == targetModId)
                target = module;
        }
        if (targetModId == 0) {
            // The host answers whoever asks, known token or not; the answer
            // is in the cell, the routine's own result says "not a module".
            const intptr_t answer = HostServiceRequest(wParam, lParam);
            if (result)
                *result = answer;
            return MOD_SEND_NO_TARGET;
        }
        if (senderToken == 0) {
            if (!target)
                return MOD_SEND_NO_TARGET;
            const intptr_t answer = target->ReceiveMsg(0, wParam, lParam);
            if (result)
                *result = answer;
            return MOD_SEND_DELIVERED;
        }
        if (!sender)
            return MOD_SEND_UNKNOWN_SENDER;
        if (!target)
            return MOD_SEND_NO_TARGET;
        const intptr_t answer = target->ReceiveMsg(sender->ModID(), wParam, lParam);
        if (result)
            *result = answer;
        return MOD_SEND_DELIVERED;
    } catch (const std::exception &e) {
        LogError(QStringLiteral("ModManSendMessage (%1 to %2, code %3): ")
                     .arg(senderToken).arg(targetModId).arg(wParam)
                 + exceptionText(e));
    } catch (...) {
        LogError(QStringLiteral("ModManSendMessage (%1 to %2, code %3): unknown exception")
                     .arg(senderToken).arg(targetModId).arg(wParam));
    }
    return MOD_SEND_FAILED;
}

__attribute__((visibility("default"))) intptr_t ModManGetAppDBConnection()
{
    try {
        return SharedConnectionValue();
    } catch (const std::exception &e) {
        LogError(QStringLiteral("ModManGetAppDBConnection: ") + exceptionText(e));
    } catch (...) {
        LogError(QStringLiteral("ModManGetAppDBConnection: unknown exception"));
    }
    return -1;
}

__attribute__((visibility("default"))) intptr_t ModManGetNewDBConnection(intptr_t)
{
    // No extra connections are handed out.
    return -1;
}

}
