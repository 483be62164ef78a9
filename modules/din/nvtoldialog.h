// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_NVTOLDIALOG_H
#define QL_NVTOLDIALOG_H

#include "mammotoldialog.h"
#include "nvtypes.h"

namespace Norv {

class TNorvNav;

// The module's tolerances of the daily and weekly tests, one row each but
// Speed, which takes the LE row's type and limits on OK. The user chooses
// each row's type; an empty edit is "not set", a text that is not a number
// keeps the dialog open with the row marked and nothing taken. The dialog
// edits its own copy (Tols).
class TNorvTolDialog : public TQlMammoTolDialog
{
    Q_OBJECT

public:
    explicit TNorvTolDialog(QWidget *parent = nullptr);

    TNorvTols &Tols() { return m_tols; }

protected:
    void LoadRows() override;
    void StoreRows() override;

private:
    TNorvTols m_tols;
};

// Which feature set the window shows ("Angezeigte Merkmale").
class TNorvOptionsDialog : public TQlFeatureSetDialog
{
    Q_OBJECT

public:
    explicit TNorvOptionsDialog(QWidget *parent = nullptr);
};

// The message for a tolerance text that is not a number.
QString NorvNotANumberText(const QString &input);

// The stored feature set ("actfeat" of diconf) on the database: -1 without
// the row.
int32_t NorvReadActFeat(const QString &dbName);
// Stores the feature set, creating the row where an older database lacks
// it. Database failures are thrown.
void NorvWriteActFeat(const QString &dbName, int32_t value);

} // namespace Norv

#endif
