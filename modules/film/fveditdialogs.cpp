// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fveditdialogs.h"

#include "fvnav.h"
#include "fvnomcalc.h"
#include "fvselectdialogs.h"
#include "korveltglobals.h"
#include "qldataset.h"
#include "qlmodulelangcache.h"
#include "qlmodulemsg.h"
#include "qlregistry.h"
#include "qltdatetime.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimeEdit>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// A new record is written, then the level is read again so that the
// navigator's order holds the new row and stands on it.
void settleNew(TFVNav &nav, TFVDataLevel level, int32_t id)
{
    nav.SaveData(false);
    nav.Refresh(level);
    if (nav.Record(level)->ID() != id)
        nav.GotoID(level, id);
}

} // namespace

// ---------------------------------------------------------------------------

QString FVLText(int32_t id, const QString &germanDefault)
{
    if (LC && LC->Count() > 0)
        return LC->GetText(id);
    return germanDefault;
}

void FVTranslate(QWidget *root)
{
    if (LC && LC->Count() > 0 && root)
        LC->TranslateControls(root);
}

// ---------------------------------------------------------------------------
// Building blocks

QLabel *FVLabel(QWidget *parent, const char *name, int tag, const QString &german)
{
    auto *l = FVTagged(new QLabel(parent), tag, german);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QPushButton *FVButton(QWidget *parent, const char *name, int tag, const QString &german)
{
    auto *b = FVTagged(new QPushButton(parent), tag, german);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QGroupBox *FVGroupBox(QWidget *parent, const char *name, int tag, const QString &german)
{
    auto *box = new QGroupBox(german, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setProperty("tag", tag);
    return box;
}

TFVButtonRow FVButtonRow(QDialog *dialog, int okTag, const QString &okText, int cancelTag,
                         const QString &cancelText, int helpContext, const char *helpName)
{
    TFVButtonRow row;
    row.ok = FVButton(dialog, "Button1", okTag, okText);
    row.cancel = FVButton(dialog, "Button2", cancelTag, cancelText);
    row.help = FVButton(dialog, helpName, 574, QStringLiteral("Hilfe"));
    row.ok->setDefault(true);
    QObject::connect(row.ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(row.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(row.help, &QPushButton::clicked, dialog, [helpContext] { FVShowHelp(helpContext); });
    row.layout = new QHBoxLayout;
    row.layout->addStretch(1);
    row.layout->addWidget(row.ok);
    row.layout->addWidget(row.cancel);
    row.layout->addWidget(row.help);
    return row;
}

void FVDialogFrame(QDialog *dialog)
{
    dialog->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    dialog->setModal(true);
}

QDateEdit *FVDatePicker(QWidget *parent, const char *name)
{
    auto *picker = new QDateEdit(parent);
    picker->setObjectName(QString::fromLatin1(name));
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    picker->setDate(QDate::currentDate());
    return picker;
}

QTimeEdit *FVTimePicker(QWidget *parent, const char *name)
{
    auto *picker = new QTimeEdit(parent);
    picker->setObjectName(QString::fromLatin1(name));
    picker->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    picker->setTime(QTime::currentTime());
    return picker;
}

double FVDayAndTime(const QDate &date, const QTime &time)
{
    return QlTDateTime::fromDateTime(QDateTime(date, time));
}

// ---------------------------------------------------------------------------

void FVFillDropDown(TFVDropDownList *list, const TFVNav &nav, TFVDataLevel level, int32_t currentId)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        TFVRecordList records = nav.GetCurRangeList(level);
        const QSignalBlocker blocker(list);
        list->clear();
        int current = -1;
        for (const TFVDataRecord *record : std::as_const(records)) {
            if (record->ID() == currentId)
                current = list->count();
            list->addItem(record->DisplayName(), record->ID());
        }
        TFVNav::FreeRangeList(records);
        list->setCurrentIndex(current);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
}

// ---------------------------------------------------------------------------
// Name dialogs

TFVNameDialog::TFVNameDialog(const Texts &texts, QWidget *parent) : QDialog(parent), m_texts(texts)
{
    FVDialogFrame(this);
    auto *caption = FVLabel(this, "Label1", texts.label, QStringLiteral("Name"));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("Edit1"));
    m_edit->setMinimumWidth(260);
    caption->setBuddy(m_edit);
    const TFVButtonRow row = FVButtonRow(this, texts.ok, QStringLiteral("Ok"), texts.cancel,
                                    QStringLiteral("Abbruch"), texts.helpContext);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(m_edit);
    layout->addSpacing(8);
    layout->addLayout(row.layout);
    setTabOrder(m_edit, row.ok);
    setTabOrder(row.ok, row.cancel);
    setTabOrder(row.cancel, row.help);
    setWindowTitle(QString::fromUtf8(texts.captionChangeDe));
}

QString TFVNameDialog::Name() const
{
    return m_edit->text();
}

void TFVNameDialog::SetName(const QString &name)
{
    m_edit->setText(name);
}

void TFVNameDialog::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        FVTranslate(this);
        setWindowTitle(m_isNew ? FVLText(m_texts.captionNew, QString::fromUtf8(m_texts.captionNewDe))
                               : FVLText(m_texts.captionChange, QString::fromUtf8(m_texts.captionChangeDe)));
        m_edit->setFocus();
        m_edit->selectAll();
    }
    QDialog::showEvent(event);
}

TFVGroupNameDialog::TFVGroupNameDialog(QWidget *parent)
    : TFVNameDialog({141, 142, 143, 368, 369, 10031, "Neue Gruppe", "Gruppe umbenennen"}, parent)
{
    setObjectName(QStringLiteral("FVGroupNameDialog"));
}

TFVCombNameDialog::TFVCombNameDialog(QWidget *parent)
    : TFVNameDialog({131, 132, 133, 351, 352, 10029, "Neue Konfiguration", "Konfiguration umbenennen"},
                    parent)
{
    setObjectName(QStringLiteral("FVCombNameDialog"));
}

// ---------------------------------------------------------------------------
// TFVNomDateDialog

TFVNomDateDialog::TFVNomDateDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FVNomDateDialog"));
    FVDialogFrame(this);
    auto *dateLabel = FVLabel(this, "Label1", 157, QStringLiteral("Datum"));
    m_date = FVDatePicker(this, "DateTimePicker1");
    dateLabel->setBuddy(m_date);
    auto *combLabel = FVLabel(this, "Label2", 158, QStringLiteral("Konfiguration"));
    m_combName = new QLabel(this);
    m_combName->setObjectName(QStringLiteral("Label3"));
    m_combName->setMinimumWidth(200);
    QFont bold = m_combName->font();
    bold.setBold(true);
    m_combName->setFont(bold);
    const TFVButtonRow row = FVButtonRow(this, 159, QStringLiteral("Ok"), 160, QStringLiteral("Abbruch"), 10034);
    auto *grid = new QGridLayout;
    grid->addWidget(combLabel, 0, 0);
    grid->addWidget(m_combName, 0, 1);
    grid->addWidget(dateLabel, 1, 0);
    grid->addWidget(m_date, 1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addLayout(row.layout);
    setTabOrder(m_date, row.ok);
    setTabOrder(row.ok, row.cancel);
    setTabOrder(row.cancel, row.help);
    setWindowTitle(QStringLiteral("Datum der Bezugswerte ändern"));
}

void TFVNomDateDialog::SetCombName(const QString &name)
{
    m_combName->setText(name);
}

double TFVNomDateDialog::Date() const
{
    return QlTDateTime::fromDate(m_date->date());
}

void TFVNomDateDialog::SetDate(double date)
{
    m_date->setDate(QlTDateTime::toDate(date));
}

void TFVNomDateDialog::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        FVTranslate(this);
        if (m_isNew) {
            setWindowTitle(FVLText(370, QStringLiteral("Neue Bezugswerte")));
            m_date->setDate(QDate::currentDate());
        } else {
            setWindowTitle(FVLText(371, QStringLiteral("Datum der Bezugswerte ändern")));
        }
        m_date->setFocus();
    }
    QDialog::showEvent(event);
}

