// SPDX-License-Identifier: LicenseRef-Proprietary
#include "aboutdialog.h"

#include "globals.h"
#include "hostdialogs.h"
#include "langcache.h"
#include "langcachewidgets.h"
#include "logging.h"
#include "mdmessagedlg.h"
#include "modulemanage.h"
#include "qldatabase.h"
#include "qldataset.h"
#include "qlexception.h"
#include "qlmodulemsg.h"
#include "versioninfo.h"
#include "ui_aboutdialog.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QTreeWidget>

namespace {

// Yields the text shown to the user. A QlException carries its message as a QString, which is
// taken unchanged; for other exceptions the bytes of what() are decoded in the local 8-bit
// encoding.
QString failureText(const std::exception &e)
{
    if (const auto *ql = dynamic_cast<const QlException *>(&e))
        return ql->message();
    return QString::fromLocal8Bit(e.what());
}

// Logs before the message box opens, so the log already holds the failure while the box waits for
// the user.
void reportFailure(const std::exception &e)
{
    const QString text = failureText(e);
    LogError(QStringLiteral("About dialog: ") + text);
    MessageDlg(text, mtError, QlMbSet(mbOK), 0);
}

// The three state images: a green tick, an amber exclamation mark, a grey bar.
QIcon paintStateImage(int index)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Index 0 is green, 1 amber, and every other value falls through to grey; the choice of mark
    // further down splits the same way.
    const QColor fill = index == 0 ? QColor(0x2e, 0x9d, 0x3a)
                        : index == 1 ? QColor(0xe8, 0x9a, 0x10)
                                     : QColor(0x9a, 0x9a, 0x9a);
    p.setPen(fill.darker(130));
    p.setBrush(fill);
    // The circle keeps one pixel of margin, so its darker outline is not cut off at the edge of
    // the 16 by 16 pixmap.
    p.drawEllipse(QRectF(1, 1, 14, 14));
    QPen mark(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(mark);
    if (index == 0) {
        p.drawPolyline(QPolygonF({QPointF(4.5, 8.5), QPointF(7, 11), QPointF(11.5, 5)}));
    } else if (index == 1) {
        p.drawLine(QPointF(8, 4), QPointF(8, 9));
        // With the two pixel wide, round-capped pen a single point comes out as a round dot, the
        // lower part of the exclamation mark.
        p.drawPoint(QPointF(8, 12));
    } else {
        p.drawLine(QPointF(4.5, 8), QPointF(11.5, 8));
    }
    return QIcon(pixmap);
}

QPixmap paintLogo()
{
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, 64);
    gradient.setColorAt(0, QColor(0x3a, 0x6e, 0xb4));
    gradient.setColorAt(1, QColor(0x17, 0x35, 0x66));
    QPainterPath tile;
    tile.addRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
    p.fillPath(tile, gradient);
    // A stepped grey wedge, the picture of a sensitometric strip.
    for (int i = 0; i < 6; ++i) {
        // Runs from light to dark in steps of 38: 245 for the first field, 55 for the sixth. The
        // fields are 7 pixels wide and touch, covering x from 10 up to 52, inside the tile.
        const int shade = 245 - i * 38;
        p.fillRect(QRect(10 + i * 7, 40, 7, 12), QColor(shade, shade, shade));
    }
    QFont font(QStringLiteral("Liberation Sans"));
    font.setBold(true);
    // A size in pixels rather than points keeps the lettering in proportion to the fixed 64 pixel
    // tile on every screen resolution.
    font.setPixelSize(22);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(2, 6, 60, 30), Qt::AlignCenter, QStringLiteral("Q3"));
    return pixmap;
}

} // namespace

TAboutDialog::TAboutDialog(QWidget *parent)
    : QDialog(parent), m_programFile(QCoreApplication::applicationFilePath())
{
    for (int i = 0; i < 3; ++i)
        m_stateImages[i] = paintStateImage(i);
    buildForm();
    FormCreate();
}

TAboutDialog::~TAboutDialog() = default;

