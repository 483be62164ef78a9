// SPDX-License-Identifier: LicenseRef-Proprietary
#include "globals.h"

#include "qldataset.h"
#include "qlexception.h"
#include "qlpaths.h"
#include "qlregistry.h"

namespace {

const QString kRootKey = QStringLiteral("\\Software\\Tarnvik\\Quillane30");

struct Globals
{
    QString installationDirectory;
    int defaultLanguage = 1;
    QString languageCode;
    QStringList sessionPasswords;
    bool initialised = false;
};

Globals &globals()
{
    static Globals g;
    return g;
}

QString withTrailingSeparator(QString path)
{
    // Values written by older installations end in a backslash; on this
    // system the separator is '/', and a path must end in exactly one.
    if (path.endsWith(QLatin1Char('\\')))
        path.chop(1);
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

} // namespace

void InitGlobals()
{
    Globals &g = globals();
    g = Globals();
    // SQLite has no table passwords; the list serves the reader of older
    // installations' password-protected tables: the settings' own password
    // and the one the program adds at start.
    g.sessionPasswords = {QStringLiteral("73k29"), QStringLiteral("quolbin")};

    QlRegistry reg(QlRegistry::Scope::User);
    QString instPath;
    if (reg.openKey(kRootKey, true)) {
        g.defaultLanguage = reg.readInteger(QStringLiteral("DEFLANG"), 1);
        instPath = reg.readString(QStringLiteral("INSTPATH"));
    }
    // Files "beside the program" (logs, incoming mail, help) need a writable
    // place; the folder of the executable is not one on this system.
    if (instPath.isEmpty())
        instPath = QlPaths::userDataDir();
    g.installationDirectory = withTrailingSeparator(instPath);

    try {
        QlQuery query(QStringLiteral("Quil3"));
        query.setSql(QStringLiteral("select * from ldef where ldid=:ldid:"));
        query.setParam(QStringLiteral("ldid"), g.defaultLanguage);
        query.open();
        if (!query.eof())
            g.languageCode = query.fieldByName(QStringLiteral("ldISO")).asString();
    } catch (const QlException &) {
        // Without a readable language table the code stays empty; the start-up
        // reports the unusable database in its own step.
        g.languageCode.clear();
    }
    g.initialised = true;
}

void DoneGlobals()
{
    globals() = Globals();
}

QString InstallationDirectory()
{
    if (!globals().initialised)
        return withTrailingSeparator(QlPaths::userDataDir());
    return globals().installationDirectory;
}

int DefaultLanguage()
{
    return globals().defaultLanguage;
}

QString LanguageCode()
{
    return globals().languageCode;
}

intptr_t SharedConnectionValue()
{
    return -1;
}

QString ApplicationTitle()
{
    return QStringLiteral("Quillane 3.0");
}

QStringList SessionPasswords()
{
    return globals().sessionPasswords;
}
