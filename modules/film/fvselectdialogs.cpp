// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvselectdialogs.h"
#include "qllangwidgets.h"

#include "fvmodule.h"
#include "fvnav.h"
#include "korveltglobals.h"
#include "qlmodulelangcache.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace Korv {

namespace {

// Help topic of both dialogs.
constexpr int SelectDialogHelpContext = 10027;

} // namespace

// ---------------------------------------------------------------------------
// TFVSelectDialogBase

TFVSelectDialogBase::TFVSelectDialogBase(QWidget *owner)
    : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Konfigurationsauswahl"));
    setProperty("tag", 91);
    setProperty("HelpContext", SelectDialogHelpContext);
    setModal(true);

    Button1 = new QPushButton(QStringLiteral("Einfügen"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setProperty("tag", 89);
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Abbruch"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setProperty("tag", 98);
    // An auto-default button becomes the dialog's default while it has the focus; switched off,
    // Enter keeps meaning Button1.
    Button2->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

TFVSelectDialogBase::~TFVSelectDialogBase()
{
    // The navigator may report while it settles; the dialog is half gone.
    if (m_nav)
        m_nav->SetOnDataChange({});
}

void TFVSelectDialogBase::showEvent(QShowEvent *event)
{
    // Set up once, at the first show: a later show keeps the navigator and its position, and
    // m_failed prevents a second attempt after a failed one. The translation comes first, before
    // Prepare writes record names into the controls.
    if (!m_nav && !m_failed) {
        if (LC)
            QlTranslateControls(*LC, this);
        // Done here and not in the constructor, because DataChange and Prepare belong to the
        // derived class, whose overrides cannot be reached while the base is still being
        // constructed.
        const bool ready = Guarded([this] {
            m_nav = TFVNav::CopyOrNew(m_startNav, QStringLiteral("QuilDB"));
            m_nav->SetOnDataChange([this](TFVNav *, TFVDataLevel level) { DataChange(level); });
            Prepare();
        });
        if (!ready) {
            // Nothing to choose from: the dialog closes as cancelled.
            m_failed = true;
            // Queued, because the dialog is still in the middle of being shown; the rejection
            // takes effect once control is back in the event loop.
            QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        }
        // Centred on the screen, whoever owns the dialog.
        adjustSize();
        // Relies on the size adjustSize has just set. The subtraction yields the top left corner:
        // a 400 x 200 dialog on an available area of 1920 x 1080 gives (959, 539) minus (199, 99),
        // so (760, 440).
        if (const QScreen *s = screen())
            move(s->availableGeometry().center() - rect().center());
    }
    // Called after the move: QDialog leaves a dialog alone that already has an explicit position,
    // and would otherwise place it relative to its owner.
    QDialog::showEvent(event);
}

QWidget *TFVSelectDialogBase::NavButtons(const QString &prefix, TFVDataLevel level)
{
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    struct Step
    {
        const char *name;
        QStyle::StandardPixmap icon;
        // Typed on TQlNavigator, where the four moves are declared; TFVNav inherits them. They
        // take the level as int, so one signature serves each button.
        void (TQlNavigator::*move)(int);
    };
    const Step steps[] = {
        {"BtnFirst", QStyle::SP_MediaSkipBackward, &TFVNav::First},
        {"BtnPrior", QStyle::SP_MediaSeekBackward, &TFVNav::Prior},
        {"BtnNext", QStyle::SP_MediaSeekForward, &TFVNav::Next},
        {"BtnLast", QStyle::SP_MediaSkipForward, &TFVNav::Last},
    };
    for (const Step &step : steps) {
        auto *button = new QToolButton(row);
        button->setObjectName(prefix + QString::fromLatin1(step.name));
        button->setAutoRaise(true);
        // Clicking a button leaves the keyboard focus where it was, for example in the list beside
        // it.
        button->setFocusPolicy(Qt::NoFocus);
        button->setIcon(style()->standardIcon(step.icon));
        // Copied, because step refers to an array that is gone when this method returns, while the
        // lambda lives as long as the button.
        const auto move = step.move;
        connect(button, &QToolButton::clicked, this, [this, move, level] {
            // Only moves the navigator. The new record appears through the data change callback,
            // which calls DataChange.
            if (m_nav)
                Guarded([&] { (m_nav.get()->*move)(level); });
        });
        layout->addWidget(button);
    }
    return row;
}

void TFVSelectDialogBase::FillList(TQlLevelList *list, TFVDataLevel level)
{
    if (!m_nav)
        return;
    Guarded([&] {
        // Undone however the filling ends.
        struct Busy
        {
            // The constructor and destructor form a pair, so an exception from the database cannot
            // leave the wait cursor on or the list frozen.
            QWidget *list;
            Busy(QWidget *l) : list(l)
            {
                QApplication::setOverrideCursor(Qt::WaitCursor);
                list->setUpdatesEnabled(false);
            }
            ~Busy()
            {
                list->setUpdatesEnabled(true);
                QApplication::restoreOverrideCursor();
            }
        } busy(list);
        // Clearing and refilling would otherwise emit signals as if the user had picked something.
        // Being declared after busy, the blocker is released before repainting is switched on
        // again.
        const QSignalBlocker block(list);
        // Read before clear() empties the list. The loop selects it again only if the record is
        // still in the navigator's range.
        const int32_t current = list->CurrentID();
        list->clear();
        TFVRecordList records = m_nav->GetCurRangeList(level);
        for (const TFVDataRecord *record : records) {
            list->addItem(record->DisplayName(), record->ID());
            if (record->ID() == current)
                list->setCurrentIndex(list->count() - 1);
        }
    });
}

void TFVSelectDialogBase::Choose(TFVDataLevel level, int32_t id)
{
    // Gives no result: on success the display follows through DataChange, and on failure Guarded
    // has already told the user.
    if (m_nav)
        Guarded([&] { m_nav->GotoID(level, id); });
}

bool TFVSelectDialogBase::Guarded(const std::function<void()> &work)
{
    // Exceptions must not unwind through the dialog's event loop: the
    // failure is shown and the dialog stays usable (or closes, when it
    // could not start).
    try {
        // True means the work ran to its end. Only showEvent looks at the answer, to close a
        // dialog that could not start; the other callers carry on with the dialog as it is.
        work();
        return true;
    } catch (const QlException &e) {
        FVReportFailure(objectName(), e.message(), true);
    } catch (const std::exception &e) {
        FVReportFailure(objectName(), QString::fromLocal8Bit(e.what()), true);
    }
    return false;
}

// ---------------------------------------------------------------------------
// TFVConfSelectDialog

TFVConfSelectDialog::TFVConfSelectDialog(QWidget *owner)
    : TFVSelectDialogBase(owner)
{
    // Not just a label: Guarded passes the object name to FVReportFailure with each failure.
    setObjectName(QStringLiteral("FVConfSelectDialog"));

    GroupList = new TQlLevelList(this);
    GroupList->setObjectName(QStringLiteral("GroupList"));
    CombList = new TQlLevelList(this);
    CombList->setObjectName(QStringLiteral("CombList"));

    auto *grid = new QGridLayout;
    grid->addWidget(QlTaggedLabel(this, "Label1", 92, QStringLiteral("Gruppe")), 0, 0, 1, 2);
    // The prefix names the buttons, here GrpBtnFirst to GrpBtnLast; the level decides what they
    // move.
    grid->addWidget(NavButtons(QStringLiteral("Grp"), dlGroup), 1, 0);
    grid->addWidget(GroupList, 1, 1);
    grid->addWidget(QlTaggedLabel(this, "Label5", 93, QStringLiteral("Konfiguration")), 2, 0, 1, 2);
    grid->addWidget(NavButtons(QStringLiteral("Comb"), dlComb), 3, 0);
    grid->addWidget(CombList, 3, 1);
    grid->setColumnStretch(1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    // Filled at each drop-down and not once, so the configurations offered follow the group chosen
    // in the meantime.
    connect(GroupList, &TQlLevelList::BeforeDropDown, this, [this] { FillList(GroupList, dlGroup); });
    connect(CombList, &TQlLevelList::BeforeDropDown, this, [this] { FillList(CombList, dlComb); });
    connect(GroupList, &TQlLevelList::Chosen, this, [this](int32_t id) { Choose(dlGroup, id); });
    connect(CombList, &TQlLevelList::Chosen, this, [this](int32_t id) { Choose(dlComb, id); });
}

void TFVConfSelectDialog::DataChange(TFVDataLevel level)
{
    // Moving to another group brings its configurations along: the
    // navigator reports the configuration level again.
    if (level == dlGroup)
        GroupList->SetCurrent(Nav()->GroupRec()->DisplayName(), Nav()->GroupID());
    else if (level == dlComb)
        CombList->SetCurrent(Nav()->CombRec()->DisplayName(), Nav()->CombID());
}

void TFVConfSelectDialog::Prepare()
{
    // The navigator was positioned before the callback was attached, so the first display has to
    // be asked for. Both fields are filled even if the navigator never moves.
    DataChange(dlGroup);
    DataChange(dlComb);
}

// ---------------------------------------------------------------------------
// TFVNomSelectDialog

TFVNomSelectDialog::TFVNomSelectDialog(QWidget *owner)
    : TFVSelectDialogBase(owner)
{
    setObjectName(QStringLiteral("FVNomSelectDialog"));

    GroupLabel = new QLabel(this);
    GroupLabel->setObjectName(QStringLiteral("GroupLabel"));
    ConfLabel = new QLabel(this);
    ConfLabel->setObjectName(QStringLiteral("ConfLabel"));
    NomList = new TQlLevelList(this);
    NomList->setObjectName(QStringLiteral("NomList"));

    auto *grid = new QGridLayout;
    grid->addWidget(QlTaggedLabel(this, "Label3", 3, QStringLiteral("Gruppe")), 0, 0);
    grid->addWidget(GroupLabel, 0, 1);
    grid->addWidget(QlTaggedLabel(this, "Label2", 4, QStringLiteral("Konfiguration")), 1, 0);
    grid->addWidget(ConfLabel, 1, 1);
    grid->addWidget(QlTaggedLabel(this, "Label5", 5, QStringLiteral("Bezugswert")), 2, 0, 1, 2);
    // The names start with "Comb", but the buttons move the reference value: only the level
    // argument counts.
    grid->addWidget(NavButtons(QStringLiteral("Comb"), dlNom), 3, 0);
    grid->addWidget(NomList, 3, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowMinimumHeight(2, 24);
    // The row is at least 24 pixels high; the label is put at its bottom so that it sits directly
    // above the list it names and apart from the rows before.
    grid->setAlignment(grid->itemAtPosition(2, 0)->widget(), Qt::AlignBottom);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    connect(NomList, &TQlLevelList::BeforeDropDown, this, [this] { FillList(NomList, dlNom); });
    connect(NomList, &TQlLevelList::Chosen, this, [this](int32_t id) { Choose(dlNom, id); });
}

void TFVNomSelectDialog::DataChange(TFVDataLevel level)
{
    // Reports for other levels are ignored, as the list is the only control here that follows the
    // navigator.
    if (level == dlNom)
        NomList->SetCurrent(Nav()->NomRec()->DisplayName(), Nav()->NomID());
}

void TFVNomSelectDialog::Prepare()
{
    DataChange(dlNom);
    // Fixed for the dialog's life: it offers no way to change either.
    ConfLabel->setText(Nav()->CombRec()->DisplayName());
    GroupLabel->setText(Nav()->GroupRec()->DisplayName());
}

} // namespace Korv
