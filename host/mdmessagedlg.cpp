// SPDX-License-Identifier: LicenseRef-Proprietary
#include "mdmessagedlg.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QThread>
#include <QUrl>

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
                   mtInformation, mbSet(mbOK), 0);
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
        MessageDlg(QStringLiteral("Die Hilfedatei \"%1\" kann nicht geöffnet werden.\n\n"
                                  "The help file \"%1\" cannot be opened.")
                       .arg(path),
                   mtInformation, mbSet(mbOK), 0);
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
    const int textWidth = textRect.width();
    const int textHeight = textRect.height();

    const bool hasIcon = dlgType != mtCustom;
    int iconTextWidth = textWidth;
    int iconTextHeight = textHeight;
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
    auto *message = new TMdMessageLabel(form.get());
    message->setObjectName(QStringLiteral("Message"));
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    message->setText(msg);
    int messageLeft = iconTextWidth - textWidth + horzMargin;
    if (rightToLeft)
        messageLeft = clientWidth - messageLeft - textWidth;
    message->setGeometry(messageLeft, vertMargin, textWidth, textHeight);

    if (autoButtons) {
        if (buttons & mbSet(mbOK))
            defaultButton = mbOK;
        else if (buttons & mbSet(mbYes))
            defaultButton = mbYes;
        else
            defaultButton = mbRetry;
        if (buttons & mbSet(mbCancel))
            cancelButton = mbCancel;
        else if (buttons & mbSet(mbNo))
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
    MessageDlgPos(msg, mtCustom, mbSet(mbOK), 0, x, y);
}

void SetMessageDialogHelpHandler(TMdHelpHandler handler)
{
    g_helpHandler = std::move(handler);
}

// ---------------------------------------------------------------------------
// Format