// ---------------------------------------------------------------------------
// TFVActDateDialog

TFVActDateDialog::TFVActDateDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FVActDateDialog"));
    FVDialogFrame(this);
    auto *dateLabel = FVLabel(this, "Label1", 86, QStringLiteral("Datum"));
    m_date = FVDatePicker(this, "DateTimePicker1");
    dateLabel->setBuddy(m_date);
    auto *timeLabel = FVLabel(this, "Label6", 269, QStringLiteral("Uhrzeit"));
    m_time = FVTimePicker(this, "DateTimePicker2");
    timeLabel->setBuddy(m_time);
    auto *combLabel = FVLabel(this, "Label2", 87, QStringLiteral("Konfiguration"));
    m_combName = new QLabel(this);
    m_combName->setObjectName(QStringLiteral("Label3"));
    auto *nomLabel = FVLabel(this, "Label4", 88, QStringLiteral("Bezugswert"));
    m_nomName = new QLabel(this);
    m_nomName->setObjectName(QStringLiteral("Label5"));
    QFont bold = m_combName->font();
    bold.setBold(true);
    m_combName->setFont(bold);
    m_nomName->setFont(bold);
    m_combName->setMinimumWidth(200);
    const TFVButtonRow row = FVButtonRow(this, 89, QStringLiteral("Ok"), 90, QStringLiteral("Abbruch"), 10026);
    auto *grid = new QGridLayout;
    grid->addWidget(combLabel, 0, 0);
    grid->addWidget(m_combName, 0, 1);
    grid->addWidget(nomLabel, 1, 0);
    grid->addWidget(m_nomName, 1, 1);
    grid->addWidget(dateLabel, 2, 0);
    grid->addWidget(m_date, 2, 1);
    grid->addWidget(timeLabel, 3, 0);
    grid->addWidget(m_time, 3, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addLayout(row.layout);
    setTabOrder(m_date, m_time);
    setTabOrder(m_time, row.ok);
    setTabOrder(row.ok, row.cancel);
    setTabOrder(row.cancel, row.help);
    setWindowTitle(QStringLiteral("Datum des Meßwerts ändern"));
}

