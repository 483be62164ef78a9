// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_INSTANCELOCK_H
#define QL_INSTANCELOCK_H

#include <QString>

#include <memory>

class QLockFile;

// One running program per database: a lock file "<database file>.lock" beside
// the database, held for the program's life. A second program on the same
// database is refused at its start, so that a database check, a rebuild or an
// upgrade never runs while another program works on the same tables.
//
// A lock left behind by a program that ended without removing it (a crash, a
// power cut) is taken over when its process is gone. A lock is never broken
// for its age: the program may run for days.
class TInstanceLock
{
public:
    enum Result {
        Acquired,      // this program holds the lock now
        HeldElsewhere, // another running program holds it: refuse the start
        NotPossible    // the lock file cannot be written (read-only folder)
    };

    TInstanceLock();
    ~TInstanceLock();
    TInstanceLock(const TInstanceLock &) = delete;
    TInstanceLock &operator=(const TInstanceLock &) = delete;

    // Takes the lock of this database file; an earlier lock of this object
    // is released first.
    Result acquire(const QString &databaseFile);
    void release();
    bool isLocked() const;
    QString lockFilePath() const { return m_path; }

    // The lock file of a database file.
    static QString LockFileFor(const QString &databaseFile);
    // The message of a refused start, German and English in one text (it is
    // shown before the language texts of the database can be read).
    static QString RefusalText(const QString &databaseFile);

private:
    std::unique_ptr<QLockFile> m_lock;
    QString m_path;
};

#endif
