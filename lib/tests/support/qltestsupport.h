// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLTESTSUPPORT_H
#define QL_QLTESTSUPPORT_H

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <initializer_list>

class QImage;

// Runs a shared check (a function whose QCOMPARE or QVERIFY failed
// returns, but its caller goes on); the test function ends where it failed.
#define QL_CHECK(call)                                                                                             \
    do {                                                                                                           \
        call;                                                                                                      \
        if (QTest::currentTestFailed())                                                                            \
            return;                                                                                                \
    } while (false)

// Points the settings (XDG_CONFIG_HOME), the user data (XDG_DATA_HOME) and
// the database at a temporary folder; the database is created from the
// source tree's schema and seed files on first use. Call from initTestCase.
bool QlUseTemporaryHome(const QTemporaryDir &home);

// The integer "DBRepair" under "\Software\Tarnvik\Quillane30" (0 when
// missing), and a way to reset it.
int QlRepairFlag();
void QlClearRepairFlag();

// Runs one statement on the program's database; false on failure.
bool QlExecSql(const QString &sql);
// The same as a check: a failed check naming the statement when it fails.
void QlExecChecked(const QString &sql);
// The first column of the first row of a select; invalid without a row.
QVariant QlScalar(const QString &sql);
// Little-endian bytes of signed 16-bit values.
QByteArray QlInt16Bytes(std::initializer_list<int> values);

// Adds a row to the language table: text number id of module in language
// lang; longText, when given, goes to the long-text column, and isLong says
// which of the two the program reads.
void QlAddLangText(int module, int lang, int id, const QString &text, const QString &longText = {},
                   int isLong = 0);

// Saves image as <name>.png into QL_SCREENSHOT_DIR when that is set; false
// only when saving failed.
bool SaveImageScreenshot(const QImage &image, const QString &name);

// The whole file; empty when it cannot be read.
QByteArray QlReadFile(const QString &path);
// Writes data as the whole file; a failed check when it cannot.
void QlWriteFile(const QString &path, const QByteArray &data);

// The pages of a PDF file, counted two ways: the page tree's /Count (-1 when
// there is none) and the page objects themselves.
struct QlPdfPages
{
    int count = -1;
    int objects = 0;
};
QlPdfPages QlCountPdfPages(const QString &path);

// The same under the shorter names the film and phantom tests were written
// with.
inline bool UseTemporaryHome(const QTemporaryDir &home)
{
    return QlUseTemporaryHome(home);
}
inline int RepairFlag()
{
    return QlRepairFlag();
}
inline void ClearRepairFlag()
{
    QlClearRepairFlag();
}
inline bool ExecSql(const QString &sql)
{
    return QlExecSql(sql);
}
inline QVariant Scalar(const QString &sql)
{
    return QlScalar(sql);
}
inline QByteArray Int16Bytes(std::initializer_list<int> values)
{
    return QlInt16Bytes(values);
}

#endif
