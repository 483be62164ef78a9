// SPDX-License-Identifier: LicenseRef-Proprietary
#include "mailcontent.h"

#include <cstring>
#include <mutex>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

// GLib names a structure member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gmime/gmime.h>
#pragma pop_macro("signals")

#include "globals.h"
#include "qlexception.h"

namespace {

// GMime is set up once per process, on first use.
void ensureGMime()
{
    static std::once_flag once;
    std::call_once(once, [] { g_mime_init(); });
}

// ---------------------------------------------------------------------------
// GMime: the parts of a message that carry a mailed container.

struct PartCollector
{
    QList<QByteArray> parts;
};

void collectExportPart(GMimeObject *, GMimeObject *object, gpointer userData)
{
    if (!GMIME_IS_PART(object))
        return;
    GMimePart *part = GMIME_PART(object);
    const char *fileName = g_mime_part_get_filename(part);
    // The name is compared exactly: "QUILEXP.QC3" is somebody else's file.
    if (!fileName || std::strcmp(fileName, QlExport::MailFileName) != 0)
        return;
    auto *collector = static_cast<PartCollector *>(userData);
    QByteArray bytes;
    if (GMimeDataWrapper *content = g_mime_part_get_content(part)) {
        GMimeStream *out = g_mime_stream_mem_new();
        // Writing the wrapper undoes the transfer encoding (base64 ...).
        if (g_mime_data_wrapper_write_to_stream(content, out) >= 0) {
            GByteArray *array = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out));
            if (array)
                bytes = QByteArray(reinterpret_cast<const char *>(array->data),
                                   qsizetype(array->len));
        }
        g_object_unref(out);
    }
    collector->parts.append(bytes);
}

}

// ---------------------------------------------------------------------------
// Mail content

TMailExport ExtractMailExport(const QByteArray &message)
{
    ensureGMime();
    TMailExport result;
    // GMime does not copy the buffer: `message` outlives the stream.
    GMimeStream *stream = g_mime_stream_mem_new_with_buffer(message.constData(),
                                                            size_t(message.size()));
    GMimeParser *parser = g_mime_parser_new_with_stream(stream);
    g_object_unref(stream);
    GMimeMessage *mail = g_mime_parser_construct_message(parser, nullptr);
    g_object_unref(parser);
    if (!mail)
        return result;
    PartCollector collector;
    g_mime_message_foreach(mail, collectExportPart, &collector);
    g_object_unref(mail);

    for (const QByteArray &part : collector.parts) {
        const QByteArray container = QlMailCipher(part);
        const TQlExportCheck check = QlCheckExportContainer(container);
        if (check == TQlExportCheck::Valid) {
            result.Containers.append(container);
        } else if (result.FirstProblem == TQlExportCheck::Valid) {
            result.FirstProblem = check;
        }
    }
    if (collector.parts.isEmpty())
        result.kind = TMailExport::NoExport;
    else if (result.FirstProblem != TQlExportCheck::Valid)
        result.kind = TMailExport::Damaged;
    else
        result.kind = TMailExport::Export;
    return result;
}

QString StoreMailExport(const QString &directory, int number, const QByteArray &container)
{
    const QDir dir(directory);
    // The same attachment fetched again (a deletion on the server that did
    // not go through) is kept once.
    const QFileInfoList existing =
        dir.entryInfoList({QStringLiteral("*.ql3")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &info : existing) {
        if (info.size() != container.size())
            continue;
        QFile file(info.filePath());
        if (file.open(QIODevice::ReadOnly) && file.readAll() == container)
            return info.filePath();
    }

    const QString stem = QStringLiteral("qlexp_") + QString::number(number);
    QString path = dir.filePath(stem + QStringLiteral(".ql3"));
    for (int k = 2; QFileInfo::exists(path); ++k)
        path = dir.filePath(stem + QLatin1Char('_') + QString::number(k) + QStringLiteral(".ql3"));

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(container) != container.size()
        || !file.commit())
        throw QlException(path + QStringLiteral(": ") + file.errorString());
    return path;
}

TMailFileInfo ReadMailFile(const QString &path)
{
    TMailFileInfo result;
    result.File.Path = path;
    const TQlContainerHead head = QlReadContainerHead(path);
    if (head.status != TQlContainerHead::Ok && head.status != TQlContainerHead::BadChunk)
        return result;
    result.File.ModuleID = int(head.header.ModuleID);
    result.File.FormatNumber = int(head.header.FormatNumber);
    // A first chunk that is no chunk, or an info chunk that is damaged.
    if (head.status == TQlContainerHead::BadChunk || head.infoDamaged) {
        result.status = TMailFileInfo::BadChunk;
        return result;
    }
    result.status = TMailFileInfo::Ok;
    result.HasInfo = head.hasInfo;
    result.Info = head.info;
    return result;
}

QString IncomingDirectory()
{
    return InstallationDirectory() + QStringLiteral("Incoming/");
}
