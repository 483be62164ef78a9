// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_VKEXPORTDIALOG_H
#define QL_VKEXPORTDIALOG_H

#include "vkexport.h"
#include "mammoexportdialog.h"

namespace Varm {

// The export wizard. Pages: 0 range, 1 compiling, 2 target, 3 copying,
// 4 mailing, each below its heading; the file may be typed or browsed for.
class TVKExportDialog : public TQlMammoExportDialog
{
    Q_OBJECT

public:
    explicit TVKExportDialog(QWidget *parent = nullptr);
};

} // namespace Varm

#endif
