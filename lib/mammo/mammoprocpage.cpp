// SPDX-License-Identifier: LicenseRef-Proprietary
#include "mammoprocpage.h"

#include "qldataset.h"
#include "qlmoduleprocs.h"
#include "qltdatetime.h"
#include "qldateedit.h"

#include "ui_mammoprocpage.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

#include <exception>

// Lets the user edit the film processors of a unit through an abstract source that reaches the
// records and tables. Choosing an entry saves pending changes, reads that processor into the
// controls and makes it the source's current one. An edit goes the other way: the controls are
// gathered into one field set and written to the current processor at once. The source's NoUpdate
// flag keeps these two paths apart while the controls are being filled. Film kinds must be set
// before processors are listed, since filling can select only a kind already in the box.
TQlProcessorSource::~TQlProcessorSource() = default;

double TQlProcessorSource::TodayNumber()
{
    return QlTDateTime::fromDate(QDate::currentDate());
}

int TQlProcessorSource::CountRows(const QString &dbName, const QString &sql, int32_t id)
{
    QlQuery count(dbName);
    count.setSql(sql);
    count.setParam(0, id);
    count.open();
    const int n = count.isEmpty() ? 0 : count.field(0).asInteger();
    count.close();
    return n;
}

void TQlProcessorSource::RunStatement(const QString &dbName, const QString &sql, int32_t id)
{
    QlQuery statement(dbName);
    statement.setSql(sql);
    statement.setParam(0, id);
    statement.execSql();
}

