// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlprintframe.h"

#include "printpreview.h"
#include "qlerrorsink.h"
#include "qlexception.h"
#include "qlmetcanvas.h"
#include "qlmodulelangcache.h"
#include "qlrecorddialogs.h"
#include "qlregistry.h"
#include "ui_qlprintframe.h"
#include "ui_qlprogressdialog.h"

#include <algorithm>

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Thrown out of a page routine when the user cancelled the print job.
class PrintCancelled : public QlException
{
public:
    PrintCancelled() : QlException(QStringLiteral("Printing was cancelled.")) {}
};

void setTag(QWidget *widget, int tag)
{
    if (tag != 0)
        widget->setProperty("tag", tag);
}

// A printer drawn for the print button: no icon theme can be relied on.
QIcon printerIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QColor(40, 40, 40));
    p.setBrush(Qt::white);
    p.drawRect(4, 1, 7, 5);
    p.setBrush(QColor(170, 170, 170));
    p.drawRect(1, 6, 13, 6);
    p.setBrush(Qt::white);
    p.drawRect(4, 10, 7, 5);
    p.setPen(QColor(0, 150, 0));
    p.drawPoint(12, 8);
    return QIcon(pixmap);
}

} // namespace

// ---------------------------------------------------------------------------
// TQlUpDown

