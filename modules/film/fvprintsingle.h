// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FVPRINTSINGLE_H
#define QL_FVPRINTSINGLE_H

#include "fvsingleprintout.h"

#include "fvnav.h"
#include "fvprintframe.h"

#include <QDate>
#include <QDialog>
#include <QFont>
#include <QString>

#include <cstdint>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class TQlMetCanvas;

class TQlLevelList;

namespace Korv {

// "Druckvorschau - Einzelmessung": the preview form of the printout.
class TFVPrintSingleForm : public TFVReportForm<TFVSinglePrintout, false>
{
    Q_OBJECT

public:
    explicit TFVPrintSingleForm(QWidget *owner = nullptr);

    // What the first showing does before the pages are counted: the
    // list of measurements. Tests call it to lay out pages without a window.
    void Prepare() override;

    int CalcPageCount() override;

private:
    bool m_prepared = false;
};

// "Ausdruck - Einzelmessung": the first and last single measurement to
// print and the large curve, kept under "OptPrnSingle". It browses on its
// own navigator, a copy of SourceNav.
class TFVOptPrnSingleDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TFVOptPrnSingleDialog(QWidget *owner = nullptr);
    ~TFVOptPrnSingleDialog() override;

    const TFVNav *SourceNav = nullptr;
    TFVNav *Nav() const { return m_nav.get(); }

    QGroupBox *GroupBox1 = nullptr;
    QLabel *Label2 = nullptr;
    TQlLevelList *Single1List = nullptr;
    QLabel *Label3 = nullptr;
    TQlLevelList *Single2List = nullptr;
    QCheckBox *QLCheckBox1 = nullptr;   // large curve
    QCheckBox *QLCheckBox2 = nullptr;   // coloured curve (kept, not used)
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button3 = nullptr;

    static constexpr int HelpContext = 10040;

    // Fills a list with every single measurement of the navigator.
    void FillList(TQlLevelList *list);

    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void SetLists();
    std::unique_ptr<TFVNav> m_nav;
    bool m_shown = false;
};

// The single-measurement printout as the main window starts it (after it
// saved pending edits): the option dialog on a copy of nav, then the
// preview.
void FVPrintSingles(QWidget *owner, const TFVNav *nav);

} // namespace Korv

#endif