namespace {

[[noreturn]] void invalidFormat(const QString &fmt)
{
    throw QlException(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(fmt));
}

[[noreturn]] void missingArgument(const QString &fmt)
{
    throw QlException(QStringLiteral("No argument for format '%1'").arg(fmt));
}

// A width or precision beyond this is taken for a broken format rather than
// padding megabytes of blanks.
constexpr int MaxFieldSize = 9999;

// A finite number as decimal digits: value = 0.d1d2d3... x 10^exponent.
// No digits means zero.
struct TDecimal
{
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

void stripTrailingZeros(TDecimal &d)
{
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits.empty()) {
        d.exponent = 0;
        d.negative = false;
    }
}

TDecimal toDecimal(double value)
{
    // 18 significant digits are more than a double holds; rounding from them
    // half away from zero gives the decimal result a reader expects.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17e", std::fabs(value));
    TDecimal d;
    d.negative = std::signbit(value);
    d.digits.push_back(buffer[0]);
    const char *p = buffer + 2;
    while (*p >= '0' && *p <= '9')
        d.digits.push_back(*p++);
    if (*p == 'e')
        d.exponent = std::atoi(p + 1) + 1;
    stripTrailingZeros(d);
    return d;
}

// Keeps the first `count` digits, rounding half away from zero.
void roundDigits(TDecimal &d, int count)
{
    if (int(d.digits.size()) <= count)
        return;
    if (count < 0) {
        d.digits.clear();
        stripTrailingZeros(d);
        return;
    }
    const bool up = d.digits[size_t(count)] >= '5';
    d.digits.resize(size_t(count));
    if (up) {
        int k = count - 1;
        while (k >= 0 && d.digits[size_t(k)] == '9')
            d.digits[size_t(k--)] = '0';
        if (k < 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        } else {
            ++d.digits[size_t(k)];
        }
    }
    stripTrailingZeros(d);
}

QString digitAt(const TDecimal &d, int index)
{
    return QString(QLatin1Char(index >= 0 && index < int(d.digits.size()) ? d.digits[size_t(index)] : '0'));
}

QString groupThousands(const QString &integer)
{
    const QString separator = QLocale().groupSeparator();
    QString result;
    const int n = int(integer.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            result += separator;
        result += integer.at(i);
    }
    return result;
}

QString fixedText(TDecimal d, int decimals, bool grouped)
{
    roundDigits(d, d.exponent + decimals);
    QString integer;
    for (int i = 0; i < d.exponent; ++i)
        integer += digitAt(d, i);
    if (integer.isEmpty())
        integer = QStringLiteral("0");
    if (grouped)
        integer = groupThousands(integer);
    QString text = (d.negative ? QStringLiteral("-") : QString()) + integer;
    if (decimals > 0) {
        text += QLocale().decimalPoint();
        for (int i = 0; i < decimals; ++i)
            text += digitAt(d, d.exponent + i);
    }
    return text;
}

QString exponentPart(const TDecimal &d)
{
    const int exponent = d.digits.empty() ? 0 : d.exponent - 1;
    return QStringLiteral("E") + (exponent < 0 ? QLatin1Char('-') : QLatin1Char('+'))
           + QString::number(std::abs(exponent)).rightJustified(3, QLatin1Char('0'));
}

// "-d.ddd...E+ddd" with `precision` digits in all.
QString exponentText(TDecimal d, int precision)
{
    roundDigits(d, precision);
    QString text = d.negative ? QStringLiteral("-") : QString();
    text += digitAt(d, 0);
    if (precision > 1) {
        text += QLocale().decimalPoint();
        for (int i = 1; i < precision; ++i)
            text += digitAt(d, i);
    }
    return text + exponentPart(d);
}

// The shorter of fixed and scientific notation with at most `precision`
// significant digits and no trailing zeros.
QString generalText(TDecimal d, int precision)
{
    roundDigits(d, precision);
    if (d.digits.empty())
        return QStringLiteral("0");
    const int n = int(d.digits.size());
    QString text = d.negative ? QStringLiteral("-") : QString();
    if (d.exponent > precision || d.exponent < -4) {
        text += digitAt(d, 0);
        if (n > 1)
            text += QLocale().decimalPoint() + QString::fromLatin1(d.digits.c_str() + 1);
        return text + exponentPart(d);
    }
    if (d.exponent <= 0) {
        text += QStringLiteral("0") + QLocale().decimalPoint()
                + QString(-d.exponent, QLatin1Char('0')) + QString::fromLatin1(d.digits.c_str());
        return text;
    }
    for (int i = 0; i < d.exponent; ++i)
        text += digitAt(d, i);
    if (n > d.exponent)
        text += QLocale().decimalPoint() + QString::fromLatin1(d.digits.c_str() + d.exponent);
    return text;
}

QString floatText(double value, QChar type, std::optional<int> precision)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    const TDecimal d = toDecimal(value);
    switch (type.unicode()) {
    case 'e':
        return exponentText(d, std::clamp(precision.value_or(15), 1, 18));
    case 'g':
        return generalText(d, std::clamp(precision.value_or(15), 1, 18));
    case 'f':
        return fixedText(d, std::min(precision.value_or(2), 18), false);
    default:   // 'n'
        return fixedText(d, std::min(precision.value_or(2), 18), true);
    }
}

} // namespace

