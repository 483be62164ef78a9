// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FVIMPORT2X_H
#define QL_FVIMPORT2X_H

#include "fvimport.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

namespace Korv {

// Export files of the previous (2.x) generation, which may span several
// disks, and the tables of an old 2.x installation (master data).
//
// A 2.x file starts with a header (little-endian, i16/i32):
//   0    length byte 4 and "QL20" (header of 128 bytes) or "QL21" (168)
//   5    i16 number of files
//   7    i16 disk number, 1 on the first disk
//   9    i16 1 on the last disk
//   62   first day, 8-byte day number
//   70   last day
//   78   i16 count of configuration names
//   80   i32 offsets of the packed files in the joined stream (6 or 11)
//   104 / 124   i32 their sizes
// The first disk goes on with count x 51 bytes of names (each a length
// byte and up to 50 characters, Windows-1252), then data; every further
// disk has its own header and goes on with data. The joined stream
// ("bigfile.nfo") is the names followed by the data of all disks in order;
// the offsets count from its start. Packed files in table order: "eact.db",
// "eact.mb", "ecomb.db", "ecomb.mb", "enom.db", "enom.mb", and with "QL21"
// also "enomdoc.db".

struct TFV2xHeader
{
    int Version = -1;        // 0 "QL20", 1 "QL21"; -1 not a 2.x header
    int Size = 0;            // 128 or 168
    int FileCount = 0;
    int DiskNumber = 0;
    bool LastDisk = false;
    double FromDate = 0;
    double ToDate = 0;
    int NameCount = 0;
    QVector<qint64> Offsets;
    QVector<qint64> Sizes;
};

// The size of a header whose first bytes are head (at least 5); 0 when the
// signature is neither "QL20" nor "QL21".
int FV2xHeaderSize(const QByteArray &head);
// Reads a header from its bytes (at least its size). False when the
// signature is unknown or the bytes are too few.
bool FVParse2xHeader(const QByteArray &bytes, TFV2xHeader &header);
// The packed files of a set of that version, in the order of the header's
// tables.
QStringList FV2xFileNames(int version);

// Reads the header and the configuration names of the first disk of a set
// (Read20Header / Read21Header). Throws QlException when the file cannot be
// read or is not a 2.x file.
void FVRead2xHeader(const QString &path, TFV2xHeader &header, QStringList &names);

// Joins the disks of a set into tempDir/"bigfile.nfo". The disks are read
// one after the other from path (the user changes the disk between them);
// ask shows a text with OK and Cancel and answers true for OK. Answers
// false when the user cancelled (the joined file is removed). header gets
// the first disk's header. progress: per disk, of 100.
bool FVReadMedia(const QString &path, const QString &tempDir, TFV2xHeader &header,
                 const std::function<bool(const QString &)> &ask, const TFVProgress &progress = {});
// Cuts the joined stream into the packed files in tempDir. Throws
// QlException when the header's offsets or sizes do not fit the stream.
void FVCreateTmpDB(const QString &tempDir, const TFV2xHeader &header, const TFVProgress &progress = {});
// The cut tables as one source group (rows read with the 2.x readers).
// Throws QlException when a table is missing, damaged or lacks a column.
TFVImportSource FVLoad2xSource(const QString &tempDir);
// The live groups, configurations, reference values and measurements of an
// old installation's tables in folder ("group.db", "Comb.db", "Nom.db",
// "act.db", found whatever the case of their names), one source group per
// live old group, in name order.
TFVImportSource FVLoad2xMasterSource(const QString &folder);

// The folder of an old installation's tables as this installation knows
// it: the "PATH" of the database alias "quillane", kept under
// "\Software\Tarnvik\Quillane30\Aliases\quillane" in the user's settings.
// Empty when not known.
QString FVQuil2AliasPath();

} // namespace Korv

#endif
