// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlexchangewizard.h"

#include "qldialogsettings.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Steps a dialog through a stack of pages and runs a page's long work on the dialog's own thread
// while still handling events. Next saves the settings, asks CanLeavePage, shows what NextPage
// picks and reports it to PageEntered, where a page can call RunWork. Work that reports through
// ProgressTo lets a press of Cancel reach reject, which only sets m_cancelRequested; the progress
// step then throws and RunWork closes the dialog as rejected. Meanwhile m_running keeps Next and
// Back from changing the page.
const char *const NextGerman = "Weiter >>";
const char *const BackGerman = "<< Zurück";
const char *const CancelGerman = "Abbruch";

} // namespace

TQlWizardCancelled::TQlWizardCancelled() : QlException(QStringLiteral("Cancelled by the user."))
{
}

TQlExchangeWizard::TQlExchangeWizard(QWidget *parent) : QDialog(parent)
{
    auto *main = new QVBoxLayout(this);
    Notebook1 = new QStackedWidget(this);
    Notebook1->setObjectName(QStringLiteral("Notebook1"));
    main->addWidget(Notebook1, 1);

    auto *buttons = new QHBoxLayout();
    buttons->addStretch(1);
    Button3 = new QPushButton(QString::fromUtf8(BackGerman), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    // The first page added to the stack becomes current without SetPage, which otherwise decides
    // whether Back shows.
    Button3->hide();
    Button1 = new QPushButton(QString::fromUtf8(NextGerman), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(QString::fromUtf8(CancelGerman), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    buttons->addWidget(Button3);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    main->addLayout(buttons);

    connect(Button1, &QPushButton::clicked, this, &TQlExchangeWizard::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TQlExchangeWizard::reject);
    connect(Button3, &QPushButton::clicked, this, &TQlExchangeWizard::Button3Click);
}

TQlExchangeWizard::~TQlExchangeWizard() = default;

int TQlExchangeWizard::PageIndex() const
{
    return Notebook1->currentIndex();
}

int TQlExchangeWizard::NextPage(int page) const
{
    // With three pages, page 1 leads to 2 and page 2 to -1. An empty stack has the index -1 and
    // also answers -1.
    return page + 1 < Notebook1->count() ? page + 1 : -1;
}

int TQlExchangeWizard::PreviousPage(int page) const
{
    return page > 0 ? page - 1 : -1;
}

bool TQlExchangeWizard::CanLeavePage(int)
{
    return true;
}

void TQlExchangeWizard::PageEntered(int, int)
{
}

void TQlExchangeWizard::FormShow()
{
}

void TQlExchangeWizard::SetButtonTexts(const TQlWizardTexts &texts)
{
    // Kept beyond this call, because ReturnToPage needs the text of Next again after BeginFinish
    // has replaced it.
    m_texts = texts;
    const struct
    {
        QPushButton *button;
        int32_t id;
        const char *german;
    } buttons[] = {{Button1, texts.Next, NextGerman}, {Button3, texts.Back, BackGerman}, {Button2, texts.Cancel, CancelGerman}};
    for (const auto &b : buttons) {
        // A number of 0 leaves the button's tag as it was, and WizardText then answers the German
        // text.
        if (b.id != 0)
            b.button->setProperty("tag", int(b.id));
        b.button->setText(WizardText(b.id, QString::fromUtf8(b.german)));
    }
}

QString TQlExchangeWizard::WizardText(int32_t id, const QString &germanDefault) const
{
    return m_texts.Text && id != 0 ? m_texts.Text(id, germanDefault) : germanDefault;
}

void TQlExchangeWizard::ReadSettings()
{
    if (!m_settingsKey.isEmpty())
        QlReadDialogSettings(this, m_settingsKey);
}

void TQlExchangeWizard::SetSettingsKey(const QString &keyPath)
{
    m_settingsKey = keyPath;
}

void TQlExchangeWizard::PrepareForm()
{
    if (m_formShown)
        return;
    // Set before the call, so that a FormShow that itself leads to PrepareForm or a show event
    // does not run twice.
    m_formShown = true;
    FormShow();
}

void TQlExchangeWizard::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    PrepareForm();
}

void TQlExchangeWizard::writeSettings()
{
    if (!m_settingsKey.isEmpty())
        QlWriteDialogSettings(this, m_settingsKey);
}

void TQlExchangeWizard::SetPage(int page)
{
    Notebook1->setCurrentIndex(page);
    Button3->setVisible(PreviousPage(page) >= 0);
}

void TQlExchangeWizard::ReturnToPage(int page)
{
    SetPage(page);
    Button1->setText(WizardText(m_texts.Next, QString::fromUtf8(NextGerman)));
    Button1->setEnabled(true);
    Button2->show();
}

void TQlExchangeWizard::BeginFinish(const QString &finishText)
{
    Button3->hide();
    // With Cancel hidden, ProcessMessages holds back user input, so the last step cannot be
    // stopped by a click or key.
    Button2->hide();
    Button1->setText(finishText);
    Button1->setEnabled(false);
}

void TQlExchangeWizard::Button1Click()
{
    // Work handles events while it is on the stack, so a call can arrive in the middle of it;
    // going on would change the page under it.
    if (m_running)
        return;
    // Written before the page is asked, so the controls are saved even when CanLeavePage keeps the
    // wizard where it is.
    writeSettings();
    const int page = PageIndex();
    if (!CanLeavePage(page))
        return;
    const int next = NextPage(page);
    if (next < 0) {
        accept();
        return;
    }
    SetPage(next);
    // Called last, since the hook may run long work and the new page has to be the current one by
    // then.
    PageEntered(next, page);
}

void TQlExchangeWizard::Button3Click()
{
    if (m_running)
        return;
    const int previous = PreviousPage(PageIndex());
    if (previous < 0)
        return;
    SetPage(previous);
    // Needed after failed work, which leaves Next disabled.
    Button1->setEnabled(true);
}

void TQlExchangeWizard::reject()
{
    if (m_running) {
        // The work is on this thread, below us on the stack: it stops at its
        // next progress step, and RunWork closes the wizard then.
        m_cancelRequested = true;
        return;
    }
    QDialog::reject();
}

void TQlExchangeWizard::ProcessMessages(int times)
{
    // isVisible is also false while the whole wizard is hidden, so work run before it is shown
    // handles events without user input.
    const bool cancellable = m_running && Button2->isVisible();
    const auto flags = cancellable ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents;
    for (int i = 0; i < times; ++i)
        QCoreApplication::processEvents(flags);
}

bool TQlExchangeWizard::RunWork(const std::function<bool()> &work, int paintRounds)
{
    // Remembered rather than assumed true, because the page may have disabled Back itself before
    // the work.
    const bool backEnabled = Button3->isEnabled();
    // Disabled, Next hands its focus on to Cancel; it takes it back when it
    // returns, so that Enter goes on instead of cancelling.
    const bool nextFocused = Button1->hasFocus();
    Button1->setEnabled(false);
    Button3->setEnabled(false);
    // Set before the first ProcessMessages, which lets Cancel through only while m_running is
    // true.
    m_running = true;
    m_cancelRequested = false;
    bool ok = false;
    try {
        ProcessMessages(paintRounds);
        // Cancel may already have been pressed during the paint rounds; the work is then not
        // started at all.
        if (!m_cancelRequested)
            ok = work();
    } catch (const TQlWizardCancelled &) {
        // m_cancelRequested is still set here, so the branch after the try block closes the
        // wizard.
        ok = false;
    } catch (...) {
        // Any other exception goes on to the caller with the running state ended and Back
        // restored, but with Next still disabled.
        m_running = false;
        Button3->setEnabled(backEnabled);
        throw;
    }
    m_running = false;
    Button3->setEnabled(backEnabled);
    // Tested even when work returned true: a Cancel handled outside a progress step still wins
    // over the result.
    if (m_cancelRequested) {
        m_cancelRequested = false;
        QDialog::reject();
        return false;
    }
    if (ok) {
        Button1->setEnabled(true);
        if (nextFocused && Button1->isVisible())
            Button1->setFocus(Qt::OtherFocusReason);
    }
    return ok;
}

std::function<void(qint64, qint64)> TQlExchangeWizard::ProgressTo(QProgressBar *bar)
{
    // Captures the wizard and the bar as plain pointers, so both must outlive the function
    // returned.
    return [this, bar](qint64 position, qint64 maximum) {
        bar->setRange(0, 1000);
        // Multiplied in 64 bits before dividing: 3,000,000,000 of 4,000,000,000 gives 750. An
        // unknown maximum of 0 shows an empty bar instead of dividing by zero.
        bar->setValue(maximum > 0 ? int(position * 1000 / maximum) : 0);
        // Events come before the test, so a Cancel picked up in this step stops the work in the
        // same step.
        ProcessMessages(1);
        if (m_cancelRequested)
            throw TQlWizardCancelled();
    };
}

QLabel *TQlExchangeWizard::TaggedCaption(QWidget *parent, int32_t tag, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setProperty("tag", tag);
    return label;
}

QLabel *TQlExchangeWizard::PageTitle(QWidget *parent, int32_t tag, const QString &text)
{
    QLabel *label = TaggedCaption(parent, tag, text);
    QFont font = label->font();
    font.setBold(true);
    // Relative to the label's own font, so a 10 point caption becomes a 12 point title.
    font.setPointSizeF(font.pointSizeF() * 1.2);
    label->setFont(font);
    return label;
}
