// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vkprocessorpage.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <limits>

#include "mammonominal.h"
#include "qldataset.h"
#include "qlhostapp.h"
#include "qlmodulemsg.h"
#include "qltdatetime.h"
#include "varmeltglobals.h"
#include "vkeditdialogs.h"
#include "vknav.h"
#include "vkprocs.h"
#include "vkrecords.h"
#include "vktestrecords.h"

namespace {

constexpr int32_t filmModuleId = 1;

QString de(const char *text)
{
    return QString::fromUtf8(text);
}

}

intptr_t VKSendToFilmModule(intptr_t code, intptr_t param, intptr_t fallback)
{
    if (!FVLoaded || !QlHostApp::ModManSendMessage)
        return fallback;
    intptr_t result = fallback;
    if (QlHostApp::ModManSendMessage(msgQueue, filmModuleId, code, param, &result) != MOD_SEND_DELIVERED)
        return fallback;
    return result;
}

bool VKFetchNominalFromFV(TVKNav &nav)
{
    TVKMammo *unit = nav.MammoRec();
    if (!FVLoaded || !unit->IsValid() || !unit->CurrentEM() || unit->CurrentEM()->FVConfID() <= -1)
        return false;
    TVKNom *nom = nav.NomRec();
    if (!nom->IsValid())
        return false;   // nowhere to put the values
    TQlNominalTakeOver how;
    how.SendToFilm = [](intptr_t code, intptr_t param) { return VKSendToFilmModule(code, param, -1); };
    how.SetTarget = [nom](int feature, int value) { nom->Target().SetFeatures(feature, value); };
    how.SetFixedSteps = [nom](const std::array<int16_t, 24> &fixed) {
        TVKNom::FixedStepsArray steps{};
        std::copy(fixed.begin(), fixed.end(), steps.begin());
        nom->SetFixedSteps(steps);
    };
    if (!QlTakeOverNominal(how, unit->CurrentEM()->FVConfID()))
        return false;
    nav.SaveData(false);
    return true;
}

// ---------------------------------------------------------------------------

std::function<void(const QString &)> TVKProcessorPage::ShowError = [](const QString &text) {
    QMessageBox::critical(nullptr, QString(), text, QMessageBox::Ok);
};

