// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvprintframe.h"

#include "fveditdialogs.h"
#include "fvprocs.h"
#include "printpreview.h"
#include "qlexception.h"
#include "qlmetcanvas.h"
#include "qlmoduleprocs.h"
#include "qlregistry.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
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
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

TFVProgressDialog *FVProgressDialog = nullptr;

namespace {

// Thrown out of a page routine when the user cancelled the print job.
class PrintCancelled : public QlException
{
public:
    PrintCancelled() : QlException(QStringLiteral("Printing was cancelled.")) {}
};

QLabel *taggedLabel(QWidget *parent, const char *name, int tag, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    if (tag != 0)
        label->setProperty("tag", tag);
    return label;
}

QFrame *separator(QWidget *parent, const char *name)
{
    auto *line = new QFrame(parent);
    line->setObjectName(QString::fromLatin1(name));
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// A printer drawn for the print button: no icon theme can be relied on.
QIcon printerIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QColor(40, 40, 40));
    p.setBrush(Qt::white);
    p.drawRect(4, 1, 7, 5);                 // paper in
    p.setBrush(QColor(170, 170, 170));
    p.drawRect(1, 6, 13, 6);                // body
    p.setBrush(Qt::white);
    p.drawRect(4, 10, 7, 5);                // paper out
    p.setPen(QColor(0, 150, 0));
    p.drawPoint(12, 8);
    return QIcon(pixmap);
}

} // namespace

// ---------------------------------------------------------------------------
// TFVPrintFrame

