// SPDX-License-Identifier: LicenseRef-Proprietary
#include "initdialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include <cmath>
#include <exception>

#include "globals.h"
#include "langcache.h"
#include "mdmessagedlg.h"
#include "modulemanage.h"
#include "qldataset.h"
#include "qlexception.h"
#include "qlregistry.h"

namespace {

const QString kRootKey = QStringLiteral("\\Software\\Tarnvik\\Quillane30");
const QString kGlobalKey = QStringLiteral("\\Software\\Tarnvik\\Quillane30\\Global");
const QString kMachineRootKey = QStringLiteral("\\.DEFAULT\\Software\\Tarnvik\\Quillane30");
const QString kMachineGlobalKey = QStringLiteral("\\.DEFAULT\\Software\\Tarnvik\\Quillane30\\Global");

constexpr int WindowWidth = 320;
constexpr int WindowHeight = 240;
// Where the bar is copied to: (1, 151) .. (319, 220).
constexpr int BarLeft = 1;
constexpr int BarTop = 151;
// The window's 320 columns less one on each side: a full bar covers columns 1 to 318 and leaves
// the frame lines in columns 0 and 319 visible.
constexpr int BarWidth = 318;
constexpr int BarHeight = 69;

const QColor TextWhite(0xFF, 0xFF, 0xFF);
const QColor TextOrange(0xFF, 0x80, 0x00);   // 0x0080FF in blue-green-red

// The texts are the very thing that could not be read: both languages.
const QString kLanguageFailedText = QStringLiteral(
    "Die Sprachtexte können nicht aus der Datenbank gelesen werden.\n\n"
    "The language texts cannot be read from the database.");

// A QlException hands over its message as a QString, so umlauts survive. The what() of other
// exceptions is bytes and is read in the system's local encoding.
QString failureText(const std::exception &e)
{
    if (const auto *ql = dynamic_cast<const QlException *>(&e))
        return ql->message();
    return QString::fromLocal8Bit(e.what());
}

// The splash picture: a dark field with the program's name and a grey step
// wedge, the kind of film strip the program measures.
QPixmap makeBackground()
{
    // A new QPixmap has undefined content, so it is filled first. Rows 222 to 239 get nothing else
    // and stay black behind the message line.
    QPixmap pixmap(WindowWidth, WindowHeight);
    pixmap.fill(Qt::black);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, 150);
    sky.setColorAt(0.0, QColor(0x10, 0x22, 0x3a));
    sky.setColorAt(1.0, QColor(0x02, 0x05, 0x0a));
    p.fillRect(0, 0, WindowWidth, 150, sky);

    QFont title = QApplication::font();
    title.setPixelSize(34);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(0xf0, 0xf4, 0xf8));
    p.drawText(QRect(0, 22, WindowWidth, 44), Qt::AlignHCenter | Qt::AlignVCenter,
               QStringLiteral("Quillane 3"));

    // 21 steps from clear to dense.
    const int steps = 21;
    const int stepWidth = 12;
    // 21 steps of 12 pixels make 252, so the wedge starts at (320 - 252) / 2 = 34 and ends at
    // column 285.
    const int left = (WindowWidth - steps * stepWidth) / 2;
    for (int i = 0; i < steps; ++i) {
        // Runs from 235 at the first step to 235 - 20 * 11 = 15 at the last. Colour parts must
        // stay within 0 to 255, so more steps need a smaller decrement.
        const int grey = 235 - i * 11;
        p.fillRect(left + i * stepWidth, 88, stepWidth, 30, QColor(grey, grey, grey));
    }
    p.setPen(QColor(0x50, 0x60, 0x70));
    p.setBrush(Qt::NoBrush);
    // With antialiasing on, a one pixel line is sharp only when centred on a half coordinate. The
    // outline falls on columns 33 and 286 and rows 87 and 118, just outside the wedge.
    p.drawRect(QRectF(left - 0.5, 87.5, steps * stepWidth + 1, 31));

    // The frame the bar runs in.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(0, 150, WindowWidth, 72, QColor(0x0c, 0x0c, 0x0c));
    p.setPen(QColor(0x40, 0x40, 0x40));
    // Without antialiasing drawRect paints one pixel more than the given width and height, hence
    // the 319 and 71: the lines lie in columns 0 and 319 and rows 150 and 221.
    p.drawRect(0, 150, WindowWidth - 1, 71);
    return pixmap;
}

