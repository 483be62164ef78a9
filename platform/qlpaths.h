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

// What the program creates is its user's alone: the database holds a mail
// password. Folders are made 0700, files 0600; an existing folder or file
// (a location the user chose) is left as it is.

// From now on every file and folder the process creates is owner-only
// (the process's file-creation mask 077). Called first thing at start.
QL_PLATFORM_EXPORT void restrictNewFiles();
// Creates the folder and the missing ones above it, each created one 0700.
// False when it cannot be created.
QL_PLATFORM_EXPORT bool makeOwnerOnlyPath(const QString &dir);
// Creates an empty file 0600 when it does not exist (false when it cannot).
QL_PLATFORM_EXPORT bool createOwnerOnlyFile(const QString &file);
// Whether an existing file or folder is open to other users (group or others
// may read, write or enter it).
QL_PLATFORM_EXPORT bool isOpenToOthers(const QString &path);

}

#endif
