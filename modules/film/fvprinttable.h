// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FVPRINTTABLE_H
#define QL_FVPRINTTABLE_H

#include "fvtableprintout.h"

#include "fvnav.h"
#include "fvprintframe.h"
#include "fvrecords.h"

#include <QDate>
#include <QDialog>
#include <QFont>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class TQlDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TQlMetCanvas;

class TQlLevelList;

namespace Korv {

// "Druckvorschau - Tabelle": the preview form of the table printout. On its
// first showing it turns the printer to the table's orientation (portrait
// for 66 rows a page, landscape for 39) and gathers the configurations; the
// printer's orientation is set back when the form is destroyed.
class TFVPrintTabForm : public TFVReportForm<TFVTablePrintout, false>
{
    Q_OBJECT

public:
    explicit TFVPrintTabForm(QWidget *owner = nullptr);
    ~TFVPrintTabForm() override;

    // What the first showing does before the pages are counted; tests
    // call it to lay out the pages without a window.
    void Prepare() override;

    int CalcPageCount() override;

private:
    bool m_prepared = false;
};

// "Druckvorschau - Tabelle" option dialog: the group, the first and last
// configuration, the date range and the table type, kept under
// "OptPrnTable". It browses on its own navigator, a copy of SourceNav.
class TFVOptPrnTableDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TFVOptPrnTableDialog(QWidget *owner = nullptr);
    ~TFVOptPrnTableDialog() override;

    // The caller's navigator, never moved here; set before showing.
    const TFVNav *SourceNav = nullptr;
    TFVNav *Nav() const { return m_nav.get(); }

    QGroupBox *GroupBox1 = nullptr;
    QLabel *Label1 = nullptr;
    TQlLevelList *GroupList = nullptr;
    QLabel *Label2 = nullptr;
    TQlLevelList *Comb1List = nullptr;
    QLabel *Label3 = nullptr;
    TQlLevelList *Comb2List = nullptr;
    QLabel *Label4 = nullptr;
    TQlDateEdit *fromDatePicker = nullptr;
    QLabel *Label5 = nullptr;
    TQlDateEdit *toDatePicker = nullptr;
    QLabel *Label6 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QRadioButton *RadioButton1 = nullptr;
    QRadioButton *RadioButton2 = nullptr;
    QRadioButton *RadioButton3 = nullptr;
    QRadioButton *RadioButton4 = nullptr;
    QRadioButton *RadioButton5 = nullptr;
    QRadioButton *RadioButton6 = nullptr;
    QRadioButton *RadioButton7 = nullptr;
    QGroupBox *GroupBox3 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QCheckBox *CheckBox2 = nullptr;
    QRadioButton *RadioButton8 = nullptr;
    QRadioButton *RadioButton9 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button3 = nullptr;

    static constexpr int HelpContext = 10041;

    // The table type of the checked radio button.
    uint8_t TableType() const;
    // Shows the date pickers (and the feature choice) the checked type uses.
    void UpdateVisibility();
    // Fills a list with the navigator's current range of its level.
    void FillList(TQlLevelList *list, TFVDataLevel level);

    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void SetLists(TFVDataLevel level);
    std::unique_ptr<TFVNav> m_nav;
    bool m_shown = false;
};

// The table printout as the main window starts it (after it saved pending
// edits): the option dialog on a copy of nav, then the preview.
void FVPrintTable(QWidget *owner, const TFVNav *nav);

} // namespace Korv

#endif