void TAboutDialog::buildForm()
{
    // The form object is only needed during setup. The widgets it creates belong to the dialog, so
    // the pointers copied into the members stay valid after it goes out of scope.
    Ui::TAboutDialog form;
    form.setupUi(this);
    GroupBox1 = form.GroupBox1;
    Image1 = form.Image1;
    Label1 = form.Label1;
    ModListView = form.ModListView;
    OKBtn = form.OKBtn;
    // A plain dialog frame without the help and context buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    Image1->setPixmap(paintLogo());

    ModListView->setProperty("columnTags", QVariantList{0, 24, 0});
    QHeaderView *header = ModListView->header();
    // The state image and version columns keep fixed widths, and the description between them
    // takes the remaining space.
    header->setSectionResizeMode(0, QHeaderView::Fixed);
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    header->setSectionResizeMode(2, QHeaderView::Fixed);
    header->resizeSection(0, 32);
    header->resizeSection(2, 80);
    // White while it can be used, the button face while it is disabled.
    QPalette palette = ModListView->palette();
    palette.setColor(QPalette::Active, QPalette::Base, Qt::white);
    palette.setColor(QPalette::Inactive, QPalette::Base, Qt::white);
    palette.setColor(QPalette::Disabled, QPalette::Base, palette.color(QPalette::Button));
    ModListView->setPalette(palette);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    ModulInstallieren1 = PopupMenu1->addAction(QStringLiteral("Modul &Installieren"));
    ModulInstallieren1->setObjectName(QStringLiteral("ModulInstallieren1"));
    ModulInstallieren1->setEnabled(false);
    PopupMenu1->addSeparator();
    Aktualisieren1 = PopupMenu1->addAction(QStringLiteral("&Aktualisieren"));
    Aktualisieren1->setObjectName(QStringLiteral("Aktualisieren1"));
    Aktualisieren1->setShortcut(QKeySequence(Qt::Key_F5));
    // The shortcut works wherever the focus is in the dialog.
    addAction(Aktualisieren1);
    // Goes through refreshReporting() rather than straight to Aktualisieren1Click(), because an
    // exception must not leave a slot and pass through Qt's event loop.
    connect(Aktualisieren1, &QAction::triggered, this, [this] { refreshReporting(); });
    connect(ModListView, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        PopupMenu1->popup(ModListView->viewport()->mapToGlobal(pos));
    });
    connect(ModListView, &QTreeWidget::itemClicked, this, [this] { ModListViewClick(); });
    // A selection moved with the keyboard causes no click, so this signal is needed as well to
    // keep the install action in step.
    connect(ModListView, &QTreeWidget::itemSelectionChanged, this, &TAboutDialog::ModListViewSelectItem);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
}

void TAboutDialog::FormCreate()
{
}

// An index outside 0 to 2 gives an empty icon instead of reading past the array.
QIcon TAboutDialog::stateImage(int index) const
{
    return index >= 0 && index < 3 ? m_stateImages[index] : QIcon();
}

void TAboutDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored; the form is filled only when the program itself shows the dialog.
    if (event->spontaneous())
        return;
    try {
        FormShow();
    } catch (const std::exception &e) {
        const QString text = failureText(e);
        // The exception must not leave the event handler, and a message box opened here would run
        // inside the unfinished show event. The queued call opens it once control is back in the
        // event loop. It captures a copy of the text, as the exception is gone by then.
        QMetaObject::invokeMethod(
            this,
            [text] {
                LogError(QStringLiteral("About dialog: ") + text);
                MessageDlg(text, mtError, QlMbSet(mbOK), 0);
            },
            Qt::QueuedConnection);
    }
}

void TAboutDialog::FormShow()
{
    const QList<QAction *> items = PopupMenu1->actions();
    for (QAction *item : items)
        TranslateMenuItem(item);
    TranslateForm(this);

    // The version first: it does not depend on the database.
    TdfsVersionInfoResource info;
    info.SetFilename(m_programFile);
    Label1->setText(info.FileVersion()->GetVersionNumberString());

    // Both flags must be set; either one alone leaves the list disabled.
    const bool allowed = m_administration && m_loggedIn;
    ModListView->setEnabled(allowed);
    ModListViewClick();
    // Comes last because its database queries can throw; the translated texts, the version and the
    // enabled states are then already in place.
    Aktualisieren1Click();
}

// An answer of zero or less from the host counts as no language chosen and falls back to
// DefaultLanguage().
int TAboutDialog::currentLanguage() const
{
    // The main window keeps the language chosen in this run.
    const intptr_t language = HostServiceRequest(HM_GET_LANGUAGE, 0);
    return language > 0 ? int(language) : DefaultLanguage();
}

void TAboutDialog::refreshReporting()
{
    try {
        Aktualisieren1Click();
    } catch (const std::exception &e) {
        reportFailure(e);
    }
}

