// SPDX-License-Identifier: LicenseRef-Proprietary
#include "nvdialogs.h"

namespace Norv {

// Adapts the shared dialog texts, changing only the delete dialog's German button caption.
TQlDialogTexts NorvDialogTexts(TQlMammoDialog kind)
{
    TQlDialogTexts t = QlMammoDialogTexts(kind);
    if (kind == TQlMammoDialog::Delete)
        t.okDe = "Ok";
    return t;
}

} // namespace Norv
