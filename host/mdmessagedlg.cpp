// SPDX-License-Identifier: LicenseRef-Proprietary
#include "mdmessagedlg.h"

#include <memory>

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QThread>
#include <QUrl>
#include <QWindow>

#include "globals.h"
#include "langcache.h"
#include "logging.h"
#include "qlexception.h"

namespace {

constexpr int ButtonCount = 11;
constexpr int DialogTypeCount = 5;

struct TButtonInfo
{
    const char *name;
    int modalResult;
    int textId;
};

// Index = button number of a button set.
constexpr TButtonInfo ButtonInfo[ButtonCount] = {
    {"Yes", mrYes, 10181},       {"No", mrNo, 10182},         {"OK", mrOk, 10183},
    {"Cancel", mrCancel, 10184}, {"Abort", mrAbort, 10185},   {"Retry", mrRetry, 10186},
    {"Ignore", mrIgnore, 10187}, {"All", mrAll, 10188},       {"NoToAll", mrNoToAll, 10189},
    {"YesToAll", mrYesToAll, 10190}, {"Help", mrNone, 10191},
};
constexpr int FirstCaptionText = 10192;   // warning, error, information, confirmation, custom

QString g_buttonCaptions[ButtonCount];
QString g_boxCaptions[DialogTypeCount];
// Measured caption width per button, 0 = not measured yet; measuring is the
// only costly step of building a box.
int g_buttonWidths[ButtonCount] = {};
bool g_textsLoaded = false;

TMdHelpHandler g_helpHandler;

constexpr int TextFlags = Qt::TextWordWrap | Qt::TextExpandTabs;

// The message is drawn with the very flags it was measured with, so that the
// lines break where the box's height was computed for them (a QLabel wraps
// and expands tabs by rules of its own).
class TMdMessageLabel : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(foregroundRole()));
        painter.drawText(rect(), TextFlags | Qt::AlignLeft | Qt::AlignTop, text());
    }
};

void requireGuiThread()
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app)
        throw QlException(QStringLiteral("A message box needs the application object."));
    if (QThread::currentThread() != app->thread())
        throw QlException(QStringLiteral("A message box can only be shown by the main thread."));
}

QString defaultHelpFile()
{
    return QStringLiteral("app_1.chm");
}

void defaultHelp(int helpContext, const QString &helpFile)
{
    Q_UNUSED(helpContext);
    const QString name = helpFile.isEmpty() ? defaultHelpFile() : helpFile;
    const QString path = QFileInfo(name).isAbsolute() ? name : InstallationDirectory() + name;
    // Fixed bilingual texts: the help may be asked for while the language texts
    // are the very thing that is missing.
    if (!QFileInfo::exists(path)) {
        MessageDlg(QStringLiteral("Die Hilfedatei \"%1\" ist nicht vorhanden.\n\n"
                                  "The help file \"%1\" does not exist.")
                       .arg(path),
                   mtInformation, QlMbSet(mbOK), 0);
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
        MessageDlg(QStringLiteral("Die Hilfedatei \"%1\" kann nicht geöffnet werden.\n\n"
                                  "The help file \"%1\" cannot be opened.")
                       .arg(path),
                   mtInformation, QlMbSet(mbOK), 0);
    }
}

// The text of an exception being handled, for the error log.
QString currentExceptionText()
{
    try {
        throw;
    } catch (const QlException &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("unknown exception");
    }
}

// Call only inside a catch block. No exception may leave an exported routine,
// so the logging itself is guarded too.
void logExportFailure(const char *routine) noexcept
{
    try {
        LogError(QStringLiteral("%1: %2").arg(QLatin1String(routine), currentExceptionText()));
    } catch (...) {
    }
}

QString fromText(const char *text)
{
    return text ? QString::fromUtf8(text) : QString();
}

} // namespace

// ---------------------------------------------------------------------------
// TMdMessageForm

TMdMessageForm::TMdMessageForm(QWidget *parent)
    : QDialog(parent)
{
}

void TMdMessageForm::HelpButtonClick()
{
    if (g_helpHandler)
        g_helpHandler(m_helpContext, m_helpFile);
    else
        defaultHelp(m_helpContext, m_helpFile);
}

void TMdMessageForm::reject()
{
    // Escape and the window's close button answer as the cancel button does.
    // A box without one cannot be dismissed that way, so its caller only ever
    // sees the results of its own buttons; a box with no closing button at all
    // must still be closable and answers cancel.
    if (m_cancelButton) {
        m_cancelButton->click();
        return;
    }
    for (QPushButton *button : findChildren<QPushButton *>(Qt::FindDirectChildrenOnly)) {
        if (button->property("modalResult").toInt() != mrNone)
            return;
    }
    done(mrCancel);
}

void TMdMessageForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_defaultButton)
        m_defaultButton->setFocus(Qt::ActiveWindowFocusReason);
}

// ---------------------------------------------------------------------------
// Building and showing boxes

void LoadDialogTexts()
{
    for (int i = 0; i < ButtonCount; ++i)
        g_buttonCaptions[i] = GetText(ButtonInfo[i].textId);
    for (int i = 0; i < DialogTypeCount; ++i)
        g_boxCaptions[i] = GetText(FirstCaptionText + i);
    // The widths belong to the captions they were measured for; a new language
    // has captions of other lengths.
    std::fill(std::begin(g_buttonWidths), std::end(g_buttonWidths), 0);
    g_textsLoaded = true;
}

TMdMessageForm *BuildMessageDialog(const QString &msg, TMsgDlgType dlgType, uint16_t buttons,
                                   int defaultButton, int cancelButton, bool autoButtons)
{
    requireGuiThread();
    if (!g_textsLoaded)
        LoadDialogTexts();
    // An unknown type still shows its message, as a plain box.
    if (dlgType >= DialogTypeCount)
        dlgType = mtCustom;

    auto form = std::make_unique<TMdMessageForm>();
    form->setLayoutDirection(QGuiApplication::layoutDirection());
    form->setFont(QApplication::font("QMessageBox"));
    const QFontMetrics metrics(form->font());

    // Dialog units from the average character size, as message boxes of the
    // desktop measure them.
    const int cx = metrics.horizontalAdvance(
                       QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"))
                   / 52;
    const int cy = metrics.height();
    const int horzMargin = 8 * cx / 4;
    const int vertMargin = 8 * cy / 8;
    const int horzSpacing = 10 * cx / 4;
    const int vertSpacing = 10 * cy / 8;
    int buttonWidth = 50 * cx / 4;
    const int buttonHeight = 14 * cy / 8;
    const int buttonSpacing = 4 * cx / 4;

    int count = 0;
    for (int b = 0; b < ButtonCount; ++b) {
        if (!(buttons & (1u << b)))
            continue;
        ++count;
        if (g_buttonWidths[b] == 0)
            g_buttonWidths[b] = metrics.size(Qt::TextShowMnemonic | Qt::TextSingleLine,
                                             g_buttonCaptions[b]).width() + 8;
        buttonWidth = std::max(buttonWidth, g_buttonWidths[b]);
    }

    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    const int screenWidth = screen ? screen->geometry().width() : available.width();
    const QRect textRect = metrics.boundingRect(QRect(0, 0, screenWidth / 2, 0), TextFlags, msg);
    const int textHeight = textRect.height();
    // A text taller than the screen leaves room for (a report of many
    // lines) scrolls in its place, so that the box and its buttons stay on
    // the screen. The frame's title bar is allowed for by two more lines.
    const int frameAllowance = 2 * cy + 2 * vertMargin;
    const int roomForText =
        std::max(4 * cy, available.height() - buttonHeight - vertSpacing - 2 * vertMargin - frameAllowance);
    const bool scrolls = textHeight > roomForText;
    const int scrollBarWidth = form->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, form.get());
    const int textWidth = textRect.width() + (scrolls ? scrollBarWidth + 2 : 0);
    const int shownTextHeight = scrolls ? roomForText : textHeight;

    const bool hasIcon = dlgType != mtCustom;
    int iconTextWidth = textWidth;
    int iconTextHeight = shownTextHeight;
    if (hasIcon) {
        iconTextWidth += 32 + horzSpacing;
        iconTextHeight = std::max(iconTextHeight, 32);
    }
    const int buttonGroupWidth = count > 0 ? buttonWidth * count + buttonSpacing * (count - 1) : 0;
    const int clientWidth = std::max(iconTextWidth, buttonGroupWidth) + horzMargin * 2;
    const int clientHeight = iconTextHeight + buttonHeight + vertSpacing + vertMargin * 2;
    form->setFixedSize(clientWidth, clientHeight);
    form->move(available.x() + (available.width() - clientWidth) / 2,
               available.y() + (available.height() - clientHeight) / 2);

    form->setWindowTitle(dlgType == mtCustom ? ApplicationTitle()
                                             : g_boxCaptions[dlgType]);

    // Child geometry is given by hand, so right-to-left reading mirrors it here.
    const bool rightToLeft = form->layoutDirection() == Qt::RightToLeft;
    if (hasIcon) {
        static constexpr QStyle::StandardPixmap Icons[] = {
            QStyle::SP_MessageBoxWarning, QStyle::SP_MessageBoxCritical,
            QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxQuestion};
        auto *image = new QLabel(form.get());
        image->setObjectName(QStringLiteral("Image"));
        image->setPixmap(form->style()->standardIcon(Icons[dlgType], nullptr, form.get()).pixmap(32, 32));
        image->setGeometry(rightToLeft ? clientWidth - horzMargin - 32 : horzMargin, vertMargin, 32, 32);
    }
    int messageLeft = iconTextWidth - textWidth + horzMargin;
    if (rightToLeft)
        messageLeft = clientWidth - messageLeft - textWidth;
    QWidget *messageParent = form.get();
    if (scrolls) {
        auto *scroll = new QScrollArea(form.get());
        scroll->setObjectName(QStringLiteral("MessageScroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        scroll->setGeometry(messageLeft, vertMargin, textWidth, shownTextHeight);
        messageParent = scroll;
    }
    auto *message = new TMdMessageLabel(messageParent);
    message->setObjectName(QStringLiteral("Message"));
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    message->setText(msg);
    if (auto *scroll = qobject_cast<QScrollArea *>(messageParent)) {
        message->resize(textRect.width(), textHeight);
        scroll->setWidget(message);
    } else {
        message->setGeometry(messageLeft, vertMargin, textWidth, textHeight);
    }

    if (autoButtons) {
        if (buttons & QlMbSet(mbOK))
            defaultButton = mbOK;
        else if (buttons & QlMbSet(mbYes))
            defaultButton = mbYes;
        else
            defaultButton = mbRetry;
        if (buttons & QlMbSet(mbCancel))
            cancelButton = mbCancel;
        else if (buttons & QlMbSet(mbNo))
            cancelButton = mbNo;
        else
            cancelButton = mbOK;
    }

    int x = (clientWidth - buttonGroupWidth) / 2;
    const int y = iconTextHeight + vertMargin + vertSpacing;
    TMdMessageForm *box = form.get();
    for (int b = 0; b < ButtonCount; ++b) {
        if (!(buttons & (1u << b)))
            continue;
        auto *button = new QPushButton(g_buttonCaptions[b], box);
        button->setObjectName(QLatin1String(ButtonInfo[b].name));
        const int result = ButtonInfo[b].modalResult;
        button->setProperty("modalResult", result);
        if (b == mbHelp)
            QObject::connect(button, &QPushButton::clicked, box, &TMdMessageForm::HelpButtonClick);
        else
            QObject::connect(button, &QPushButton::clicked, box, [box, result] { box->done(result); });
        if (b == defaultButton) {
            button->setDefault(true);
            box->m_defaultButton = button;
        }
        if (b == cancelButton)
            box->m_cancelButton = button;
        button->setGeometry(x, y, buttonWidth, buttonHeight);
        x += buttonWidth + buttonSpacing;
    }

    // The box belongs to the window the user is working in: the desktop
    // keeps it above that window and with it. Only the desktop's owner is
    // set, not the widget's parent: the caller frees the box, whatever
    // becomes of the window meanwhile.
    QWidget *owner = QApplication::activeModalWidget();
    if (!owner)
        owner = QApplication::activeWindow();
    if (owner && owner->window()->windowHandle()) {
        form->winId();
        form->windowHandle()->setTransientParent(owner->window()->windowHandle());
    }
    return form.release();
}

TMdMessageForm *CreateMessageDialog(const QString &msg, TMsgDlgType dlgType, uint16_t buttons)
{
    return BuildMessageDialog(msg, dlgType, buttons, -1, -1, true);
}

int MessageDlg(const QString &msg, TMsgDlgType dlgType, uint16_t buttons, int helpCtx)
{
    return MessageDlgPosHelp(msg, dlgType, buttons, helpCtx, -1, -1, QString());
}

int MessageDlgDefBtn(const QString &msg, TMsgDlgType dlgType, uint16_t buttons,
                     int defaultButton, int cancelButton, int helpCtx)
{
    std::unique_ptr<TMdMessageForm> form(
        BuildMessageDialog(msg, dlgType, buttons, defaultButton, cancelButton, false));
    form->setHelpContext(helpCtx);
    return form->exec();
}

int MessageDlgPos(const QString &msg, TMsgDlgType dlgType, uint16_t buttons, int helpCtx, int x,
                  int y)
{
    return MessageDlgPosHelp(msg, dlgType, buttons, helpCtx, x, y, QString());
}

int MessageDlgPosHelp(const QString &msg, TMsgDlgType dlgType, uint16_t buttons, int helpCtx,
                      int x, int y, const QString &helpFileName)
{
    // Freed however the showing ends.
    std::unique_ptr<TMdMessageForm> form(CreateMessageDialog(msg, dlgType, buttons));
    form->setHelpContext(helpCtx);
    form->setHelpFile(helpFileName);
    // Each coordinate given replaces its centred value; the other one stays.
    form->move(x >= 0 ? x : form->x(), y >= 0 ? y : form->y());
    return form->exec();
}

void ShowMessage(const QString &msg)
{
    ShowMessagePos(msg, -1, -1);
}

void ShowMessageFmt(const QString &fmt, std::span<const TVarRec> args)
{
    QString text;
    try {
        text = FormatVarRec(fmt, args);
    } catch (const QlException &e) {
        LogError(e.message());
        text = e.message();
    }
    ShowMessage(text);
}

void ShowMessagePos(const QString &msg, int x, int y)
{
    MessageDlgPos(msg, mtCustom, QlMbSet(mbOK), 0, x, y);
}

void SetMessageDialogHelpHandler(TMdHelpHandler handler)
{
    g_helpHandler = std::move(handler);
}

// ---------------------------------------------------------------------------
// Exports for the plug-ins. Nothing may be thrown across them: each logs its
// failure and answers its failure value.

#define QL_HOST_EXPORT extern "C" __attribute__((visibility("default")))

QL_HOST_EXPORT QDialog *MdCreateMessageDialogEx(const char *msg, uint8_t dlgType, uint16_t buttons)
{
    try {
        return CreateMessageDialog(fromText(msg), TMsgDlgType(dlgType), buttons);
    } catch (...) {
        logExportFailure("MdCreateMessageDialogEx");
        return nullptr;
    }
}

QL_HOST_EXPORT int32_t MdMessageDlgEx(const char *msg, uint8_t dlgType, uint16_t buttons,
                                      int32_t helpCtx)
{
    try {
        return MessageDlg(fromText(msg), TMsgDlgType(dlgType), buttons, helpCtx);
    } catch (...) {
        logExportFailure("MdMessageDlgEx");
        return mrNone;
    }
}

QL_HOST_EXPORT int32_t MdMessageDlgDefBtnEx(const char *msg, uint8_t dlgType, uint16_t buttons,
                                            uint8_t defaultButton, uint8_t cancelButton,
                                            int32_t helpCtx)
{
    try {
        return MessageDlgDefBtn(fromText(msg), TMsgDlgType(dlgType), buttons, defaultButton,
                                cancelButton, helpCtx);
    } catch (...) {
        logExportFailure("MdMessageDlgDefBtnEx");
        return mrNone;
    }
}

QL_HOST_EXPORT int32_t MdMessageDlgPosEx(const char *msg, uint8_t dlgType, uint16_t buttons,
                                         int32_t helpCtx, int32_t x, int32_t y)
{
    try {
        return MessageDlgPos(fromText(msg), TMsgDlgType(dlgType), buttons, helpCtx, x, y);
    } catch (...) {
        logExportFailure("MdMessageDlgPosEx");
        return mrNone;
    }
}

QL_HOST_EXPORT int32_t MdMessageDlgPosHelpEx(const char *msg, uint8_t dlgType, uint16_t buttons,
                                             int32_t helpCtx, int32_t x, int32_t y,
                                             const char *helpFileName)
{
    try {
        return MessageDlgPosHelp(fromText(msg), TMsgDlgType(dlgType), buttons, helpCtx, x, y,
                                 fromText(helpFileName));
    } catch (...) {
        logExportFailure("MdMessageDlgPosHelpEx");
        return mrNone;
    }
}

QL_HOST_EXPORT void MdShowMessageEx(const char *msg)
{
    try {
        ShowMessage(fromText(msg));
    } catch (...) {
        logExportFailure("MdShowMessageEx");
    }
}

QL_HOST_EXPORT void MdShowMessageFmtEx(const char *fmt, const TVarRec *args, int32_t highIndex)
{
    try {
        const std::span<const TVarRec> list =
            args && highIndex >= 0 ? std::span<const TVarRec>(args, size_t(highIndex) + 1)
                                   : std::span<const TVarRec>();
        ShowMessageFmt(fromText(fmt), list);
    } catch (...) {
        logExportFailure("MdShowMessageFmtEx");
    }
}

QL_HOST_EXPORT void MdShowMessagePosEx(const char *msg, int32_t x, int32_t y)
{
    try {
        ShowMessagePos(fromText(msg), x, y);
    } catch (...) {
        logExportFailure("MdShowMessagePosEx");
    }
}
