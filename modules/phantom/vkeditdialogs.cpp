// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vkeditdialogs.h"

#include "qlmodulelangcache.h"
#include "qlmoduleprocs.h"
#include "qlpaths.h"
#include "qlregistry.h"
#include "qltdatetime.h"
#include "varmeltglobals.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimeEdit>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

namespace {

QString de(const char *text)
{
    return QString::fromUtf8(text);
}

template <typename W>
W *tagged(W *widget, const char *name, int tag, const QString &german)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setProperty("tag", tag);
    widget->setText(german);
    return widget;
}

QLabel *label(QWidget *parent, const char *name, int tag, const char *german)
{
    return tagged(new QLabel(parent), name, tag, de(german));
}

QPushButton *button(QWidget *parent, const char *name, int tag, const char *german)
{
    return tagged(new QPushButton(parent), name, tag, de(german));
}

// A dialog-style window with a fixed border, centred over its owner.
void dialogFrame(QDialog *dialog)
{
    dialog->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    dialog->setModal(true);
}

// OK (default), cancel and help, right-aligned.
QHBoxLayout *buttonRow(QDialog *dialog, int okTag, const char *okText, int cancelTag, const char *cancelText,
                       int helpContext, QPushButton **okOut = nullptr)
{
    QPushButton *ok = button(dialog, "OKBtn", okTag, okText);
    QPushButton *cancel = button(dialog, "CancelBtn", cancelTag, cancelText);
    QPushButton *help = button(dialog, "HelpBtn", 426, "Hilfe");
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(help, &QPushButton::clicked, dialog, [helpContext] { VKShowHelp(helpContext); });
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    row->addWidget(help);
    if (okOut)
        *okOut = ok;
    return row;
}

QDateEdit *datePicker(QWidget *parent)
{
    auto *picker = new QDateEdit(parent);
    picker->setObjectName(QStringLiteral("DatePicker"));
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    picker->setDate(QDate::currentDate());
    return picker;
}

QTimeEdit *timePicker(QWidget *parent)
{
    auto *picker = new QTimeEdit(parent);
    picker->setObjectName(QStringLiteral("TimePicker"));
    picker->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    picker->setTime(QTime::currentTime());
    return picker;
}

} // namespace

QString VKLText(int32_t id, const QString &germanDefault)
{
    if (LC && LC->Count() > 0)
        return LC->GetText(id);
    return germanDefault;
}

void VKTranslate(QWidget *root)
{
    if (LC && LC->Count() > 0 && root)
        LC->TranslateControls(root);
}

void VKShowHelp(int helpContext)
{
    Q_UNUSED(helpContext);   // the help file has no topic index: it opens at its start
    QString folder;
    QlRegistry registry;
    if (registry.openKey(QStringLiteral("\\Software\\Tarnvik\\Quillane30"), false))
        folder = registry.readString(QStringLiteral("INSTPATH"));
    if (folder.isEmpty())
        folder = QlPaths::userDataDir();
    const int language = LC ? LC->Language() : 1;
    const QString path = QDir(folder).filePath(QStringLiteral("app_%1.chm").arg(language == 1 ? 1 : 2));
    // Fixed bilingual texts: the help may be wanted when the texts fail.
    if (!QFileInfo::exists(path)) {
        MdMessageDlg(QStringLiteral("Die Hilfedatei \"%1\" ist nicht vorhanden.\n\n"
                                    "The help file \"%1\" does not exist.")
                         .arg(path),
                     mtInformation, mbSet(mbOK), 0);
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        MdMessageDlg(QStringLiteral("Die Hilfedatei \"%1\" kann nicht geöffnet werden.\n\n"
                                    "The help file \"%1\" cannot be opened.")
                         .arg(path),
                     mtInformation, mbSet(mbOK), 0);
}

double VKDayAndTime(const QDate &date, const QTime &time)
{
    return QlTDateTime::fromDateTime(QDateTime(date, time));
}

// ---------------------------------------------------------------------------
// Name dialogs

TVKNameDialog::TVKNameDialog(const Texts &texts, QWidget *parent) : QDialog(parent), m_texts(texts)
{
    dialogFrame(this);
    QLabel *caption = label(this, "Label1", texts.label, "Name");
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("Edit1"));
    m_edit->setMinimumWidth(260);
    caption->setBuddy(m_edit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(m_edit);
    layout->addSpacing(8);
    layout->addLayout(buttonRow(this, texts.ok, "Ok", texts.cancel, "Abbruch", texts.helpContext, &m_ok));
    setWindowTitle(de(texts.captionChangeDe));
}

QString TVKNameDialog::Name() const
{
    return m_edit->text();
}

void TVKNameDialog::SetName(const QString &name)
{
    m_edit->setText(name);
}

void TVKNameDialog::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        VKTranslate(this);
        setWindowTitle(CreateMode ? VKLText(m_texts.captionNew, de(m_texts.captionNewDe))
                                  : VKLText(m_texts.captionChange, de(m_texts.captionChangeDe)));
    }
    QDialog::showEvent(event);
}

