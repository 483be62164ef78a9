// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvprintframe.h"

#include "fveditdialogs.h"
#include "fvprocs.h"
#include "korveltglobals.h"
#include "printpreview.h"
#include "qlmetcanvas.h"
#include "qlmoduleprocs.h"

#include <QBoxLayout>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace Korv {

// Supplies the module's own texts, PDF button and message box to the general print classes of the
// library. TFVPrintForm creates the tool bar and hands it to its base class, then reaches it again
// through FVPrintFrame1. When the base class asks for a progress window, the form creates one and
// stores it in this pointer, which the window's destructor sets back to null. Saving as PDF goes
// from the button through the file dialog to SaveToPdf, which reports a failure and leaves the
// preview open.
TFVProgressDialog *FVProgressDialog = nullptr;

// Tool bar, progress window and form are all constructed from this one table, so a changed number
// takes effect in each of them.
TQlPrintTexts FVPrintTexts()
{
    return {.PrintTag = 1505, .CloseTag = 294, .PageTag = 295, .OfTag = 296, .ScaleTag = 297,
            .WholePageTag = 562, .PageWidthTag = 563, .ProgressCaptionTag = 262, .ProgressStatusTag = 263,
            .ProgressCancelTag = 264, .ProgressMessageTag = 265};
}

// ---------------------------------------------------------------------------
// TFVPrintFrame

TFVPrintFrame::TFVPrintFrame(QWidget *parent) : TQlPrintFrame(FVPrintTexts(), parent)
{
    setObjectName(QStringLiteral("FVPrintFrame1"));
    SpeedButton1->setText(QStringLiteral("Drucken"));
    SpeedButton1->setToolTip(QStringLiteral("Drucken"));
    Label3->setText(QStringLiteral("1"));
    PrintPreview1->setProperty("tag", 298);

    SpeedButton3 = new QToolButton(Panel1);
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    SpeedButton3->setAutoRaise(true);
    SpeedButton3->setText(QStringLiteral("Als PDF speichern"));
    SpeedButton3->setToolTip(QStringLiteral("Als PDF speichern"));
    SpeedButton3->setProperty("tag", 1770);
    // Between print and close.
    auto *bar = static_cast<QBoxLayout *>(Panel1->layout());
    // Inserting at the index of SpeedButton2 pushes that button one place on: if it is at 1, the
    // new button takes 1 and SpeedButton2 moves to 2. The cast requires Panel1 to have a box
    // layout.
    bar->insertWidget(bar->indexOf(SpeedButton2), SpeedButton3);
}

// ---------------------------------------------------------------------------
// TFVProgressDialog

TFVProgressDialog::TFVProgressDialog(QWidget *owner) : TQlProgressDialog(FVPrintTexts(), owner)
{
    setObjectName(QStringLiteral("FVProgressDialog"));
}

TFVProgressDialog::~TFVProgressDialog()
{
    // The comparison keeps a dialog that is destroyed late from clearing the pointer to a newer
    // one.
    if (FVProgressDialog == this)
        FVProgressDialog = nullptr;
}

void TFVProgressDialog::Button1Click()
{
    // The base class goes first so that the cancelled state is already set when OnCancel runs. The
    // handler is tested because calling an empty std::function throws.
    TQlProgressDialog::Button1Click();
    if (OnCancel)
        OnCancel(this);
}

void TFVProgressDialog::showEvent(QShowEvent *event)
{
    FVTranslate(this);
    TQlProgressDialog::showEvent(event);
}

// ---------------------------------------------------------------------------
// TFVPrintForm

TFVPrintForm::TFVPrintForm(QWidget *owner) : TQlPrintForm(FVPrintTexts(), LC, owner, new TFVPrintFrame)
{
    // The cast holds because the constructor itself passed a TFVPrintFrame to the base class.
    FVPrintFrame1 = static_cast<TFVPrintFrame *>(PrintFrame());
    resize(800, 900);
    connect(FVPrintFrame1->SpeedButton3, &QToolButton::clicked, this, [this] { FVPrintFrame1SpeedButton3Click(); });
}

TQlProgressDialog *TFVPrintForm::CreateProgressDialog()
{
    // A window of its own: disabling the form would also disable a child
    // dialog, and with it the only way to stop the job. It clears the global
    // again when it goes.
    FVProgressDialog = new TFVProgressDialog(nullptr);
    return FVProgressDialog;
}

QString TFVPrintForm::ProgressLine(int pageNo, int pageCount) const
{
    return Get2SubText(QStringLiteral("actualpage"), QString::number(pageNo), QString::number(pageCount));
}

void TFVPrintForm::ReportPrintError(const QString &text)
{
    MdMessageDlg(text, mtError, QlMbSet(mbOK), 0);
}

void TFVPrintForm::FVPrintFrame1SpeedButton3Click()
{
    if (FVPrintFrame1->PrintPreview1->PageCount() < 1)
        return;
    // The suggested name is the part of the window title after its last hyphen: "Druckvorschau -
    // Stufenkurve" gives "Stufenkurve.pdf" in the home directory. A title without a hyphen is used
    // whole. An empty result means the user cancelled.
    const QString fileName = QFileDialog::getSaveFileName(
        this, FVLText(1770, QStringLiteral("Als PDF speichern")),
        QDir::home().filePath(windowTitle().section(QLatin1Char('-'), -1).trimmed() + QStringLiteral(".pdf")),
        QStringLiteral("PDF (*.pdf)"));
    if (!fileName.isEmpty())
        SaveToPdf(fileName);
}

// Exceptions derived from std::exception end here as a message and the answer false; others pass
// on to the caller.
bool TFVPrintForm::SaveToPdf(const QString &fileName)
{
    TPrintPreview *preview = FVPrintFrame1->PrintPreview1;
    try {
        preview->SetTitle(windowTitle());
        preview->SaveToPdf(fileName);
    } catch (const std::exception &e) {
        // The preview stays open for another try.
        ReportPrintError(QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

} // namespace Korv
