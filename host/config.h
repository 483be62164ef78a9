// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_CONFIG_H
#define QL_CONFIG_H

#include <QString>
#include <memory>

class QlTable;

// Key/value access to table "config" of one database name ("Quil3" or
// "QuilDB"). Values are text: a decimal integer, plain text, or text
// enciphered with the library string cipher or the older stored-value cipher.
// Created for one task and freed right after it.
class TConfig
{
public:
    explicit TConfig(const QString &databaseName);
    ~TConfig();
    TConfig(const TConfig &) = delete;
    TConfig &operator=(const TConfig &) = delete;

    // Empty when there is no row or the value cannot be read.
    QString GetStrValue(const QString &key);
    // 0 when there is no row or the text is not a decimal integer.
    int GetIntValue(const QString &key);
    QString GetCr2StrValue(const QString &key);
    int GetCr2IntValue(const QString &key);
    // Older "42" format; empty when it cannot be deciphered.
    QString GetCrStrValue(const QString &key);

    // Edits the row with this key or inserts one, and posts. Throws
    // QlDatabaseError when the value cannot be stored.
    void SetStrValue(const QString &key, const QString &value);
    void SetIntValue(const QString &key, int value);
    void SetCr2StrValue(const QString &key, const QString &value);

private:
    std::unique_ptr<QlTable> m_table;
    QString m_databaseName;
};

#endif