TVKGroupNameDialog::TVKGroupNameDialog(QWidget *parent)
    : TVKNameDialog({150, 151, 152, 361, 362, 20022, "Neue Gruppe", "Gruppe umbenennen"}, parent)
{
    setObjectName(QStringLiteral("VKGroupNameDialog"));
}

TVKMammoNameDialog::TVKMammoNameDialog(QWidget *parent)
    : TVKNameDialog({153, 154, 155, 363, 364, 20023, "Neue Mammoanlage", "Mammoanlage umbenennen"}, parent)
{
    setObjectName(QStringLiteral("VKMammoNameDialog"));
}

TVKEntwNameDialog::TVKEntwNameDialog(QWidget *parent)
    : TVKNameDialog({153, 154, 155, 418, 418, 20021, "Entwicklungsmaschine", "Entwicklungsmaschine"}, parent)
{
    setObjectName(QStringLiteral("VKEntwNameDialog"));
    // A processor needs a name: once the user types, blanks alone do not do.
    connect(m_edit, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_ok->setEnabled(!text.trimmed().isEmpty()); });
}

// ---------------------------------------------------------------------------
// Date dialogs

TVKNomDateDialog::TVKNomDateDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("VKNomDateDialog"));
    dialogFrame(this);
    m_date = datePicker(this);
    m_mammo = new QLabel(this);
    m_mammo->setObjectName(QStringLiteral("Label3"));
    auto *grid = new QGridLayout;
    grid->addWidget(label(this, "Label1", 173, "Datum"), 0, 0);
    grid->addWidget(m_date, 0, 1);
    grid->addWidget(label(this, "Label2", 174, "Mammoanlage"), 1, 0);
    grid->addWidget(m_mammo, 1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addLayout(buttonRow(this, 176, "Ok", 177, "Abbruch", 20026));
    setWindowTitle(de("Bezugswerte"));
}

void TVKNomDateDialog::SetMammoName(const QString &name)
{
    m_mammo->setText(name);
}

double TVKNomDateDialog::Date() const
{
    return QlTDateTime::fromDate(m_date->date());
}

void TVKNomDateDialog::SetDate(double date)
{
    m_date->setDate(QlTDateTime::toDate(date));
}

void TVKNomDateDialog::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        VKTranslate(this);
        setWindowTitle(CreateMode ? VKLText(365, de("Neue Bezugswerte")) : VKLText(366, de("Datum der Bezugswerte ändern")));
        if (CreateMode)
            m_date->setDate(QDate::currentDate());
    }
    QDialog::showEvent(event);
}

