// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLEXCHANGEWIZARD_H
#define QL_QLEXCHANGEWIZARD_H

#include "qllib_export.h"

#include "qlexception.h"

#include <QDialog>
#include <QString>

#include <cstdint>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;

// Thrown by a wizard's progress (TQlExchangeWizard::ProgressTo) when the user
// pressed Cancel while the work ran: the work unwinds at its next progress
// step instead of finishing on a dialog that is about to close.
class QL_LIB_EXPORT TQlWizardCancelled : public QlException
{
public:
    TQlWizardCancelled();
};

// The texts of the wizard's buttons: text numbers of the module's language
// table and the function that reads one (the German default where the texts
// are not loaded or the number has no text). The numbers also go into the
// buttons' "tag" property, so that a module translating its controls by tag
// reaches them too.
struct TQlWizardTexts
{
    QString (*Text)(int32_t id, const QString &germanDefault) = nullptr;
    int32_t Next = 0;     // "Weiter >>"
    int32_t Back = 0;     // "<< Zurück"
    int32_t Cancel = 0;   // "Abbruch"
};

// The base of the export and import wizards: a stack of pages (Notebook1)
// over a row of buttons "<< Zurück" (Button3, hidden on the first page),
// "Weiter >>" (Button1, the default) and "Abbruch" (Button2). Next and Back
// step through the pages as the hooks below say; a page's long work runs in
// RunWork, which paints the page first, shows progress and lets Cancel stop
// the work.
//
// A subclass adds its pages to Notebook1 in its constructor, sets the
// buttons' texts (SetButtonTexts) and overrides the hooks it needs.
class QL_LIB_EXPORT TQlExchangeWizard : public QDialog
{
    Q_OBJECT

public:
    explicit TQlExchangeWizard(QWidget *parent = nullptr);
    ~TQlExchangeWizard() override;

    // The page shown.
    int PageIndex() const;

    // Next: writes the dialog settings (SetSettingsKey), asks CanLeavePage,
    // then goes to NextPage and calls PageEntered there - or closes the
    // wizard as accepted where NextPage answers -1.
    void Button1Click();
    // Back: goes to PreviousPage with Next enabled again; nothing where it
    // answers -1. PageEntered is not called.
    void Button3Click();

    // Whether RunWork is running a page's work.
    bool WorkRunning() const { return m_running; }
    // Whether Cancel was pressed during the work that runs.
    bool CancelRequested() const { return m_cancelRequested; }

    // Cancel, Escape and the window's close button. While a work runs, the
    // work is asked to stop and the wizard closes (rejected) once it has;
    // otherwise the wizard closes at once.
    void reject() override;

    // A caption carrying its text number in the "tag" property, for a module
    // that translates its controls by tag; and a page's title, a caption in
    // a larger bold font.
    static QLabel *TaggedCaption(QWidget *parent, int32_t tag, const QString &text);
    static QLabel *PageTitle(QWidget *parent, int32_t tag, const QString &text);

protected:
    // ---- Hooks

    // The page Next goes to from page; -1: Next closes the wizard
    // (accepted). Default: the following page, -1 on the last.
    virtual int NextPage(int page) const;
    // The page Back goes to from page; -1: Back is hidden there and does
    // nothing. Default: the preceding page, -1 on the first.
    virtual int PreviousPage(int page) const;
    // Whether Next may leave page. A page whose input is not complete tells
    // the user why and answers false: the wizard stays. Default: true.
    virtual bool CanLeavePage(int page);
    // Next has just shown page, coming from page from. Here a page starts
    // its work (RunWork) and sets its buttons. Default: nothing.
    virtual void PageEntered(int page, int from);
    // Called once, before the wizard is first shown (or earlier through
    // PrepareForm): fills lists, reads the dialog settings. Default: nothing.
    virtual void FormShow();

    // ---- For subclasses

    // Sets the buttons' texts (see TQlWizardTexts).
    void SetButtonTexts(const TQlWizardTexts &texts);
    // The key path (TQlModuleDialogSettings::KeyPath) under which Next
    // writes the dialog's saved controls; empty (the default): none.
    void SetSettingsKey(const QString &keyPath);
    QString SettingsKey() const { return m_settingsKey; }
    // Runs FormShow now unless it ran already.
    void PrepareForm();
    // Reads the dialog's saved controls from the settings key.
    void ReadSettings();
    // The module's text id (through TQlWizardTexts::Text), or germanDefault
    // where there is no text function or id is 0.
    QString WizardText(int32_t id, const QString &germanDefault) const;

    // Shows page; Back shows where PreviousPage(page) is a page.
    void SetPage(int page);
    // Goes back to page after a failed step: Next enabled and named as at
    // the start, Cancel shown, Back as SetPage sets it.
    void ReturnToPage(int page);
    // The last step starts: Back and Cancel are hidden, Next is disabled and
    // says finishText (it closes the wizard once the step enables it).
    void BeginFinish(const QString &finishText);

    // Runs work for the page shown and answers its result. Next and Back are
    // disabled meanwhile and the page is painted first (paintRounds rounds
    // of events). Where Cancel shows, pressing it stops the work at its next
    // progress step (TQlWizardCancelled): RunWork then answers false and the
    // wizard closes as rejected. Next is enabled again when work succeeded;
    // after a failure the caller decides (ReturnToPage, or stay).
    bool RunWork(const std::function<bool()> &work, int paintRounds = 2);
    // A progress for RunWork's work: shows position of maximum on bar (in
    // permille, as byte counts may exceed what a bar holds), lets the dialog
    // paint, and throws TQlWizardCancelled once Cancel was pressed.
    std::function<void(qint64, qint64)> ProgressTo(QProgressBar *bar);
    // Processes pending events times times. User input reaches the dialog
    // only while a work runs that Cancel may stop; otherwise it waits.
    void ProcessMessages(int times);

    void showEvent(QShowEvent *event) override;

    QStackedWidget *Notebook1 = nullptr;
    QPushButton *Button1 = nullptr;   // Next
    QPushButton *Button2 = nullptr;   // Cancel
    QPushButton *Button3 = nullptr;   // Back

private:
    void writeSettings();

    TQlWizardTexts m_texts;
    QString m_settingsKey;
    bool m_formShown = false;
    bool m_running = false;
    bool m_cancelRequested = false;
};

#endif
