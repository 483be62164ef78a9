// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_VKCONFIG_H
#define QL_VKCONFIG_H

#include <QString>

#include <memory>

class QlTable;

// The phantom module's access to table "config" (Key, Value) of one database
// ("Quil3" or "QuilDB"). A value is stored plain (Str/Int), with the
// stored-value cipher (Cr: EnCrypt/DeCrypt) or with the library string
// cipher shared with host and modules (Cr2).
//
// The getters never throw: a missing row, a text that is no number, a text
// that does not decipher or a database failure read as "" or 0. The setters
// throw database failures (QlDatabaseError) to the caller.
class TConfig
{
public:
    // Opens the table at once; throws QlDatabaseError when it cannot.
    explicit TConfig(const QString &databaseName);
    ~TConfig();
    TConfig(const TConfig &) = delete;
    TConfig &operator=(const TConfig &) = delete;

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
    // Stores EnCrypt(value, 10).
    void SetCrStrValue(const QString &key, const QString &value);
    void SetCrIntValue(const QString &key, int value);

    QString GetCr2StrValue(const QString &key);
    int GetCr2IntValue(const QString &key);
    void SetCr2StrValue(const QString &key, const QString &value);
    void SetCr2IntValue(const QString &key, int value);

private:
    std::unique_ptr<QlTable> m_table;
    QString m_databaseName;
};

#endif
