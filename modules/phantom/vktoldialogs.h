// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_VKTOLDIALOGS_H
#define QL_VKTOLDIALOGS_H

#include <QDialog>
#include <QLocale>

#include <array>
#include <cstdint>
#include <memory>

#include "mammotoldialog.h"
#include "vktollimits.h"
#include "vkvalues.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace Varm {

class TVKNav;

// The module's sixteen tolerances, fifteen of them in rows of a kind combo
// box (shown, not chosen) and a minus and a plus edit. Tolerance 13 ("Speed")
// has no row: OK gives it the kind and limits of the "LE" row. The dialog
// edits its own copy (Tols); the caller copies in before and out after OK.
class TVKMammoTolDialog : public TQlMammoTolDialog
{
    Q_OBJECT
public:
    explicit TVKMammoTolDialog(QWidget *parent = nullptr);
    ~TVKMammoTolDialog() override;

    TVKTols &Tols() { return *m_tols; }

protected:
    void LoadRows() override;
    void StoreRows() override;

private:
    std::unique_ptr<TVKTols> m_tols;
};

// Chooses the displayed feature pair (0..3, RadioButton1..RadioButton4).
class TVKOptionsDialog : public TQlFeatureSetDialog
{
    Q_OBJECT
public:
    explicit TVKOptionsDialog(QWidget *parent = nullptr);

    // The checked button's number (0..3); setting a value outside 0..3
    // checks the first button.
    int ActFeat() const;
    void SetActFeat(int value);
};

// The menu commands. VKEditTolerances reads the stored tolerances, shows the
// dialog and on OK hands them to the navigator, which writes them to table
// mat; answers true when new tolerances were written (the caller then gives
// them to its grids and repaints). Nothing changes on Cancel. Throws
// QlDatabaseError when table mat cannot be read.
bool VKEditTolerances(QWidget *parent, TVKNav &nav);
// Shows the options dialog on `current`; on OK answers true with the chosen
// feature pair in `chosen` (the caller stores it).
bool VKChooseDisplayedFeature(QWidget *parent, int current, int &chosen);

} // namespace Varm

#endif