TVKTestDateDialog::TVKTestDateDialog(const Texts &texts, bool withProcessor, QWidget *parent)
    : QDialog(parent), m_texts(texts)
{
    dialogFrame(this);
    setProperty("tag", texts.form);
    m_date = datePicker(this);
    m_time = timePicker(this);
    m_mammo = new QLabel(this);
    m_mammo->setObjectName(QStringLiteral("Label3"));
    m_nom = new QLabel(this);
    m_nom->setObjectName(QStringLiteral("Label5"));
    auto *grid = new QGridLayout;
    grid->addWidget(label(this, "Label1", texts.date, "Datum"), 0, 0);
    grid->addWidget(m_date, 0, 1);
    grid->addWidget(label(this, "Label6", 511, "Uhrzeit"), 1, 0);
    grid->addWidget(m_time, 1, 1);
    grid->addWidget(label(this, "Label2", texts.mammo, "Mammoanlage"), 2, 0);
    grid->addWidget(m_mammo, 2, 1);
    grid->addWidget(label(this, "Label4", texts.nom, "Bezugswert"), 3, 0);
    grid->addWidget(m_nom, 3, 1);
    if (withProcessor) {
        m_emCombo = new QComboBox(this);
        m_emCombo->setObjectName(QStringLiteral("EMCombo"));
        m_emCombo->setMinimumWidth(220);
        grid->addWidget(label(this, "Label7", 124, "Entwicklungsmaschine"), 4, 0);
        grid->addWidget(m_emCombo, 4, 1);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addLayout(buttonRow(this, texts.ok, "Ok", texts.cancel, "Abbruch", texts.helpContext));
    setWindowTitle(de(texts.formDe));
}

void TVKTestDateDialog::SetMammoName(const QString &name)
{
    m_mammo->setText(name);
}

void TVKTestDateDialog::SetNomName(const QString &name)
{
    m_nom->setText(name);
}

double TVKTestDateDialog::DateTime() const
{
    return VKDayAndTime(m_date->date(), m_time->time());
}

void TVKTestDateDialog::SetDateTime(double dateTime)
{
    const QDateTime value = QlTDateTime::toDateTime(dateTime);
    m_date->setDate(value.date());
    m_time->setTime(value.time());
}

void TVKTestDateDialog::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        VKTranslate(this);
        setWindowTitle(CreateMode ? VKLText(m_texts.captionNew, de(m_texts.captionNewDe))
                                  : VKLText(m_texts.captionChange, de(m_texts.captionChangeDe)));
        if (CreateMode) {
            m_date->setDate(QDate::currentDate());
            m_time->setTime(QTime::currentTime());
        }
    }
    QDialog::showEvent(event);
}

TVKDailyDateDialog::TVKDailyDateDialog(QWidget *parent)
    : TVKTestDateDialog({120, 121, 122, 123, 125, 126, 359, 360, 20018, "Tagesprüfung", "Neue Tagesprüfung",
                         "Tagesprüfung ändern"},
                        true, parent)
{
    setObjectName(QStringLiteral("VKDailyDateDialog"));
}

void TVKDailyDateDialog::AddProcessor(const QString &name, int32_t id)
{
    m_emCombo->addItem(name, id);
}

void TVKDailyDateDialog::SelectProcessor(int32_t id)
{
    const int index = m_emCombo->findData(id);
    m_emCombo->setCurrentIndex(index >= 0 ? index : (m_emCombo->count() > 0 ? 0 : -1));
}

int32_t TVKDailyDateDialog::ProcessorID() const
{
    return m_emCombo->currentIndex() < 0 ? -1 : m_emCombo->currentData().toInt();
}

TVKWeeklyDateDialog::TVKWeeklyDateDialog(QWidget *parent)
    : TVKTestDateDialog({217, 218, 219, 220, 221, 222, 410, 411, 20031, "Wochenprüfung", "Neue Wochenprüfung",
                         "Wochenprüfung ändern"},
                        false, parent)
{
    setObjectName(QStringLiteral("VKWeeklyDateDialog"));
}

// ---------------------------------------------------------------------------
// Delete dialog

