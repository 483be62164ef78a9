// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_MDMESSAGEDLG_H
#define QL_MDMESSAGEDLG_H

#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>
#include <span>

#include "mdformat.h"
#include "qlhostapi.h"

class QLabel;
class QPushButton;

// The host's message boxes, used by the host itself and, through the exported
// Md...Ex routines, by every module, so that all boxes follow the language
// chosen in the host: button captions are the host's texts 10181-10191, box
// captions 10192-10195 (a custom box shows the application's display name).
//
// A box is laid out by hand, not by QMessageBox: the buttons appear in the
// order of their index (yes, no, OK, cancel, abort, retry, ignore, all,
// no to all, yes to all, help), each named after its button ("Yes", "No",
// "OK", "Cancel", "Abort", "Retry", "Ignore", "All", "NoToAll", "YesToAll",
// "Help") and closing the box with its modal result (mrYes ... of
// qlhostapi.h); the help button does not close the box. The icon is a label
// named "Image" and the text a label named "Message" (plain text, never
// interpreted as markup).
class TMdMessageForm : public QDialog
{
    Q_OBJECT

public:
    explicit TMdMessageForm(QWidget *parent = nullptr);

    int helpContext() const { return m_helpContext; }
    void setHelpContext(int helpContext) { m_helpContext = helpContext; }
    // Help file of this box; empty = the application's help.
    QString helpFile() const { return m_helpFile; }
    void setHelpFile(const QString &fileName) { m_helpFile = fileName; }

    // The button that Return presses when it has the focus first, and the one
    // that Escape and the window's close button press; nullptr when the box
    // has none.
    QPushButton *defaultButton() const { return m_defaultButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

    // Opens the help at the box's help context.
    void HelpButtonClick();

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    friend TMdMessageForm *BuildMessageDialog(const QString &, TMsgDlgType, uint16_t, int, int,
                                              bool);
    int m_helpContext = 0;
    QString m_helpFile;
    QPushButton *m_defaultButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};

// Builds a box, not shown, centred on the screen. Its owner is the active
// modal window, else the active window (none while the program has no active
// window): the box's window handle is transient for the owner's; the widget
// has no parent. With autoButtons the default button is OK, else yes, else
// retry, and the cancel button is cancel, else no, else OK (a rule that picks
// a button outside the set leaves the box without that button); without
// autoButtons the given button indices hold. The caller owns the box.
TMdMessageForm *BuildMessageDialog(const QString &msg, TMsgDlgType dlgType, uint16_t buttons,
                                   int defaultButton, int cancelButton, bool autoButtons);

// Fills the caption tables from the host's language texts; runs after the
// texts are loaded and after each change of language. A box built before the
// first call loads them itself.
void LoadDialogTexts();

// The host's own forms of the exported routines. The modal ones answer the
// modal result of the button that closed the box.
TMdMessageForm *CreateMessageDialog(const QString &msg, TMsgDlgType dlgType, uint16_t buttons);
int MessageDlg(const QString &msg, TMsgDlgType dlgType, uint16_t buttons, int helpCtx);
int MessageDlgDefBtn(const QString &msg, TMsgDlgType dlgType, uint16_t buttons,
                     int defaultButton, int cancelButton, int helpCtx);
// x >= 0 sets the left edge, y >= 0 the top edge; the other coordinate keeps
// the centred position.
int MessageDlgPos(const QString &msg, TMsgDlgType dlgType, uint16_t buttons, int helpCtx, int x,
                  int y);
int MessageDlgPosHelp(const QString &msg, TMsgDlgType dlgType, uint16_t buttons, int helpCtx,
                      int x, int y, const QString &helpFileName);
void ShowMessage(const QString &msg);
// Shows fmt formatted with args (FormatVarRec); a format that does not fit its
// arguments shows the reason instead and logs it as an error.
void ShowMessageFmt(const QString &fmt, std::span<const TVarRec> args);
void ShowMessagePos(const QString &msg, int x, int y);

// What the help button does. The main window installs the program's help
// handler; without one, the box's help file (else "app_1.chm") in the
// installation directory is opened in the browser, and a message says so when
// the file does not exist. Passing an empty function restores that default.
using TMdHelpHandler = std::function<void(int helpContext, const QString &helpFile)>;
void SetMessageDialogHelpHandler(TMdHelpHandler handler);

#endif