void TAboutDialog::Aktualisieren1Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ModListView->setUpdatesEnabled(false);
    // Runs on every way out, including an exception from the queries. The wait cursor is therefore
    // already gone when a caller's catch block reports the failure.
    const auto restore = qScopeGuard([this] {
        ModListView->setUpdatesEnabled(true);
        QApplication::restoreOverrideCursor();
    });
    // Cleared before the queries run, so a failure to open them leaves an empty list and not
    // outdated rows.
    ModListView->clear();

    QlQuery modules(QlDatabase::DatabaseName);
    modules.setSql(QStringLiteral(
        "select modID,modName,modVersion,modUnterVersion,modPatchStufe,modReleaseLevel,moddllname "
        "from modules where modID<>0 and ModInstalled>0"));
    modules.open();
    QlQuery lang(QlDatabase::DatabaseName);
    lang.setSql(QStringLiteral(
        "select LText from lang where LFkModID=:modid: and LLang=:lang: and LID=1"));
    const int language = currentLanguage();

    QlField id = modules.fieldByName(QStringLiteral("modID"));
    QlField name = modules.fieldByName(QStringLiteral("modName"));
    QlField major = modules.fieldByName(QStringLiteral("modVersion"));
    QlField minor = modules.fieldByName(QStringLiteral("modUnterVersion"));
    QlField patch = modules.fieldByName(QStringLiteral("modPatchStufe"));
    QlField release = modules.fieldByName(QStringLiteral("modReleaseLevel"));
    for (modules.first(); !modules.eof(); modules.next()) {
        const int32_t modId = id.asInteger();
        const TMdModule *loaded = nullptr;
        // The search ends at the first loaded module with this ID; without a match the pointer
        // stays null and the row keeps the "n/a" defaults set below.
        for (int i = 0; i < LoadedModuleCount() && !loaded; ++i) {
            if (LoadedModule(i)->ModID() == modId)
                loaded = LoadedModule(i);
        }

        QString versionText = QStringLiteral("n/a");
        int image = ModuleNotLoaded;
        if (loaded) {
            versionText = loaded->GetVersionText();
            // Packs both numbers into the form compared with GetVersion(): major in the upper 16
            // bits, minor in the lower. Version 3.5 becomes 0x00030005, or 196613. The mask keeps
            // a minor number beyond 16 bits from spilling into the major part.
            const int32_t registered =
                int32_t((uint32_t(major.asInteger()) << 16) | (uint32_t(minor.asInteger()) & 0xFFFF));
            // Only a result of exactly 1 selects ModuleOlder; every other result counts as
            // current. Patch level and release level are passed separately, as the packed number
            // does not contain them.
            image = CompareModuleVersions(loaded->GetVersion(), loaded->GetPatchversion(),
                                          loaded->GetReleaseLevel(), registered, patch.asInteger(),
                                          release.asInteger())
                            == 1
                        ? ModuleOlder
                        : ModuleCurrent;
        }

        // The name from the modules table is the fallback when lang has no row for this module and
        // language. Only the text from lang goes through UnescapeText().
        QString description = name.asString();
        lang.close();
        lang.setParam(QStringLiteral("modid"), modId);
        lang.setParam(QStringLiteral("lang"), language);
        lang.open();
        if (!lang.eof())
            description = UnescapeText(lang.fieldByName(QStringLiteral("LText")).asString());
        lang.close();

        auto *item = new QTreeWidgetItem(ModListView);
        // The state doubles as the index into the image array, so the module state constants must
        // stay within 0 to 2.
        item->setIcon(0, m_stateImages[image]);
        item->setData(0, StateImageRole, image);
        item->setData(0, ModuleIdRole, modId);
        item->setText(1, description);
        item->setText(2, versionText);
    }
    modules.close();
}

// Enables the install action only with a selected row and both flags set. FormShow() also calls
// it, so the action is right before the first click.
void TAboutDialog::ModListViewClick()
{
    ModulInstallieren1->setEnabled(!ModListView->selectedItems().isEmpty() && m_administration
                                   && m_loggedIn);
}

void TAboutDialog::ModListViewSelectItem()
{
    ModListViewClick();
}

void ExecAboutDialog(QWidget *parent)
{
    // Nothing in the program sets the administration and logged-in flags
    // yet: the module list stays disabled.
    TAboutDialog dialog(parent);
    // Blocks until the dialog is closed, which is why the dialog can live on the stack.
    dialog.exec();
}
