// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_NVEXPORTDIALOG_H
#define QL_NVEXPORTDIALOG_H

#include "nvexport.h"
#include "mammoexportdialog.h"

namespace Norv {

// The export wizard. Pages: 0 "Bereich", 1 "Zusammenstellung", 2 "Ziel
// wählen", 3 "Ende", 4 "Mailing", each in a titled box; the file is chosen
// by Browse only.
class TNorvExportDialog : public TQlMammoExportDialog
{
    Q_OBJECT

public:
    explicit TNorvExportDialog(QWidget *parent = nullptr);

protected:
    // "Mail wurde gesendet:" shows beside its cell's mark: the three steps
    // before it are ticked.
    void MailSent() override;
    // After a step the server refused, the conversation has ended: the
    // reason is shown, the work folder goes and the finish button closes
    // the wizard ("Mail wurde gesendet:" stays hidden).
    void Failed(TQlExportFailure failure, const QString &detail) override;
};

} // namespace Norv

#endif