TVKDeleteDialog::TVKDeleteDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("VKDeleteDialog"));
    dialogFrame(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("ListView1"));
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setMinimumSize(300, 240);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(buttonRow(this, 148, "Löschen", 149, "Abbruch", 20020));
}

void TVKDeleteDialog::AddItem(const QString &caption, int32_t id)
{
    auto *item = new QListWidgetItem(caption, m_list);
    item->setData(Qt::UserRole, id);
}

QList<int32_t> TVKDeleteDialog::SelectedIDs() const
{
    QList<int32_t> ids;
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->isSelected())
            ids.append(m_list->item(i)->data(Qt::UserRole).toInt());
    return ids;
}

void TVKDeleteDialog::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        // The caller's caption stays: the form carries no text number.
        const QString title = windowTitle();
        VKTranslate(this);
        setWindowTitle(title);
    }
    QDialog::showEvent(event);
}

// ---------------------------------------------------------------------------
// Note and artefact editors

TVKTextEditDialog::TVKTextEditDialog(const Texts &texts, bool styleButtons, QWidget *parent)
    : QDialog(parent), m_texts(texts)
{
    dialogFrame(this);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, false);
    setProperty("tag", texts.form);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("Label1"));
    m_label->setWordWrap(true);

    auto *toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto toolButton = [toolBar](const char *name, int tag, const char *german) {
        auto *b = tagged(new QToolButton(toolBar), name, tag, de(german));
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        return std::make_pair(b, toolBar->addWidget(b));
    };
    QToolButton *cut = toolButton("CutButton", 1901, "Ausschneiden").first;
    QToolButton *copy = toolButton("CopyButton", 1902, "Kopieren").first;
    QToolButton *paste = toolButton("PasteButton", 1903, "Einfügen").first;

    m_editor = new QTextEdit(this);
    m_editor->setObjectName(QStringLiteral("Editor"));
    // Notes are kept as plain lines: nothing formatted may come in.
    m_editor->setAcceptRichText(false);
    m_editor->setLineWrapMode(QTextEdit::NoWrap);
    m_editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_editor->setMinimumSize(420, 220);
    connect(cut, &QToolButton::clicked, m_editor, &QTextEdit::cut);
    connect(copy, &QToolButton::clicked, m_editor, &QTextEdit::copy);
    connect(paste, &QToolButton::clicked, m_editor, &QTextEdit::paste);

    if (styleButtons) {
        // Bold, italic and underline only mean something for formatted
        // notes; the stored notes are plain, so the buttons stay hidden.
        toolBar->addSeparator()->setVisible(false);
        auto styleButton = [&](const char *name, int tag, const char *german) {
            auto [b, action] = toolButton(name, tag, german);
            b->setCheckable(true);
            action->setVisible(false);
            connect(b, &QToolButton::clicked, this, [this, b = b] { ApplyStyle(b); });
            return b;
        };
        m_bold = styleButton("BoldButton", 1904, "F");
        m_italic = styleButton("ItalicButton", 1905, "K");
        m_underline = styleButton("UnderlineButton", 1906, "U");
        connect(m_editor, &QTextEdit::selectionChanged, this, &TVKTextEditDialog::SelectionChange);
        connect(m_editor, &QTextEdit::cursorPositionChanged, this, &TVKTextEditDialog::SelectionChange);
    }

    QPushButton *ok = button(this, "OKBtn", 179, "Ok");
    QPushButton *cancel = button(this, "CancelBtn", 180, "Abbruch");
    QPushButton *remove = button(this, "DeleteBtn", texts.deleteButton, texts.deleteDe);
    QPushButton *help = button(this, "HelpBtn", 426, "Hilfe");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(remove, &QPushButton::clicked, this, [this] { done(VKResultNo); });
    const int context = texts.helpContext;
    connect(help, &QPushButton::clicked, this, [context] { VKShowHelp(context); });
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
    setWindowTitle(de(texts.formDe));
}

