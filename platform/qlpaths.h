// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLPATHS_H
#define QL_QLPATHS_H

#include "qlplatform_export.h"

#include <QString>

// Where the program finds its data files and keeps its own files.
namespace QlPaths {

// The folder of the installed data files (schema, seeds, language texts,
// machine defaults): $QL_DATA_DIR when set, else <exe>/../share/quillane3 when
// it exists, else the source tree's data folder (running from the build tree).
QL_PLATFORM_EXPORT QString dataDir();

// The folder of the plug-in modules when no setting names one:
// <exe>/../lib/quillane3 (by the install's library folder) when it exists,
// else the folder of the executable, where the build puts them.
QL_PLATFORM_EXPORT QString moduleDir();

// The writable data folder under the XDG data home ($XDG_DATA_HOME/quillane3),
// created when missing. Default of the installation directory and of the
// database file.
QL_PLATFORM_EXPORT QString userDataDir();

}

#endif
