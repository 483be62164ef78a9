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
    const QString &message() const noexcept { return m_message; }

private:
    QString m_message;
};

// A failure of the database layer (open, statement, post, lock).
class QL_PLATFORM_EXPORT QlDatabaseError : public QlException
{
public:
    using QlException::QlException;
};

#endif
