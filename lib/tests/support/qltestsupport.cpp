// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qltestsupport.h"

#include "qldatabase.h"
#include "qlregistry.h"

#include <QSqlQuery>
#include <QtEndian>

bool QlUseTemporaryHome(const QTemporaryDir &home)
{
    if (!home.isValid())
        return false;
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("QL_DATA_DIR", QL_SOURCE_DATA_DIR);
    QlDatabase::setDatabaseFile(home.filePath(QStringLiteral("quil3.sqlite")));
    return true;
}

int QlRepairFlag()
{
    QlRegistry registry;
    if (!registry.openKey(QStringLiteral("\\Software\\Tarnvik\\Quillane30"), false))
        return 0;
    return registry.readInteger(QStringLiteral("DBRepair"), 0);
}

void QlClearRepairFlag()
{
    QlRegistry registry;
    if (registry.openKey(QStringLiteral("\\Software\\Tarnvik\\Quillane30"), false))
        registry.deleteValue(QStringLiteral("DBRepair"));
}

bool QlExecSql(const QString &sql)
{
    QSqlQuery query(QlDatabase::connection());
    return query.exec(sql);
}

QVariant QlScalar(const QString &sql)
{
    QSqlQuery query(QlDatabase::connection());
    if (!query.exec(sql) || !query.next())
        return {};
    return query.value(0);
}

QByteArray QlInt16Bytes(std::initializer_list<int> values)
{
    QByteArray bytes(2 * int(values.size()), '\0');
    int i = 0;
    for (int v : values)
        qToLittleEndian<qint16>(qint16(v), bytes.data() + 2 * i++);
    return bytes;
}
