// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlpaths.h"

#include "qlexception.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folder of the running executable. Without an application object Qt's
// applicationDirPath() only warns, so the link of the process is read directly.
QString executableDir()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    const QString target = self.symLinkTarget();
    return target.isEmpty() ? QString() : QFileInfo(target).absolutePath();
}

// An XDG base directory: the variable when it holds an absolute path (the XDG
// rules say a relative one is to be ignored), else the default below home.
QString xdgDir(const char *variable, const QString &defaultBelowHome)
{
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::cleanPath(QDir::homePath() + QLatin1Char('/') + defaultBelowHome);
}

} // namespace

namespace QlPaths {

QString dataDir()
{
    const QString fromEnv = qEnvironmentVariable("QL_DATA_DIR");
    if (!fromEnv.isEmpty())
        return QDir::cleanPath(QDir(fromEnv).absolutePath());

    const QString exeDir = executableDir();
    if (!exeDir.isEmpty()) {
        const QString installed = QDir::cleanPath(
            exeDir + QStringLiteral("/../") + QStringLiteral(QL_INSTALL_DATA_SUBDIR));
        if (QFileInfo(installed).isDir())
            return installed;
    }
    // Running from the build tree: nothing installed, take the sources' data.
    return QDir::cleanPath(QStringLiteral(QL_SOURCE_DATA_DIR));
}

QString moduleDir()
{
    const QString exeDir = executableDir();
    if (exeDir.isEmpty())
        return exeDir;
    const QString installed = QDir::cleanPath(
        exeDir + QStringLiteral("/../") + QStringLiteral(QL_INSTALL_MODULE_SUBDIR));
    return QFileInfo(installed).isDir() ? installed : exeDir;
}

QString userDataDir()
{
    const QString dir = xdgDir("XDG_DATA_HOME", QStringLiteral(".local/share"))
                        + QStringLiteral("/quillane3");
    if (!makeOwnerOnlyPath(dir))
        throw QlException(QStringLiteral("Cannot create the data folder \"%1\".").arg(dir));
    return dir;
}

void restrictNewFiles()
{
    ::umask(S_IRWXG | S_IRWXO);
}

bool makeOwnerOnlyPath(const QString &dir)
{
    const QString clean = QDir::cleanPath(QDir(dir).absolutePath());
    if (QFileInfo(clean).isDir())
        return true;
    // The folders that are missing, from the top down.
    QStringList missing;
    for (QString at = clean; !at.isEmpty() && !QFileInfo::exists(at); at = QFileInfo(at).path()) {
        missing.prepend(at);
        if (at == QFileInfo(at).path())
            break;
    }
    for (const QString &folder : std::as_const(missing)) {
        if (!QDir().mkdir(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)
            && !QFileInfo(folder).isDir())
            return false;
    }
    return QFileInfo(clean).isDir();
}

bool createOwnerOnlyFile(const QString &file)
{
    if (QFileInfo::exists(file))
        return true;
    const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return QFileInfo::exists(file);
    ::close(fd);
    return true;
}

bool isOpenToOthers(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return (st.st_mode & (S_IRWXG | S_IRWXO)) != 0;
}

} // namespace QlPaths
