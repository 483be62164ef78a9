// SPDX-License-Identifier: LicenseRef-Proprietary
#include "mammowizard.h"

#include "denso.h"
#include "qlhostapp.h"
#include "qlmoduleentry.h"
#include "qlmodulemsg.h"
#include "qlrecorddialogs.h"
#include "qltdatetime.h"
#include "qlvaluebinder.h"

#include <QAction>
#include <QCheckBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

// Carries a test dialog from its pages to the values that get stored. Boxes made by fieldEdit
// leave their rows in m_rows, and BindValues ties these rows to one new record, m_values, so it
// has to follow the making of the boxes. Typed input, densitometer readings and values of other
// tests reach that record through m_binder, and CopyValues moves them through the same rows into
// the stored test. Densitometer frames arrive as messages in event, which parses them and hands
// them to the subclass's HandleDenso.
int QlRunTestWizard(QDialog &wizard, const TQlWizardLinks &links, const std::function<void(int result)> &store)
{
    struct TargetBack
    {
        const TQlWizardLinks &links;
        ~TargetBack()
        {
            if (links.SetDensoTarget)
                links.SetDensoTarget(nullptr);
        }
    };
    if (links.SetDensoTarget)
        links.SetDensoTarget(&wizard);
    // The guard lives until the function returns, so frames still go to the wizard while store
    // runs.
    TargetBack back{links};
    const int result = wizard.exec();
    if (store)
        store(result);
    return result;
}

double QlNowStamp()
{
    // Local time as days with a fraction: 18:00 adds 0.75 to the day's number.
    return QlTDateTime::fromDateTime(QDateTime::currentDateTime());
}

void QlSendFilmMeasurement(int32_t senderToken, int32_t confId, double date, const std::array<int, 22> &steps)
{
    // Without a host function the measurement is dropped silently.
    if (!QlHostApp::ModManSendMessage)
        return;
    TAddActDataRec rec{};
    rec.CombID = confId;
    rec.Date = date;
    for (int i = 0; i < 22; ++i)
        rec.Steps[i] = steps[size_t(i)];
    intptr_t answer = -1;
    // The message carries the address of the local rec as an integer, so that address is good only
    // until this function returns.
    QlHostApp::ModManSendMessage(senderToken, 1, MM_ADD_FILM_MEASUREMENT, reinterpret_cast<intptr_t>(&rec), &answer);
}

// ---------------------------------------------------------------------------

TQlMammoWizard::TQlMammoWizard(QWidget *owner, const TQlModuleContext &context)
    : QDialog(owner)
    , m_context(context)
{
    Notebook1 = new QStackedWidget(this);
    Notebook1->setObjectName(QStringLiteral("Notebook1"));
    // The item's caption is text 130 of both modules.
    WertvonScannereinlesen1 = new QAction(QStringLiteral("Wert von Scanner einlesen"), this);
    WertvonScannereinlesen1->setObjectName(QStringLiteral("WertvonScannereinlesen1"));
    WertvonScannereinlesen1->setShortcut(QKeySequence(Qt::Key_F5));
    WertvonScannereinlesen1->setShortcutContext(Qt::WindowShortcut);
    // The dialog itself owns the shortcut, so F5 works from any box; fieldEdit adds the same
    // action to density boxes for their context menu.
    addAction(WertvonScannereinlesen1);
    connect(WertvonScannereinlesen1, &QAction::triggered, this, [this] { WertvonScannereinlesen1Click(); });
}

// m_values is a member and is destroyed before the base class deletes the child boxes, so the
// binder has to let go of the record here.
TQlMammoWizard::~TQlMammoWizard()
{
    // The new test's values go with the wizard, before its boxes, which
    // lose the focus as the dialog hides: the boxes must not reach them.
    if (m_binder)
        m_binder->Release();
}

int TQlMammoWizard::PageIndex() const
{
    return Notebook1->currentIndex();
}

bool TQlMammoWizard::IsDensityBox(const QWidget *box) const
{
    // The name alone is not enough: a widget that merely shares its name with a bound box fails
    // the pointer comparison. Before BindValues no box counts as a density box.
    return box && m_binder && m_binder->IsDensity(box->objectName()) && m_binder->Control(box->objectName()) == box;
}

