// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vkprintframe.h"
#include "qllangwidgets.h"

#include "datechart.h"
#include "qlmetcanvas.h"
#include "qlmodulelangcache.h"
#include "varmeltglobals.h"
#include "vkdialogsettings.h"
#include "vkeditdialogs.h"
#include "vkexport.h"
#include "vknav.h"

#include "ui_vkprintrange.h"

#include <QCheckBox>
#include <QComboBox>
#include "qldateedit.h"
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>

#include <algorithm>
#include <cmath>

namespace Varm {

// Fits the shared print strip, progress window, print form and option dialogs to this module by
// handing them its texts, language cache, settings path and navigator. TVKPrintForm embeds a
// TVKPrintFrame and creates the TVKProgressDialog for a print job. The option dialogs draw on
// VKOptPrnModule, and the notes dialog is the weekly one built without its options group.
TVKPrintFrame::TVKPrintFrame(QWidget *parent) : TQlPrintFrame(QlMammoPrintTexts(), parent)
{
    setObjectName(QStringLiteral("VKPrintFrame1"));
}

void TVKPrintFrame::Translate()
{
    // Without a language cache the strip keeps the texts it has.
    if (LC)
        QlTranslateControls(*LC, this);
}

TVKProgressDialog::TVKProgressDialog(QWidget *parent) : TQlProgressDialog(QlMammoPrintTexts(), parent)
{
    setObjectName(QStringLiteral("VKProgressDialog"));
}

void TVKProgressDialog::Button1Click()
{
    // Not a closing button: the printing code sees the flag and stops.
    TQlProgressDialog::Button1Click();
    if (OnCancel)
        OnCancel();
}

void TVKProgressDialog::SetProgress(int percent)
{
    // Values outside the gauge are held at its ends, so 120 shows as 100.
    Gauge1->setValue(std::clamp(percent, 0, 100));
}

void TVKProgressDialog::SetMessage(int line, const QString &text)
{
    QLabel *const lines[5] = {Label1, Label2, Label3, Label4, Label5};
    if (line >= 0 && line < 5)
        lines[line]->setText(text);
}

void TVKProgressDialog::showEvent(QShowEvent *event)
{
    // A spontaneous show event comes from the window system, for instance when a minimised window
    // is restored; the texts are translated only when the program itself shows the window.
    if (!event->spontaneous())
        VKTranslate(this);
    TQlProgressDialog::showEvent(event);
}

TVKPrintForm::TVKPrintForm(QWidget *owner) : TQlPrintForm(QlMammoPrintTexts(), LC, owner, new TVKPrintFrame)
{
}

TQlProgressDialog *TVKPrintForm::CreateProgressDialog()
{
    // A window of its own: disabling the form would also disable a child
    // dialog, and with it the only way to stop the job.
    return new TVKProgressDialog(nullptr);
}

TVKPrintFrame *TVKPrintForm::VKPrintFrame1() const
{
    // The cast holds because the constructor passes a TVKPrintFrame to the base; a different strip
    // there would make it invalid.
    return static_cast<TVKPrintFrame *>(PrintFrame());
}

// ---------------------------------------------------------------------------
// Option dialogs

TQlOptPrnModule VKOptPrnModule()
{
    TQlOptPrnModule module =
        QlOptPrnModuleOf<TVKNav>(LC, [](const QString &section) { return TDialogSettings::KeyPath(section); });
    // The date lookup takes a list of units, so the single unit is wrapped in a list of one.
    module.OldestTestDate = [](int32_t unit) {
        return VKOldestTestDate(QStringLiteral("QuilDB"), {{unit, QString()}});
    };
    return module;
}

TVKOptPrnDialog::TVKOptPrnDialog(const QString &section, int helpContext, const Tags &tags, QWidget *owner)
    : TQlOptPrnDialog(VKOptPrnModule(), section, helpContext, tags, owner)
{
}

TVKNav *TVKOptPrnDialog::OwnNav() const
{
    // The cast relies on VKOptPrnModule being built for TVKNav.
    return static_cast<TVKNav *>(Nav());
}

TVKOptPrnDailyDialog::TVKOptPrnDailyDialog(QWidget *owner) : TQlOptPrnMonthDialog(VKOptPrnModule(), owner)
{
    setObjectName(QStringLiteral("VKOptPrnDailyDialog"));
    setWindowTitle(QStringLiteral("Ausdruck - Formblatt Tägliche Überprüfung"));
}

// ---------------------------------------------------------------------------
// TVKOptPrnWeeklyDialog, TVKOptPrnNotesDialog

TVKOptPrnWeeklyDialog::TVKOptPrnWeeklyDialog(QWidget *owner)
    : TVKOptPrnWeeklyDialog(QStringLiteral("OptPrnWeekly"), 20030, {200, 201, 202, 203, 204, 208, 207}, true, owner)
{
    setObjectName(QStringLiteral("VKOptPrnWeeklyDialog"));
    setWindowTitle(QStringLiteral("Ausdruck - Formblatt Wöchentliche Überprüfung"));
}

TVKOptPrnWeeklyDialog::TVKOptPrnWeeklyDialog(const QString &section, int helpContext, const Tags &tags,
                                             bool withOptions, QWidget *owner)
    : TVKOptPrnDialog(section, helpContext, tags, owner)
{
    // This object only holds pointers to the widgets and is gone after the constructor, so those
    // needed later are copied into members.
    Ui::TVKOptPrnWeeklyDialog form;
    SetUpForm(form);
    Label4 = form.Label4;
    Label5 = form.Label5;
    fromDatePicker = form.fromDatePicker;
    toDatePicker = form.toDatePicker;
    SetUpSavedPicker(fromDatePicker);
    SetUpSavedPicker(toDatePicker);
    // Without options GroupBox2 and QLCheckBox2 stay null, so code that takes any weekly dialog
    // has to test them before use.
    if (withOptions) {
        GroupBox2 = form.GroupBox2;
        QLCheckBox2 = form.QLCheckBox2;
    } else {
        // Deleting a widget also takes it out of its parent and layout, so no empty box remains.
        delete form.GroupBox2;
    }
}

TVKOptPrnNotesDialog::TVKOptPrnNotesDialog(QWidget *owner)
    : TVKOptPrnWeeklyDialog(QStringLiteral("OptPrnNotes"), 20030, {477, 201, 202, 203, 204, 208, 207}, false, owner)
{
    setObjectName(QStringLiteral("VKOptPrnNotesDialog"));
    setWindowTitle(QStringLiteral("Ausdruck - Notizen"));
    resize(474, 202);
}

} // namespace Varm
