// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_MODULEMANAGE_H
#define QL_MODULEMANAGE_H

#include <QString>

#include <cstdint>
#include <functional>

#include "qlmodulemsg.h"

// The host's registry of plug-in modules: the modules installed according to
// table "modules", the packages loaded from them, the routing of module
// messages (the export ModManSendMessage), the host's broadcasts and the calls
// of a module's function dispatcher. Everything runs on the user-interface
// thread; a module message is a plain call into the target module, which may
// call back into the host (nothing is locked).

// One loaded module package.
class TMdModule
{
public:
    TMdModule(int32_t modId, const QString &path);
    // Unloads the package when it is open.
    ~TMdModule();
    TMdModule(const TMdModule &) = delete;
    TMdModule &operator=(const TMdModule &) = delete;

    int32_t ModID() const { return m_modId; }
    QString PackagePath() const { return m_path; }
    void *PackageHandle() const { return m_handle; }
    int32_t Token() const { return m_senderToken; }
    int32_t InterfaceVersion() const { return m_interfaceVersion; }

    bool IsLoaded() const { return m_handle != nullptr; }
    // Opens the package, binds the thirteen entry points, checks the module id
    // and starts the module with its sender token. False when the package is
    // already open, cannot be opened, lacks an entry point (an error box says
    // which), answers another id, or fails its initialisation; the package is
    // closed again in each failure case.
    bool Load();
    // ModModuleFree (unless already done), then closes the package; false when
    // it was not open.
    bool Unload();
    // ModModuleFree once, leaving the package open.
    void FreeModule();

    // One call of the entry point each; empty or 0 when not loaded.
    QString GetName() const;
    int32_t GetMode() const;
    int32_t GetVersion() const;
    int32_t GetPatchversion() const;
    int32_t GetReleaseLevel() const;
    QString GetVersionText() const;
    int32_t FunctionDispatcher(int32_t funcNo) const;
    intptr_t ReceiveMsg(int32_t senderModId, intptr_t code, intptr_t param) const;

    // The address of an export of the open package. A missing name logs the
    // system's error text, hands it to the module error notice (an error
    // box) and throws QlException
    // "Unable to get entry point for function [<name>]".
    void *GetEntryPoint(const char *name) const;

private:
    void closePackage();
    void clearEntryPoints();

    int32_t m_modId;
    QString m_path;
    void *m_handle = nullptr;
    int32_t m_senderToken = 0;
    int32_t m_interfaceVersion = 0;
    bool m_initialized = false;   // ModModuleInit succeeded, ModModuleFree not yet called

    TModModuleInitProc m_ModModuleInit = nullptr;
    TModModuleFreeProc m_ModModuleFree = nullptr;
    TModModuleInterfaceVersionProc m_ModModuleInterfaceVersion = nullptr;
    TModModuleVersionProc m_ModModuleVersion = nullptr;
    TModModulePatchversionProc m_ModModulePatchversion = nullptr;
    TModModuleReleaseLevelProc m_ModModuleReleaseLevel = nullptr;
    TModModuleIDProc m_ModModuleID = nullptr;
    TModModuleNameProc m_ModModuleName = nullptr;
    TModModuleModeProc m_ModModuleMode = nullptr;
    TModModuleFunctionDispatcherProc m_ModModuleFunctionDispatcher = nullptr;
    TModModuleTransactionCommittedProc m_ModModuleTransactionCommitted = nullptr;
    TModModuleTransactionRolledBackProc m_ModModuleTransactionRolledBack = nullptr;
    TModModuleReceiveMsgProc m_ModModuleReceiveMsg = nullptr;
};

// The folder of the module packages ("MODDIR"), always ending in '/'. The
// start-up sets it from the machine defaults; until then it is the folder of
// the running executable, where the build tree puts the plug-ins.
void SetModuleDirectory(const QString &directory);
QString ModuleDirectory();

// The host program's own dlopen handle, given to every ModModuleInit.
void *HostInstanceHandle();

