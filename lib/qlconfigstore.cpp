// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlconfigstore.h"

#include "qlcipher.h"
#include "qldataset.h"
#include "qlregistry.h"
#include "storedcipher.h"

// Keeps settings as key and value rows of one table that is opened with the object. The getters
// and setters all go through GetStrValue or SetStrValue; the Cr methods put EnCrypt and DeCrypt in
// between, the Cr2 methods the library cipher, and the integer forms store decimal text.
// GetMailValue reads either the library cipher or an older one. Separately, a per-thread scope
// lets QlSetRepairState mark a failure on that scope instead of writing it to the registry.
TQlConfigStore::TQlConfigStore(const QString &databaseName)
    : m_table(std::make_unique<QlTable>(databaseName, QStringLiteral("config"))), m_databaseName(databaseName)
{
    m_table->open();
}

TQlConfigStore::~TQlConfigStore() = default;

int TQlConfigStore::ToInt(const QString &text)
{
    // Spaces around the number are allowed, so " 42 " gives 42, while empty text, 4x and a number
    // beyond int all give 0; a stored 0 therefore looks the same as a missing value.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

QString TQlConfigStore::GetStrValue(const QString &key)
{
    try {
        // Another connection may have written since the table was opened.
        m_table->refresh();
        if (!m_table->findKey({key}))
            return {};
        return m_table->fieldByName(QStringLiteral("Value")).asString();
    } catch (const std::exception &) {
        return {};
    }
}

int TQlConfigStore::GetIntValue(const QString &key)
{
    return ToInt(GetStrValue(key));
}

void TQlConfigStore::SetStrValue(const QString &key, const QString &value)
{
    // Refreshed first, so that a row another connection has added is edited and not inserted a
    // second time.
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
        // A failed write is rethrown, unlike a failed read; cancel drops the pending change first.
        m_table->cancel();
        throw;
    }
}

void TQlConfigStore::SetIntValue(const QString &key, int value)
{
    SetStrValue(key, QString::number(value));
}

QString TQlConfigStore::GetCrStrValue(const QString &key)
{
    QString plain;
    return DeCrypt(GetStrValue(key), plain) ? plain : QString();
}

int TQlConfigStore::GetCrIntValue(const QString &key)
{
    return ToInt(GetCrStrValue(key));
}

void TQlConfigStore::SetCrStrValue(const QString &key, const QString &value)
{
    SetStrValue(key, EnCrypt(value, 10));
}

void TQlConfigStore::SetCrIntValue(const QString &key, int value)
{
    SetCrStrValue(key, QString::number(value));
}

QString TQlConfigStore::GetCr2StrValue(const QString &key)
{
    return QLDecryptString(GetStrValue(key));
}

int TQlConfigStore::GetCr2IntValue(const QString &key)
{
    return ToInt(GetCr2StrValue(key));
}

void TQlConfigStore::SetCr2StrValue(const QString &key, const QString &value)
{
    SetStrValue(key, QLEncryptString(value));
}

void TQlConfigStore::SetCr2IntValue(const QString &key, int value)
{
    SetCr2StrValue(key, QString::number(value));
}

QString TQlConfigStore::GetMailValue(const QString &key)
{
    const QString stored = GetStrValue(key);
    QString plain;
    // A value in the library cipher is what it deciphers to, the empty text
    // too: its random salt and padding make it look like an older value now
    // and then, and read that way it would be garbage.
    if (QlTryDecryptString(stored, plain))
        return plain;
    QlDeCryptOlderValue(stored, plain);
    return plain;
}

namespace {
thread_local TQlForeignReadScope *t_foreignRead = nullptr;
}

TQlForeignReadScope::TQlForeignReadScope() : m_outer(t_foreignRead)
{
    t_foreignRead = this;
}

// Scopes nest like a stack, so each has to end on the thread that began it and before the scope
// around it does.
TQlForeignReadScope::~TQlForeignReadScope()
{
    t_foreignRead = m_outer;
}

bool TQlForeignReadScope::Active()
{
    return t_foreignRead != nullptr;
}

void QlSetRepairState()
{
    if (t_foreignRead) {
        // Only the innermost scope of this thread is marked; outer scopes and the registry stay
        // untouched.
        t_foreignRead->m_failed = true;
        return;
    }
    QlRegistry registry;
    if (registry.openKey(QStringLiteral("\\Software\\Tarnvik\\Quillane30"), true))
        registry.writeInteger(QStringLiteral("DBRepair"), 1);
}
