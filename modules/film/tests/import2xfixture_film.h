// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_IMPORT2XFIXTURE_FILM_H
#define QL_IMPORT2XFIXTURE_FILM_H

// Export files of the 2.x generation built by hand from Paradox tables of
// the old columns: two configurations "Älterer Film" (two reference values,
// three measurements) and "Zweiter" (one of each), packed as one set.
// Language 1; the module's message boxes are captured.

#include "filmfixture_film.h"
#include "fvimport2x.h"
#include "fvnewid.h"
#include "fvprocs.h"
#include "fvrecords.h"
#include "korveltglobals.h"
#include "paradoxwriter.h"
#include "qlcp1252.h"
#include "qldatabase.h"
#include "qldataset.h"
#include "qlhostapp.h"
#include "qlmodulelangcache.h"
#include "qlmodulemsg.h"
#include "qltdatetime.h"
#include "testutil_film.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstring>
#include <memory>

namespace import2xfixture {

using namespace Korv;
using namespace filmfixture;


// Builds export sets of the old generation in memory, byte by byte, for the import to read. The
// write functions store Paradox tables from records made by comb, nom and act; buildSet packs the
// table files behind a list of names, and disks puts a header before each part. TImport2xFixture
// runs these steps in that order and keeps the result in m_set, from which a test cuts its disks.
// A file that cannot be read counts as empty here, and the size check at the end of StartFixture
// is what notices it.
inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces a file that exists already; a write that takes fewer bytes than given answers false.
inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Two bytes for each value, low byte first: 258 becomes 02 01 and -1 becomes FF FF. The lengths of
// the bytes fields below follow from this, such as 42 for 21 values and 48 for 24.
inline QByteArray values16(const QVector<int> &values)
{
    QByteArray out(2 * values.size(), '\0');
    for (int i = 0; i < values.size(); ++i)
        qToLittleEndian<qint16>(qint16(values.at(i)), out.data() + 2 * i);
    return out;
}

// The old configuration steps held 21 values; ours hold 22.
inline QVector<int> oldSteps(int base)
{
    // With base 7 the steps run 7, 17, 27 up to 207, so configurations with different ids get
    // different strips.
    QVector<int> v;
    for (int i = 0; i < 21; ++i)
        v.append(base + 10 * i);
    return v;
}

// Stays in November 1999, the period that header20 writes into the export header.
inline QDateTime when(int day, int hour = 10)
{
    return QDateTime(QDate(1999, 11, day), QTime(hour, 0));
}

// ---- Tables of the old generation.

inline void writeCombs(const QString &file, const QVector<QlPxRecord> &rows)
{
    QlPxTableDef def;
    // The records carry no field names: the values in comb must stand in exactly this order, and a
    // field added here needs its value at the same place there.
    def.fields = {QlPxField::longInt(QStringLiteral("ID")),        QlPxField::alpha(QStringLiteral("Name"), 50),
                  QlPxField::longInt(QStringLiteral("Group")),     QlPxField::logical(QStringLiteral("Deleted")),
                  QlPxField::memo(QStringLiteral("Note"), 10),     QlPxField::bytes(QStringLiteral("Compar"), 42),
                  QlPxField::date(QStringLiteral("Date")),         QlPxField::shortInt(QStringLiteral("Filmkind")),
                  QlPxField::alpha(QStringLiteral("FilmType"), 30), QlPxField::alpha(QStringLiteral("Manufactor"), 30),
                  QlPxField::alpha(QStringLiteral("Developer"), 30), QlPxField::alpha(QStringLiteral("Fixer"), 30),
                  QlPxField::alpha(QStringLiteral("Machine"), 30), QlPxField::alpha(QStringLiteral("Location"), 30),
                  QlPxField::alpha(QStringLiteral("DevTime"), 10), QlPxField::alpha(QStringLiteral("RegDev"), 10),
                  QlPxField::alpha(QStringLiteral("RegFix"), 10),  QlPxField::number(QStringLiteral("Temp")),
                  QlPxField::alpha(QStringLiteral("Densitometer"), 30),
                  QlPxField::alpha(QStringLiteral("Sensitometer"), 30)};
    QlPxWriter::write(file, def, rows);
}

inline QlPxRecord comb(int id, const QString &name, int group, bool deleted, const QString &note)
{
    // An empty note is stored as null instead of as empty text, and so are RegDev and RegFix,
    // which gives the import missing values to deal with.
    return {id, name, group, deleted, note.isEmpty() ? QVariant() : QVariant(note), values16(oldSteps(id)),
            QDate(1999, 1, 4), 1, QStringLiteral("Röntgenfilm"), QStringLiteral("Hersteller"),
            QStringLiteral("Entwickler"), QStringLiteral("Fixierer"), QStringLiteral("Maschine"),
            QStringLiteral("Keller"), QStringLiteral("90 s"), QVariant(), QVariant(), 34.0,
            QStringLiteral("Densi"), QStringLiteral("Sensi")};
}

inline void writeNoms(const QString &file, const QVector<QlPxRecord> &rows)
{
    QlPxTableDef def;
    // nom supplies the values in this order. FSteps takes 24 values, Target, Plus and Minus nine
    // each, hence 48 and 18 bytes.
    def.fields = {QlPxField::longInt(QStringLiteral("ID")),     QlPxField::longInt(QStringLiteral("CombID")),
                  QlPxField::memo(QStringLiteral("Note"), 10),  QlPxField::timestamp(QStringLiteral("Date")),
                  QlPxField::longInt(QStringLiteral("ConfID")), QlPxField::bytes(QStringLiteral("FSteps"), 48),
                  QlPxField::bytes(QStringLiteral("Target"), 18), QlPxField::bytes(QStringLiteral("Plus"), 18),
                  QlPxField::bytes(QStringLiteral("Minus"), 18), QlPxField::alpha(QStringLiteral("Emulsion"), 20),
                  QlPxField::date(QStringLiteral("Expir")),     QlPxField::number(QStringLiteral("Temp")),
                  QlPxField::longInt(QStringLiteral("Actfeat")), QlPxField::logical(QStringLiteral("Deleted"))};
    QlPxWriter::write(file, def, rows);
}

inline QlPxRecord nom(int id, int comb, const QDateTime &date, bool deleted = false)
{
    // Every fixed step is -1 except the one at index 16.
    QVector<int> fixed(24, -1);
    fixed[16] = 7;
    // The dash in the note exists in Windows-1252 but not in Latin-1, so the text tells the two
    // encodings apart. The emulsion contains the id, which lets a test recognise the row after its
    // keys have changed.
    return {id, comb, QStringLiteral("Bezug Nr. %1 – Prüfung").arg(id), date, 1, values16(fixed),
            values16({101, 102, 103, 104, 105, 106, 107, 108, 109}), values16(QVector<int>(9, 10)),
            values16(QVector<int>(9, 15)), QStringLiteral("EM%1").arg(id), QDate(2001, 6, 30), 35.5, 511, deleted};
}

inline void writeActs(const QString &file, const QVector<QlPxRecord> &rows)
{
    QlPxTableDef def;
    // act supplies the values in this order; 22 steps of two bytes make the 44 bytes of Steps.
    def.fields = {QlPxField::longInt(QStringLiteral("ID")),   QlPxField::longInt(QStringLiteral("NomID")),
                  QlPxField::longInt(QStringLiteral("CombID")), QlPxField::memo(QStringLiteral("Note"), 10),
                  QlPxField::timestamp(QStringLiteral("Date")), QlPxField::shortInt(QStringLiteral("LfdNr")),
                  QlPxField::bytes(QStringLiteral("Steps"), 44), QlPxField::number(QStringLiteral("Temp")),
                  QlPxField::longInt(QStringLiteral("Marks")), QlPxField::logical(QStringLiteral("Deleted"))};
    QlPxWriter::write(file, def, rows);
}

inline QlPxRecord act(int id, int nom, int comb, const QDateTime &date, int lfd, bool deleted = false)
{
    // The id shifts the whole strip: measurement 100 runs from 115 to 304 in steps of 9,
    // measurement 101 from 116 to 305.
    QVector<int> steps;
    for (int i = 0; i < 22; ++i)
        steps.append(15 + 9 * i + id);
    return {id, nom, comb, QStringLiteral("Strip %1, Größe ok").arg(id), date, lfd, values16(steps), 32.5, 0, deleted};
}

// ---- A 2.x export set: header, names, the packed tables.

struct Set
{
    QByteArray names;            // count x 51 bytes
    QByteArray data;             // the packed files, back to back
    // Counted from the first byte of names, so the 128 bytes of the header are not included.
    QVector<qint32> offsets;     // in names + data
    QVector<qint32> sizes;
    int nameCount = 0;
};

inline Set buildSet(const QString &tables, const QStringList &combNames)
{
    Set set;
    set.nameCount = int(combNames.size());
    for (const QString &name : combNames) {
        QByteArray entry(51, '\0');
        // One length byte and up to 50 characters, the rest zero. The cut to 50 keeps the entry at
        // 51 bytes, and replace puts in as many bytes as it takes out. "Älterer Film" has length
        // 12, since Windows-1252 needs a single byte for the umlaut.
        const QByteArray bytes = QlCp1252::fromUnicode(name).left(50);
        entry[0] = char(bytes.size());
        entry.replace(1, bytes.size(), bytes);
        set.names += entry;
    }
    // The order of this list decides which offset and size belong to which file; header20 writes
    // them by the same index.
    for (const QString &name : FV2xFileNames(0)) {
        const QByteArray file = readFile(QDir(tables).filePath(name));
        // Must be taken before the file is appended. With two names the first file starts at 2 x
        // 51 = 102.
        set.offsets.append(qint32(set.names.size() + set.data.size()));
        set.sizes.append(qint32(file.size()));
        set.data += file;
    }
    return set;
}

inline QByteArray header20(const Set &set, int disk, bool last)
{
    // The integers and the two dates have fixed places, and the tables of offsets (80 to 103) and
    // sizes (104 to 127) fill the 128 bytes to the end. Whatever is not set stays zero.
    QByteArray h(128, '\0');
    // The length of the four letters that follow, in the same form as the names.
    h[0] = 4;
    h.replace(1, 4, "QL20");
    qToLittleEndian<qint16>(6, h.data() + 5);
    qToLittleEndian<qint16>(qint16(disk), h.data() + 7);
    qToLittleEndian<qint16>(last ? 1 : 0, h.data() + 9);
    const double from = QlTDateTime::fromDate(QDate(1999, 11, 1));
    const double to = QlTDateTime::fromDate(QDate(1999, 11, 30));
    // The dates are copied as doubles in the byte order of the machine, while the integers are
    // turned to little endian. Copying bytes also avoids a misaligned access at position 62.
    std::memcpy(h.data() + 62, &from, 8);
    std::memcpy(h.data() + 70, &to, 8);
    qToLittleEndian<qint16>(qint16(set.nameCount), h.data() + 78);
    for (int i = 0; i < 6; ++i) {
        // value(i) gives 0 when the set has fewer than six files, so an incomplete set still
        // yields a full header.
        qToLittleEndian<qint32>(set.offsets.value(i), h.data() + 80 + 4 * i);
        qToLittleEndian<qint32>(set.sizes.value(i), h.data() + 104 + 4 * i);
    }
    return h;
}

// The disks of a set: the data cut after `split` bytes when given.
inline QList<QByteArray> disks(const Set &set, qsizetype split = -1)
{
    if (split < 0)
        return {header20(set, 1, true) + set.names + set.data};
    // Both disks carry a header, but the names stand on the first alone. The offsets keep
    // referring to the joined set: with two names and a split of 600, disk 1 has 128 + 102 + 600
    // bytes, and the data goes on after the 128 header bytes of disk 2.
    return {header20(set, 1, false) + set.names + set.data.left(split), header20(set, 2, true) + set.data.mid(split)};
}


// The fixture's home, language and set, for a test class to derive from.
class TImport2xFixture
{
protected:
    // Answers false when the home cannot be made or the set came out short.
    bool StartFixture()
    {

        // Leaves before LC and the message hook are changed, so a failure here needs no undoing.
        if (!UseTemporaryHome(m_home))
            return false;
        m_lang = std::make_unique<TLangCache>(1, Db);
        m_lang->SetLanguage(1);
        // LC only borrows the object; m_lang owns it.
        LC = m_lang.get();
        // The texts are appended to g_messages, which is not emptied here; a test that counts
        // messages has to clear it first.
        QlHostApp::MdMessageDlgEx = &CaptureMessageDlg;

        const QDir t(m_tables.path());
        writeCombs(t.filePath(QStringLiteral("ecomb.db")),
                   {comb(7, QStringLiteral("Älterer Film"), 1, false, QStringLiteral("Notiz: Prüfung über 3 Wochen")),
                    comb(9, QStringLiteral("Zweiter"), 1, false, {})});
        writeNoms(t.filePath(QStringLiteral("enom.db")),
                  {nom(20, 7, when(2)), nom(21, 7, when(15)), nom(22, 9, when(3))});
        // Measurements 100 and 101 share one moment and differ in their numbers, 1 and 5, so date
        // alone does not identify a measurement.
        writeActs(t.filePath(QStringLiteral("eact.db")),
                  {act(100, 20, 7, when(4), 1), act(101, 20, 7, when(4), 5), act(102, 21, 7, when(16), 1),
                   act(103, 22, 9, when(5), 1)});
        m_set = buildSet(m_tables.path(), {QStringLiteral("Älterer Film"), QStringLiteral("Zweiter")});
        return m_set.data.size() > 1000;
    }

    void StopFixture()
    {
        // Takes back the borrowed pointer before m_lang is destroyed along with the fixture.
        LC = nullptr;
        QlHostApp::MdMessageDlgEx = nullptr;
    }

    QTemporaryDir m_home;
    QTemporaryDir m_tables;   // ecomb.db, enom.db, eact.db and memo files
    // Declared after m_home, so it is destroyed before the temporary home is removed.
    std::unique_ptr<TLangCache> m_lang;
    Set m_set;
};

} // namespace import2xfixture

#endif
