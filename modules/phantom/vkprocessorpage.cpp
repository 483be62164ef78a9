// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vkprocessorpage.h"

#include "mammonominal.h"
#include "qldataset.h"
#include "qlhostapp.h"
#include "qlmodulemsg.h"
#include "qltdatetime.h"
#include "varmeltglobals.h"
#include "vkeditdialogs.h"
#include "vknav.h"
#include "vkprocs.h"
#include "vkrecords.h"
#include "vktestrecords.h"

namespace Varm {

namespace {

// Links the phantom module's processor page and reference values to the film-processing module.
// Fetching reference values and choosing a configuration both go through one send function, which
// turns an unloaded module, an unset host hook or an undelivered message into the caller's
// fallback. The page leaves its behaviour to the shared base class and only supplies a source
// object, with statements, texts and the name dialog, and the options.
constexpr int32_t filmModuleId = 1;

}

intptr_t VKSendToFilmModule(intptr_t code, intptr_t param, intptr_t fallback)
{
    if (!FVLoaded || !QlHostApp::ModManSendMessage)
        return fallback;
    // Starts as the fallback, so a receiver that takes the message but leaves the result alone
    // also yields the fallback.
    intptr_t result = fallback;
    if (QlHostApp::ModManSendMessage(msgQueue, filmModuleId, code, param, &result) != MOD_SEND_DELIVERED)
        return fallback;
    return result;
}

bool VKFetchNominalFromFV(TVKNav &nav)
{
    TVKMammo *unit = nav.MammoRec();
    // The order matters: the unit and its processor are tested before the link is read through
    // them. A configuration id of -1 or less means no link.
    if (!FVLoaded || !unit->IsValid() || !unit->CurrentEM() || unit->CurrentEM()->FVConfID() <= -1)
        return false;
    TVKNom *nom = nav.NomRec();
    if (!nom->IsValid())
        return false;   // nowhere to put the values
    TQlNominalTakeOver how;
    how.SendToFilm = [](intptr_t code, intptr_t param) { return VKSendToFilmModule(code, param, -1); };
    how.SetTarget = [nom](int feature, int value) { nom->Target().SetFeatures(feature, value); };
    how.SetFixedSteps = [nom](const std::array<int16_t, 24> &fixed) {
        // Zeroed first, so entries beyond the 24 copied ones would be 0; the array must hold at
        // least 24.
        TVKNom::FixedStepsArray steps{};
        std::copy(fixed.begin(), fixed.end(), steps.begin());
        nom->SetFixedSteps(steps);
    };
    if (!QlTakeOverNominal(how, unit->CurrentEM()->FVConfID()))
        return false;
    nav.SaveData(false);
    return true;
}

// ---------------------------------------------------------------------------

namespace {

// The unit's processors in the phantom tables for the shared page.
class TVKProcessorSource : public TQlProcessorSourceOf<TVKNav, TVKEntw>
{
public:
    explicit TVKProcessorSource(TVKNav *nav)
        : TQlProcessorSourceOf(nav, QStringLiteral("QuilDB"), TVKNav::EntwUsageSql(), TVKNav::EntwRemoveSql())
    {
    }

    bool FilmModuleLoaded() const override { return FVLoaded; }
    intptr_t SelectConfiguration(QWidget *owner) override
    {
        return VKSendToFilmModule(MM_SELECT_CONFIGURATION, reinterpret_cast<intptr_t>(owner), -1);
    }
    QString Text(int number) const override { return GetLText(number); }
    QString SubText(int number, const QString &s) const override { return GetLSubText(number, s); }
    // NewName is looked up on each call, so a replacement also takes effect on pages that already
    // exist.
    bool NewName(QWidget *parent, QString &name) override { return TVKProcessorPage::NewName(parent, name); }

protected:
    int MammoLevel() const override { return dlMammo; }
    int EntwLevel() const override { return dlEntw; }
    void StoreNew(TVKEntw &em) override { em.SaveChanges(); }
};

TQlProcessorPage::Options phantomOptions()
{
    TQlProcessorPage::Options options;
    options.nameDelayMs = 500;
    return options;
}

} // namespace

std::function<bool(QWidget *, QString &)> TVKProcessorPage::NewName = [](QWidget *parent, QString &name) {
    TVKEntwNameDialog dialog(parent);
    dialog.CreateMode = true;
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Written only after acceptance, so the caller's string is unchanged on Cancel.
    name = dialog.Name();
    return true;
};

TVKProcessorPage::TVKProcessorPage(TVKNav *nav, QWidget *parent)
    : TQlProcessorPage(std::make_unique<TVKProcessorSource>(nav), phantomOptions(), parent)
{
    setObjectName(QStringLiteral("TabSheet12"));
    // Both base signals are relayed as one, so listeners refill their lists the same way for a
    // rename and an addition.
    connect(this, &TQlProcessorPage::ProcessorRenamed, this, &TVKProcessorPage::ProcessorNamesChanged);
    connect(this, &TQlProcessorPage::ProcessorAdded, this, &TVKProcessorPage::ProcessorNamesChanged);
}

TVKProcessorPage::~TVKProcessorPage() = default;

} // namespace Varm
