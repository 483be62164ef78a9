// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_NVDIALOGS_H
#define QL_NVDIALOGS_H

#include "normeltglobals.h"
#include "qlrecorddialogs.h"

// The DIN module's record dialogs: the shared dialogs with the module's
// text numbers, German captions and help contexts, translated from the
// module's texts (LC), named "Norv" + the kind's name.
namespace Norv {

// The texts of a dialog of that kind; the delete dialog's button reads "Ok"
// until the module's texts are loaded.
TQlDialogTexts NorvDialogTexts(TQlMammoDialog kind);

template <TQlMammoDialog Kind>
class TNorvDialog : public TQlMammoRecordDialog<Kind>
{
public:
    explicit TNorvDialog(QWidget *parent = nullptr)
        : TQlMammoRecordDialog<Kind>("Norv", NorvDialogTexts(Kind), LC, parent)
    {
    }
};

using TNorvGroupNameDialog = TNorvDialog<TQlMammoDialog::GroupName>;
using TNorvMammoNameDialog = TNorvDialog<TQlMammoDialog::MammoName>;
// A processor needs a name: blanks alone do not do.
using TNorvEntwNameDialog = TNorvDialog<TQlMammoDialog::EntwName>;
using TNorvNomDateDialog = TNorvDialog<TQlMammoDialog::NomDate>;
using TNorvDailyDateDialog = TNorvDialog<TQlMammoDialog::DailyDate>;
using TNorvWeeklyDateDialog = TNorvDialog<TQlMammoDialog::WeeklyDate>;
// The weekly one's controls; its captions name the monthly test.
using TNorvMonthlyDateDialog = TNorvDialog<TQlMammoDialog::MonthlyDate>;
using TNorvNoteEditDialog = TNorvDialog<TQlMammoDialog::Note>;
using TNorvArtefaktEditDialog = TNorvDialog<TQlMammoDialog::Artefact>;
using TNorvDeleteDialog = TNorvDialog<TQlMammoDialog::Delete>;

} // namespace Norv

#endif
