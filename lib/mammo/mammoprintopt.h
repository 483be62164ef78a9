// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_MAMMOPRINTOPT_H
#define QL_MAMMOPRINTOPT_H

#include "qlmammo_export.h"

#include "qlprintframe.h"

#include <QDate>
#include <QDialog>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class TQlDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class TLangCache;
class TQlNavigator;

// The option dialogs in front of the mammography modules' printed sheets:
// the range of units (always the main window's current group and unit), a
// module's own rows, "Drucken", "Abbruch", "Hilfe". The module says where
// its texts, settings and navigator come from; the rest is the same in
// every module. Each dialog is laid out by a Designer form of its own; the
// forms give the range box, its rows and the buttons the same names.

// A list that only shows the record a range starts or ends at: one entry,
// the record's display name, its id in ID(). Disabled for its whole life.
class QL_MAMMO_EXPORT TQlRangeList : public QWidget
{
    Q_OBJECT

public:
    explicit TQlRangeList(QWidget *parent = nullptr);
    void Show(const QString &text, int32_t id);
    QString Text() const;
    int32_t ID() const { return m_id; }

private:
    QComboBox *m_box;
    int32_t m_id = -1;
};

// What a module gives its option dialogs.
struct TQlOptPrnModule
{
    TLangCache *Lang = nullptr;
    // The registry path of a settings section ("...\<module>\Settings\<section>").
    std::function<QString(const QString &section)> SettingsPath;
    // A navigator standing where source stands, or one of its own on
    // "QuilDB" without a source. Levels 0 and 1 are group and unit.
    std::function<std::unique_ptr<TQlNavigator>(TQlNavigator *source)> CreateNav;
    // When given: the day number of the oldest test of a unit (below 0 for
    // none). A from-date picker (value "fromDate") that was never saved
    // starts there instead of today.
    std::function<double(int32_t unitId)> OldestTestDate;
};

// The option dialogs of a module whose navigator class is Nav: a second
// navigator is made from the module's own (Nav(const Nav *source), which
// stands on the source's records or on "QuilDB" from the first ones without
// a source).
template <class Nav>
TQlOptPrnModule QlOptPrnModuleOf(TLangCache *lang, std::function<QString(const QString &section)> settingsPath)
{
    TQlOptPrnModule module;
    module.Lang = lang;
    module.SettingsPath = std::move(settingsPath);
    module.CreateNav = [](TQlNavigator *source) -> std::unique_ptr<TQlNavigator> {
        // The module's dialogs are only ever given the module's navigator.
        return std::make_unique<Nav>(static_cast<const Nav *>(source));
    };
    return module;
}

// The text numbers of the preview strip ("Schließen" 452, "Seite" 453, "von"
// 454, "Skalierung:" 455, zoom items 412 and 413) and of the progress window
// ("Fortschritt", " Status ", "Abbruch", " Meldung ": 213 to 216), the same in
// both mammography modules.
QL_MAMMO_EXPORT TQlPrintTexts QlMammoPrintTexts();

class QL_MAMMO_EXPORT TQlOptPrnDialog : public QDialog
{
    Q_OBJECT

public:
    ~TQlOptPrnDialog() override;

    // Set by the caller before the dialog is shown (not owned); without one
    // the dialog opens a navigator of its own on "QuilDB".
    TQlNavigator *SourceNav = nullptr;

    QGroupBox *GroupBox1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    TQlRangeList *GroupList = nullptr;
    TQlRangeList *Mammo1List = nullptr;
    TQlRangeList *Mammo2List = nullptr;
    QPushButton *Button1 = nullptr;   // "Drucken"
    QPushButton *Button2 = nullptr;   // "Abbruch"
    QPushButton *Button3 = nullptr;   // "Hilfe"

    int HelpContext() const { return m_helpContext; }
    QString Section() const { return m_section; }
    TQlNavigator *Nav() const { return m_nav.get(); }

    void accept() override;
    // Translation, stored settings, own navigator and the range lists; runs
    // once, at the first showing.
    void FormShow();

protected:
    struct Tags
    {
        int form, range, group, from, to, print, cancel;
    };
    TQlOptPrnDialog(const TQlOptPrnModule &module, const QString &section, int helpContext, const Tags &tags,
                    QWidget *owner);
    // Lays the dialog's form out on it and takes over the range box and the
    // buttons, which every form names alike. Called once, by the dialog
    // that owns the form.
    template <class Form>
    void SetUpForm(Form &form)
    {
        form.setupUi(this);
        TakeRange(form.GroupBox1, {form.Label1, form.Label2, form.Label3},
                  {form.GroupList, form.Mammo1List, form.Mammo2List}, {form.Button1, form.Button2, form.Button3});
    }
    // Work of a dialog after its settings are read at the first showing.
    virtual void AfterSettings() {}
    void showEvent(QShowEvent *event) override;
    const TQlOptPrnModule &Module() const { return m_module; }

    // A date picker kept in the settings (its form names the value): the
    // program's date notation and today.
    static void SetUpSavedPicker(TQlDateEdit *picker);

private:
    void TakeRange(QGroupBox *range, const std::array<QLabel *, 3> &labels,
                   const std::array<TQlRangeList *, 3> &lists, const std::array<QPushButton *, 3> &buttons);
    void DataChange(int level);

    TQlOptPrnModule m_module;
    QString m_section;
    int m_helpContext;
    Tags m_tags;
    std::unique_ptr<TQlNavigator> m_nav;
    bool m_shown = false;
};

// The dialog of a month's sheet: the range, the month ("Monat/Jahr", kept
// as "fromDate", always its first day) and the options box with the
// artefact page and two chart switches. Text numbers 189 to 199 and 475.
class QL_MAMMO_EXPORT TQlOptPrnMonthDialog : public TQlOptPrnDialog
{
    Q_OBJECT

public:
    QLabel *Label4 = nullptr;
    TQlDateEdit *Month = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QCheckBox *QLCheckBox1 = nullptr;   // artefact page
    QCheckBox *QLCheckBox2 = nullptr;   // coloured charts
    QCheckBox *QLCheckBox3 = nullptr;   // film-processing chart pages

    void accept() override;

protected:
    TQlOptPrnMonthDialog(const TQlOptPrnModule &module, QWidget *owner);
};

#endif
