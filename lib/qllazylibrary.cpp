// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qllazylibrary.h"

#include <QHash>
#include <QMutex>
#include <QString>
#include <QtGlobal>

#include <dlfcn.h>

// Resolves a symbol at run time through dlopen and dlsym, keeping one handle per library name in a
// table that a mutex guards across both the lookup and the load.
void *QlLazySymbol(const char *soname, const char *symbol)
{
    static QMutex mutex;
    static QHash<QByteArray, void *> handles;
    const QMutexLocker lock(&mutex);
    const QByteArray name(soname);
    auto found = handles.constFind(name);
    if (found == handles.constEnd()) {
        // RTLD_NOW: a library with unresolved symbols fails here, not in
        // the middle of a transfer.
        void *handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char *error = dlerror();
            qWarning("%s cannot be loaded: %s", soname, error ? error : "");
        }
        // A failed load is stored too, as a null handle, so later calls return nullptr without
        // another dlopen or warning.
        found = handles.insert(name, handle);
    }
    if (!*found)
        return nullptr;
    void *address = dlsym(*found, symbol);
    if (!address)
        qWarning("%s: undefined symbol %s", soname, symbol);
    return address;
}