void TFVActDateDialog::SetCombName(const QString &name)
{
    m_combName->setText(name);
}

void TFVActDateDialog::SetNomName(const QString &name)
{
    m_nomName->setText(name);
}

double TFVActDateDialog::DateTime() const
{
    return FVDayAndTime(m_date->date(), m_time->time());
}

void TFVActDateDialog::SetDateTime(double dateTime)
{
    const QDateTime value = QlTDateTime::toDateTime(dateTime);
    m_date->setDate(value.date());
    m_time->setTime(value.time());
}

void TFVActDateDialog::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        FVTranslate(this);
        if (m_isNew) {
            setWindowTitle(FVLText(349, QStringLiteral("Neuer Meßwert")));
            const QDateTime now = QDateTime::currentDateTime();
            m_date->setDate(now.date());
            m_time->setTime(now.time());
        } else {
            setWindowTitle(FVLText(350, QStringLiteral("Datum des Meßwerts ändern")));
        }
        m_date->setFocus();
    }
    QDialog::showEvent(event);
}

// ---------------------------------------------------------------------------
// TFVDeleteDialog

TFVDeleteDialog::TFVDeleteDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FVDeleteDialog"));
    FVDialogFrame(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("ListView1"));
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setMinimumSize(300, 220);
    const TFVButtonRow row = FVButtonRow(this, 134, QStringLiteral("Löschen"), 135, QStringLiteral("Abbruch"), 10030);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(row.layout);
    setTabOrder(m_list, row.ok);
    setTabOrder(row.ok, row.cancel);
    setTabOrder(row.cancel, row.help);
}

void TFVDeleteDialog::AddItem(const QString &caption, int32_t id)
{
    auto *item = new QListWidgetItem(caption, m_list);
    item->setData(Qt::UserRole, id);
}

void TFVDeleteDialog::AddRecords(const TFVRecordList &records)
{
    for (const TFVDataRecord *record : records)
        AddItem(record->DisplayName(), record->ID());
}

QList<int32_t> TFVDeleteDialog::SelectedIDs() const
{
    QList<int32_t> ids;
    for (int i = 0; i < m_list->count(); ++i) {
        const QListWidgetItem *item = m_list->item(i);
        if (item->isSelected())
            ids.append(item->data(Qt::UserRole).toInt());
    }
    return ids;
}

void TFVDeleteDialog::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        const QString title = windowTitle();
        FVTranslate(this);
        setWindowTitle(title);
        m_list->setFocus();
        if (m_list->count() > 0 && !m_list->currentItem())
            m_list->setCurrentItem(m_list->item(0), QItemSelectionModel::NoUpdate);
    }
    QDialog::showEvent(event);
}

// ---------------------------------------------------------------------------
// TFVNoteEditDialog

