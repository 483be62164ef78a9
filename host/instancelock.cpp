// SPDX-License-Identifier: LicenseRef-Proprietary
#include "instancelock.h"

#include "logging.h"
#include "qlpaths.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

TInstanceLock::TInstanceLock() = default;

TInstanceLock::~TInstanceLock()
{
    release();
}

QString TInstanceLock::LockFileFor(const QString &databaseFile)
{
    QString path = QDir::cleanPath(databaseFile);
    // A folder as the location (an older installation's tables) gets its
    // lock beside the folder, never inside it.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    // Not "<db>.lock": the creation of a new database takes that one while
    // it builds the file, under this program's own instance lock.
    return path + QStringLiteral(".instance.lock");
}

QString TInstanceLock::RefusalText(const QString &databaseFile)
{
    // A program that ended on another computer (a database on a network
    // folder) leaves a lock nobody here can prove stale: the text names it.
    return QStringLiteral(
               "Quillane 3 läuft bereits mit dieser Datenbank:\n%1\n"
               "Ein zweites Programm darf sie nicht gleichzeitig öffnen. Bitte arbeiten Sie "
               "in dem bereits geöffneten Programm weiter. Läuft sicher kein anderes Programm "
               "mit dieser Datenbank, löschen Sie die Datei\n%2\n\n"
               "Quillane 3 is already running with this database:\n%1\n"
               "A second program must not open it at the same time. Please go on working in "
               "the program that is already open. If surely no other program runs with this "
               "database, delete the file\n%2")
        .arg(QDir::toNativeSeparators(databaseFile),
             QDir::toNativeSeparators(LockFileFor(databaseFile)));
}

TInstanceLock::Result TInstanceLock::acquire(const QString &databaseFile)
{
    release();
    m_path = LockFileFor(databaseFile);
    // On the first start the folder of the database may not exist yet.
    QlPaths::makeOwnerOnlyPath(QFileInfo(m_path).absolutePath());
    m_lock = std::make_unique<QLockFile>(m_path);
    // Held for the program's life: only a lock whose process is gone counts
    // as stale, never one that is merely old.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0))
        return Acquired;
    const QLockFile::LockError error = m_lock->error();
    m_lock.reset();
    if (error == QLockFile::LockFailedError)
        return HeldElsewhere;
    LogError(QStringLiteral("The lock file %1 cannot be written (error %2); the database is "
                            "not guarded against a second program.")
                 .arg(m_path)
                 .arg(int(error)));
    return NotPossible;
}

void TInstanceLock::release()
{
    if (m_lock) {
        m_lock->unlock();
        m_lock.reset();
    }
}

bool TInstanceLock::isLocked() const
{
    return m_lock && m_lock->isLocked();
}
