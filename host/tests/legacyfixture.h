// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_LEGACYFIXTURE_H
#define QL_LEGACYFIXTURE_H

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTimer>
#include <QVariantList>
#include <QVector>

#include "dbrebuilddialog.h"
#include "dbupgradedialog.h"
#include "mdmessagedlg.h"
#include "paradoxwriter.h"
#include "qldatabase.h"
#include "qlexception.h"
#include "tablecheck.h"

// The older installation's folders the take-over tests start from, and what
// they ask of the store it leaves.
namespace {

QByteArray steps(int base)
{
    QByteArray bytes(44, '\0');
    for (int i = 0; i < 22; ++i) {
        bytes[2 * i] = char(base + i);
        bytes[2 * i + 1] = 0;
    }
    return bytes;
}

void writeTable(const QString &dir, const QString &name, const QVector<QlPxField> &fields,
                const QVector<QlPxRecord> &records, int keyFields = 1)
{
    QlPxTableDef def;
    def.fields = fields;
    def.keyFieldCount = keyFields;
    QlPxWriter::write(QDir(dir).filePath(name), def, records);
}

// A database as a version-4 installation left it: film groups,
// configurations, reference values and measurements, the configuration
// table, the phantom and DIN unit tables the last step widens, one text of
// its own and its plug-in list with the older system's file names. The
// validity file of "FVACT" is out of date, so the check has something to
// mend (in its copy).
// WithoutVersion: the configuration has no "DBVersion", so every step from
// version 2 on runs, and the step to 3 fails on the unit table's layout.
enum FixtureOption { WithUnitTables = 1, WithOrphan = 2, WithLostMemos = 4, WithoutConfig = 8, WithoutVersion = 16 };

void writeConfig(const QString &dir, bool withVersion)
{
    QVector<QlPxRecord> rows{{QStringLiteral("InstName"), QStringLiteral("Röntgenpraxis Nord")}};
    if (withVersion)
        rows.prepend({QStringLiteral("DBVersion"), QStringLiteral("4")});
    writeTable(dir, QStringLiteral("CONFIG.DB"),
               {QlPxField::alpha(QStringLiteral("Key"), 20), QlPxField::alpha(QStringLiteral("Value"), 60)}, rows);
}

void createFixture(const QString &dir, int options = WithUnitTables)
{
    QDir().mkpath(dir);
    if (!(options & WithoutConfig))
        writeConfig(dir, !(options & WithoutVersion));
    writeTable(dir, QStringLiteral("FVGROUP.DB"),
               {QlPxField::longInt(QStringLiteral("GrpID")), QlPxField::alpha(QStringLiteral("GrpName"), 30),
                QlPxField::shortInt(QStringLiteral("GrpDeleted"))},
               {{1, QStringLiteral("Station Süd"), 0}, {2, QStringLiteral("Alt"), 1}});
    writeTable(dir, QStringLiteral("FVCOMB.DB"),
               {QlPxField::longInt(QStringLiteral("CID")), QlPxField::longInt(QStringLiteral("CFkGroup")),
                QlPxField::alpha(QStringLiteral("CName"), 30), QlPxField::shortInt(QStringLiteral("CDeleted"))},
               {{10, 1, QStringLiteral("Entwickler A"), 0}});
    writeTable(dir, QStringLiteral("FVNOM.DB"),
               {QlPxField::longInt(QStringLiteral("NID")), QlPxField::longInt(QStringLiteral("NFkCID")),
                QlPxField::timestamp(QStringLiteral("NDate")), QlPxField::shortInt(QStringLiteral("NDeleted"))},
               {{100, 10, 45000.0, 0}});
    QVector<QlPxRecord> measurements{{1000, 100, 10, 1, steps(20), 0, 45001.25},
                                     {1001, 100, 10, 2, steps(30), 0, 45001.5},
                                     {1002, 100, 10, 1, steps(40), 0, 45002.25}};
    // A measurement of a reference value that no longer exists.
    if (options & WithOrphan)
        measurements.append({1003, 999, 10, 1, steps(50), 0, 45003.25});
    writeTable(dir, QStringLiteral("FVACT.DB"),
               {QlPxField::longInt(QStringLiteral("AID")), QlPxField::longInt(QStringLiteral("AFkNID")),
                QlPxField::longInt(QStringLiteral("AFkCID")), QlPxField::longInt(QStringLiteral("ANumber")),
                QlPxField::bytes(QStringLiteral("ASteps"), 44), QlPxField::shortInt(QStringLiteral("ADeleted")),
                QlPxField::timestamp(QStringLiteral("ADate"))},
               measurements);
    // Notes whose memo file went missing.
    if (options & WithLostMemos) {
        writeTable(dir, QStringLiteral("NOTIZ.DB"),
                   {QlPxField::longInt(QStringLiteral("NzID")), QlPxField::memo(QStringLiteral("NzText"))},
                   {{1, QStringLiteral("Entwickler gereinigt, Chemie gewechselt, Temperatur neu eingestellt.")}});
        QFile::remove(QDir(dir).filePath(QStringLiteral("NOTIZ.MB")));
    }
    if (options & WithUnitTables) {
        writeTable(dir, QStringLiteral("MAN.DB"),
                   {QlPxField::longInt(QStringLiteral("MnID")), QlPxField::shortInt(QStringLiteral("MnDeleted"))},
                   {{1, 0}});
        writeTable(dir, QStringLiteral("DIN.DB"),
                   {QlPxField::longInt(QStringLiteral("DnID")), QlPxField::alpha(QStringLiteral("DnName"), 10)},
                   {{1, QStringLiteral("DIN")}});
    }
    writeTable(dir, QStringLiteral("LANG.DB"),
               {QlPxField::shortInt(QStringLiteral("lfkmodid")), QlPxField::shortInt(QStringLiteral("llang")),
                QlPxField::longInt(QStringLiteral("lid")), QlPxField::alpha(QStringLiteral("ltext"), 40)},
               {{0, 1, 2, QStringLiteral("Eigene Filmverarbeitung")}}, 3);
    writeTable(dir, QStringLiteral("MODULES.DB"),
               {QlPxField::longInt(QStringLiteral("modID")), QlPxField::alpha(QStringLiteral("modName"), 30),
                QlPxField::alpha(QStringLiteral("modDLLName"), 30), QlPxField::shortInt(QStringLiteral("ModInstalled"))},
               {{1, QStringLiteral("Filmverarbeitung"), QStringLiteral("KORVELT.DLL"), 1},
                {7, QStringLiteral("Fremd"), QStringLiteral("FREMD.DLL"), 0}});
    QFile val(QDir(dir).filePath(QStringLiteral("FVACT.VAL")));
    if (val.open(QIODevice::WriteOnly))
        val.write(QByteArray(1, char(7)) + QByteArray(31, '\0'));
}

QVariantList column(const QString &sql)
{
    QSqlQuery query(QlDatabase::connection());
    QVariantList values;
    if (!query.exec(sql))
        return {query.lastError().text()};
    while (query.next())
        values << query.value(0);
    return values;
}

// What the database check, reporting only, finds in the store: one line per
// message.
QStringList storeCheckReport()
{
    QStringList lines;
    TRbldCallbacks callbacks;
    callbacks.databaseProgress = [&lines](const TRbldProgress &p) {
        if (p.state == rsMessage)
            lines << p.tableName + QStringLiteral(": ") + p.message;
        return RbldContinue;
    };
    TTableCheck engine;
    try {
        engine.Run(QlDatabase::AliasName, true, rmReportOnly, false, callbacks);
    } catch (const QlException &e) {
        lines << e.message();
    }
    return lines;
}

// Answers the take-over dialog the way the test says, and runs the real
// Paradox check, with its own answers, where the check dialog would.
struct Answers
{
    QString backupFile;
    QStringList messages;
    QString checkedDirectory;
    QStringList checkReport;

    void operator()(TDBUpgradeDialog &dialog)
    {
        dialog.setMessageFunction([this](const QString &text, TMsgDlgType, uint16_t buttons) {
            messages << text;
            return int(buttons & QlMbSet(mbYes) ? mrYes : mrOk);
        });
        dialog.setBackupFileFunction([this](QWidget *) { return backupFile; });
        dialog.setParadoxCheckFunction([this](QWidget *owner, const QString &directory) {
            checkedDirectory = directory;
            TDBRebuildDialog check(owner);
            check.setParadoxDirectory(directory);
            check.setMessageFunction([this](const QString &text, TMsgDlgType, uint16_t) {
                messages << text;
                return int(mrOk);
            });
            check.Button1Click();
            checkReport = check.reportLines();
            return !check.checkNotCompleted();
        });
        // "Start" once the dialog runs.
        QTimer::singleShot(0, &dialog, [&dialog] { dialog.Button1Click(); });
    }
};

} // namespace

#endif