TFVNoteEditDialog::TFVNoteEditDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FVNoteEditDialog"));
    FVDialogFrame(this);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, false);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("Label1"));
    m_label->setWordWrap(true);

    auto *toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    toolBar->setIconSize(QSize(16, 16));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto toolButton = [toolBar](const char *name, int tag, const QString &german) {
        auto *b = new QToolButton(toolBar);
        if (tag > 0)
            FVTagged(b, tag, german);
        else
            b->setText(german);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        return std::make_pair(b, toolBar->addWidget(b));
    };
    QToolButton *cut = toolButton("ToolButton1", 1710, QStringLiteral("Ausschneiden")).first;
    QToolButton *copy = toolButton("ToolButton2", 1711, QStringLiteral("Kopieren")).first;
    QToolButton *paste = toolButton("ToolButton3", 1712, QStringLiteral("Einfügen")).first;
    // The style buttons have a use only for formatted notes; notes are
    // stored as plain lines, so they stay hidden as in the layout.
    QAction *separator = toolBar->addSeparator();
    separator->setVisible(false);
    const auto bold = toolButton("BoldButton", 0, QStringLiteral("F"));
    const auto italic = toolButton("ItalicButton", 0, QStringLiteral("K"));
    const auto underline = toolButton("UnderlineButton", 0, QStringLiteral("U"));
    m_bold = bold.first;
    m_italic = italic.first;
    m_underline = underline.first;
    for (const auto &style : {bold, italic, underline}) {
        style.first->setCheckable(true);
        style.second->setVisible(false);
    }

    m_editor = new QTextEdit(this);
    m_editor->setObjectName(QStringLiteral("Editor"));
    m_editor->setAcceptRichText(false);
    m_editor->setLineWrapMode(QTextEdit::NoWrap);
    m_editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_editor->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_editor->setTabChangesFocus(true);
    m_editor->setMinimumSize(420, 240);
    m_label->setBuddy(m_editor);

    connect(cut, &QToolButton::clicked, m_editor, &QTextEdit::cut);
    connect(copy, &QToolButton::clicked, m_editor, &QTextEdit::copy);
    connect(paste, &QToolButton::clicked, m_editor, &QTextEdit::paste);
    for (QToolButton *style : {m_bold, m_italic, m_underline})
        connect(style, &QToolButton::clicked, this, [this, style] { ApplyStyle(style); });
    connect(m_editor, &QTextEdit::selectionChanged, this, &TFVNoteEditDialog::EditorSelectionChange);
    connect(m_editor, &QTextEdit::cursorPositionChanged, this, &TFVNoteEditDialog::EditorSelectionChange);

    QPushButton *ok = FVButton(this, "Button1", 162, QStringLiteral("Ok"));
    QPushButton *cancel = FVButton(this, "Button2", 163, QStringLiteral("Abbruch"));
    QPushButton *remove = FVButton(this, "Button3", 164, QStringLiteral("Notiz löschen"));
    QPushButton *help = FVButton(this, "Button4", 574, QStringLiteral("Hilfe"));
    // Inside the editor Return starts a new line (the editor takes the key
    // first); elsewhere it confirms. Escape cancels.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(remove, &QPushButton::clicked, this, [this] { done(NoteDelete); });
    connect(help, &QPushButton::clicked, this, [] { FVShowHelp(10035); });

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(remove);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(toolBar);
    layout->addWidget(m_editor, 1);
    layout->addLayout(buttons);
    setTabOrder(m_editor, ok);
    setTabOrder(ok, cancel);
    setTabOrder(cancel, remove);
    setTabOrder(remove, help);
    setWindowTitle(QStringLiteral("Notiz"));
}

void TFVNoteEditDialog::SetTitle(const QString &title)
{
    m_title = title;
    setWindowTitle(title);
}

void TFVNoteEditDialog::SetLabelText(const QString &text)
{
    m_label->setText(text);
}

void TFVNoteEditDialog::SetText(const QString &text)
{
    m_editor->setPlainText(text);
}

QString TFVNoteEditDialog::Text() const
{
    return m_editor->toPlainText();
}

QTextCharFormat TFVNoteEditDialog::CurrText() const
{
    const QTextCursor cursor = m_editor->textCursor();
    return cursor.hasSelection() ? cursor.charFormat() : m_editor->currentCharFormat();
}

