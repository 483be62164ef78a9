// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qltestsupport.h"

#include "qldatabase.h"
#include "qldataset.h"
#include "qlregistry.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>
#include <QtEndian>

// Gives the tests their own settings, data folder and database, and small helpers to fill and
// inspect them. QlUseTemporaryHome has to run before anything opens the settings or the database;
// the registry, SQL and language text helpers then work on that temporary copy. The other helpers
// read and write whole files, count the pages of a PDF and save screenshots. The folder goes when
// the QTemporaryDir is destroyed, so home must outlive all use of it.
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
    // A key that does not open counts as 0, like a missing value.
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

void QlExecChecked(const QString &sql)
{
    QVERIFY2(QlExecSql(sql), qPrintable(sql));
}

QVariant QlScalar(const QString &sql)
{
    QSqlQuery query(QlDatabase::connection());
    // A failed statement and a select without rows both give an invalid QVariant, whose toInt() is
    // 0; isValid() tells them from a real 0.
    if (!query.exec(sql) || !query.next())
        return {};
    return query.value(0);
}

QByteArray QlInt16Bytes(std::initializer_list<int> values)
{
    QByteArray bytes(2 * int(values.size()), '\0');
    int i = 0;
    // {1, -2} gives the bytes 01 00 FE FF. A value outside 16 bits wraps: 40000 is stored as
    // -25536.
    for (int v : values)
        qToLittleEndian<qint16>(qint16(v), bytes.data() + 2 * i++);
    return bytes;
}

void QlAddLangText(int module, int lang, int id, const QString &text, const QString &longText, int isLong)
{
    QlTable table(QlDatabase::DatabaseName, QStringLiteral("lang"));
    table.open();
    table.insert();
    table.fieldByName(QStringLiteral("lfkmodid")).setAsInteger(module);
    table.fieldByName(QStringLiteral("llang")).setAsInteger(lang);
    table.fieldByName(QStringLiteral("lid")).setAsInteger(id);
    table.fieldByName(QStringLiteral("ltext")).setAsString(text);
    // Null, the default, leaves the column unset; an empty but non-null string is written.
    if (!longText.isNull())
        table.fieldByName(QStringLiteral("llongtext")).setAsMemo(longText);
    table.fieldByName(QStringLiteral("lislong")).setAsInteger(isLong);
    table.post();
    table.close();
}

QByteArray QlReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void QlWriteFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(data), data.size());
}

QlPdfPages QlCountPdfPages(const QString &path)
{
    QlPdfPages out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return out;
    // Latin-1 maps each byte to one character, so binary streams do no harm. Objects inside
    // compressed streams are not found.
    const QString text = QString::fromLatin1(file.readAll());
    // A writer may put /Count before or after /Type in the page tree.
    const QRegularExpression pagesObject(QStringLiteral("/Type\\s*/Pages\\b[^>]*?/Count\\s+(\\d+)"));
    // [^>] keeps a match from running past the end of the dictionary it began in.
    const QRegularExpression countFirst(QStringLiteral("/Count\\s+(\\d+)[^>]*?/Type\\s*/Pages\\b"));
    QRegularExpressionMatch m = pagesObject.match(text);
    if (!m.hasMatch())
        m = countFirst.match(text);
    if (m.hasMatch())
        out.count = m.captured(1).toInt();
    // Counts "/Type /Page" but not "/Type /Pages", the tree node, nor longer names such as
    // "/PageLabel".
    const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)\\b"));
    auto it = page.globalMatch(text);
    while (it.hasNext()) {
        it.next();
        ++out.objects;
    }
    return out;
}

bool SaveImageScreenshot(const QImage &image, const QString &name)
{
    const QString dir = qEnvironmentVariable("QL_SCREENSHOT_DIR");
    // Without the variable nothing is to be saved, which counts as success.
    if (dir.isEmpty())
        return true;
    return image.save(QDir(dir).filePath(name + QStringLiteral(".png")));
}
