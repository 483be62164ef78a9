// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_VKIMPORTDIALOG_H
#define QL_VKIMPORTDIALOG_H

#include "vkimport.h"
#include "mammoimportdialog.h"

namespace Varm {

// The import wizard. Pages: 0 file, 1 unpacking, 2 options, 3 import; each
// below its heading. Its rename dialogs tell a refused name or date in
// their ErrorLabel.
class TVKImportDialog : public TQlMammoImportDialogOf<TVKImportMerger>
{
    Q_OBJECT

public:
    explicit TVKImportDialog(QWidget *parent = nullptr);

    const TVKImportStats &Stats() const { return m_stats; }

protected:
    void Merged() override;

private:
    TVKImportStats m_stats;
};

// The module's import runner (SetImportRunner): the wizard on a file the
// host hands over, modal over owner; true when it imported the file.
bool VKRunImportDialog(QWidget *owner, const QString &path);

} // namespace Varm

#endif