TQlProcessorPage::TQlProcessorPage(std::unique_ptr<TQlProcessorSource> source, const Options &options,
                                   QWidget *parent)
    : QWidget(parent), m_source(std::move(source)), m_options(options)
{
    setObjectName(QStringLiteral("ProcessorPage"));

    Ui::TQlProcessorPage form;
    form.setupUi(this);
    m_select = form.EMSelectCombo;
    m_name = form.EmEdit1;
    // The order is a contract: values[i] in EMSelectComboChange and the indexes in EmEdit1Change
    // refer to the same boxes, so index 3 is Machine in both.
    m_edits = {form.EMEdit2, form.EMEdit3, form.EMEdit4, form.EMEdit5, form.EMEdit6,
               form.EMEdit7, form.EMEdit8, form.EMEdit9, form.EMEdit10};
    m_location = form.EMMemo1;
    m_date = form.EMDatePicker;
    // A processor stored without a date keeps none: its day 0 is not shown
    // as a date, nor written back as one when another box is edited.
    m_date->AllowNoDate();
    m_filmKind = form.CCombo;
    m_fvConf = form.FVConfLabel;
    QPushButton *newButton = form.Button1;
    QPushButton *deleteButton = form.Button2;
    QPushButton *linkButton = form.Button3;
    QPushButton *unlinkButton = form.Button4;
    m_filmLink = {form.FVConfCaption, form.FVConfLabel, linkButton, unlinkButton};

    m_nameTimer = new QTimer(this);
    m_nameTimer->setObjectName(QStringLiteral("StdComboTimer"));
    m_nameTimer->setSingleShot(true);
    m_nameTimer->setInterval(m_options.nameDelayMs);
    connect(m_nameTimer, &QTimer::timeout, this, &TQlProcessorPage::StdComboTimerTimer);

    // activated fires for a choice by the user, not for setCurrentIndex, so code that selects an
    // entry and wants its values shown calls EMSelectComboChange itself.
    connect(m_select, qOverload<int>(&QComboBox::activated), this, [this] { EMSelectComboChange(); });
    connect(m_name, &QLineEdit::textEdited, this, [this] {
        // EmEdit1Change stops the timer, so it has to run before the start below.
        EmEdit1Change();
        // Only the name reaches the lists, once typing pauses: each
        // keystroke starts the wait anew.
        if (SelectedID() != -1 && !m_source->NoUpdate() && m_source->CurrentID() != -1)
            m_nameTimer->start();
    });
    for (QLineEdit *edit : m_edits)
        connect(edit, &QLineEdit::textEdited, this, [this] { EmEdit1Change(); });
    // textChanged and dateChanged also fire when code sets the value, unlike textEdited, which is
    // why filling the page blocks these two controls.
    connect(m_location, &QPlainTextEdit::textChanged, this, [this] { EmEdit1Change(); });
    connect(m_date, &TQlDateEdit::dateChanged, this, [this] { EmEdit1Change(); });
    connect(m_filmKind, qOverload<int>(&QComboBox::activated), this, [this] { EmEdit1Change(); });
    connect(newButton, &QPushButton::clicked, this, [this] { Guard(&TQlProcessorPage::Button1Click); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { Guard(&TQlProcessorPage::Button2Click); });
    connect(linkButton, &QPushButton::clicked, this, [this] { Guard(&TQlProcessorPage::Button3Click); });
    connect(unlinkButton, &QPushButton::clicked, this, [this] { Guard(&TQlProcessorPage::Button4Click); });
}

// m_source is destroyed right after this body, while the child controls live on until the QWidget
// destructor, so their connections have to be cut here.
TQlProcessorPage::~TQlProcessorPage()
{
    // The owner may already have destroyed what the source reaches: a
    // control that signals while being torn down must not get there.
    for (QObject *control : findChildren<QObject *>())
        control->disconnect(this);
}

void TQlProcessorPage::Guard(void (TQlProcessorPage::*action)())
{
    try {
        (this->*action)();
    } catch (const std::exception &error) {
        ShowError(QString::fromUtf8(error.what()));
    }
}

void TQlProcessorPage::ShowError(const QString &text)
{
    MdMessageDlg(text, mtError, QlMbSet(mbOK), 0);
}

bool TQlProcessorPage::Confirm(const QString &text)
{
    return MdMessageDlg(text, mtConfirmation, QlMbSet(mbYes) | QlMbSet(mbNo), 0) == mrYes;
}

void TQlProcessorPage::SetFilmKinds(const QList<QPair<QString, int32_t>> &kinds)
{
    const QSignalBlocker block(m_filmKind);
    m_filmKind->clear();
    for (const auto &kind : kinds)
        m_filmKind->addItem(kind.first, kind.second);
}

int32_t TQlProcessorPage::SelectedID() const
{
    return m_select->currentIndex() < 0 ? -1 : m_select->currentData().toInt();
}

// An id not in the list gives index -1, which clears the selection and makes SelectedID return -1.
void TQlProcessorPage::Select(int32_t id)
{
    m_select->setCurrentIndex(m_select->findData(id));
}

void TQlProcessorPage::FillProcessors()
{
    // The link to film processing exists only while that module is loaded.
    const bool film = m_source->FilmModuleLoaded();
    for (QWidget *w : m_filmLink)
        w->setVisible(film);
    // A rename still waiting belongs to the old list and must not fire on the new one.
    m_nameTimer->stop();
    const QSignalBlocker block(m_select);
    m_select->clear();
    for (const auto &p : m_source->Processors())
        m_select->addItem(p.second, p.first);
    // A unit shown anew shows the first processor of its list.
    if (m_select->count() == 0) {
        m_source->SetCurrent(-1);
        return;
    }
    m_select->setCurrentIndex(0);
    EMSelectComboChange();
}

void TQlProcessorPage::EMSelectComboChange()
{
    // Saving may fill the page anew: the processor chosen stays chosen.
    const int32_t chosen = SelectedID();
    // Edits already sit in the record, written there by EmEdit1Change; they are saved before
    // another processor becomes current.
    m_source->SaveIfChanged();
    if (SelectedID() != chosen)
        Select(chosen);
    const int32_t id = SelectedID();
    TQlProcessorFields f;
    if (id == -1 || !m_source->Read(id, f))
        return;
    // Filling the controls is no edit of the processor.
    m_source->SetNoUpdate(true);
    {
        const QSignalBlocker blockLocation(m_location);
        const QSignalBlocker blockDate(m_date);
        m_name->setText(f.Name);
        if (m_source->FilmModuleLoaded())
            m_fvConf->setText(f.FVConfName);
        const QString values[9] = {f.Manufacturer, f.Developer,    f.Fixer,   f.Machine, f.Densitometer,
                                   f.Sensitometer, f.DevTime,      f.RegDev,  f.RegFix};
        for (int i = 0; i < 9; ++i)
            m_edits[i]->setText(values[i]);
        m_location->setPlainText(f.Location);
        m_date->setDate(QlTDateTime::toDate(f.Date));
        // A kind missing from the box leaves index -1. With codes 1 and 2 listed and 5 stored,
        // nothing is selected, EmEdit1Change then passes withFilmKind as false, and the record
        // keeps its 5.
        m_filmKind->setCurrentIndex(-1);
        for (int i = 0; i < m_filmKind->count(); ++i)
            if (m_filmKind->itemData(i).toInt() == f.FilmKind)
                m_filmKind->setCurrentIndex(i);   // the last match wins
    }
    m_source->SetNoUpdate(false);
    m_source->SetCurrent(id);
}

// Whichever control changed, the whole field set is gathered and written, so the controls must
// already hold the current processor's values.
void TQlProcessorPage::EmEdit1Change()
{
    if (SelectedID() == -1 || m_source->NoUpdate())
        return;
    m_nameTimer->stop();
    // Writes go to the processor whose values fill the boxes, not to the entry selected in the
    // list; the two differ while EMSelectComboChange is at work.
    const int32_t id = m_source->CurrentID();
    if (id == -1)
        return;
    TQlProcessorFields f;
    f.Name = m_name->text();
    f.Manufacturer = m_edits[0]->text();
    f.Developer = m_edits[1]->text();
    f.Fixer = m_edits[2]->text();
    f.Machine = m_edits[3]->text();
    f.Densitometer = m_edits[4]->text();
    f.Sensitometer = m_edits[5]->text();
    f.DevTime = m_edits[6]->text();
    f.RegDev = m_edits[7]->text();
    f.RegFix = m_edits[8]->text();
    f.Location = m_location->toPlainText();
    f.Date = QlTDateTime::fromDate(m_date->date());
    const bool withFilmKind = m_filmKind->currentIndex() >= 0;
    if (withFilmKind)
        f.FilmKind = m_filmKind->currentData().toInt();
    m_source->Write(id, f, withFilmKind);
}

void TQlProcessorPage::StdComboTimerTimer()
{
    m_nameTimer->stop();
    const int32_t id = SelectedID();
    if (id == -1)
        return;
    // The new name may have another place in the unit's order: the lists
    // are built again in that order, and the page stays on the processor
    // being edited. Its boxes are left as they are, so that the name box
    // keeps the focus and the typing goes on where it was.
    m_source->SortProcessors();
    {
        const QSignalBlocker block(m_select);
        m_select->clear();
        for (const auto &p : m_source->Processors())
            m_select->addItem(p.second, p.first);
        // Refilling leaves the first entry current; this returns to the edited one, which may now
        // stand elsewhere.
        Select(id);
    }
    emit ProcessorRenamed(id, m_select->currentText());
}

void TQlProcessorPage::Button1Click()
{
    if (!m_source->UnitValid())
        return;
    QString name;
    if (!m_source->NewName(this, name))
        return;
    const int32_t id = m_source->AddProcessor(name);
    if (id < 0)
        return;
    // This makes the first processor current, so the new one must be selected and loaded
    // afterwards; receivers of the signal then find it shown.
    FillProcessors();
    Select(id);
    EMSelectComboChange();
    emit ProcessorAdded(id);
}

void TQlProcessorPage::Button2Click()
{
    const int32_t id = SelectedID();
    if (id == -1)
        return;
    if (id == m_source->StandardID()) {
        ShowError(m_source->Text(420));
        return;
    }
    if (m_source->UsageCount(id) > 0) {
        ShowError(m_source->Text(421));
        return;
    }
    TQlProcessorFields f;
    // The record is asked, not the list, because a name just typed reaches the list only after the
    // timer's delay.
    m_source->Read(id, f);
    if (!Confirm(m_source->SubText(419, f.Name)))
        return;
    m_source->Remove(id);
    // The old entries still include the removed id; refilling drops them and makes the first
    // listed processor current before the signal goes out.
    FillProcessors();
    emit UnitReloaded();
}

void TQlProcessorPage::Button3Click()
{
    const int32_t id = m_source->CurrentID();
    if (!m_source->FilmModuleLoaded() || id == -1)
        return;
    const intptr_t result = m_source->SelectConfiguration(window());
    // 0 counts as a configuration; -1 means the dialog was cancelled.
    if (result > -1) {
        m_source->SetFVConfID(id, int32_t(result));
        EMSelectComboChange();
        emit ConfigurationChanged();
    }
}

void TQlProcessorPage::Button4Click()
{
    const int32_t id = m_source->CurrentID();
    if (id == -1)
        return;
    // -1 stands for no link. FillProcessors hides this button while the film module is not loaded.
    m_source->SetFVConfID(id, -1);
    EMSelectComboChange();
    emit ConfigurationChanged();
}