// Where the system's reason for a missing entry point is shown besides the
// error log: the host's windows register an error box (an empty function:
// the log alone).
using TModuleErrorNotice = std::function<void(const QString &text)>;
void SetModuleErrorNotice(TModuleErrorNotice notice);

// Reads the installed modules (modID > 0, ModInstalled > 0) of table
// "modules" in modID order into the registered list, without clearing it
// first. 0, or -1 when the table could not be read.
int ReadModuleList();
int RegisteredModuleCount();
// The package name as the table has it; empty for an index out of range.
QString RegisteredModuleName(int index);

// Loads the registered package fileName (compared without regard to case):
// a name holding a '/' is a path, any other is looked up in
// ModuleDirectory(). 0 with the module's version text and name, -5 when the
// name is not registered, -3 when the load failed or a module with the same
// id is loaded already. Every failure to load is written to the error log
// with its reason.
int LoadModule(const QString &fileName, QString &versionText, QString &moduleName);

int LoadedModuleCount();
// The module at index of the loaded list (load order), nullptr out of range.
TMdModule *LoadedModule(int index);
// Appends an already loaded module to the loaded list, which takes it over.
void AddLoadedModule(TMdModule *module);
bool ModuleExists(int32_t modId);
bool IsModuleActive(int32_t modId);

// What the about dialog lists of loaded module index: 0, or -1 for an index
// out of range (outputs untouched) or a table row that could not be read
// (the package's values filled, the table's empty). tableNewer: the version
// in table "modules" is above the package's.
int GetModuleInfo(int index, int32_t &modId, QString &fileName, QString &moduleName,
                  QString &versionText, QString &tableVersionText, bool &tableNewer);

// "major.minor.patch.release" of a version word (major shl 16 + minor).
QString FormatModuleVersion(int32_t version, int32_t patch, int32_t release);
// 1 when the second triple is higher, -1 when lower, 0 when equal.
int CompareModuleVersions(int32_t version1, int32_t patch1, int32_t release1,
                          int32_t version2, int32_t patch2, int32_t release2);

// True when every loaded module runs in mode 2 (also with none loaded).
bool AllModulesInMode2();
// Calls the dispatcher of the module with this id (the last one loaded when
// several have it) with (funcNo, 0): its answer, 0 when its package is not
// open, -3 when no module has the id.
int32_t CallModuleFunction(int32_t modId, int32_t funcNo);
// Sends a module message from the host to every loaded module in load order;
// the sum of the answers.
intptr_t BroadcastMessage(intptr_t code, intptr_t param);
// ModModuleFree of every loaded module; the packages stay open and listed.
void FreeAllModules();

// Unloads every module and empties both lists (tests, a fresh start).
void ResetModuleManager();

// The host's service dispatcher: a request of a module to receiver 0. It
// answers HM_LANGUAGE_NOTICE, HM_RESERVED_10, HM_PROGRESS_START,
// HM_PROGRESS_END, HM_MODULE_READY (0), HM_NAMED_QUERY (-1) and
// HM_QUERY_MODULE_LOADED itself, hands the codes whose effect belongs to the
// main window and the densitometer link (HM_GET_MAIN_HANDLE,
// HM_GET_MAIN_FORM, HM_GET_USER_RIGHTS, HM_GET_CLIENT_RECT,
// HM_SET_EDIT_ACTIONS, HM_GET_LANGUAGE, HM_SHOW_DENSO_BUTTONS,
// HM_DENSO_COMMAND, HM_REGISTER_TEMP_DIR, HM_DENSO_RESET,
// HM_SET_EXCHANGE_MENUS) to the registered request handler, and answers 0 to
// those while no handler is registered and to every other code.
intptr_t HostServiceRequest(intptr_t code, intptr_t param);
// True for the codes HostServiceRequest hands to the request handler.
bool IsHandlerServiceCode(intptr_t code);

// The main window registers the owner of its service codes; an empty function
// removes it.
using THostRequestHandler = std::function<intptr_t(intptr_t code, intptr_t param)>;
void SetHostRequestHandler(THostRequestHandler handler);

#endif