// Paints the bar at its full width once. PaintProgress then uncovers it from the left, so the
// colour at a given place does not shift as the percentage grows.
QPixmap makeBar()
{
    QPixmap pixmap(BarWidth, BarHeight);
    QPainter p(&pixmap);
    QLinearGradient across(0, 0, BarWidth, 0);
    across.setColorAt(0.0, QColor(0x0b, 0x4f, 0x8a));
    across.setColorAt(1.0, QColor(0x2a, 0xa8, 0xc8));
    p.fillRect(pixmap.rect(), across);
    QLinearGradient shine(0, 0, 0, BarHeight);
    shine.setColorAt(0.0, QColor(255, 255, 255, 70));
    shine.setColorAt(0.5, QColor(255, 255, 255, 0));
    shine.setColorAt(1.0, QColor(0, 0, 0, 60));
    p.fillRect(pixmap.rect(), shine);
    return pixmap;
}

} // namespace

// ---------------------------------------------------------------------------
// TQLWindow

TQLWindow::TQLWindow(QWidget *parent) : QWidget(parent)
{
    // Qt no longer clears the area before a paint event, so the paint routine has to cover every
    // pixel itself. PaintProgress does so by drawing the background picture first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TQLWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Calling an empty std::function would throw, so nothing is drawn until an owner has set its
    // routine.
    if (m_paint)
        m_paint(painter);
}

// ---------------------------------------------------------------------------
// TInitDialog

TInitDialog::TInitDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      m_window(new TQLWindow(this)),
      m_cancelButton(new QPushButton(m_window)),
      m_background(makeBackground()),
      m_bar(makeBar()),
      m_textColor(TextWhite)
{
    setObjectName(QStringLiteral("InitDialog"));
    setWindowTitle(QStringLiteral("Quillane 3"));
    setModal(true);
    setFixedSize(WindowWidth, WindowHeight);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);

    m_window->setObjectName(QStringLiteral("QLWindow1"));
    m_window->setGeometry(0, 0, WindowWidth, WindowHeight);
    m_window->setPaintRoutine([this](QPainter &painter) { PaintProgress(painter); });

    // Shown only after a failure, when the language texts may be the very
    // thing that is missing: the caption is in both languages.
    m_cancelButton->setObjectName(QStringLiteral("CancelBtn"));
    m_cancelButton->setText(QStringLiteral("Abbrechen / Cancel"));
    m_cancelButton->setFlat(true);
    m_cancelButton->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; border: 1px solid #808080; padding: 2px 8px; }"));
    // The size depends on the caption and the style sheet, so it is taken after both are set. The
    // next line needs the final width to keep 6 pixels to the right edge.
    m_cancelButton->adjustSize();
    m_cancelButton->move(WindowWidth - m_cancelButton->width() - 6, 6);
    // The button's visibility is also the state that keyPressEvent and closeEvent test: while it
    // is hidden the dialog cannot be dismissed by the user.
    m_cancelButton->hide();
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });

    Timer1.setObjectName(QStringLiteral("Timer1"));
    Timer1.setInterval(1000);
    Timer1.setSingleShot(true);
    connect(&Timer1, &QTimer::timeout, this, &TInitDialog::Timer1Timer);
}

void TInitDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    setWindowTitle(QStringLiteral("Quillane 3.2"));
    if (QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(WindowWidth / 2, WindowHeight / 2));
    }
    // The work is started by the timer and not from here, so that the event loop can bring the
    // window onto the screen before the long start-up blocks it.
    Timer1.start();
    m_window->repaint();
}

void TInitDialog::keyPressEvent(QKeyEvent *event)
{
    // Escape must not end the program while the start-up runs: only the
    // cancel button, shown after a failure, does that.
    if (event->key() == Qt::Key_Escape && !m_cancelButton->isVisible()) {
        event->accept();
        return;
    }
    // Once the cancel button is visible, Escape gets QDialog's usual treatment and rejects the
    // dialog, with the same result as the button.
    QDialog::keyPressEvent(event);
}

