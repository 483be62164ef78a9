// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FVSELECTDIALOGS_H
#define QL_FVSELECTDIALOGS_H

#include "fvrecords.h"
#include "qllevellist.h"

#include <QComboBox>
#include <QDialog>

#include <cstdint>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QToolButton;

namespace Korv {

class TFVNav;

// What both selection dialogs share: a navigator of their own, a copy of the
// starting navigator when the caller gives one (never freed here), else a
// new one on "QuilDB"; it is created when the dialog is shown and lives as
// long as the dialog, so that the caller reads the choice from it after the
// dialog closed. The main window's navigator never moves with it. A
// database failure while moving or filling a list is shown to the user;
// when the navigator cannot be created at all the dialog closes as
// cancelled.
class TFVSelectDialogBase : public QDialog
{
    Q_OBJECT

public:
    explicit TFVSelectDialogBase(QWidget *owner);
    ~TFVSelectDialogBase() override;

    // The navigator the dialog starts from; set before showing.
    void SetStartNav(const TFVNav *nav) { m_startNav = nav; }
    const TFVNav *StartNav() const { return m_startNav; }
    // The dialog's own navigator; null before it is shown.
    TFVNav *Nav() const { return m_nav.get(); }

protected:
    void showEvent(QShowEvent *event) override;
    // Called by the navigator when a level's current record was read anew.
    virtual void DataChange(TFVDataLevel level) = 0;
    // After the own navigator exists: fill the rows from it.
    virtual void Prepare() = 0;

    // A row of four flat buttons (first, prior, next, last) that move the
    // own navigator on level; the names are prefix + "BtnFirst" ...
    QWidget *NavButtons(const QString &prefix, TFVDataLevel level);
    // Fills list with the records of level, before it opens.
    void FillList(TQlLevelList *list, TFVDataLevel level);
    void Choose(TFVDataLevel level, int32_t id);
    // Runs work; a failure (a database error) is reported to the user and
    // answered false.
    bool Guarded(const std::function<void()> &work);

    QPushButton *Button1 = nullptr;   // OK, default
    QPushButton *Button2 = nullptr;   // cancel

private:
    const TFVNav *m_startNav = nullptr;
    std::unique_ptr<TFVNav> m_nav;
    bool m_failed = false;
};

// Picks a group and one of its configurations, for another module's
// request to select a configuration.
class TFVConfSelectDialog : public TFVSelectDialogBase
{
    Q_OBJECT

public:
    explicit TFVConfSelectDialog(QWidget *owner = nullptr);

    TQlLevelList *GroupList = nullptr;
    TQlLevelList *CombList = nullptr;

protected:
    void DataChange(TFVDataLevel level) override;
    void Prepare() override;
};

// Shows one configuration (given by the starting navigator) and picks one of
// its reference values, for another module's request for reference values.
class TFVNomSelectDialog : public TFVSelectDialogBase
{
    Q_OBJECT

public:
    explicit TFVNomSelectDialog(QWidget *owner = nullptr);

    QLabel *GroupLabel = nullptr;
    QLabel *ConfLabel = nullptr;
    TQlLevelList *NomList = nullptr;

protected:
    void DataChange(TFVDataLevel level) override;
    void Prepare() override;
};

} // namespace Korv

#endif
