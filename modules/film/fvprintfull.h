// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FVPRINTFULL_H
#define QL_FVPRINTFULL_H

#include "fvfullprintout.h"

#include "fvprintframe.h"
#include "fvrecords.h"

#include <QDate>
#include <QDialog>
#include <QFont>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>

class QCheckBox;
class TQlDateEdit;
class QGroupBox;
class QPushButton;
class TQlMetCanvas;

class TQlLevelList;

namespace Korv {

// "Druckvorschau - vollständige Daten".
class TFVPrintFullForm : public TFVPrintForm
{
    Q_OBJECT

public:
    explicit TFVPrintFullForm(QWidget *owner = nullptr);
    TFVFullPrintout &Printout() { return *m_printout; }

protected:
    int CalcPageCount() override;
    void PrintPage(TQlMetCanvas &canvas, int pageNo, bool printing) override;

private:
    std::unique_ptr<TFVFullPrintout> m_printout;
    bool m_built = false;
};

// "Ausdruck - vollständige Daten": group, range of configurations, date
// range and what to print; the controls are kept under "OptPrnFull".
class TFVOptPrnDataDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TFVOptPrnDataDialog(QWidget *owner = nullptr);
    ~TFVOptPrnDataDialog() override;

    // The caller's navigator (not owned), copied when the dialog is shown.
    void SetSourceNav(const TFVNav *nav) { m_sourceNav = nav; }
    TFVNav *Nav() const { return m_nav.get(); }

    TQlLevelList *GroupList = nullptr;
    TQlLevelList *Comb1List = nullptr;
    TQlLevelList *Comb2List = nullptr;
    TQlDateEdit *fromDatePicker = nullptr;
    TQlDateEdit *toDatePicker = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QCheckBox *CheckBox[11] = {};   // 1..10 as named; [0] unused
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button3 = nullptr;

    static constexpr int HelpContext = 10045;

    void FillList(TQlLevelList *list, TFVDataLevel level);
    void ChooseGroup(int32_t id);
    void accept() override;
    // Copies the choices into a printout.
    void ApplyTo(TFVFullPrintout &printout) const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void CheckChanged(int index);
    void DataChange(TFVDataLevel level);

    const TFVNav *m_sourceNav = nullptr;
    std::unique_ptr<TFVNav> m_nav;
    bool m_reentry = false;
    bool m_shown = false;
};

// The complete-data printout as the main window starts it (after it saved
// pending edits): the option dialog on a copy of nav, then the preview.
void FVPrintFull(QWidget *owner, const TFVNav *nav);

} // namespace Korv

#endif