void TFVNoteEditDialog::ApplyStyle(QToolButton *button)
{
    if (m_updating)
        return;
    QTextCharFormat format;
    const bool down = button->isChecked();
    if (button == m_bold)
        format.setFontWeight(down ? QFont::Bold : QFont::Normal);
    else if (button == m_italic)
        format.setFontItalic(down);
    else
        format.setFontUnderline(down);
    m_editor->mergeCurrentCharFormat(format);
}

void TFVNoteEditDialog::EditorSelectionChange()
{
    m_updating = true;
    const QTextCharFormat format = CurrText();
    m_bold->setChecked(format.fontWeight() >= QFont::Bold);
    m_italic->setChecked(format.fontItalic());
    m_underline->setChecked(format.fontUnderline());
    m_updating = false;
}

void TFVNoteEditDialog::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        FVTranslate(this);
        setWindowTitle(m_title.isEmpty() ? FVLText(161, QStringLiteral("Notiz")) : m_title);
        QFont font(QStringLiteral("MS Sans Serif"), 8);
        font.setStyleHint(QFont::SansSerif);
        m_editor->document()->setDefaultFont(font);
        m_editor->setCurrentFont(font);
        m_editor->setFocus();
    }
    QDialog::showEvent(event);
}

// ---------------------------------------------------------------------------
// TFVViewOptionsDialog

TFVViewOptionsDialog::TFVViewOptionsDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FVViewOptionsDialog"));
    FVDialogFrame(this);
    setProperty("tag", 272);
    setWindowTitle(QStringLiteral("Darstellungsoptionen"));

    auto *pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl1"));
    auto *page = new QWidget(pages);
    page->setObjectName(QStringLiteral("TabSheet1"));
    page->setProperty("tag", 273);
    pages->addTab(page, QStringLiteral("Verlaufsgrafik"));

    auto *heading = FVLabel(page, "Label1", 274, QStringLiteral("Dargestellte Merkmale"));
    static const char *const labelNames[3] = {"Label2", "Label3", "Label4"};
    static const char *const listNames[3] = {"ComboBox1", "ComboBox2", "ComboBox3"};
    static const char *const labelTexts[3] = {"1. Merkmal", "2. Merkmal", "3. Merkmal"};
    static const char *const featureNames[9] = {
        "D min", "Dichte Stufe 21", "LE", "LK", "relative Empfindlichkeit", "mittlerer Gradient",
        "Fußgradient", "Empfindlichkeitsindex", "Kontrastindex"};
    auto *grid = new QGridLayout(page);
    grid->addWidget(heading, 0, 0, 1, 2);
    for (int i = 0; i < 3; ++i) {
        QLabel *l = FVLabel(page, labelNames[i], 275 + i, QString::fromUtf8(labelTexts[i]));
        m_lists[i] = new QComboBox(page);
        m_lists[i]->setObjectName(QString::fromLatin1(listNames[i]));
        m_lists[i]->setMaxVisibleItems(9);
        m_lists[i]->setMinimumContentsLength(22);
        l->setBuddy(m_lists[i]);
        // The items are the feature names of the calculation options, each
        // carrying its feature index.
        for (int f = 0; f < 9; ++f)
            m_lists[i]->addItem(FVLText(118 + f, QString::fromUtf8(featureNames[f])), f);
        grid->addWidget(l, 1 + i, 0);
        grid->addWidget(m_lists[i], 1 + i, 1);
    }
    m_averaged = FVTagged(new QCheckBox(page), 636, QStringLiteral("Werte gemittelt"));
    m_averaged->setObjectName(QStringLiteral("QLCheckBox1"));
    m_averaged->setChecked(true);
    grid->addWidget(m_averaged, 4, 0, 1, 2);
    grid->setRowStretch(5, 1);

    const TFVButtonRow row = FVButtonRow(this, 278, QStringLiteral("Ok"), 279, QStringLiteral("Abbruch"), 10043);
    disconnect(row.ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(row.ok, &QPushButton::clicked, this, [this] {
        WriteSettings();
        accept();
    });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    layout->addLayout(row.layout);
    setTabOrder(m_lists[0], m_lists[1]);
    setTabOrder(m_lists[1], m_lists[2]);
    setTabOrder(m_lists[2], m_averaged);
    setTabOrder(m_averaged, row.ok);
    setTabOrder(row.ok, row.cancel);
    setTabOrder(row.cancel, row.help);
}

