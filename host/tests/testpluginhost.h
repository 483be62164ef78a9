// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_TESTPLUGINHOST_H
#define QL_TESTPLUGINHOST_H

// Where the host tests find the test plug-ins, and what a loaded copy of
// one recorded.

#include "modulemanage.h"
#include "testplugin.h"

#include <QLatin1Char>
#include <QString>

#include <dlfcn.h>

// The folder the test plug-ins are built into.
inline QString pluginDir()
{
    return QStringLiteral(QL_TEST_PLUGIN_DIR);
}

inline QString pluginPath(const QString &fileName)
{
    return pluginDir() + QLatin1Char('/') + fileName;
}

// The state of a loaded plug-in copy; null when it has none.
inline TTestPluginState *stateOf(const TMdModule *module)
{
    auto proc = reinterpret_cast<TTestPluginStateProc>(dlsym(module->PackageHandle(), "TestPluginState"));
    return proc ? proc() : nullptr;
}

// The state of the first loaded copy of module moduleId; null without one.
inline TTestPluginState *stateOf(int moduleId)
{
    for (int i = 0; i < LoadedModuleCount(); ++i) {
        TMdModule *module = LoadedModule(i);
        if (module->ModID() == moduleId && module->PackageHandle())
            return stateOf(module);
    }
    return nullptr;
}

#endif
