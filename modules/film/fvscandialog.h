// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FVSCANDIALOG_H
#define QL_FVSCANDIALOG_H


#include "fvscan.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>

class TQlDateEdit;
class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;

class TQlLevelList;

namespace Korv {

class TFVNav;

// "Scanergebnis": the destination of a scanned strip. The caller proposes a
// destination, hands over its navigator and runs the dialog modally; the
// dialog browses on its own copy of that navigator, so the caller's does not
// move. Only destinations that exist can be chosen: with no configuration
// only a new single measurement remains.
class TFVNewScanDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TFVNewScanDialog(QWidget *owner = nullptr);
    ~TFVNewScanDialog() override;

    // The caller's navigator, copied when the dialog is shown; without one
    // the dialog opens a navigator of its own on "QuilDB".
    void SetSourceNav(const TFVNav *nav) { m_source = nav; }
    // Checks the radio button of the mode (smNone: none).
    void SetProposal(TFVScanMode mode);
    // The checked destination (radio buttons tested 1 to 5).
    TFVScanMode Mode() const;
    // Destination, the dialog navigator's current records, date and name.
    TFVScanChoice Choice() const;
    // The dialog's navigator; null until the dialog was shown.
    TFVNav *Nav() const { return m_nav.get(); }

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void FormShow();
    void NavOnDataChange(TFVDataLevel level);
    void EnableControls();
    TFVDataLevel LevelOf(const TQlLevelList *list) const;
    void ListBeforeDropDown(TQlLevelList *list);
    void ListClick(TQlLevelList *list, int32_t id);

    const TFVNav *m_source = nullptr;
    std::unique_ptr<TFVNav> m_nav;
    QRadioButton *m_radio[5];
    TQlLevelList *m_combList;
    TQlLevelList *m_nomList;
    TQlLevelList *m_actList;
    TQlLevelList *m_singleList;
    QLabel *m_label[8];   // Label1 .. Label7 at index 1..7
    TQlDateEdit *m_date;
    TQlDateEdit *m_time;
    QLineEdit *m_name;
};

// "Einzelmessung": name, date and time of a single measurement. New: the
// caption says so and the date and time become today and now when shown;
// otherwise they keep what the caller put in.
class TFVSingleNameDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TFVSingleNameDialog(QWidget *parent = nullptr);
    void SetIsNew(bool value) { m_isNew = value; }
    bool IsNew() const { return m_isNew; }
    QString Name() const;
    void SetName(const QString &name);
    // The whole day of the date field plus the time of day of the time field.
    double DateTime() const;
    void SetDateTime(double dateTime);

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_isNew = false;
    QLineEdit *m_name;
    TQlDateEdit *m_date;
    TQlDateEdit *m_time;
};

// Runs the scan dialog for a received or typed strip: proposal checked, the
// caller's navigator handed over; after OK the strip is stored (FVAssignScan)
// and the caller's navigator stands on the destination. Answers the mode
// stored, smNone when the user cancelled or the destination was gone (the
// user is told so).
TFVScanMode FVRunScanDialog(QWidget *owner, TFVNav &nav, TFVScanMode proposal, const TFVScanStrip &strip);

// The densitometer intake's choice of a received strip's destination: the
// modal scan dialog on a copy of nav, proposal checked; false when the user
// cancelled.
bool FVChooseScan(QWidget *owner, TFVNav &nav, TFVScanMode proposal, TFVScanChoice &choice);

} // namespace Korv

#endif