QString TFVViewOptionsDialog::KeyPath()
{
    return QStringLiteral("\\Software\\Tarnvik\\Quillane30\\FV");
}

int TFVViewOptionsDialog::GraphFeature(int list) const
{
    return list >= 0 && list < 3 ? GetComb(m_lists[list]) : 0;
}

bool TFVViewOptionsDialog::Averaged() const
{
    return m_averaged->isChecked();
}

void TFVViewOptionsDialog::SetComb(QComboBox *list, int index)
{
    list->setCurrentIndex(-1);
    for (int i = 0; i < list->count(); ++i)
        if (list->itemData(i).toInt() == index)
            list->setCurrentIndex(i);
}

int TFVViewOptionsDialog::GetComb(const QComboBox *list)
{
    return list->currentIndex() < 0 ? 0 : list->currentData().toInt();
}

void TFVViewOptionsDialog::ReadSettings()
{
    static const int defaults[3] = {0, 2, 3};
    QlRegistry registry;
    registry.openKey(KeyPath(), true);
    if (registry.valueExists(QStringLiteral("AvgGraphs")))
        m_averaged->setChecked(registry.readBool(QStringLiteral("AvgGraphs"), true));
    const int numGraphs = std::clamp(registry.readInteger(QStringLiteral("NumGraphs"), 0), 0, 3);
    for (int i = 0; i < 3; ++i) {
        const QString name = QStringLiteral("Graph%1").arg(i);
        const bool stored = numGraphs != 0 && registry.valueExists(name);
        SetComb(m_lists[i], stored ? registry.readInteger(name, defaults[i]) : defaults[i]);
    }
}

void TFVViewOptionsDialog::WriteSettings()
{
    QlRegistry registry;
    if (!registry.openKey(KeyPath(), true))
        return;
    registry.writeBool(QStringLiteral("AvgGraphs"), m_averaged->isChecked());
    registry.writeInteger(QStringLiteral("NumGraphs"), 3);
    for (int i = 0; i < 3; ++i)
        registry.writeInteger(QStringLiteral("Graph%1").arg(i), GetComb(m_lists[i]));
}

void TFVViewOptionsDialog::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        FVTranslate(this);
        ReadSettings();
        m_lists[0]->setFocus();
    }
    QDialog::showEvent(event);
}

// ---------------------------------------------------------------------------
// TFVFloatForm

TFVFloatForm::TFVFloatForm(QWidget *parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FVFloatForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("..."));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void TFVFloatForm::SetPanel(QWidget *panel, QWidget *owner)
{
    m_owner = owner;
    m_panel = panel;
    if (!panel)
        return;
    m_dockSite = panel->parentWidget();
    m_formerRect = panel->geometry();
    m_layoutIndex = -1;
    if (m_dockSite) {
        if (auto *box = qobject_cast<QBoxLayout *>(m_dockSite->layout())) {
            m_layoutIndex = box->indexOf(panel);
            box->removeWidget(panel);
        }
    }
    panel->setParent(this);
    layout()->addWidget(panel);
    panel->show();
    resize(m_formerRect.size().expandedTo(QSize(120, 60)));
}

void TFVFloatForm::Translate()
{
    FVTranslate(this);
}

void TFVFloatForm::closeEvent(QCloseEvent *event)
{
    if (m_panel) {
        layout()->removeWidget(m_panel);
        m_panel->setParent(m_dockSite);
        auto *box = m_dockSite ? qobject_cast<QBoxLayout *>(m_dockSite->layout()) : nullptr;
        if (box && m_layoutIndex >= 0)
            box->insertWidget(std::min(m_layoutIndex, box->count()), m_panel);
        else
            m_panel->setGeometry(m_formerRect);
        m_panel->show();
        m_panel = nullptr;
    }
    if (m_owner)
        SendQlMessage(m_owner, WM_FREEFLOATFORM, 0, reinterpret_cast<intptr_t>(this));
    event->accept();
}

// ---------------------------------------------------------------------------
// Record commands

