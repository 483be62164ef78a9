// SPDX-License-Identifier: LicenseRef-Proprietary
#include "nvprocs.h"

#include "normeltglobals.h"
#include "nvtypes.h"
#include "qldensitytext.h"
#include "qldialogsettings.h"
#include "qlmodulelangcache.h"

namespace Norv {

QString DensToStr(int32_t density)
{
    return QlDensToStr(density);
}

QString RelDensToStr(int32_t density)
{
    return QlRelDensToStr(density);
}

int32_t StrToDens(const QString &text)
{
    return QlStrToDens(text, TQlDensDigits::Truncate);
}

QString GetLText(int32_t id)
{
    if (!LC)
        return QStringLiteral("## %1 ##").arg(id);
    return LC->GetText(id);
}

QString GetLSubText(int32_t id, const QString &s)
{
    return QlSubText(GetLText(id), s);
}

QString GetL2SubText(int32_t id, const QString &s1, const QString &s2)
{
    return QlSub2Text(GetLText(id), s1, s2);
}

QString Get2SubText(const QString &t, const QString &a, const QString &b)
{
    return a + t + b;
}

void ReadDialogSettings(QWidget *root, const QString &name)
{
    QlReadDialogSettings(root, TDialogSettings::KeyPath(name));
}

void WriteDialogSettings(QWidget *root, const QString &name)
{
    QlWriteDialogSettings(root, TDialogSettings::KeyPath(name));
}

} // namespace Norv
