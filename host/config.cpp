// SPDX-License-Identifier: LicenseRef-Proprietary
#include "config.h"

#include "qlcipher.h"
#include "qldataset.h"
#include "qlexception.h"
#include "storedcipher.h"

namespace {

// A decimal integer as the stored values write them; anything else is 0.
int toInt(const QString &text)
{
    // Surrounding blanks are dropped and the base is fixed at 10: " 42 " gives 42 and "010" gives
    // 10, while "4x", an empty text or a number outside the range of int gives 0.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

} // namespace

TConfig::TConfig(const QString &databaseName)
    : m_table(std::make_unique<QlTable>(databaseName, QStringLiteral("config.db"))),
      m_databaseName(databaseName)
{
    m_table->open();
}

TConfig::~TConfig() = default;

QString TConfig::GetStrValue(const QString &key)
{
    // A failed read looks like a missing key: both give an empty string, which GetIntValue turns
    // into 0.
    try {
        // Another connection may have changed the table since it was opened.
        m_table->refresh();
        if (!m_table->findKey({key}))
            return {};
        return m_table->fieldByName(QStringLiteral("Value")).asString();
    } catch (const QlException &) {
        return {};
    }
}

int TConfig::GetIntValue(const QString &key)
{
    return toInt(GetStrValue(key));
}

QString TConfig::GetCr2StrValue(const QString &key)
{
    return QLDecryptString(GetStrValue(key));
}

int TConfig::GetCr2IntValue(const QString &key)
{
    return toInt(GetCr2StrValue(key));
}

QString TConfig::GetCrStrValue(const QString &key)
{
    QString plain;
    if (!DeCrypt(GetStrValue(key), plain))
        return {};
    return plain;
}

void TConfig::SetStrValue(const QString &key, const QString &value)
{
    // Refreshed first so that the choice between edit and insert rests on the rows as they are
    // now; a row added elsewhere is then edited, not inserted a second time.
    m_table->refresh();
    if (m_table->findKey({key})) {
        m_table->edit();
    } else {
        m_table->insert();
        m_table->fieldByName(QStringLiteral("Key")).setAsString(key);
    }
    m_table->fieldByName(QStringLiteral("Value")).setAsString(value);
    try {
        m_table->post();
    } catch (...) {
        // A failed post must not leave the table in its edit or insert state. The error goes on to
        // the caller, unlike in GetStrValue.
        m_table->cancel();
        throw;
    }
}

void TConfig::SetIntValue(const QString &key, int value)
{
    SetStrValue(key, QString::number(value));
}

void TConfig::SetCr2StrValue(const QString &key, const QString &value)
{
    SetStrValue(key, QLEncryptString(value));
}
