// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLENTRYGUARD_H
#define QL_QLENTRYGUARD_H

#include <QString>

#include <exception>

#include "qlexception.h"

// The guard every module puts around its extern "C" entry points. The host
// is another binary and could not unwind through a module, so no exception
// may leave an entry point: the guard catches it, hands it to the module's
// report routine and answers the entry point's failure value instead.
//
// Header-only on purpose: the guard is instantiated inside each plug-in, so
// it is built with the plug-in's hidden visibility and calls the plug-in's
// own report routine.

// A module's report routine: the entry point's name, the failure's text, and
// whether the call came from a user's action (then the user is shown it).
using TQlFailureReport = void (*)(const QString &entryPoint, const QString &message, bool showToUser);

// The text of a caught exception: the project exception's own message, or
// what() of any other, read in the local encoding.
inline QString QlDescribeException(const std::exception &e)
{
    if (const auto *ql = dynamic_cast<const QlException *>(&e))
        return ql->message();
    return QString::fromLocal8Bit(e.what());
}

// Runs work and answers its result; an escaping exception goes to Report
// (with showToUser passed on) and `failure` is answered instead.
template <TQlFailureReport Report, typename Result, typename Work>
Result QlGuarded(const char *entryPoint, bool showToUser, Result failure, Work work)
{
    try {
        return work();
    } catch (const std::exception &e) {
        Report(QString::fromLatin1(entryPoint), QlDescribeException(e), showToUser);
    } catch (...) {
        Report(QString::fromLatin1(entryPoint), QStringLiteral("unknown exception"), showToUser);
    }
    return failure;
}

#endif
