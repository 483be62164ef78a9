// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_VKPROCESSORPAGE_H
#define QL_VKPROCESSORPAGE_H

#include "mammoprocpage.h"

#include <cstdint>
#include <functional>

namespace Varm {

class TVKNav;

// Sends a module message to the film-processing module (id 1) through the
// host and answers the receiver's result; `fallback` when the host does not
// deliver it. Never called while FVLoaded is false.
intptr_t VKSendToFilmModule(intptr_t code, intptr_t param, intptr_t fallback);

// The reference-value page's "Werte aus FV übernehmen": asks the
// film-processing module for the reference features of the configuration
// linked to the unit's shown processor and copies them (features 1..12 and
// the 24 fixed steps) into the current reference record, which is then
// saved. False, with nothing changed, when the module is not loaded, there
// is no unit, processor or link, or the user cancelled there.
bool VKFetchNominalFromFV(TVKNav &nav);

// The page "Entwicklungsmaschinen" of the unit tab: the mammography
// modules' processor page on the navigator's current unit. It shows the
// first processor of the unit's list, and carries a changed name into the
// window's lists half a second after typing paused.
class TVKProcessorPage : public TQlProcessorPage
{
    Q_OBJECT
public:
    explicit TVKProcessorPage(TVKNav *nav, QWidget *parent = nullptr);
    ~TVKProcessorPage() override;

    // Asks for a new processor's name and answers false on Cancel; tests
    // replace it.
    static std::function<bool(QWidget *, QString &)> NewName;

signals:
    // The processor names changed (typing paused, or a processor was
    // added): the unit's other processor combo boxes should be filled again.
    void ProcessorNamesChanged();
};

} // namespace Varm

#endif