void TInitDialog::closeEvent(QCloseEvent *event)
{
    // The window system can ask for closing even without a title bar, for instance by a keyboard
    // shortcut. That is refused until a failure has made the button visible.
    if (!m_cancelButton->isVisible()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TInitDialog::SetProgress(const QString &text, int percent)
{
    m_message = text;
    // Values outside the range are clamped, 120 to 100 and -5 to 0, so PaintProgress never
    // computes a bar wider than its picture.
    m_percent = qBound(0, percent, 100);
    // Sent even while the dialog is hidden, so a listener can follow the start-up without a
    // window.
    emit progressChanged(m_message, m_percent);
    if (isVisible()) {
        m_window->repaint();
        // The start-up runs inside a timer slot and does not return to the event loop between
        // steps, so pending window events are handled here. User input stays queued, which keeps
        // clicks and keys from being acted on in the middle of a step. Timers and other events can
        // still run.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

// Leaves message and percentage as they are, so the line goes on naming the step that failed.
// Showing the button is what lets Escape and closing through.
void TInitDialog::ShowFailure()
{
    m_failed = true;
    m_textColor = TextOrange;
    m_cancelButton->show();
    m_cancelButton->raise();
    if (isVisible())
        m_window->repaint();
}

void TInitDialog::PaintProgress(QPainter &painter)
{
    // The window's backing store is the off-screen frame: the picture (opaque
    // and as large as the window), the bar and the line go straight into it,
    // and the screen sees only the finished frame, so nothing flickers.
    painter.drawPixmap(0, 0, m_background);
    if (m_percent > 0) {
        // Source and target get the same width, so the bar is cut off and not squeezed. At 47
        // percent 0.47 * 318 = 149.46 gives 149 pixels, at 100 percent all 318.
        const int w = int(std::nearbyint(m_percent / 100.0 * BarWidth));
        painter.drawPixmap(QRect(BarLeft, BarTop, w, BarHeight), m_bar, QRect(0, 0, w, BarHeight));
    }
    QFont font = QApplication::font();
    font.setPixelSize(11);
    painter.setFont(font);
    painter.setPen(m_textColor);
    painter.drawText(QRect(21, 223, WindowWidth - 24, WindowHeight - 223),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, m_message);
}

// With four modules the step is 12.5, and the indexes 0 to 4 give 50, 56, 62, 69 and 75: index 2
// is exactly 62.5 and goes to the even 62. Since the step is halved, the module loop ends at 75,
// and the jump to 100 comes with the end of the start-up.
int TInitDialog::ModuleProgress(double step, int index)
{
    // nearbyint rounds halves to even in the default rounding mode.
    return int(std::nearbyint(step / 2.0 * index + 50.0));
}

void TInitDialog::Timer1Timer()
{
    Timer1.stop();
    bool ok = true;

    // The progress texts are fixed German up to the point where LoadLanguage has run, because
    // GetText has no loaded texts before that.
    SetProgress(QStringLiteral("Öffnen der Quillane Registrierung"), 5);
    try {
        // Stays open on the Global key until the end of the block, where the missing machine
        // defaults are written through it. The root key therefore gets an object of its own
        // further down.
        QlRegistry user(QlRegistry::Scope::User);
        if (!user.openKey(kGlobalKey, true))
            throw QlException(QStringLiteral("Der Registrierungsschlüssel \"%1\" kann nicht "
                                             "geöffnet werden.")
                                  .arg(kGlobalKey));
        QlRegistry machine(QlRegistry::Scope::Machine);
        // Without machine defaults there is simply nothing to take over.
        const bool machineOpen = machine.openKeyReadOnly(kMachineRootKey);

        SetProgress(QStringLiteral("Lesen der Quillane Registrierung [MODDIR]"), 15);
        // Without a machine setting the packages are looked for where they
        // are installed, or beside the program in the build tree.
        if (machineOpen) {
            const QString directory = machine.readString(QStringLiteral("MODDIR"));
            if (!directory.isEmpty())
                SetModuleDirectory(directory);
        }

        SetProgress(QStringLiteral("Lesen der Quillane Registrierung [DEFLANG]"), 17);
        // The start language is settled in rising priority: the built-in default, then the
        // machine's DEFLANG, then the user's. Each read passes the value so far as its fallback.
        int start = DefaultLanguage();
        if (machineOpen && machine.valueExists(QStringLiteral("DEFLANG")))
            start = machine.readInteger(QStringLiteral("DEFLANG"), start);
        QlRegistry userRoot(QlRegistry::Scope::User);
        if (!userRoot.openKey(kRootKey, true))
            throw QlException(QStringLiteral("Der Registrierungsschlüssel \"%1\" kann nicht "
                                             "geöffnet werden.")
                                  .arg(kRootKey));
        if (userRoot.valueExists(QStringLiteral("DEFLANG")))
            start = userRoot.readInteger(QStringLiteral("DEFLANG"), start);

        QlTable ldef(QStringLiteral("Quil3"), QStringLiteral("ldef.db"));
        ldef.open();
        // A language number that table ldef does not have is replaced by that of its first row:
        // with rows 1 and 2, a setting of 7 becomes 1. An empty table leaves the number as it is.
        if (!ldef.locate({QStringLiteral("ldid")}, {start}) && !ldef.isEmpty()) {
            ldef.first();
            start = ldef.fieldByName(QStringLiteral("LdID")).asInteger();
        }
        ldef.close();
        m_startLanguage = start;
        m_currentLanguage = start;
        if (m_languageSink)
            m_languageSink(m_currentLanguage);

        QlRegistry machineGlobal(QlRegistry::Scope::Machine);
        if (machineGlobal.openKeyReadOnly(kMachineGlobalKey)) {
            // Taken over together: the file is written once.
            QList<QPair<QString, int>> missing;
            for (const char *name : {"dmcom", "PrnBottom", "PrnTop", "PrnLeft", "PrnRight"}) {
                const QString value = QString::fromLatin1(name);
                // Only values the user does not have yet are copied, so the user's own settings
                // are never overwritten by machine defaults.
                if (!user.valueExists(value) && machineGlobal.valueExists(value))
                    missing.append({value, machineGlobal.readInteger(value)});
            }
            if (!missing.isEmpty() && !user.writeIntegers(missing))
                throw QlException(QStringLiteral("Der Wert \"%1\" kann nicht geschrieben "
                                                 "werden.")
                                      .arg(missing.first().first));
        }
    } catch (const std::exception &e) {
        ShowMessage(failureText(e));
        // Keeps the text of the step that was running and its percentage and appends the error
        // mark. With ok false the language, the modules and the closing are all skipped.
        SetProgress(m_message + QStringLiteral(" Fehler!"), m_percent);
        ok = false;
    }

    if (ok) {
        SetProgress(QStringLiteral("Initialisieren des Sprachsystems [") + LanguageCode()
                        + QStringLiteral("]"),
                    30);
        QString reason;
        if (LoadLanguage(m_startLanguage, &reason) != 0) {
            // Said as any other failure of the start-up is, so that the line
            // never stands there without its reason.
            ShowMessage(kLanguageFailedText + QStringLiteral("\n\n") + reason);
            SetProgress(m_message + QStringLiteral(" Fehler!"), m_percent);
            ok = false;
        }
        m_startLanguage = m_currentLanguage;
        // Also runs when LoadLanguage has just failed. GetText still answers then, from the texts
        // read before the failure or from the shipped ones.
        LoadDialogTexts();
    }

    if (ok && !m_skipModules)
        loadModules();

    if (ok) {
        SetProgress(m_message, 100);
        m_finishing = true;
        // The delay lets the full bar be seen. With this object as the context, the call is
        // dropped if the dialog is destroyed before the second is over.
        QTimer::singleShot(1000, this, [this] { accept(); });
    } else {
        ShowFailure();
    }
}

void TInitDialog::loadModules()
{
    SetProgress(GetText(68), 40);
    // An unreadable module list only marks the line. The loop still runs over whatever modules are
    // registered, and the start-up goes on.
    if (ReadModuleList() != 0)
        SetProgress(m_message + QStringLiteral(" Fehler!"), m_percent);
    const int count = RegisteredModuleCount();
    // Without modules the division is avoided and the loop does not run. Otherwise the modules
    // share 50 equally, of which ModuleProgress uses half.
    const double step = count > 0 ? 50.0 / count : 0.0;
    for (int i = 0; i < count; ++i) {
        const QString name = RegisteredModuleName(i);
        SetProgress(GetText(69) + QStringLiteral(" [") + name + QStringLiteral("]"),
                    ModuleProgress(step, i));
        QString versionText;
        QString moduleName;
        // A module that fails to load does not stop the others and does not fail the start-up: the
        // result only selects the text that is appended to the line.
        const int result = LoadModule(name, versionText, moduleName);
        if (result == 0) {
            SetProgress(QStringLiteral("[") + name + QStringLiteral("] ") + moduleName
                            + QStringLiteral(" ") + versionText,
                        ModuleProgress(step, i + 1));
        } else {
            // The line keeps saying what went wrong while the bar moves on.
            SetProgress(m_message + GetText(result == -3 ? 70 : 71), m_percent);
            SetProgress(m_message, ModuleProgress(step, i + 1));
        }
    }
}