int32_t FVNextActNumber(const QString &dbName, int32_t nomId, double dateTime)
{
    const double day = std::floor(dateTime);
    QlQuery query(dbName);
    query.setSql(QStringLiteral("select max(ANumber) from fvact where adeleted=0 and afknid=:nid: "
                                "and adate>=:adate: and adate<:adate2:"));
    query.setParam(0, nomId);
    query.setParam(1, day);
    query.setParam(2, day + 1.0);
    query.open();
    const int highest = query.isEmpty() || query.field(0).isNull() ? 0 : query.field(0).asInteger();
    query.close();
    return highest + 1;
}

bool FVNewGroup(TFVNav &nav, const QString &name)
{
    if (!nav.NewRecord(dlGroup))
        return false;
    TFVGroup *group = nav.GroupRec();
    group->SetName(name);
    settleNew(nav, dlGroup, group->ID());
    return true;
}

bool FVNewComb(TFVNav &nav, const QString &name, double today)
{
    if (!nav.GroupRec()->IsValid() || !nav.NewRecord(dlComb))
        return false;
    TFVComb *comb = nav.CombRec();
    comb->SetName(name);
    comb->SetFilmKind(1);
    comb->SetDate(std::floor(today));
    settleNew(nav, dlComb, comb->ID());
    return true;
}

bool FVNewNom(TFVNav &nav, double date, double today)
{
    if (!nav.CombRec()->IsValid() || !nav.NewRecord(dlNom))
        return false;
    TFVNom *nom = nav.NomRec();
    nom->SetDate(std::floor(date));
    nom->SetExpire(std::floor(today));
    nom->SetHasExpire(true);
    nom->SetConfID(1);
    settleNew(nav, dlNom, nom->ID());
    return true;
}

bool FVNewAct(TFVNav &nav, double dateTime)
{
    if (!nav.NomRec()->IsValid())
        return false;
    const int32_t nomId = nav.NomID();
    const int32_t combId = nav.CombID();
    const int32_t number = FVNextActNumber(nav.dbName(), nomId, dateTime);
    if (!nav.NewRecord(dlAct))
        return false;
    TFVAct *act = nav.ActRec();
    act->SetParentID(nomId);
    act->SetParentCombID(combId);
    act->SetDate(dateTime);
    act->SetNumber(number);
    settleNew(nav, dlAct, act->ID());
    return true;
}

bool FVNewSingle(TFVNav &nav, const QString &name, double dateTime)
{
    if (!nav.NewRecord(dlSingle))
        return false;
    TFVSingle *single = nav.SingleRec();
    single->SetName(name);
    single->SetDate(dateTime);
    single->SetFilmKind(1);
    settleNew(nav, dlSingle, single->ID());
    return true;
}

void FVRenameGroup(TFVNav &nav, const QString &name)
{
    if (!nav.GroupRec()->IsValid())
        return;
    nav.GroupRec()->SetName(name);
    nav.SaveData(false);
}

void FVRenameComb(TFVNav &nav, const QString &name)
{
    if (!nav.CombRec()->IsValid())
        return;
    nav.CombRec()->SetName(name);
    nav.SaveData(false);
}

void FVRedateNom(TFVNav &nav, double date)
{
    if (!nav.NomRec()->IsValid())
        return;
    nav.NomRec()->SetDate(std::floor(date));
    nav.SaveData(false);
}

void FVRedateAct(TFVNav &nav, double dateTime)
{
    TFVAct *act = nav.ActRec();
    if (!act->IsValid())
        return;
    // Counted before the new date is stored: on an unchanged day the
    // measurement's own row is among those counted.
    const int32_t number = FVNextActNumber(nav.dbName(), act->ParentID(), dateTime);
    act->SetDate(dateTime);
    act->SetNumber(number);
    nav.SaveData(false);
}

void FVRenameSingle(TFVNav &nav, const QString &name, double dateTime)
{
    TFVSingle *single = nav.SingleRec();
    if (!single->IsValid())
        return;
    single->SetName(name);
    single->SetDate(dateTime);
    nav.SaveData(false);
}

void FVSetNote(TFVNav &nav, TFVDataLevel level, const QString &text)
{
    TFVDataRecord *record = nav.Record(level);
    if (!record || !record->IsValid())
        return;
    record->SetNoteText(text);
    nav.SaveData(false);
}

int FVDeleteRecords(TFVNav &nav, TFVDataLevel level, const QList<int32_t> &ids)
{
    for (const int32_t id : ids)
        nav.DeleteRecord(level, id);
    if (!ids.isEmpty())
        nav.Refresh(level);
    return int(ids.size());
}