QString FormatVarRec(const QString &fmt, std::span<const TVarRec> args)
{
    QString out;
    size_t argIndex = 0;
    const int n = int(fmt.size());
    int i = 0;

    auto nextArg = [&]() -> const TVarRec & {
        if (argIndex >= args.size())
            missingArgument(fmt);
        return args[argIndex++];
    };
    // Digits or "*" (an integer argument); nullopt when neither is there.
    auto readNumber = [&]() -> std::optional<int> {
        if (i < n && fmt.at(i) == QLatin1Char('*')) {
            ++i;
            const TVarRec &arg = nextArg();
            if (arg.vType != TVarRec::vtInteger)
                invalidFormat(fmt);
            const int value = int(int32_t(arg.value));
            if (value > MaxFieldSize)
                invalidFormat(fmt);
            return value < 0 ? std::nullopt : std::optional<int>(value);
        }
        if (i >= n || fmt.at(i) < QLatin1Char('0') || fmt.at(i) > QLatin1Char('9'))
            return std::nullopt;
        int value = 0;
        while (i < n && fmt.at(i) >= QLatin1Char('0') && fmt.at(i) <= QLatin1Char('9')) {
            value = value * 10 + (fmt.at(i).unicode() - '0');
            if (value > MaxFieldSize)
                invalidFormat(fmt);
            ++i;
        }
        return value;
    };

    while (i < n) {
        const QChar c = fmt.at(i++);
        if (c != QLatin1Char('%')) {
            out += c;
            continue;
        }
        if (i >= n)
            invalidFormat(fmt);
        if (fmt.at(i) == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++i;
            continue;
        }

        // "%" [index ":"] ["-"] [width] ["." precision] type
        int scan = i;
        if (scan < n && fmt.at(scan) == QLatin1Char('*'))
            ++scan;
        else
            while (scan < n && fmt.at(scan) >= QLatin1Char('0') && fmt.at(scan) <= QLatin1Char('9'))
                ++scan;
        if (scan > i && scan < n && fmt.at(scan) == QLatin1Char(':')) {
            const std::optional<int> index = readNumber();
            if (!index)
                invalidFormat(fmt);
            argIndex = size_t(*index);
            ++i;   // ':'
        }
        bool leftAlign = false;
        if (i < n && fmt.at(i) == QLatin1Char('-')) {
            leftAlign = true;
            ++i;
        }
        const std::optional<int> width = readNumber();
        std::optional<int> precision;
        if (i < n && fmt.at(i) == QLatin1Char('.')) {
            ++i;
            precision = readNumber();
            if (!precision)
                precision = 0;
        }
        if (i >= n)
            invalidFormat(fmt);
        const QChar type = fmt.at(i++).toLower();

        QString text;
        switch (type.unicode()) {
        case 'd':
        case 'u':
        case 'x': {
            const TVarRec &arg = nextArg();
            int64_t value = 0;
            if (arg.vType == TVarRec::vtInteger) {
                value = int32_t(arg.value);
                // Unsigned conversions of a 32-bit argument see its 32 bits.
                if (type != QLatin1Char('d'))
                    value = int64_t(uint32_t(arg.value));
            } else if (arg.vType == TVarRec::vtInt64 && arg.value != 0) {
                value = *reinterpret_cast<const int64_t *>(arg.value);
            } else {
                invalidFormat(fmt);
            }
            const bool negative = type == QLatin1Char('d') && value < 0;
            const uint64_t magnitude = negative ? uint64_t(0) - uint64_t(value) : uint64_t(value);
            QString digits = type == QLatin1Char('x') ? QString::number(magnitude, 16).toUpper()
                                                      : QString::number(magnitude);
            if (precision && digits.size() < *precision)
                digits = digits.rightJustified(*precision, QLatin1Char('0'));
            text = negative ? QLatin1Char('-') + digits : digits;
            break;
        }
        case 'e':
        case 'f':
        case 'g':
        case 'n': {
            const TVarRec &arg = nextArg();
            if (arg.vType != TVarRec::vtExtended || arg.value == 0)
                invalidFormat(fmt);
            text = floatText(*reinterpret_cast<const double *>(arg.value), type, precision);
            break;
        }
        case 's': {
            const TVarRec &arg = nextArg();
            if (arg.vType == TVarRec::vtPChar) {
                text = fromText(reinterpret_cast<const char *>(arg.value));
            } else if (arg.vType == TVarRec::vtChar) {
                const char32_t code = char32_t(arg.value);
                text = QString::fromUcs4(&code, 1);
            } else {
                invalidFormat(fmt);
            }
            if (precision && text.size() > *precision)
                text.truncate(*precision);
            break;
        }
        case 'p': {
            const TVarRec &arg = nextArg();
            if (arg.vType != TVarRec::vtPointer)
                invalidFormat(fmt);
            text = QString::number(quintptr(arg.value), 16)
                       .toUpper()
                       .rightJustified(int(sizeof(void *) * 2), QLatin1Char('0'));
            break;
        }
        default:
            invalidFormat(fmt);
        }
        if (width && text.size() < *width)
            text = leftAlign ? text.leftJustified(*width) : text.rightJustified(*width);
        out += text;
    }
    return out;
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
