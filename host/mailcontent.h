// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_MAILCONTENT_H
#define QL_MAILCONTENT_H

#include <QByteArray>
#include <QList>
#include <QString>

#include "exportcontainer.h"
#include "qlcontainer.h"
#include "qlmailtransport.h"

// What the e-mail import needs below its dialog, besides the POP3 client of
// the library: the steps that find the export containers in a received
// message, store them in the incoming folder and read them back. No widgets
// here.

// One export file found in the incoming folder.
struct TMailFile
{
    QString Path;
    int ModuleID = 0;
    int FormatNumber = 0;
};

// ---------------------------------------------------------------------------
// Mail content: the pure steps between a received message and a listed file.

// What one received message carries for this program.
struct TMailExport
{
    enum Kind {
        NoExport,   // no part named exactly "quilexp.qc3": not ours
        Export,     // every such part deciphered into a valid container
        Damaged,    // at least one such part is not a valid container
    };
    Kind kind = NoExport;
    QList<QByteArray> Containers;   // the valid containers, deciphered
    TQlExportCheck FirstProblem = TQlExportCheck::Valid;
};

// Decodes a whole message (RFC 5322 with MIME) and collects every part whose
// file name is exactly "quilexp.qc3", deciphered and checked.
TMailExport ExtractMailExport(const QByteArray &message);

// Stores a container received in message `number` in directory (which must
// exist) and answers its path: "qlexp_<number>.ql3", or "qlexp_<number>_<k>.ql3"
// when that name is taken, since message numbers start again at 1 in every
// session and an earlier file may still wait for its import. When a file
// with the same bytes is already there, its path is answered and nothing is
// written. The file is complete on disk when this returns. Throws
// QlException with the file's error.
QString StoreMailExport(const QString &directory, int number, const QByteArray &container);

// What the listing reads of a file in the incoming folder.
struct TMailFileInfo
{
    enum Status {
        Ok,
        NotExport,   // shorter than a header, or not a container of this program
        BadChunk,    // header fine, but no valid first chunk
    };
    Status status = NotExport;
    TMailFile File;
    bool HasInfo = false;    // the first chunk is an info chunk: period and names
    TQlExportInfo Info;
};
TMailFileInfo ReadMailFile(const QString &path);

// The incoming folder: "Incoming/" under the installation directory.
QString IncomingDirectory();

// ---------------------------------------------------------------------------

#endif
