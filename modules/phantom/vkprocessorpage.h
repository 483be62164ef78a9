// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_VKPROCESSORPAGE_H
#define QL_VKPROCESSORPAGE_H

#include <QList>
#include <QPair>
#include <QWidget>

#include <cstdint>
#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class TVKEntw;
class TVKNav;

// Sends a module message to the film-processing module (id 1) through the
// host and answers the receiver's result; `fallback` when the host does not
// deliver it. Never called while FVLoaded is false.
intptr_t VKSendToFilmModule(intptr_t code, intptr_t param, intptr_t fallback);

// The reference-value page's "Werte aus FV übernehmen": asks the
// film-processing module for the reference features of the configuration
// linked to the unit's shown processor and copies them (features 1..12 and
// the 24 fixed steps) into the current reference record, which is then
// saved. False, with nothing changed, when the module is not loaded, there
// is no unit, processor or link, or the user cancelled there.
bool VKFetchNominalFromFV(TVKNav &nav);

// The page "Entwicklungsmaschinen" of the unit tab: the film processors of
// the navigator's current unit, their fields, adding and soft-deleting them
// and the link to a film-processing configuration. The page edits the
// unit's processor records, which the navigator saves with the unit; a new
// processor's row is stored at once (the unit's list cannot be appended to),
// and a deletion is written at once.
class TVKProcessorPage : public QWidget
{
    Q_OBJECT
public:
    explicit TVKProcessorPage(TVKNav *nav, QWidget *parent = nullptr);
    ~TVKProcessorPage() override;

    // The film kinds of CCombo (name, code); the caller's list.
    void SetFilmKinds(const QList<QPair<QString, int32_t>> &kinds);
    // Lists the current unit's processors and shows its standard processor
    // (or the first); call whenever the unit changes.
    void FillProcessors();

    void EMSelectComboChange();
    void EmEdit1Change();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();

    // The user's answers; tests replace them. ShowError shows an error with
    // an OK button, Confirm asks with Yes and No; NewName asks for a new
    // processor's name and answers false on Cancel.
    static std::function<void(const QString &)> ShowError;
    static std::function<bool(const QString &)> Confirm;
    static std::function<bool(QWidget *, QString &)> NewName;

signals:
    // The processor names changed (typing paused): the unit's other
    // processor combo boxes should be filled again.
    void ProcessorNamesChanged();
    // The unit was read again after a deletion: the pages show it anew.
    void UnitReloaded();

private:
    TVKEntw *SelectedEntw() const;

    TVKNav *m_nav;   // not owned
    QComboBox *m_select;
    QLineEdit *m_name;
    QLineEdit *m_edits[9];   // EMEdit2..EMEdit10
    QPlainTextEdit *m_location;
    QDateEdit *m_date;
    QComboBox *m_filmKind;
    QLabel *m_fvConf;
    QTimer *m_nameTimer;
};

#endif