void TVKTextEditDialog::SetHeading(const QString &text)
{
    m_label->setText(text);
}

void TVKTextEditDialog::SetText(const QString &text)
{
    m_editor->setPlainText(text);
}

QString TVKTextEditDialog::Text() const
{
    return m_editor->toPlainText();
}

QTextCharFormat TVKTextEditDialog::CurrText() const
{
    const QTextCursor cursor = m_editor->textCursor();
    return cursor.hasSelection() ? cursor.charFormat() : m_editor->currentCharFormat();
}

void TVKTextEditDialog::ApplyStyle(QToolButton *button)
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

void TVKTextEditDialog::SelectionChange()
{
    m_updating = true;
    const QTextCharFormat format = CurrText();
    m_bold->setChecked(format.fontWeight() >= QFont::Bold);
    m_italic->setChecked(format.fontItalic());
    m_underline->setChecked(format.fontUnderline());
    m_updating = false;
}

void TVKTextEditDialog::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        // The caller's caption (with the record's name) wins over the form's.
        const QString title = windowTitle();
        VKTranslate(this);
        if (title != de(m_texts.formDe))
            setWindowTitle(title);
        QTextCharFormat format;
        format.setFontFamilies({QStringLiteral("MS Sans Serif")});
        format.setFontPointSize(8);
        m_editor->mergeCurrentCharFormat(format);
    }
    QDialog::showEvent(event);
}

TVKNoteEditDialog::TVKNoteEditDialog(QWidget *parent)
    : TVKTextEditDialog({178, 181, 20027, "Notiz", "Notiz löschen"}, true, parent)
{
    setObjectName(QStringLiteral("VKNoteEditDialog"));
}

TVKArtefaktEditDialog::TVKArtefaktEditDialog(QWidget *parent)
    : TVKTextEditDialog({430, 431, 10035, "Beschreibung der Artefakte", "Beschreibung löschen"}, false, parent)
{
    setObjectName(QStringLiteral("VKArtefaktEditDialog"));
}

// ---------------------------------------------------------------------------
// Progress window

TVKProgressDialog::TVKProgressDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("VKProgressDialog"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setProperty("tag", 213);
    auto *status = new QGroupBox(de(" Status "), this);
    status->setObjectName(QStringLiteral("GroupBox1"));
    status->setProperty("tag", 214);
    m_bar = new QProgressBar(status);
    m_bar->setObjectName(QStringLiteral("ProgressBar1"));
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    (new QVBoxLayout(status))->addWidget(m_bar);
    auto *messages = new QGroupBox(de(" Meldung "), this);
    messages->setObjectName(QStringLiteral("GroupBox2"));
    messages->setProperty("tag", 216);
    auto *lines = new QVBoxLayout(messages);
    for (int i = 0; i < 5; ++i) {
        m_lines[i] = new QLabel(messages);
        m_lines[i]->setObjectName(QStringLiteral("MsgLabel%1").arg(i + 1));
        lines->addWidget(m_lines[i]);
    }
    m_cancel = button(this, "CancelBtn", 215, "Abbruch");
    m_cancel->setDefault(true);
    // Not a closing button: the printing code sees the flag and stops.
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        Cancelled = true;
        if (OnCancel)
            OnCancel();
    });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(status);
    layout->addWidget(messages);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(m_cancel);
    layout->addLayout(row);
    setWindowTitle(de("Fortschritt"));
}

void TVKProgressDialog::SetProgress(int percent)
{
    m_bar->setValue(std::clamp(percent, 0, 100));
}

void TVKProgressDialog::SetMessage(int line, const QString &text)
{
    if (line >= 0 && line < 5)
        m_lines[line]->setText(text);
}

void TVKProgressDialog::showEvent(QShowEvent *event)
{
    if (!event->spontaneous())
        VKTranslate(this);
    QDialog::showEvent(event);
}