bool TQlMammoWizard::EnterDensity(const QWidget *box, int hundredths)
{
    // Any negative reading becomes -1, so -250 enters as -1.0 while 145 enters as 145.0.
    // IsDensityBox is tested first, which also ensures that m_binder is not null.
    return IsDensityBox(box) && m_binder->Enter(box->objectName(), double(hundredths < 0 ? -1 : hundredths));
}

void TQlMammoWizard::WertvonScannereinlesen1Click()
{
    // This only sends the request; a frame from the densitometer comes in later through event.
    m_context.SendToHost(HM_DENSO_COMMAND, 2);
}

void TQlMammoWizard::RequestStripAndBase()
{
    m_context.SendToHost(HM_DENSO_COMMAND, 0);
    // The base is asked for a second after the strip: the densitometer
    // needs that long between two commands. The timer is a named child so
    // that the wait can be seen (and the wizard's end stops it).
    auto *second = new QTimer(this);
    second->setObjectName(QStringLiteral("baseRequestTimer"));
    second->setSingleShot(true);
    second->setTimerType(Qt::PreciseTimer);
    second->setInterval(1000);
    connect(second, &QTimer::timeout, this, [this, second] {
        m_context.SendToHost(HM_DENSO_COMMAND, 1);
        // The timer is still emitting the signal that runs this lambda, so it may not be deleted
        // on the spot.
        second->deleteLater();
    });
    second->start();
}

