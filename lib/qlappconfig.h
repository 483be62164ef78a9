// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLAPPCONFIG_H
#define QL_QLAPPCONFIG_H

#include "qllib_export.h"

#include <QtGlobal>

#include <memory>

// Four parts of a program file's version, in this field order.
struct QL_LIB_EXPORT TQLConfigVersion
{
    quint16 Major = 0;     // part 0
    quint16 Build = 0;     // part 3
    quint16 Release = 0;   // part 2
    quint16 Minor = 0;     // part 1
};

// The version of the application file named (enciphered) by the value "ape"
// under "\software\Tarnvik\Quillane30\cfg" of the user's settings.
class QL_LIB_EXPORT TQLConfig
{
public:
    TQLConfig();
    ~TQLConfig();
    TQLConfig(const TQLConfig &) = delete;
    TQLConfig &operator=(const TQLConfig &) = delete;

    // Read on the first call only; later calls answer the same object. A
    // missing value or a file without version data gives 0 in every part.
    const TQLConfigVersion &GetAppVersion();

private:
    std::unique_ptr<TQLConfigVersion> m_version;
};

#endif