TQlUpDown::TQlUpDown(QWidget *parent) : QWidget(parent)
{
    UpButton = new QToolButton(this);
    UpButton->setObjectName(QStringLiteral("UpButton"));
    UpButton->setArrowType(Qt::UpArrow);
    DownButton = new QToolButton(this);
    DownButton->setObjectName(QStringLiteral("DownButton"));
    DownButton->setArrowType(Qt::DownArrow);
    for (QToolButton *button : {UpButton, DownButton}) {
        button->setFixedSize(16, 11);
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRepeat(true);
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(UpButton);
    layout->addWidget(DownButton);
    connect(UpButton, &QToolButton::clicked, this, [this] { Click(+1); });
    connect(DownButton, &QToolButton::clicked, this, [this] { Click(-1); });
}

void TQlUpDown::Click(int direction)
{
    const int newValue = m_position + (direction >= 0 ? 1 : -1);
    bool allow = false;
    if (OnChangingEx)
        OnChangingEx(allow, newValue, direction);
    if (allow)
        m_position = newValue;
}

// ---------------------------------------------------------------------------
// TQlPrintFrame

TQlPrintFrame::TQlPrintFrame(const TQlPrintTexts &texts, QWidget *parent) : QWidget(parent), m_texts(texts)
{
    // The strip (Panel1) over the preview (Panel2), by the form
    // qlprintframe.ui; the text numbers come from the module.
    Ui::TQlPrintFrame form;
    form.setupUi(this);
    // The frame's name is the module's to give.
    setObjectName(QString());
    Panel1 = form.Panel1;
    SpeedButton1 = form.SpeedButton1;
    SpeedButton2 = form.SpeedButton2;
    Label1 = form.Label1;
    Edit1 = form.Edit1;
    UpDown1 = form.UpDown1;
    Label2 = form.Label2;
    Label3 = form.Label3;
    Label4 = form.Label4;
    ComboBox1 = form.ComboBox1;
    PrintPreview1 = form.PrintPreview1;
    SpeedButton1->setIcon(printerIcon());
    setTag(SpeedButton1, texts.PrintTag);
    setTag(SpeedButton2, texts.CloseTag);
    setTag(Label1, texts.PageTag);
    setTag(Label2, texts.OfTag);
    setTag(Label4, texts.ScaleTag);

    Edit1->installEventFilter(this);
    UpDown1->OnChangingEx = [this](bool &allow, int newValue, int direction) {
        UpDown1ChangingEx(allow, newValue, direction);
    };
    connect(ComboBox1, &QComboBox::activated, this, [this](int index) { ComboBox1Change(index); });

    PrintPreview1->SetFitOnWindow(true);
    PrintPreview1->SetTitle(QStringLiteral("Dokument"));
    PrintPreview1->SetLeftBorder(0);
    PrintPreview1->SetRightBorder(0);
    PrintPreview1->SetTopBorder(0);
    PrintPreview1->SetBottomBorder(0);
    // Pages turned in the preview itself (Page Up, Page Down) show in the
    // selector as well.
    connect(PrintPreview1, &TPrintPreview::actualPageChanged, this, [this](int page) {
        Edit1->setText(QString::number(page));
        UpDown1->SetPosition(page);
    });
}

void TQlPrintFrame::Edit1KeyPress(QChar &key)
{
    if (!((key >= u'0' && key <= u'9') || key == QChar(8)))
        key = QChar(0);
}

bool TQlPrintFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        auto *keyEvent = static_cast<QKeyEvent *>(event);
        // Keys without a character (arrows, Tab) are the edit's own business.
        if (!keyEvent->text().isEmpty() && keyEvent->key() != Qt::Key_Backspace) {
            QChar key = keyEvent->text().at(0);
            Edit1KeyPress(key);
            if (key.isNull())
                return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TQlPrintFrame::UpDown1ChangingEx(bool &allowChange, int newValue, int direction)
{
    Q_UNUSED(direction);
    if (newValue >= 1 && newValue <= PrintPreview1->PageCount()) {
        PrintPreview1->SetActualPage(newValue);
        Edit1->setText(QString::number(newValue));
        allowChange = true;
    }
}

void TQlPrintFrame::ComboBox1Change(int index)
{
    if (index < 0)
        return;
    if (index == 0) {
        PrintPreview1->SetFitOnWindow(true);
        return;
    }
    if (index == 1)
        return;   // the page-width entry leaves the zoom as it is
    QString digits;
    for (const QChar c : ComboBox1->itemText(index))
        if (c >= u'0' && c <= u'9')
            digits += c;
    bool ok = false;
    const int percent = digits.toInt(&ok);
    const double factor = ok ? percent / 100.0 : 0.01;
    PrintPreview1->SetScale(std::clamp(factor, 0.01, 2.0));
}

void TQlPrintFrame::ShowPageCount(int count)
{
    UpDown1->SetMax(count);
    Label3->setText(QString::number(count));
}

// ---------------------------------------------------------------------------
// TQlProgressDialog

TQlProgressDialog::TQlProgressDialog(const TQlPrintTexts &texts, QWidget *owner) : QDialog(owner)
{
    Ui::TQlProgressDialog form;
    form.setupUi(this);
    GroupBox1 = form.GroupBox1;
    Gauge1 = form.Gauge1;
    Button1 = form.Button1;
    GroupBox2 = form.GroupBox2;
    Label1 = form.Label1;
    Label2 = form.Label2;
    Label3 = form.Label3;
    Label4 = form.Label4;
    Label5 = form.Label5;
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Return stops the job as the button does.
    Button1->setDefault(true);
    // The module's text numbers.
    setTag(this, texts.ProgressCaptionTag);
    setTag(GroupBox1, texts.ProgressStatusTag);
    setTag(Button1, texts.ProgressCancelTag);
    setTag(GroupBox2, texts.ProgressMessageTag);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

// ---------------------------------------------------------------------------
// TQlPrintForm

std::function<void(const QString &)> TQlPrintForm::ShowPrintError = [](const QString &text) {
    QlReportError(text);
};

TQlPrintForm::TQlPrintForm(const TQlPrintTexts &texts, TLangCache *lc, QWidget *owner, TQlPrintFrame *frame)
    : QDialog(owner), m_lc(lc)
{
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_frame = frame ? frame : new TQlPrintFrame(texts, this);
    m_frame->setParent(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);
    resize(834, 564);

    // The first two zoom items are the module's texts.
    QComboBox *zoom = m_frame->ComboBox1;
    if (texts.WholePageTag != 0)
        zoom->setItemText(0, QlDialogText(m_lc, texts.WholePageTag, zoom->itemText(0)));
    if (texts.PageWidthTag != 0)
        zoom->setItemText(1, QlDialogText(m_lc, texts.PageWidthTag, zoom->itemText(1)));

    TPrintPreview *preview = m_frame->PrintPreview1;
    preview->OnCalcPageCount = [this](TPrintPreview &) {
        // While the form is being shown the count waits for the end of the
        // show: counting may read and lay out every row of the report.
        if (m_countHeld)
            return;
        SetPageCount(m_prepareFailed ? 0 : CalcPageCount());
    };
    preview->OnPrintPage = [this](TPrintPreview &, TQlMetCanvas &canvas, int pageNo, bool printing) {
        PrintPage(canvas, pageNo, printing);
    };
    connect(m_frame->SpeedButton1, &QToolButton::clicked, this, [this] { PrintClick(); });
    connect(m_frame->SpeedButton2, &QToolButton::clicked, this, [this] { close(); });
}

TQlPrintForm::~TQlPrintForm()
{
    // The preview outlives the derived report for a moment: it must not call
    // back into a report that is already gone.
    m_frame->PrintPreview1->OnCalcPageCount = nullptr;
    m_frame->PrintPreview1->OnPrintPage = nullptr;
    if (m_savedOrientation >= 0)
        Preview()->Printer().setPageOrientation(QPageLayout::Orientation(m_savedOrientation));
}

void TQlPrintForm::SetReportOrientation(QPageLayout::Orientation orientation)
{
    QPrinter &printer = Preview()->Printer();
    if (m_savedOrientation < 0)
        m_savedOrientation = int(printer.pageLayout().orientation());
    printer.setPageOrientation(orientation);
}

TPrintPreview *TQlPrintForm::Preview() const
{
    return m_frame->PrintPreview1;
}

void TQlPrintForm::showEvent(QShowEvent *event)
{
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
    QDialog::showEvent(event);
}

void TQlPrintForm::FormShow()
{
    QlTranslateDialog(m_lc, this);
    TPrintPreview *preview = Preview();
    // The pages are counted once, when the paper, the borders and the
    // report's lists are all in place; a Prepare that turns the printer asks
    // for a count that this last one gives.
    m_countHeld = true;
    m_frame->ComboBox1->setCurrentIndex(0);
    preview->SetFitOnWindow(true);
    preview->PrinterChanged(false);
    ReadPrintBorders(*preview);
    try {
        Prepare();
    } catch (const std::exception &e) {
        // Showing runs inside an event handler: a failure must not leave it.
        // The report stays empty and says why.
        m_prepareFailed = true;
        ReportPrintError(QString::fromUtf8(e.what()));
    }
    m_countHeld = false;
    preview->PrinterChanged(false);
}

void TQlPrintForm::ReadPrintBorders(TPrintPreview &preview)
{
    const QString key = QStringLiteral("\\Software\\Tarnvik\\Quillane30\\Global");
    const char *names[4] = {"PrnLeft", "PrnRight", "PrnTop", "PrnBottom"};
    QlRegistry user;
    user.openKey(key, true);
    QlRegistry machine(QlRegistry::Scope::Machine);
    const bool haveMachine = machine.openKey(QStringLiteral("\\.DEFAULT") + key, false);
    int values[4];
    for (int i = 0; i < 4; ++i) {
        const QString name = QString::fromLatin1(names[i]);
        const int fallback = haveMachine ? machine.readInteger(name, DefaultBorders[i]) : DefaultBorders[i];
        // A margin set by hand beyond the boxes' range would leave an empty page.
        values[i] = std::clamp(user.readInteger(name, fallback), 0, QlMaxPrintMargin);
    }
    user.closeKey();
    preview.SetLeftBorder(values[0]);
    preview.SetRightBorder(values[1]);
    preview.SetTopBorder(values[2]);
    preview.SetBottomBorder(values[3]);
}

void TQlPrintForm::SetPageCount(int count)
{
    TPrintPreview *preview = Preview();
    if (m_prepareFailed)
        count = 0;
    preview->SetPageCount(count);
    m_frame->ShowPageCount(preview->PageCount());
}

void TQlPrintForm::PrintClick()
{
    TPrintPreview *preview = Preview();
    if (preview->PageCount() < 1)
        return;
    QPrintDialog dialog(&preview->Printer(), this);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setMinMax(1, preview->PageCount());
    dialog.setFromTo(preview->ActualPage(), preview->ActualPage());
    dialog.setPrintRange(QAbstractPrintDialog::AllPages);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const bool all = dialog.printRange() != QAbstractPrintDialog::PageRange;
    PrintRange(all, dialog.fromPage(), dialog.toPage());
}

bool TQlPrintForm::PrintRange(bool allPages, int fromPage, int toPage)
{
    TPrintPreview *preview = Preview();
    m_progress = CreateProgressDialog();
    setEnabled(false);
    m_progress->show();
    QString failure;
    bool cancelled = false;
    try {
        preview->PrinterChanged(true);
        if (allPages)
            preview->Print();
        else
            preview->PrintPages(fromPage, toPage);
    } catch (const PrintCancelled &) {
        cancelled = true;   // aborted at the user's request: nothing to report
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    setEnabled(true);
    delete m_progress;
    m_progress = nullptr;
    if (!failure.isEmpty()) {
        // A job that failed is said so; the form stays for another try.
        ReportPrintError(failure);
        return false;
    }
    close();
    return !cancelled;
}

void TQlPrintForm::PageProgress(int pageNo, int pageCount)
{
    if (!Preview()->Printing() || !m_progress)
        return;
    if (m_progress->Cancelled)
        throw PrintCancelled();
    m_progress->Label4->setText(ProgressLine(pageNo, pageCount));
    QApplication::processEvents();
    m_progress->Gauge1->setValue(pageCount > 0 ? int(std::nearbyint(double(pageNo) / pageCount * 100)) : 0);
    QApplication::processEvents();
    // The cancel button may have been pressed while events were processed.
    if (m_progress->Cancelled)
        throw PrintCancelled();
}

TQlProgressDialog *TQlPrintForm::CreateProgressDialog()
{
    // Not a child of this form: disabling the form would disable the
    // window's cancel button with it.
    auto *progress = new TQlProgressDialog(m_frame->Texts(), nullptr);
    QlTranslateDialog(m_lc, progress);
    return progress;
}

QString TQlPrintForm::ProgressLine(int pageNo, int pageCount) const
{
    return QStringLiteral("%1 / %2").arg(pageNo).arg(pageCount);
}

void TQlPrintForm::ReportPrintError(const QString &text)
{
    if (ShowPrintError)
        ShowPrintError(text);
}

