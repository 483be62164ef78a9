// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FVCONFIG_H
#define QL_FVCONFIG_H

#include <QString>

#include <memory>

class QlTable;

// The film module's access to table "config" (Key, Value) of one database
// ("Quil3" or "QuilDB"). A value is stored in one of three strengths:
//  - plain text (Get/SetStrValue, Get/SetIntValue);
//  - the stored-value cipher, "42" followed by letters (Cr: EnCrypt/DeCrypt);
//  - the library string cipher shared with host and modules (Cr2:
//    QLEncryptString/QLDecryptString).
// A missing row reads as "" or 0. Database failures are thrown
// (QlDatabaseError); a text that is no integer where an integer is asked for
// is a conversion error (QlException), except in GetCrIntValue.
class TConfig
{
public:
    // Opens the table at once.
    explicit TConfig(const QString &databaseName);
    ~TConfig();
    TConfig(const TConfig &) = delete;
    TConfig &operator=(const TConfig &) = delete;

    // Stores a new name only; the open table stays where it is.
    void SetDBName(const QString &name) { m_databaseName = name; }
    QString DBName() const { return m_databaseName; }

    QString GetStrValue(const QString &key);
    // 0 when the row is missing; throws when the value is no integer.
    int GetIntValue(const QString &key);
    // Edits the row with this key or inserts one; the post is on disk when
    // this returns.
    void SetStrValue(const QString &key, const QString &value);
    void SetIntValue(const QString &key, int value);

    // Empty (0) when the stored text does not decipher.
    QString GetCrStrValue(const QString &key);
    int GetCrIntValue(const QString &key);
    // Stores EnCrypt(value, 10).
    void SetCrStrValue(const QString &key, const QString &value);
    void SetCrIntValue(const QString &key, int value);

    QString GetCr2StrValue(const QString &key);
    // Throws when the deciphered text is no integer (also when it is empty).
    int GetCr2IntValue(const QString &key);
    void SetCr2StrValue(const QString &key, const QString &value);
    void SetCr2IntValue(const QString &key, int value);

private:
    std::unique_ptr<QlTable> m_table;
    QString m_databaseName;
};

// The decimal integer of text (blanks around it allowed); throws QlException
// (a conversion error) for anything else.
int FVStrToInt(const QString &text);

#endif
