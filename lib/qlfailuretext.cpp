// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlfailuretext.h"

#include "qlexception.h"
#include "qlhostapi.h"
#include "qlhostapp.h"
#include "qlnumbertext.h"

#include <QLocale>

namespace {

enum TextId {
    NotSavedText = 10410,
    DiskFullText = 10411,
    ReadOnlyText = 10412,
    InUseText = 10413,
    FileText = 10414,
    DamagedText = 10415,
    RuleText = 10416,
    RefusedText = 10417,
    NotImportedText = 10418,
};

// The texts of the host's table, with these while no table is reachable.
QString text(int id)
{
    if (const QString t = QlHostTableText(id); !t.isEmpty())
        return t;
    const bool de = QLocale().language() == QLocale::German;
    switch (id) {
    case NotSavedText:
        return de ? QStringLiteral("{1} wurde nicht gespeichert: {2}") : QStringLiteral("{1} was not saved: {2}");
    case DiskFullText:
        return de ? QStringLiteral("Der Datenträger ist voll.") : QStringLiteral("The disk is full.");
    case ReadOnlyText:
        return de ? QStringLiteral("Die Datenbank kann nur gelesen werden.") : QStringLiteral("The database can only be read.");
    case InUseText:
        return de ? QStringLiteral("Die Datenbank wird gerade von einem anderen Programm benutzt.")
                  : QStringLiteral("The database is in use by another program.");
    case FileText:
        return de ? QStringLiteral("Die Datenbankdatei kann nicht gelesen oder geschrieben werden.")
                  : QStringLiteral("The database file cannot be read or written.");
    case DamagedText:
        return de ? QStringLiteral("Die Datenbank ist beschädigt.") : QStringLiteral("The database is damaged.");
    case RuleText:
        return de ? QStringLiteral("Ein Wert verstößt gegen eine Regel der Datenbank.")
                  : QStringLiteral("A value breaks a rule of the database.");
    case RefusedText:
        return de ? QStringLiteral("Die Datenbank hat die Änderung abgelehnt.")
                  : QStringLiteral("The database refused the change.");
    case NotImportedText:
        return de ? QStringLiteral("{1} wurde nicht eingelesen: {2}") : QStringLiteral("{1} could not be imported: {2}");
    }
    return {};
}

QString sub2(QString t, const QString &a, const QString &b)
{
    qsizetype at = t.indexOf(QLatin1String("{1}"));
    if (at >= 0)
        t.replace(at, 3, a);
    at = t.indexOf(QLatin1String("{2}"));
    if (at >= 0)
        t.replace(at, 3, b);
    return t;
}

} // namespace

QString QlFailureReason(const std::exception &failure)
{
    if (const auto *db = dynamic_cast<const QlDatabaseError *>(&failure)) {
        // SQLite's primary result code is the low byte of an extended one.
        switch (db->code() & 0xff) {
        case 13:   // SQLITE_FULL
            return text(DiskFullText);
        case 8:    // SQLITE_READONLY
        case 23:   // SQLITE_AUTH
        case 3:    // SQLITE_PERM
            return text(ReadOnlyText);
        case 5:    // SQLITE_BUSY
        case 6:    // SQLITE_LOCKED
            return text(InUseText);
        case 10:   // SQLITE_IOERR
        case 14:   // SQLITE_CANTOPEN
            return text(FileText);
        case 11:   // SQLITE_CORRUPT
        case 26:   // SQLITE_NOTADB
            return text(DamagedText);
        case 19:   // SQLITE_CONSTRAINT
            return text(RuleText);
        default:
            return text(RefusedText);
        }
    }
    if (const auto *own = dynamic_cast<const QlException *>(&failure))
        return own->message();
    return text(RefusedText);
}

QString QlNotSavedText(const QString &what, const std::exception &failure)
{
    return sub2(text(NotSavedText), what, QlFailureReason(failure));
}

QString QlNotImportedText(const QString &what, const std::exception &failure)
{
    return sub2(text(NotImportedText), what, QlFailureReason(failure));
}

void QlLogFailure(const QString &where, const std::exception &failure)
{
    const QString line = where + QStringLiteral(": ") + QlFailureLogText(failure);
    if (QlHostApp::LogMessage)
        QlHostApp::LogMessage(LOG_ERROR, line.toUtf8().constData());
    else
        qWarning("%s", qPrintable(line));
}

QString QlReportedReason(const QString &where, const std::exception &failure)
{
    QlLogFailure(where, failure);
    return QlFailureReason(failure);
}

QString QlFailureLogText(const std::exception &failure)
{
    if (const auto *own = dynamic_cast<const QlException *>(&failure))
        return own->detail().isEmpty() ? own->message() : own->message() + QLatin1Char('\n') + own->detail();
    return QString::fromLocal8Bit(failure.what());
}
