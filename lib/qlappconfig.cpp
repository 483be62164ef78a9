// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlappconfig.h"

#include <QString>

#include "qlcipher.h"
#include "qlregistry.h"
#include "versioninfo.h"

// Deciphers a file name kept in the user's registry settings, reads that file's four-part version
// once and keeps it for the object's lifetime.
TQLConfig::TQLConfig() = default;
TQLConfig::~TQLConfig() = default;

const TQLConfigVersion &TQLConfig::GetAppVersion()
{
    if (m_version)
        return *m_version;

    QString fileName;
    QlRegistry registry(QlRegistry::Scope::User);
    if (registry.openKey(QStringLiteral("\\software\\Tarnvik\\Quillane30\\cfg"), true)
        && registry.valueExists(QStringLiteral("ape")))
        fileName = QLDecryptString(registry.readString(QStringLiteral("ape")));

    TdfsVersionInfoResource info;
    info.SetFilename(fileName);
    const TVersionNumberInformation *number = info.FileVersion();
    auto version = std::make_unique<TQLConfigVersion>();
    version->Major = number->GetVersionNumber(0);
    version->Minor = number->GetVersionNumber(1);
    version->Release = number->GetVersionNumber(2);
    version->Build = number->GetVersionNumber(3);
    // Stored only when all four parts are set, so an exception on the way leaves m_version null
    // and the next call tries again.
    m_version = std::move(version);
    return *m_version;
}
