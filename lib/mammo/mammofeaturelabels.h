// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_MAMMOFEATURELABELS_H
#define QL_MAMMOFEATURELABELS_H

#include <QString>

// The labels of the feature pair (and of the third feature) on the value
// pages of both mammography modules, by the names their forms give them.
// The pages make them under these names and keep them; nothing looks them
// up by name.
enum class TQlFeaturePage { Nom, Daily, Ref };

// The caption of the pair's first (0) or second (1) feature or of the third
// (2): on the reference values' page, the daily test's page or the unit's
// reference curves' page.
inline QString QlFeatureCaptionName(TQlFeaturePage page, int i)
{
    static const char *const names[3][3] = {{"Label45", "Label46", "Label110"},
                                            {"Label69", "Label70", "Label111"},
                                            {"Label114", "Label120", "Label115"}};
    return QString::fromLatin1(names[int(page)][i]);
}

// A value of the daily test's wedge (page Daily) or of the unit's
// reference wedge (page Ref): Dmin (0), the pair (1, 2), the third
// feature (3).
inline QString QlFeatureValueName(TQlFeaturePage page, int i)
{
    static const char *const daily[4] = {"DMinLabel", "EmpfLabel", "KontrastLabel", "Label112"};
    static const char *const ref[4] = {"RefDminLabel", "RefEmpfLabel", "RefKontrastLabel", "RefGradLabel"};
    return QString::fromLatin1(page == TQlFeaturePage::Ref ? ref[i] : daily[i]);
}

// The daily test's image contrast.
inline QString QlDailyImageContrastName()
{
    return QStringLiteral("BildKontrastLabel");
}

#endif
