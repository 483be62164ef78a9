// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLEXCEPTION_H
#define QL_QLEXCEPTION_H

#include "qlplatform_export.h"

#include <QString>
#include <stdexcept>

// The one exception type of the project. Every failure that is thrown derives
// from it, so that the host can log and show it in one place. Exported so that
// a catch in another shared object sees the same type.
class QL_PLATFORM_EXPORT QlException : public std::runtime_error
{
public:
    explicit QlException(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    // A message for the user and what only the log gets (the failure behind
    // it, a statement).
    QlException(const QString &message, const QString &detail)
        : std::runtime_error(message.toStdString()), m_message(message), m_detail(detail) {}
    const QString &message() const noexcept { return m_message; }
    const QString &detail() const noexcept { return m_detail; }

private:
    QString m_message;
    QString m_detail;
};

// A failure of the database layer (open, statement, post, lock). Its
// message is for the log (the database's own English text, the statement);
// code() is the database's result code where it gave one (0 else), from
// which a caller tells the user why in the program language.
class QL_PLATFORM_EXPORT QlDatabaseError : public QlException
{
public:
    explicit QlDatabaseError(const QString &message, int code = 0) : QlException(message), m_code(code) {}
    int code() const noexcept { return m_code; }

private:
    int m_code = 0;
};

#endif