// Call this once, after the pages are added: it sets the dialog's only layout, and UpdateButtons
// at its end needs both the pages and m_lastPage.
void TQlMammoWizard::buildButtonRow(const TQlWizardButtonTags &tags, int lastPage, const QList<QPushButton *> &leading)
{
    m_lastPage = lastPage;
    Button2 = button("Button2", tags.next, QStringLiteral("Weiter >>"), this);
    Button3 = button("Button3", tags.cancel, QStringLiteral("Abbruch"), this);
    Button4 = button("Button4", tags.back, QStringLiteral("<< Zurück"), this);
    Button5 = button("Button5", tags.save, QStringLiteral("Speichern"), this);
    Button2->setDefault(true);
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    // Nothing is stored here: accept ends exec, and QlRunTestWizard passes the result on to store.
    connect(Button5, &QPushButton::clicked, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    const QList<QPushButton *> row = leading + QList<QPushButton *>{Button4, Button2, Button5, Button3};
    for (QPushButton *b : row)
        buttons->addWidget(b);
    // Tab goes along the row as it stands, whatever order the buttons were
    // made in.
    for (int i = 1; i < row.size(); ++i)
        QWidget::setTabOrder(row.at(i - 1), row.at(i));
    auto *root = new QVBoxLayout(this);
    root->addWidget(Notebook1);
    root->addLayout(buttons);
    Notebook1->setCurrentIndex(0);
    UpdateButtons();
}

void TQlMammoWizard::Button2Click()
{
    const int index = PageIndex();
    if (index >= m_lastPage)
        return;
    const int next = NextPage(index);
    // A negative answer from NextPage keeps the page, and the buttons stay as they are.
    if (next < 0)
        return;
    Notebook1->setCurrentIndex(next);
    UpdateButtons();
}

void TQlMammoWizard::Button4Click()
{
    // Back goes by index and does not ask NextPage, so an override of NextPage has no effect on
    // it.
    if (PageIndex() > 0)
        Notebook1->setCurrentIndex(PageIndex() - 1);
    UpdateButtons();
}

void TQlMammoWizard::UpdateButtons()
{
    if (!Button2)
        return;   // still building
    const int index = PageIndex();
    const bool last = index >= m_lastPage;
    // Next and Save share their place: the one shown takes the focus the
    // other had, which would otherwise fall to Cancel (Enter cancelling).
    const bool placeFocused = Button2->hasFocus() || Button5->hasFocus();
    // placeFocused had to be read before this point, because hiding a focused button already moves
    // the focus elsewhere.
    Button5->setVisible(last);
    Button2->setVisible(!last);
    Button4->setEnabled(index > 0);
    // Enter triggers the default button, so the default has to follow whichever of the two is
    // visible.
    if (last)
        Button5->setDefault(true);
    else
        Button2->setDefault(true);
    if (placeFocused)
        (last ? Button5 : Button2)->setFocus(Qt::OtherFocusReason);
}

QVBoxLayout *TQlMammoWizard::addPage(const char *name)
{
    auto *page = new QWidget(Notebook1);
    page->setObjectName(QString::fromUtf8(name));
    auto *layout = new QVBoxLayout(page);
    // Pages are numbered from 0 in the order of these calls; PageIndex, NextPage and m_lastPage
    // all count on that order.
    Notebook1->addWidget(page);
    return layout;
}

void TQlMammoWizard::addSavePage(const char *labelName)
{
    QVBoxLayout *l = addPage("Abschluss");
    // The page just added is the notebook's last widget, so count() - 1 finds the label's parent.
    l->addWidget(label(labelName, 252,
                       QStringLiteral("Drücken Sie auf \"Speichern\", um die Daten in die Datenbank zu übernehmen."),
                       Notebook1->widget(Notebook1->count() - 1)));
    l->addStretch();
}

QLabel *TQlMammoWizard::label(const char *name, int tag, const QString &german, QWidget *parent)
{
    auto *l = new QLabel(german, parent);
    l->setObjectName(QString::fromLatin1(name));
    // A tag of 0 stands for a label without a text number, and the property is then left unset.
    if (tag)
        l->setProperty("tag", tag);
    l->setWordWrap(true);
    return l;
}

QLabel *TQlMammoWizard::heading(const char *name, int tag, const QString &german, QWidget *parent)
{
    QLabel *l = label(name, tag, german, parent);
    QFont bold = l->font();
    bold.setBold(true);
    l->setFont(bold);
    return l;
}

void TQlMammoWizard::addBoxRow(QGridLayout *grid, int row, const char *labelName, int tag, const QString &german,
                               QWidget *box, QWidget *unit)
{
    // The label is made on the box's parent, so the box must already have been created on its
    // page.
    grid->addWidget(label(labelName, tag, german, box->parentWidget()), row, 1);
    grid->addWidget(box, row, 2);
    if (unit)
        grid->addWidget(unit, row, 3);
}

QPushButton *TQlMammoWizard::button(const char *name, int tag, const QString &german, QWidget *parent)
{
    auto *b = new QPushButton(german, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setProperty("tag", tag);
    // Push buttons in a dialog are auto-default unless told otherwise; a focused one would then
    // take Enter away from the default that UpdateButtons chose.
    b->setAutoDefault(false);
    return b;
}

QLineEdit *TQlMammoWizard::fieldEdit(TQlFieldRow<TQlDataRecord> row, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    // The object name is the key under which the binder, TakeValue and IsDensityBox find the box,
    // so it has to be unique within the wizard.
    e->setObjectName(row.control);
    if (row.format.IsNumber())
        QlNumberEdit(e, row.format.rule);
    if (row.format.conversion == TQlConversion::Density) {
        // 0 to 327,67 or no value; the scanner command reads into it.
        e->setMaximumWidth(70);
        e->setContextMenuPolicy(Qt::ActionsContextMenu);
        e->addAction(WertvonScannereinlesen1);
    }
    // The row is moved away here, so nothing may read it after this line.
    m_rows.append(std::move(row));
    return e;
}

void TQlMammoWizard::BindValues(std::shared_ptr<TQlDataRecord> values)
{
    values->SetID(0);   // takes edits
    // The rows are changed in place, so that Bind below gets the adjusted formats.
    for (TQlFieldRow<TQlDataRecord> &row : m_rows)
        if (row.format.IsNumber()) {
            if (row.format.conversion != TQlConversion::Density)
                row.format = row.format.EmptyForNone();
            // The record itself is set to the "no value" mark, so that Refresh shows that instead
            // of the new record's own number.
            if (row.format.rule.noValue)
                row.set(*values, row.format.none);
        }
    m_values = std::move(values);
    m_binder = new TQlValueBinder(this);
    // The binder gets only a bare pointer to the record, so m_values must be set before this line
    // and keep the record alive while the binder uses it.
    m_binder->Bind<TQlDataRecord>(this, [values = m_values.get()] { return values; }, m_rows);
    m_binder->Refresh();
}

// The rows made by QlWizardRow cast the record to their own type without a check, so test must be
// of the type they were made for. Before BindValues nothing is copied.
void TQlMammoWizard::CopyValues(TQlDataRecord &test) const
{
    if (!m_values)
        return;
    for (const TQlFieldRow<TQlDataRecord> &row : m_rows)
        row.set(test, row.get(*m_values));
}

bool TQlMammoWizard::TakeValue(const QString &control, const TQlFieldValue &value)
{
    return m_binder && m_binder->Take(control, value);
}

QListWidget *TQlMammoWizard::processorList(const char *name, QWidget *parent)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    return list;
}

void TQlMammoWizard::addProcessor(QListWidget *list, const QString &name, void *record, bool selected)
{
    auto *item = new QListWidgetItem(name, list);
    // The line holds a bare pointer and never deletes the record, which therefore has to outlive
    // its use through the list.
    item->setData(Qt::UserRole, QVariant::fromValue<void *>(record));
    if (selected)
        list->setCurrentItem(item);
}

void *TQlMammoWizard::selectedProcessor(const QListWidget *list)
{
    const QListWidgetItem *item = list ? list->currentItem() : nullptr;
    // An item can stay current after it was deselected, so being current does not yet mean being
    // chosen.
    if (!item || !item->isSelected())
        return nullptr;
    return item->data(Qt::UserRole).value<void *>();
}

void TQlMammoWizard::offerHandOver(QCheckBox *box, int32_t confId, const QString &confName,
                                   const QString &germanCaption)
{
    // Hiding and unchecking first withdraws an earlier offer when the newly chosen processor has
    // no film configuration.
    box->hide();
    box->setChecked(false);
    if (!m_context.FVLoaded || confId < 0)
        return;
    box->setText(QlDialogText(m_context.LC, 480, germanCaption) + QStringLiteral(" (") + confName
                 + QStringLiteral(")"));
    box->setChecked(true);
    box->show();
}

bool TQlMammoWizard::handOverWanted(const QCheckBox *box)
{
    // isHidden looks at the box's own state; isVisible would also be false whenever another page
    // is showing.
    return box && !box->isHidden() && box->isChecked();
}

void TQlMammoWizard::showEvent(QShowEvent *event)
{
    // The texts are set on the first show because the subclass's pages do not exist yet in this
    // class's constructor. The flag keeps a later show from doing it again.
    if (!m_translated) {
        m_translated = true;
        QlTranslateDialog(m_context.LC, this);
    }
    QDialog::showEvent(event);
}

bool TQlMammoWizard::event(QEvent *e)
{
    if (e->type() == TQlMessageEvent::eventType()) {
        auto *msg = static_cast<TQlMessageEvent *>(e);
        if (msg->message() == WM_DENSO) {
            TDenso denso;
            TResponse response;
            // The parser keeps nothing between frames. A frame with a bad
            // checksum, or one not understood, changes nothing.
            if (denso.CommEvent(response, TDenso::FromWire(msg->data())) && response.Kind != dcError)
                HandleDenso(response);
            // The message counts as handled even when its frame was dropped; other messages go on
            // to QDialog.
            return true;
        }
    }
    return QDialog::event(e);
}

bool TQlMammoWizard::takeStripReply(const TResponse &response, const std::array<QLineEdit *, 22> &steps)
{
    if (response.Kind == dcGetSteps) {
        // Step 0 is left out because it waits for the dcDmin reply, so a full wedge needs both
        // requests of RequestStripAndBase.
        for (int i = 1; i <= 21; ++i)
            EnterDensity(steps[size_t(i)], response.Steps[i]);
        return true;
    }
    if (response.Kind == dcDmin) {
        EnterDensity(steps[0], response.Value);
        return true;
    }
    return false;
}

void TQlMammoWizard::FillFocusedDensity(int32_t value, const QList<QWidget *> &skip, QWidget *next)
{
    QWidget *edit = focusWidget();
    // Ten-thousandths are cut, not rounded, to hundredths: 14567 enters as 145. The sign is tested
    // before the division, since -50 / 100 gives 0 and would enter as a density. A null focus
    // widget also returns here, so edit is valid below.
    if (value < 0 || !EnterDensity(edit, value / 100))
        return;
    QWidget *w = edit->nextInFocusChain();
    // The focus chain is a ring, so the walk has to stop at edit when nothing else takes Tab.
    // isVisibleTo passes over boxes on pages that are not showing.
    while (w && w != edit
           && !(w->isVisibleTo(this) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)))
        w = w->nextInFocusChain();
    // After the page's last box the reading goes on to "next", not to the
    // first button of the row that Tab reaches.
    if (w && (skip.contains(w) || !Notebook1->currentWidget()->isAncestorOf(w)))
        w = next;
    if (w)
        w->setFocus(Qt::TabFocusReason);
}
