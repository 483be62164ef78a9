// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlfailuretext.h"

#include "qldensitytext.h"
#include "qlexception.h"
#include "qlhostapi.h"
#include "qlhostapp.h"
#include "qlnumbertext.h"

#include <utility>

namespace {

// Turns a caught exception into two wordings: a short reason for the user and a fuller entry for
// the error log. User texts are looked up by number through text(), which hands builtInTexts to
// the host's table lookup. Log lines converge on QlLogError, whose target is the one writer held
// by installedErrorLog() and swapped by QlSetErrorLogWriter. QlReportedReason and QlLibraryFailure
// join both paths: they log first, then return what the user reads.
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
    TargetGroupGoneText = 10419,
    // What a library failed at (TQlLibraryStep, in its order).
    FirstLibraryStepText = 10460,
};

// The texts of the host's table, with these while no table is reachable.
constexpr TQlBuiltInText builtInTexts[] = {
    {NotSavedText, u"{1} wurde nicht gespeichert: {2}", u"{1} was not saved: {2}"},
    {DiskFullText, u"Der Datenträger ist voll.", u"The disk is full."},
    {ReadOnlyText, u"Die Datenbank kann nur gelesen werden.", u"The database can only be read."},
    {InUseText, u"Die Datenbank wird gerade von einem anderen Programm benutzt.",
     u"The database is in use by another program."},
    {FileText, u"Die Datenbankdatei kann nicht gelesen oder geschrieben werden.",
     u"The database file cannot be read or written."},
    {DamagedText, u"Die Datenbank ist beschädigt.", u"The database is damaged."},
    {RuleText, u"Ein Wert verstößt gegen eine Regel der Datenbank.", u"A value breaks a rule of the database."},
    {RefusedText, u"Die Datenbank hat die Änderung abgelehnt.", u"The database refused the change."},
    {NotImportedText, u"{1} wurde nicht eingelesen: {2}", u"{1} could not be imported: {2}"},
    {TargetGroupGoneText, u"Die Zielgruppe gibt es nicht mehr; sie wurde inzwischen gelöscht.",
     u"The target group no longer exists; it was deleted in the meantime."},
    {FirstLibraryStepText, u"Das Archiv {1} kann nicht angelegt werden.", u"The archive {1} cannot be created."},
    {FirstLibraryStepText + 1, u"Die Datei {1} kann nicht in das Archiv gepackt werden.",
     u"The file {1} cannot be packed into the archive."},
    {FirstLibraryStepText + 2, u"Das Archiv {1} kann nicht geschrieben werden.", u"The archive {1} cannot be written."},
    {FirstLibraryStepText + 3, u"Das ZIP-Archiv kann nicht gelesen werden.", u"The ZIP archive cannot be read."},
    {FirstLibraryStepText + 4, u"Ein verschlüsselter Wert kann nicht gelesen oder geschrieben werden.",
     u"An encrypted value cannot be read or written."},
    {FirstLibraryStepText + 5, u"Der Mailserver ist nicht erreichbar.", u"The mail server cannot be reached."},
    {FirstLibraryStepText + 6, u"Der Mailserver hat die Begrüßung abgelehnt.", u"The mail server refused the greeting."},
    {FirstLibraryStepText + 7, u"Der Mailserver hat den Absender abgelehnt.", u"The mail server refused the sender."},
    {FirstLibraryStepText + 8, u"Der Mailserver hat den Empfänger abgelehnt.",
     u"The mail server refused the recipient."},
    {FirstLibraryStepText + 9, u"Der Mailserver hat die Mail nicht angenommen.", u"The mail server did not take the mail."},
};

QString text(int id)
{
    return QlHostTableText(id, builtInTexts);
}

} // namespace

// The database type is tested before QlException, so a database failure is told by its result code
// and its own message stays out of the user's text.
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
        // An extended code lands here too: 2067 (a unique key conflict) is 0x813, and its low byte
        // 0x13 is 19.
        case 19:   // SQLITE_CONSTRAINT
            return text(RuleText);
        // Codes without a wording of their own, such as 1 (SQLITE_ERROR), get the general refusal.
        default:
            return text(RefusedText);
        }
    }
    if (const auto *own = dynamic_cast<const QlException *>(&failure))
        return own->message();
    return text(RefusedText);
}

// Only builds the text; a caller that wants the failure logged as well has to call QlLogFailure
// itself.
QString QlNotSavedText(const QString &what, const std::exception &failure)
{
    return QlSub2Text(text(NotSavedText), what, QlFailureReason(failure));
}

QString QlNotImportedText(const QString &what, const std::exception &failure)
{
    return QlSub2Text(text(NotImportedText), what, QlFailureReason(failure));
}

QString QlTargetGroupGoneText()
{
    return text(TargetGroupGoneText);
}

void QlLogFailure(const QString &where, const std::exception &failure)
{
    QlLogError(where + QStringLiteral(": ") + QlFailureLogText(failure));
}

// Inside this function text is the parameter, which hides the lookup function of the same name; it
// is returned unchanged.
QString QlLibraryFailure(const QString &where, const QString &words, const QString &text)
{
    QlLogError(where + QStringLiteral(": ") + words);
    return text;
}

QString QlLibraryStepText(TQlLibraryStep step, const QString &name)
{
    // The enumerator's position is the offset: MailServerUnreached is 5, so its text is 10465. A
    // step inserted in the middle shifts the numbers of all later ones, and the table entries must
    // move with them. A text without {1} ignores name.
    return text(FirstLibraryStepText + int(step)).replace(QLatin1String("{1}"), name);
}

namespace {

// A static inside a function is constructed at first use, so a writer can be installed or a line
// logged even during static initialisation.
TQlErrorLogWriter &installedErrorLog()
{
    static TQlErrorLogWriter writer;
    return writer;
}

} // namespace

TQlErrorLogWriter QlSetErrorLogWriter(TQlErrorLogWriter writer)
{
    // The caller gets the previous writer back and can reinstall it later, for example after a
    // temporary redirection.
    return std::exchange(installedErrorLog(), std::move(writer));
}

void QlLogError(const QString &line)
{
    // Works on a copy, so a writer that calls QlSetErrorLogWriter while it runs does not destroy
    // the function being executed. An empty writer tests false and leads to the fallbacks.
    if (const TQlErrorLogWriter writer = installedErrorLog())
        writer(line);
    else if (QlHostApp::LogMessage)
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
    // The detail follows on a new line, and without one no trailing line break is added.
    if (const auto *own = dynamic_cast<const QlException *>(&failure))
        return own->detail().isEmpty() ? own->message() : own->message() + QLatin1Char('\n') + own->detail();
    return QString::fromLocal8Bit(failure.what());
}
