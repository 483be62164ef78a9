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
    TargetBack back{links};
    const int result = wizard.exec();
    if (store)
        store(result);
    return result;
}

double QlNowStamp()
{
    return QlTDateTime::fromDateTime(QDateTime::currentDateTime());
}

void QlSendFilmMeasurement(int32_t senderToken, int32_t confId, double date, const std::array<int, 22> &steps)
{
    if (!QlHostApp::ModManSendMessage)
        return;
    TAddActDataRec rec{};
    rec.CombID = confId;
    rec.Date = date;
    for (int i = 0; i < 22; ++i)
        rec.Steps[i] = steps[size_t(i)];
    intptr_t answer = -1;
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
    addAction(WertvonScannereinlesen1);
    connect(WertvonScannereinlesen1, &QAction::triggered, this, [this] { WertvonScannereinlesen1Click(); });
}

int TQlMammoWizard::PageIndex() const
{
    return Notebook1->currentIndex();
}

int TQlMammoWizard::DensityValue(const QLineEdit *edit)
{
    return edit ? int(QlEditUnits(edit)) : -1;
}

void TQlMammoWizard::SetDensityValue(QLineEdit *edit, int value)
{
    QlSetEditNumber(edit, value < 0 ? -1 : value);
}

bool TQlMammoWizard::IsDensityEdit(const QWidget *widget)
{
    return widget && widget->property("densityEdit").toBool();
}

void TQlMammoWizard::WertvonScannereinlesen1Click()
{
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
        second->deleteLater();
    });
    second->start();
}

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
    if (next < 0)
        return;
    Notebook1->setCurrentIndex(next);
    UpdateButtons();
}

void TQlMammoWizard::Button4Click()
{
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
    Button2->setVisible(!last);
    Button4->setEnabled(index > 0);
    Button5->setVisible(last);
    if (last)
        Button5->setDefault(true);
    else
        Button2->setDefault(true);
}

QVBoxLayout *TQlMammoWizard::addPage(const char *name)
{
    auto *page = new QWidget(Notebook1);
    page->setObjectName(QString::fromUtf8(name));
    auto *layout = new QVBoxLayout(page);
    Notebook1->addWidget(page);
    return layout;
}

void TQlMammoWizard::addSavePage(const char *labelName)
{
    QVBoxLayout *l = addPage("Abschluss");
    l->addWidget(label(labelName, 252,
                       QStringLiteral("Drücken Sie auf \"Speichern\", um die Daten in die Datenbank zu übernehmen."),
                       Notebook1->widget(Notebook1->count() - 1)));
    l->addStretch();
}

QLabel *TQlMammoWizard::label(const char *name, int tag, const QString &german, QWidget *parent)
{
    auto *l = new QLabel(german, parent);
    l->setObjectName(QString::fromLatin1(name));
    if (tag)
        l->setProperty("tag", tag);
    l->setWordWrap(true);
    return l;
}

QPushButton *TQlMammoWizard::button(const char *name, int tag, const QString &german, QWidget *parent)
{
    auto *b = new QPushButton(german, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setProperty("tag", tag);
    b->setAutoDefault(false);
    return b;
}

QLineEdit *TQlMammoWizard::densityEdit(const char *name, int initial, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setProperty("densityEdit", true);
    e->setMaximumWidth(70);
    QlNumberEdit(e, TQlNumberRule::Density());
    SetDensityValue(e, initial);
    e->setContextMenuPolicy(Qt::ActionsContextMenu);
    e->addAction(WertvonScannereinlesen1);
    return e;
}

QLineEdit *TQlMammoWizard::numberEdit(const char *name, const TQlNumberRule &rule, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    QlNumberEdit(e, rule);
    return e;
}

QLineEdit *TQlMammoWizard::fieldEdit(TQlFieldRow<TQlDataRecord> row, QWidget *parent)
{
    const QByteArray name = row.control.toLatin1();
    QLineEdit *e = nullptr;
    if (row.format.conversion == TQlConversion::Density) {
        e = densityEdit(name.constData(), -1, parent);
    } else if (row.format.IsNumber()) {
        e = numberEdit(name.constData(), row.format.rule, parent);
    } else {
        e = new QLineEdit(parent);
        e->setObjectName(row.control);
    }
    m_rows.append(std::move(row));
    return e;
}

void TQlMammoWizard::BindValues(std::shared_ptr<TQlDataRecord> values)
{
    values->SetID(0);   // takes edits
    for (TQlFieldRow<TQlDataRecord> &row : m_rows)
        if (row.format.IsNumber()) {
            if (row.format.conversion != TQlConversion::Density)
                row.format = row.format.EmptyForNone();
            if (row.format.rule.noValue)
                row.set(*values, row.format.none);
        }
    m_values = std::move(values);
    m_binder = new TQlValueBinder(this);
    m_binder->Bind<TQlDataRecord>(this, [values = m_values.get()] { return values; }, m_rows);
    m_binder->Refresh();
}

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
    item->setData(Qt::UserRole, QVariant::fromValue<void *>(record));
    if (selected)
        list->setCurrentItem(item);
}

void *TQlMammoWizard::selectedProcessor(const QListWidget *list)
{
    const QListWidgetItem *item = list ? list->currentItem() : nullptr;
    if (!item || !item->isSelected())
        return nullptr;
    return item->data(Qt::UserRole).value<void *>();
}

void TQlMammoWizard::offerHandOver(QCheckBox *box, int32_t confId, const QString &confName,
                                   const QString &germanCaption)
{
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
    return box && !box->isHidden() && box->isChecked();
}

void TQlMammoWizard::showEvent(QShowEvent *event)
{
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
            return true;
        }
    }
    return QDialog::event(e);
}

bool TQlMammoWizard::takeStripReply(const TResponse &response, const std::array<QLineEdit *, 22> &steps)
{
    if (response.Kind == dcGetSteps) {
        for (int i = 1; i <= 21; ++i)
            SetDensityValue(steps[size_t(i)], response.Steps[i]);
        return true;
    }
    if (response.Kind == dcDmin) {
        SetDensityValue(steps[0], response.Value);
        return true;
    }
    return false;
}

void TQlMammoWizard::FillFocusedDensity(int32_t value, const QList<QWidget *> &skip, QWidget *next)
{
    auto *edit = qobject_cast<QLineEdit *>(focusWidget());
    if (!IsDensityEdit(edit) || value < 0)
        return;
    SetDensityValue(edit, value / 100);
    QWidget *w = edit->nextInFocusChain();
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
