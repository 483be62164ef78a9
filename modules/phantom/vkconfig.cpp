// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vkconfig.h"

#include "qlcipher.h"
#include "qldataset.h"
#include "storedcipher.h"

#include <exception>

namespace {

// The stored-value cipher pads shorter values to this length, so that short
// values do not show their length.
constexpr int CrMinLength = 10;

// Empty text, text that is not a decimal number and numbers beyond the int range all give 0, so
// callers of the integer getters cannot tell these from a stored 0.
int toIntOrZero(const QString &text)
{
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
    // The refresh is inside the try as well: a database failure gives the same empty string as a
    // missing key.
    try {
        // Another connection (the host, another module) may have written since.
        m_table->refresh();
        if (!m_table->findKey({key}))
            return {};
        return m_table->fieldByName(QStringLiteral("Value")).asString();
    } catch (const std::exception &) {
        return {};
    }
}

int TConfig::GetIntValue(const QString &key)
{
    return toIntOrZero(GetStrValue(key));
}

void TConfig::SetStrValue(const QString &key, const QString &value)
{
    // Picks up rows written by other connections, so that the key search chooses correctly between
    // editing and inserting.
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
        // Drops the pending edit or insert, so that the next call does not start on a half-written
        // row; the caller still gets the failure.
        m_table->cancel();
        throw;
    }
}

void TConfig::SetIntValue(const QString &key, int value)
{
    SetStrValue(key, QString::number(value));
}

QString TConfig::GetCrStrValue(const QString &key)
{
    QString plain;
    // This cipher reports failure by its return value, whereas QLDecryptString in GetCr2StrValue
    // throws; both end as an empty string.
    if (!DeCrypt(GetStrValue(key), plain))
        return {};
    return plain;
}

int TConfig::GetCrIntValue(const QString &key)
{
    return toIntOrZero(GetCrStrValue(key));
}

void TConfig::SetCrStrValue(const QString &key, const QString &value)
{
    SetStrValue(key, EnCrypt(value, CrMinLength));
}

void TConfig::SetCrIntValue(const QString &key, int value)
{
    SetCrStrValue(key, QString::number(value));
}

QString TConfig::GetCr2StrValue(const QString &key)
{
    try {
        return QLDecryptString(GetStrValue(key));
    } catch (const std::exception &) {
        return {};
    }
}

int TConfig::GetCr2IntValue(const QString &key)
{
    return toIntOrZero(GetCr2StrValue(key));
}

// Uses a different cipher from SetCrStrValue, so a value written here must be read back with the
// Cr2 getters.
void TConfig::SetCr2StrValue(const QString &key, const QString &value)
{
    SetStrValue(key, QLEncryptString(value));
}

void TConfig::SetCr2IntValue(const QString &key, int value)
{
    SetCr2StrValue(key, QString::number(value));
}