TFVPrintFrame::TFVPrintFrame(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FVPrintFrame1"));

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(30);

    SpeedButton1 = new QToolButton(Panel1);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setIcon(printerIcon());
    SpeedButton1->setText(QStringLiteral("Drucken"));
    SpeedButton1->setToolTip(QStringLiteral("Drucken"));
    SpeedButton1->setProperty("tag", 1505);
    SpeedButton2 = new QToolButton(Panel1);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setAutoRaise(true);
    SpeedButton2->setText(QStringLiteral("Schließen"));
    SpeedButton2->setProperty("tag", 294);
    SpeedButton3 = new QToolButton(Panel1);
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    SpeedButton3->setAutoRaise(true);
    SpeedButton3->setText(QStringLiteral("Als PDF speichern"));
    SpeedButton3->setToolTip(QStringLiteral("Als PDF speichern"));
    SpeedButton3->setProperty("tag", 1770);

    Label1 = taggedLabel(Panel1, "Label1", 295, QStringLiteral("Seite"));
    Edit1 = new QLineEdit(QStringLiteral("1"), Panel1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    Edit1->setFixedWidth(36);
    Edit1->setAlignment(Qt::AlignRight);
    Edit1->installEventFilter(this);
    UpDown1 = new TFVUpDown(Panel1);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    UpDown1->OnChangingEx = [this](bool &allow, int newValue, int direction) {
        UpDown1ChangingEx(allow, newValue, direction);
    };
    Label2 = taggedLabel(Panel1, "Label2", 296, QStringLiteral("von"));
    Label3 = taggedLabel(Panel1, "Label3", 0, QStringLiteral("1"));
    Label4 = taggedLabel(Panel1, "Label4", 297, QStringLiteral("Skalierung:"));
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(false);
    ComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(ComboBox1, &QComboBox::activated, this, [this](int index) { ComboBox1Change(index); });

    auto *bar = new QHBoxLayout(Panel1);
    bar->setContentsMargins(4, 2, 4, 2);
    bar->setSpacing(6);
    bar->addWidget(SpeedButton1);
    bar->addWidget(SpeedButton3);
    bar->addWidget(SpeedButton2);
    bar->addWidget(separator(Panel1, "Bevel1"));
    bar->addWidget(Label1);
    auto *pageBox = new QHBoxLayout;
    pageBox->setSpacing(0);
    pageBox->addWidget(Edit1);
    pageBox->addWidget(UpDown1);
    bar->addLayout(pageBox);
    bar->addWidget(Label2);
    bar->addWidget(Label3);
    bar->addWidget(separator(Panel1, "Bevel2"));
    bar->addWidget(Label4);
    bar->addWidget(ComboBox1);
    bar->addStretch(1);

    PrintPreview1 = new TPrintPreview(this);
    PrintPreview1->setObjectName(QStringLiteral("PrintPreview1"));
    PrintPreview1->setProperty("tag", 298);
    // Pages turned in the preview itself (Page Up, Page Down) show in the
    // selector as well.
    connect(PrintPreview1, &TPrintPreview::actualPageChanged, this, [this](int page) {
        Edit1->setText(QString::number(page));
        UpDown1->SetPosition(page);
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(PrintPreview1, 1);
}

void TFVPrintFrame::Edit1KeyPress(QChar &key)
{
    TQlPrintFrame::Edit1KeyPress(key);
}

bool TFVPrintFrame::eventFilter(QObject *watched, QEvent *event)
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

void TFVPrintFrame::UpDown1ChangingEx(bool &allowChange, int newValue, int direction)
{
    Q_UNUSED(direction);
    if (newValue >= 1 && newValue <= PrintPreview1->PageCount()) {
        PrintPreview1->SetActualPage(newValue);
        Edit1->setText(QString::number(newValue));
        allowChange = true;
    }
}

void TFVPrintFrame::ComboBox1Change(int index)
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

// ---------------------------------------------------------------------------
// TFVProgressDialog

TFVProgressDialog::TFVProgressDialog(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FVProgressDialog"));
    setWindowTitle(QStringLiteral("Fortschritt"));
    setProperty("tag", 262);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    GroupBox1 = new QGroupBox(QStringLiteral(" Status "), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setProperty("tag", 263);
    Gauge1 = new QProgressBar(GroupBox1);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setRange(0, 100);
    Gauge1->setValue(0);
    auto *statusLayout = new QVBoxLayout(GroupBox1);
    statusLayout->addWidget(Gauge1);

    Button1 = new QPushButton(QStringLiteral("Abbruch"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setProperty("tag", 264);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });

    GroupBox2 = new QGroupBox(QStringLiteral(" Meldung "), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setProperty("tag", 265);
    auto *messageLayout = new QVBoxLayout(GroupBox2);
    QLabel **labels[] = {&Label1, &Label2, &Label3, &Label4, &Label5};
    for (int i = 0; i < 5; ++i) {
        *labels[i] = taggedLabel(GroupBox2, QStringLiteral("Label%1").arg(i + 1).toLatin1().constData(), 0, QString());
        (*labels[i])->setMinimumWidth(260);
        messageLayout->addWidget(*labels[i]);
    }

    auto *top = new QHBoxLayout;
    top->addWidget(GroupBox1, 1);
    top->addWidget(Button1, 0, Qt::AlignTop);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(GroupBox2);
}

void TFVProgressDialog::Button1Click()
{
    Cancelled = true;
    if (OnCancel)
        OnCancel(this);
}

void TFVProgressDialog::showEvent(QShowEvent *event)
{
    FVTranslate(this);
    QDialog::showEvent(event);
}

// ---------------------------------------------------------------------------
// TFVPrintForm

TFVPrintForm::TFVPrintForm(QWidget *owner) : QDialog(owner)
{
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    FVPrintFrame1 = new TFVPrintFrame(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FVPrintFrame1);
    resize(800, 900);

    // FormCreate: the zoom list.
    QComboBox *zoom = FVPrintFrame1->ComboBox1;
    zoom->addItem(FVLText(562, QStringLiteral("Ganze Seite")));
    zoom->addItem(FVLText(563, QStringLiteral("Seitenbreite")));
    for (const char *item : {"100%", "75%", "50%", "25%", "15%", "10%"})
        zoom->addItem(QString::fromLatin1(item));

    TPrintPreview *preview = FVPrintFrame1->PrintPreview1;
    preview->OnCalcPageCount = [this](TPrintPreview &) { SetPageCount(CalcPageCount()); };
    preview->OnPrintPage = [this](TPrintPreview &, QlMetCanvas &canvas, int pageNo, bool printing) {
        PrintPage(canvas, pageNo, printing);
    };
    connect(FVPrintFrame1->SpeedButton1, &QToolButton::clicked, this, [this] { FVPrintFrame1SpeedButton1Click(); });
    connect(FVPrintFrame1->SpeedButton2, &QToolButton::clicked, this, [this] { FVPrintFrame1SpeedButton2Click(); });
    connect(FVPrintFrame1->SpeedButton3, &QToolButton::clicked, this, [this] { FVPrintFrame1SpeedButton3Click(); });
}

TFVPrintForm::~TFVPrintForm()
{
    // The preview outlives this part of the form for a moment: it must not
    // call back into a printout that is already gone.
    FVPrintFrame1->PrintPreview1->OnCalcPageCount = nullptr;
    FVPrintFrame1->PrintPreview1->OnPrintPage = nullptr;
}

void TFVPrintForm::showEvent(QShowEvent *event)
{
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
    QDialog::showEvent(event);
}

void TFVPrintForm::FormShow()
{
    FVTranslate(this);
    TPrintPreview *preview = FVPrintFrame1->PrintPreview1;
    FVPrintFrame1->ComboBox1->setCurrentIndex(0);
    preview->SetFitOnWindow(true);
    preview->PrinterChanged(false);
    ReadPrintBorders(*preview);
}

void TFVPrintForm::ReadPrintBorders(TPrintPreview &preview)
{
    // The same user settings as every other module's printouts.
    TQlPrintForm::ReadPrintBorders(preview);
}

void TFVPrintForm::SetPageCount(int count)
{
    TPrintPreview *preview = FVPrintFrame1->PrintPreview1;
    preview->SetPageCount(count);
    FVPrintFrame1->UpDown1->SetMax(preview->PageCount());
    FVPrintFrame1->Label3->setText(QString::number(preview->PageCount()));
}

void TFVPrintForm::FVPrintFrame1SpeedButton1Click()
{
    TPrintPreview *preview = FVPrintFrame1->PrintPreview1;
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

void TFVPrintForm::PrintRange(bool allPages, int fromPage, int toPage)
{
    TPrintPreview *preview = FVPrintFrame1->PrintPreview1;
    // A window of its own: disabling the form below would also disable a
    // child dialog, and with it the only way to stop the job.
    FVProgressDialog = new TFVProgressDialog(nullptr);
    setEnabled(false);
    FVProgressDialog->show();
    QString failure;
    try {
        preview->PrinterChanged(true);
        if (allPages)
            preview->Print();
        else
            preview->PrintPages(fromPage, toPage);
    } catch (const PrintCancelled &) {
        // The job was aborted at the user's request: nothing to report.
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    setEnabled(true);
    delete FVProgressDialog;
    FVProgressDialog = nullptr;
    if (!failure.isEmpty()) {
        // A print job that failed is said so; the form stays for another try.
        MdMessageDlg(failure, mtError, mbSet(mbOK), 0);
        return;
    }
    close();
}

void TFVPrintForm::FVPrintFrame1SpeedButton2Click()
{
    close();
}

void TFVPrintForm::FVPrintFrame1SpeedButton3Click()
{
    if (FVPrintFrame1->PrintPreview1->PageCount() < 1)
        return;
    const QString fileName = QFileDialog::getSaveFileName(
        this, FVLText(1770, QStringLiteral("Als PDF speichern")),
        QDir::home().filePath(windowTitle().section(QLatin1Char('-'), -1).trimmed() + QStringLiteral(".pdf")),
        QStringLiteral("PDF (*.pdf)"));
    if (!fileName.isEmpty())
        SaveToPdf(fileName);
}

bool TFVPrintForm::SaveToPdf(const QString &fileName)
{
    TPrintPreview *preview = FVPrintFrame1->PrintPreview1;
    try {
        preview->SetTitle(windowTitle());
        preview->SaveToPdf(fileName);
    } catch (const std::exception &e) {
        // The preview stays open for another try.
        MdMessageDlg(QString::fromUtf8(e.what()), mtError, mbSet(mbOK), 0);
        return false;
    }
    return true;
}

void TFVPrintForm::PageProgress(int pageNo, int pageCount)
{
    if (!FVPrintFrame1->PrintPreview1->Printing() || !FVProgressDialog)
        return;
    if (FVProgressDialog->Cancelled)
        throw PrintCancelled();
    FVProgressDialog->Label4->setText(
        Get2SubText(QStringLiteral("actualpage"), QString::number(pageNo), QString::number(pageCount)));
    QApplication::processEvents();
    FVProgressDialog->Gauge1->setValue(pageCount > 0 ? int(std::nearbyint(double(pageNo) / pageCount * 100)) : 0);
    QApplication::processEvents();
    // The cancel button may have been pressed while events were processed.
    if (FVProgressDialog->Cancelled)
        throw PrintCancelled();
}

void FVPrintFooter(QlMetCanvas &canvas)
{
    const int xSize = canvas.XSize();
    const int ySize = canvas.YSize();
    canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignBottom);
    canvas.MetText(0, ySize, GetText(QStringLiteral("apptitle")));
    canvas.SetTextAlign(Qt::AlignRight | Qt::AlignBottom);
    canvas.MetText(xSize, ySize, GetText(QStringLiteral("copyright")));
    canvas.MetLine(0, ySize - 4, xSize, ySize - 4);
}