std::function<bool(const QString &)> TVKProcessorPage::Confirm = [](const QString &text) {
    return QMessageBox::question(nullptr, QString(), text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
};

std::function<bool(QWidget *, QString &)> TVKProcessorPage::NewName = [](QWidget *parent, QString &name) {
    TVKEntwNameDialog dialog(parent);
    dialog.CreateMode = true;
    if (dialog.exec() != QDialog::Accepted)
        return false;
    name = dialog.Name();
    return true;
};

TVKProcessorPage::TVKProcessorPage(TVKNav *nav, QWidget *parent) : QWidget(parent), m_nav(nav)
{
    setObjectName(QStringLiteral("TabSheet12"));

    m_select = new QComboBox(this);
    m_select->setObjectName(QStringLiteral("EMSelectCombo"));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("EmEdit1"));
    for (int i = 0; i < 9; ++i) {
        m_edits[i] = new QLineEdit(this);
        m_edits[i]->setObjectName(QStringLiteral("EMEdit%1").arg(i + 2));
    }
    m_location = new QPlainTextEdit(this);
    m_location->setObjectName(QStringLiteral("EMMemo1"));
    m_date = new QDateEdit(this);
    m_date->setObjectName(QStringLiteral("EMDatePicker"));
    m_date->setCalendarPopup(true);
    m_filmKind = new QComboBox(this);
    m_filmKind->setObjectName(QStringLiteral("CCombo"));
    m_fvConf = new QLabel(this);
    m_fvConf->setObjectName(QStringLiteral("FVConfLabel"));
    auto *fvCaption = new QLabel(de("Zugewiesenene Konfiguration der Filmverarbeitung:"), this);
    fvCaption->setObjectName(QStringLiteral("FVConfCaption"));
    fvCaption->setProperty("tag", 481);

    auto button = [this](const char *name, int tag, const char *german) {
        auto *b = new QPushButton(de(german), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setProperty("tag", tag);
        return b;
    };
    QPushButton *newButton = button("Button1", 110, "Neue Maschine");
    QPushButton *deleteButton = button("Button2", 111, "Maschine &löschen");
    QPushButton *linkButton = button("Button3", 482, "Zuweisen");
    QPushButton *unlinkButton = button("Button4", 483, "Zuweisung aufheben");

    auto *form = new QFormLayout;
    auto row = [this, form](int tag, const char *german, QWidget *field) {
        auto *label = new QLabel(de(german), this);
        label->setObjectName(QStringLiteral("EMLabel%1").arg(tag));
        label->setProperty("tag", tag);
        label->setBuddy(field);
        form->addRow(label, field);
    };
    row(11600, "Entwicklungsmaschine", m_select);
    row(11601, "Name", m_name);
    static constexpr struct
    {
        int tag;
        const char *german;
    } editLabels[9] = {
        {11602, "Hersteller"}, {11603, "Entwickler"}, {11604, "Fixierer"},
        {11605, "Maschine"}, {11606, "Densitometer"}, {11607, "Sensitometer"},
        {11608, "Verarbeitungszeit"}, {11609, "Regenerierrate Entwickler"}, {11610, "Regenerierrate Fixierer"},
    };
    for (int i = 0; i < 9; ++i)
        row(editLabels[i].tag, editLabels[i].german, m_edits[i]);
    row(11611, "Standort", m_location);
    row(11612, "Datum", m_date);
    row(11613, "Filmart", m_filmKind);
    m_location->setMaximumHeight(60);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(newButton);
    buttons->addWidget(deleteButton);
    buttons->addStretch(1);
    auto *link = new QHBoxLayout;
    link->addWidget(m_fvConf, 1);
    link->addWidget(linkButton);
    link->addWidget(unlinkButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(fvCaption);
    layout->addLayout(link);
    layout->addLayout(buttons);
    layout->addStretch(1);

    m_nameTimer = new QTimer(this);
    m_nameTimer->setObjectName(QStringLiteral("StdComboTimer"));
    m_nameTimer->setSingleShot(true);
    m_nameTimer->setInterval(500);
    connect(m_nameTimer, &QTimer::timeout, this, &TVKProcessorPage::ProcessorNamesChanged);

    connect(m_select, qOverload<int>(&QComboBox::activated), this, [this] { EMSelectComboChange(); });
    connect(m_name, &QLineEdit::textEdited, this, [this] {
        EmEdit1Change();
        // Only the name refreshes the other combo boxes, once typing pauses.
        if (SelectedEntw() && !m_nav->MammoRec()->NoUpdate())
            m_nameTimer->start();
    });
    for (QLineEdit *edit : m_edits)
        connect(edit, &QLineEdit::textEdited, this, [this] { EmEdit1Change(); });
    connect(m_location, &QPlainTextEdit::textChanged, this, [this] { EmEdit1Change(); });
    connect(m_date, &QDateEdit::dateChanged, this, [this] { EmEdit1Change(); });
    connect(m_filmKind, qOverload<int>(&QComboBox::activated), this, [this] { EmEdit1Change(); });
    // A database failure inside a click must end as a message, not unwind
    // through Qt's event loop.
    auto guarded = [this](void (TVKProcessorPage::*action)()) {
        return [this, action] {
            try {
                (this->*action)();
            } catch (const std::exception &error) {
                ShowError(QString::fromUtf8(error.what()));
            }
        };
    };
    connect(newButton, &QPushButton::clicked, this, guarded(&TVKProcessorPage::Button1Click));
    connect(deleteButton, &QPushButton::clicked, this, guarded(&TVKProcessorPage::Button2Click));
    connect(linkButton, &QPushButton::clicked, this, guarded(&TVKProcessorPage::Button3Click));
    connect(unlinkButton, &QPushButton::clicked, this, guarded(&TVKProcessorPage::Button4Click));
}

TVKProcessorPage::~TVKProcessorPage()
{
    // The owner may already have destroyed the navigator: a control that
    // signals while being torn down must not reach it.
    for (QObject *control : findChildren<QObject *>())
        control->disconnect(this);
}

void TVKProcessorPage::SetFilmKinds(const QList<QPair<QString, int32_t>> &kinds)
{
    m_filmKind->clear();
    for (const auto &kind : kinds)
        m_filmKind->addItem(kind.first, kind.second);
}

TVKEntw *TVKProcessorPage::SelectedEntw() const
{
    if (m_select->currentIndex() < 0)
        return nullptr;
    return static_cast<TVKEntw *>(m_select->currentData().value<void *>());
}

void TVKProcessorPage::FillProcessors()
{
    // The link to film processing exists only while that module is loaded.
    for (const char *name : {"FVConfCaption", "FVConfLabel", "Button3", "Button4"})
        if (QWidget *w = findChild<QWidget *>(QString::fromLatin1(name)))
            w->setVisible(FVLoaded);
    TVKMammo *unit = m_nav->MammoRec();
    m_select->clear();
    int current = -1;
    int standard = -1;
    for (const auto &entw : unit->EMList()) {
        m_select->addItem(entw->Name(), QVariant::fromValue<void *>(entw.get()));
        if (unit->CurrentEM() == entw.get())
            current = m_select->count() - 1;
        if (entw->ID() == unit->StdEntw())
            standard = m_select->count() - 1;
    }
    const int shown = current >= 0 ? current : standard >= 0 ? standard : (m_select->count() > 0 ? 0 : -1);
    m_select->setCurrentIndex(shown);
    EMSelectComboChange();
}

void TVKProcessorPage::EMSelectComboChange()
{
    TVKMammo *unit = m_nav->MammoRec();
    if (unit->HasChanged())
        m_nav->SaveData(false);
    TVKEntw *entw = SelectedEntw();
    if (!entw)
        return;
    // Filling the controls must not read back into the record.
    unit->SetNoUpdate(true);
    const QSignalBlocker blockLocation(m_location);
    const QSignalBlocker blockDate(m_date);
    m_name->setText(entw->Name());
    if (FVLoaded)
        m_fvConf->setText(entw->FVConfName());
    const QString values[9] = {entw->Manufacturer(), entw->Developer(), entw->Fixer(),
                               entw->Machine(), entw->Densitometer(), entw->Sensitometer(),
                               entw->DevTime(), entw->RegDev(), entw->RegFix()};
    for (int i = 0; i < 9; ++i)
        m_edits[i]->setText(values[i]);
    m_location->setPlainText(entw->location());
    m_date->setDate(QlTDateTime::toDate(entw->Date()));
    m_filmKind->setCurrentIndex(-1);
    for (int i = 0; i < m_filmKind->count(); ++i)
        if (m_filmKind->itemData(i).toInt() == entw->FilmKind())
            m_filmKind->setCurrentIndex(i);   // the last match wins
    unit->SetNoUpdate(false);
    unit->SetCurrentEM(entw);
}

void TVKProcessorPage::EmEdit1Change()
{
    TVKMammo *unit = m_nav->MammoRec();
    if (!SelectedEntw() || unit->NoUpdate())
        return;
    m_nameTimer->stop();
    TVKEntw *entw = unit->CurrentEM();
    if (!entw)
        return;
    entw->SetName(m_name->text());
    entw->SetManufacturer(m_edits[0]->text());
    entw->SetDeveloper(m_edits[1]->text());
    entw->SetFixer(m_edits[2]->text());
    entw->SetMachine(m_edits[3]->text());
    entw->SetDensitometer(m_edits[4]->text());
    entw->SetSensitometer(m_edits[5]->text());
    entw->SetDevTime(m_edits[6]->text());
    entw->SetRegDev(m_edits[7]->text());
    entw->SetRegFix(m_edits[8]->text());
    entw->Setlocation(m_location->toPlainText());
    entw->SetDate(QlTDateTime::fromDate(m_date->date()));
    if (m_filmKind->currentIndex() >= 0)
        entw->SetFilmKind(m_filmKind->currentData().toInt());
}

void TVKProcessorPage::Button1Click()
{
    TVKMammo *unit = m_nav->MammoRec();
    if (!unit->IsValid())
        return;
    QString name;
    if (!NewName(this, name))
        return;
    const int32_t id = m_nav->NewID(dlEntw);
    if (id < 0)
        return;
    // The unit's processor list can only be read, not appended to: the new
    // processor's row is stored at once and the list read again. Pending
    // edits of the other processors are stored first so the reading keeps them.
    if (unit->EntwHasChanged())
        unit->SaveEntw();
    TVKEntw entw;
    entw.SetID(id);
    entw.SetParentID(unit->ID());
    entw.SetName(name);
    entw.SetDate(QlTDateTime::fromDate(QDate::currentDate()));
    entw.SaveChanges();
    unit->ReadEMList();
    FillProcessors();
    for (int i = 0; i < m_select->count(); ++i) {
        auto *item = static_cast<TVKEntw *>(m_select->itemData(i).value<void *>());
        if (item && item->ID() == id)
            m_select->setCurrentIndex(i);
    }
    EMSelectComboChange();
    emit ProcessorNamesChanged();
}

void TVKProcessorPage::Button2Click()
{
    TVKMammo *unit = m_nav->MammoRec();
    TVKEntw *entw = SelectedEntw();
    if (!entw)
        return;
    if (entw->ID() == unit->StdEntw()) {
        ShowError(GetLText(420));
        return;
    }
    QlQuery count(QStringLiteral("QuilDB"));
    count.setSql(QStringLiteral("select count(*) as cnt from mad where mdfkmeid=:meid: and mddeleted=0"));
    count.setParam(0, entw->ID());
    count.open();
    const int used = count.isEmpty() ? 0 : count.fieldByName(QStringLiteral("cnt")).asInteger();
    count.close();
    if (used > 0) {
        ShowError(GetLText(421));
        return;
    }
    if (!Confirm(GetLSubText(419, entw->Name())))
        return;
    const int32_t id = entw->ID();
    QlQuery remove(QStringLiteral("QuilDB"));
    remove.setSql(QStringLiteral("update maem set medeleted=1 where meid=:meid:"));
    remove.setParam(0, id);
    remove.execSql();
    if (m_nav->HasChanged())
        m_nav->SaveData(false);
    // Reading the unit again reloads its processor list without the deleted one.
    m_nav->ReadRecData(dlMammo);
    FillProcessors();
    emit UnitReloaded();
}

void TVKProcessorPage::Button3Click()
{
    TVKEntw *entw = m_nav->MammoRec()->CurrentEM();
    if (!FVLoaded || !entw)
        return;
    const intptr_t result =
        VKSendToFilmModule(MM_SELECT_CONFIGURATION, reinterpret_cast<intptr_t>(window()), -1);
    if (result > -1) {
        entw->SetFVConfID(int32_t(result));
        EMSelectComboChange();
    }
}

void TVKProcessorPage::Button4Click()
{
    TVKEntw *entw = m_nav->MammoRec()->CurrentEM();
    if (!entw)
        return;
    entw->SetFVConfID(-1);
    EMSelectComboChange();
}
