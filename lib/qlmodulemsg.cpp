// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlmodulemsg.h"

#include <QCoreApplication>

#include <cstring>

bool QlSetImportFileName(TImportFileRec &rec, const QString &path)
{
    const QByteArray bytes = path.toUtf8();
    int length = int(bytes.size());
    const bool whole = length <= QL_IMPORT_FILE_NAME_MAX;
    if (!whole) {
        length = QL_IMPORT_FILE_NAME_MAX;
        // Step back over continuation bytes so that the cut never leaves half
        // a character: a receiver would otherwise read a malformed path.
        while (length > 0 && (uchar(bytes.at(length)) & 0xC0) == 0x80)
            --length;
    }
    std::memset(rec.FileName, 0, sizeof(rec.FileName));
    std::memcpy(rec.FileName, bytes.constData(), size_t(length));
    return whole;
}

QString QlImportFileName(const TImportFileRec &rec)
{
    // A record whose field holds no zero is read to the end of the field and
    // no further.
    const void *end = std::memchr(rec.FileName, 0, sizeof(rec.FileName));
    const qsizetype length = end ? static_cast<const char *>(end) - rec.FileName
                                 : qsizetype(sizeof(rec.FileName));
    return QString::fromUtf8(rec.FileName, length);
}

TQlMessageEvent::TQlMessageEvent(uint32_t message, intptr_t wParam, intptr_t lParam,
                                 const QByteArray &data)
    : QEvent(eventType()), m_message(message), m_wParam(wParam), m_lParam(lParam), m_data(data)
{
}

TQlMessageEvent::~TQlMessageEvent() = default;

QEvent::Type TQlMessageEvent::eventType()
{
    // Defined in the shared library, so host and every module see one number.
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

void QlPostMessage(QObject *receiver, uint32_t message, intptr_t wParam, intptr_t lParam,
                   const QByteArray &data)
{
    if (!receiver)
        return;
    QCoreApplication::postEvent(receiver, new TQlMessageEvent(message, wParam, lParam, data));
}

intptr_t QlSendMessage(QObject *receiver, uint32_t message, intptr_t wParam, intptr_t lParam,
                       const QByteArray &data)
{
    if (!receiver)
        return 0;
    TQlMessageEvent event(message, wParam, lParam, data);
    QCoreApplication::sendEvent(receiver, &event);
    return event.result();
}
