// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLCONTAINER_H
#define QL_QLCONTAINER_H

#include "qllib_export.h"

#include "exportcontainer.h"
#include "qlzip.h"

#include <QString>
#include <QStringList>

// The container of an export as a whole: "quilexp.ql3" with its header, its
// info chunk and "data.zip" as its file chunk.

// A container whose chunks are not in place, not complete or hold no file;
// the message is a technical detail.
class QL_LIB_EXPORT TQlDamagedContainer : public TQlDamagedExport
{
public:
    using TQlDamagedExport::TQlDamagedExport;
};


// Writes the container dir/"quilexp.ql3": header (moduleId, formatNumber),
// the info chunk of info, then "data.zip" packed from the files (bare names
// in dir) as its file chunk. Answers the container's size. Throws
// QlException.
QL_LIB_EXPORT qint64 QlWriteContainer(const QString &dir, quint32 moduleId, quint32 formatNumber,
                                    const TQlExportInfo &info, const QStringList &files,
                                    const TQlProgress &zipProgress = {});

// The beginning of a container as the import wizards show it.
struct TQlContainerHead
{
    enum Status {
        Ok,
        Unreadable,       // cannot be opened or read
        NotContainer,     // too short or without the container magic
        OtherProduct,     // product tag is not "Quillane3"
        BadChunk,         // the first chunk lacks the chunk magic
    };
    Status status = Unreadable;
    QString error;            // Unreadable: the file's error
    // NotContainer: the file starts with the container magic but is shorter
    // than a header, so it is a container cut short.
    bool cutHeader = false;
    TQlExportHeader header;
    bool hasInfo = false;
    // Ok: the first chunk is an info chunk that runs past the end of the
    // file, claims more than a few megabytes or whose names do not fit.
    bool infoDamaged = false;
    TQlExportInfo info;
};
QL_LIB_EXPORT TQlContainerHead QlReadContainerHead(const QString &path);

// What a module makes of the head of a container, asked in this order: a
// file that cannot be read, one that is no container (or a container cut
// short within its header), one of another product or another module, a
// format newer or older than the module reads, a first chunk that is no
// chunk, an info chunk that is damaged; otherwise the file can be read.
enum class TQlHeadVerdict {
    Readable,
    Unreadable,
    NotContainer,
    CutHeader,
    OtherProduct,
    OtherModule,
    TooNew,
    TooOld,
    NoChunk,
    DamagedInfo,
};

// The containers a module reads: its module id and the formats from Oldest
// to Newest.
struct TQlContainerRule
{
    quint32 Module = 0;
    quint32 Oldest = 0;
    quint32 Newest = 0;
};
QL_LIB_EXPORT TQlHeadVerdict QlHeadVerdict(const TQlContainerHead &head, const TQlContainerRule &rule);

// One row of a module's table of header verdicts: the text the import
// wizard shows for the verdict (the module's text number, 0 when the German
// text stands alone), and whether it shows it as an error.
struct TQlHeadText
{
    TQlHeadVerdict Verdict;
    int32_t Id = 0;
    const char *German = nullptr;
    bool Error = true;
};
// The row of verdict in table; null when the table has none.
QL_LIB_EXPORT const TQlHeadText *QlHeadText(const TQlHeadText *table, int rows, TQlHeadVerdict verdict);
template <int N> const TQlHeadText *QlHeadText(const TQlHeadText (&table)[N], TQlHeadVerdict verdict)
{
    return QlHeadText(table, N, verdict);
}
// The row's text: the module's text of its number, as text gives it with
// the German text as fallback, or the German text when it has no number.
QL_LIB_EXPORT QString QlHeadMessage(const TQlHeadText &row, QString (*text)(int32_t id, const QString &fallback));

// Unpacks a container into dir: the whole file is checked first (every
// chunk in place and complete, at least one file chunk), then each file
// chunk is written to dir, unpacked there as ZIP archive and deleted. The
// header's module id and format are the caller's business. Throws
// TQlDamagedContainer for a damaged container, TQlUnsafeFileName for an
// unsafe name of a file chunk or an archive entry, otherwise as QlUnzip for
// the archive, and QlException for a file failure.
QL_LIB_EXPORT void QlExtractContainer(const QString &path, const QString &dir, const TQlProgress &progress = {});

#endif
