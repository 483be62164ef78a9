// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLCONFIGSTORE_H
#define QL_QLCONFIGSTORE_H

#include "qllib_export.h"

#include <QString>

#include <memory>

class QlTable;

// A module's access to the shared table "config" (Key, Value) of one
// database ("Quil3" or "QuilDB"). A value is stored plain (Str/Int), with the
// older stored-value cipher (Cr: EnCrypt(text, 10) / DeCrypt) or with the
// library string cipher shared with host and modules (Cr2).
//
// One rule for every reader: a missing row, a text that is not a decimal
// number where a number is asked for, and a text that does not decipher all
// read as "" or 0. A damaged value must not stop a window from opening; the
// value is simply not there. Database failures of the setters are thrown
// (QlDatabaseError).
class QL_LIB_EXPORT TQlConfigStore
{
public:
    // Opens the table at once; throws QlDatabaseError when it cannot.
    explicit TQlConfigStore(const QString &databaseName);
    virtual ~TQlConfigStore();
    TQlConfigStore(const TQlConfigStore &) = delete;
    TQlConfigStore &operator=(const TQlConfigStore &) = delete;

    // Stores a new name only; the open table stays where it is.
    void SetDBName(const QString &name) { m_databaseName = name; }
    QString DBName() const { return m_databaseName; }

    QString GetStrValue(const QString &key);
    int GetIntValue(const QString &key);
    // Edits the row with this key or inserts one; the post is on disk when
    // this returns.
    void SetStrValue(const QString &key, const QString &value);
    void SetIntValue(const QString &key, int value);

    QString GetCrStrValue(const QString &key);
    int GetCrIntValue(const QString &key);
    void SetCrStrValue(const QString &key, const QString &value);
    void SetCrIntValue(const QString &key, int value);

    QString GetCr2StrValue(const QString &key);
    int GetCr2IntValue(const QString &key);
    void SetCr2StrValue(const QString &key, const QString &value);
    void SetCr2IntValue(const QString &key, int value);

    // A mail setting ("SMTPHost", "SMTPMailFrom", "SMTPRcptTo", "POP3..."):
    // the library string cipher, as the options dialog writes them; a value
    // that does not decipher that way is tried in the older cipher, for
    // values of older databases.
    QString GetMailValue(const QString &key);

    // The decimal text as an integer; 0 for anything else.
    static int ToInt(const QString &text);

private:
    std::unique_ptr<QlTable> m_table;
    QString m_databaseName;
};

// Marks the database for a check at the host's next start: "DBRepair" = 1
// under "\Software\Tarnvik\Quillane30" of the user's settings.
QL_LIB_EXPORT void QlSetRepairState();

// While one lives on a thread, QlSetRepairState there only notes the failure
// here: the rows being read come from a foreign file (an import's work
// tables), whose damage says nothing about the local database. Scopes nest.
class QL_LIB_EXPORT TQlForeignReadScope
{
public:
    TQlForeignReadScope();
    ~TQlForeignReadScope();
    TQlForeignReadScope(const TQlForeignReadScope &) = delete;
    TQlForeignReadScope &operator=(const TQlForeignReadScope &) = delete;

    // Whether a read failed since the scope began (or since Reset).
    bool Failed() const { return m_failed; }
    void Reset() { m_failed = false; }
    // Whether a scope is open on this thread.
    static bool Active();

private:
    friend void QlSetRepairState();
    TQlForeignReadScope *m_outer;
    bool m_failed = false;
};


#endif
