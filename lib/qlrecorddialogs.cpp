// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlrecorddialogs.h"
#include "qllangwidgets.h"

#include "qlmodulelangcache.h"
#include "qlmodulemsg.h"
#include "qlmoduleprocs.h"
#include "qlpaths.h"
#include "qlregistry.h"
#include "qltdatetime.h"
#include "qldateedit.h"

#include "ui_qldatedialog.h"
#include "ui_qldeletedialog.h"
#include "ui_qlnamedialog.h"
#include "ui_qltexteditdialog.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <algorithm>

namespace {

// Builds the modal dialogs in which a record is named, dated, annotated or deleted, and the window
// that holds an undocked panel. A TQlDialogTexts with text numbers and German defaults decides the
// captions, the help topic and, for dates, the rows a dialog keeps. The constructors write German
// texts; translation waits for the show event, so the create mode may still be set after
// construction. Input is then read through the getters. The floating window works apart from this:
// Undock takes a widget out of its parent, and FormClose puts it back before the window goes.
QString de(const char *text)
{
    return QString::fromUtf8(text);
}

// Gives a control its object name, its text number (the tag property) and its German text. The
// German is written at once, so the control is readable even if no translation follows. The widget
// is returned so that a call can stand in an assignment.
template <typename W>
W *tagged(W *widget, const char *name, int tag, const QString &german)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setProperty("tag", tag);
    widget->setText(german);
    return widget;
}

// The one handler shared by QlSetDialogHelpHandler and QlShowDialogHelp. As a static inside the
// function it is built on first use, so it can be set during start-up whatever the order of other
// static objects.
std::function<void(int)> &helpHandler()
{
    static std::function<void(int)> handler;
    return handler;
}

} // namespace

void QlTranslateDialog(TLangCache *lang, QWidget *root)
{
    // Without a cache, with an empty one or without a root, the German texts written by the
    // constructors stay.
    if (lang && lang->Count() > 0 && root)
        QlTranslateControls(*lang, root);
}

void QlSetDialogHelpHandler(std::function<void(int)> handler)
{
    helpHandler() = std::move(handler);
}

void QlShowDialogHelp(TLangCache *lang, int helpContext)
{
    QlShowDialogHelp(lang, helpContext, QStringLiteral("app"));
}

void QlShowDialogHelp(TLangCache *lang, int helpContext, const QString &helpFile)
{
    // An installed handler takes over completely: it gets the topic number but not the file name,
    // and the search for a help file below is not reached.
    if (helpHandler()) {
        helpHandler()(helpContext);
        return;
    }
    QString folder;
    QlRegistry registry;
    if (registry.openKey(QStringLiteral("\\Software\\Tarnvik\\Quillane30"), false))
        folder = registry.readString(QStringLiteral("INSTPATH"));
    // Covers both a registry key that does not open and an INSTPATH that is missing or empty.
    if (folder.isEmpty())
        folder = QlPaths::userDataDir();
    const int language = lang ? lang->Language() : 1;
    // There are two files per name: language 1 takes the ending 1, all other languages 2. So "app"
    // with language 3 gives app_2.chm; without a cache the language counts as 1.
    const QString path = QDir(folder).filePath(QStringLiteral("%1_%2.chm").arg(helpFile).arg(language == 1 ? 1 : 2));
    // Fixed bilingual texts: the help may be wanted when the texts fail.
    if (!QFileInfo::exists(path)) {
        MdMessageDlg(QStringLiteral("Die Hilfedatei \"%1\" ist nicht vorhanden.\n\n"
                                    "The help file \"%1\" does not exist.")
                         .arg(path),
                     mtInformation, QlMbSet(mbOK), 0);
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        MdMessageDlg(QStringLiteral("Die Hilfedatei \"%1\" kann nicht geöffnet werden.\n\n"
                                    "The help file \"%1\" cannot be opened.")
                         .arg(path),
                     mtInformation, QlMbSet(mbOK), 0);
}

// Members that are not set here keep the defaults of TQlDialogTexts; the same holds for the other
// functions that fill one.
TQlDialogTexts QlNameDialogTexts(int label, int ok, int cancel, int captionNew, int captionChange, int helpContext,
                                 const char *captionNewDe, const char *captionChangeDe)
{
    TQlDialogTexts t;
    t.label = label;
    t.ok = ok;
    t.cancel = cancel;
    t.captionNew = captionNew;
    t.captionChange = captionChange;
    t.helpContext = helpContext;
    t.captionNewDe = captionNewDe;
    t.captionChangeDe = captionChangeDe;
    return t;
}

TQlDialogTexts QlTestDateDialogTexts(bool daily)
{
    TQlDialogTexts t;
    if (daily) {
        // The braced list is positional and replaces the whole struct. The German texts must
        // therefore be set after it, and a change in the order of the struct's members would shift
        // these numbers.
        t = {20018, 120, 359, 360, 121, 122, 123, 124, 511, 125, 126};
        t.formDe = "Tagesprüfung";
        t.captionNewDe = "Neue Tagesprüfung";
        t.captionChangeDe = "Tagesprüfung ändern";
    } else {
        t = {20031, 217, 410, 411, 218, 219, 220, 0, 511, 221, 222};
        t.formDe = "Wochenprüfung";
        t.captionNewDe = "Neue Wochenprüfung";
        t.captionChangeDe = "Wochenprüfung ändern";
    }
    return t;
}

TQlDialogTexts QlNomDateDialogTexts()
{
    TQlDialogTexts t;
    t.helpContext = 20026;
    t.label = 173;
    t.mammo = 174;
    t.ok = 176;
    t.cancel = 177;
    t.captionNew = 365;
    t.captionChange = 366;
    t.captionNewDe = "Neue Bezugswerte";
    t.captionChangeDe = "Datum der Bezugswerte ändern";
    return t;
}

TQlDialogTexts QlTextEditorTexts(int form, int deleteButton, int helpContext, const char *formDe,
                                 const char *deleteDe)
{
    TQlDialogTexts t;
    t.form = form;
    t.ok = 179;
    t.cancel = 180;
    t.deleteButton = deleteButton;
    t.helpContext = helpContext;
    t.formDe = formDe;
    t.deleteDe = deleteDe;
    return t;
}

TQlDialogTexts QlMammoDialogTexts(TQlMammoDialog kind)
{
    switch (kind) {
    case TQlMammoDialog::GroupName:
        return QlNameDialogTexts(150, 151, 152, 361, 362, 20022, "Neue Gruppe", "Gruppe umbenennen");
    case TQlMammoDialog::MammoName:
        return QlNameDialogTexts(153, 154, 155, 363, 364, 20023, "Neue Mammoanlage", "Mammoanlage umbenennen");
    case TQlMammoDialog::EntwName:
        // New and change share one number and one German caption, so the title is the same in both
        // modes.
        return QlNameDialogTexts(153, 154, 155, 418, 418, 20021, "Entwicklungsmaschine", "Entwicklungsmaschine");
    case TQlMammoDialog::NomDate:
        return QlNomDateDialogTexts();
    case TQlMammoDialog::DailyDate:
        return QlTestDateDialogTexts(true);
    case TQlMammoDialog::WeeklyDate:
        return QlTestDateDialogTexts(false);
    case TQlMammoDialog::MonthlyDate: {
        // The weekly dialog's controls, but its own window texts: the
        // weekly ones would offer a "new weekly test" for a monthly one.
        TQlDialogTexts t = QlTestDateDialogTexts(false);
        t.form = 12500;
        t.captionNew = 12501;
        t.captionChange = 12502;
        t.formDe = "Monatsprüfung";
        t.captionNewDe = "Neue Monatsprüfung";
        t.captionChangeDe = "Monatsprüfung ändern";
        return t;
    }
    case TQlMammoDialog::Note:
        return QlTextEditorTexts(178, 181, 20027, "Notiz", "Notiz löschen");
    case TQlMammoDialog::Artefact:
        return QlTextEditorTexts(430, 431, 10035, "Beschreibung der Artefakte", "Beschreibung löschen");
    case TQlMammoDialog::Delete:
        // Leaves the switch for the texts at the end of the function. They hold no captions,
        // because the delete dialog keeps the title its caller gives it.
        break;
    }
    TQlDialogTexts t;
    t.helpContext = 20020;
    t.ok = 148;
    t.cancel = 149;
    t.okDe = "Löschen";
    return t;
}

const char *QlMammoDialogName(TQlMammoDialog kind)
{
    // Indexed by the enum's value, so the entries must stay in the order of TQlMammoDialog, and a
    // new kind needs its name at the matching place.
    static const char *const names[] = {"GroupNameDialog", "MammoNameDialog",  "EntwNameDialog",
                                        "NomDateDialog",   "DailyDateDialog",  "WeeklyDateDialog",
                                        "MonthlyDateDialog", "NoteEditDialog", "ArtefaktEditDialog",
                                        "DeleteDialog"};
    return names[int(kind)];
}

double QlDayAndTime(const QDate &date, const QTime &time)
{
    return QlTDateTime::fromDateTime(QDateTime(date, time));
}

// ---------------------------------------------------------------------------

TQlRecordDialog::TQlRecordDialog(const TQlDialogTexts &texts, TLangCache *lang, QWidget *parent)
    : QDialog(parent), m_texts(texts), m_lang(lang)
{
    // The flags are listed in full, which leaves out the minimize and maximize buttons; on Windows
    // the last one also fixes the size. The text editor dialog takes that one off again.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    if (texts.form)
        setProperty("tag", texts.form);
    // A first title until the dialog is shown: the change caption or, where that is empty, the
    // form's name. captionChangeDe must not be null, as its first character is read here.
    setWindowTitle(de(texts.captionChangeDe[0] ? texts.captionChangeDe : texts.formDe));
}

// To be called by a derived constructor once its form is set up, since the buttons belong to that
// form. It also sets m_ok, which the name dialog's check for a blank name uses.
void TQlRecordDialog::SetUpButtons(QPushButton *ok, QPushButton *cancel, QPushButton *help, const char *okDe)
{
    m_ok = tagged(ok, m_texts.okName, m_texts.ok, de(okDe));
    tagged(cancel, m_texts.cancelName, m_texts.cancel, de("Abbruch"));
    tagged(help, m_texts.helpName, m_texts.help, de("Hilfe"));
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] {
        QlShowDialogHelp(m_lang, m_texts.helpContext, QString::fromLatin1(m_texts.helpFile));
    });
}

QString TQlRecordDialog::Text(int32_t id, const char *germanDefault) const
{
    return QlDialogText(m_lang, id, de(germanDefault));
}

void TQlRecordDialog::TranslateAndCaption()
{
    // Translation comes first, because it covers the dialog itself and could replace the title;
    // the caption for the mode must win. With both caption numbers 0 the title is left as it is
    // after translating.
    QlTranslateDialog(m_lang, this);
    if (m_texts.captionNew || m_texts.captionChange)
        setWindowTitle(CreateMode ? Text(m_texts.captionNew, m_texts.captionNewDe)
                                  : Text(m_texts.captionChange, m_texts.captionChangeDe));
}

// ---------------------------------------------------------------------------

TQlNameDialog::TQlNameDialog(const TQlDialogTexts &texts, bool requireName, TLangCache *lang, QWidget *parent)
    : TQlRecordDialog(texts, lang, parent)
{
    // The form object only holds pointers and may go at the end of the constructor; the widgets
    // are children of the dialog and live on with it.
    Ui::TQlNameDialog form;
    form.setupUi(this);
    tagged(form.Label1, "Label1", texts.label, de("Name"));
    m_edit = form.Edit1;
    SetUpButtons(form.Button1, form.Button2, form.HelpBtn, texts.okDe);
    // Each change of the text switches OK: three spaces disable it, "A" enables it. The trimming
    // serves this test only, so Name() returns the text with its outer spaces.
    if (requireName)
        connect(m_edit, &QLineEdit::textChanged, this,
                [this](const QString &text) { m_ok->setEnabled(!text.trimmed().isEmpty()); });
}

QString TQlNameDialog::Name() const
{
    return m_edit->text();
}

void TQlNameDialog::SetName(const QString &name)
{
    m_edit->setText(name);
}

void TQlNameDialog::showEvent(QShowEvent *event)
{
    // Spontaneous show events come from the window system, for example when a window is restored.
    // Only a show asked for by the program translates and sets the caption, and it does so before
    // the dialog appears.
    if (!event->spontaneous())
        TranslateAndCaption();
    QDialog::showEvent(event);
}

// ---------------------------------------------------------------------------

TQlDateDialog::TQlDateDialog(const TQlDialogTexts &texts, TLangCache *lang, QWidget *parent)
    : TQlRecordDialog(texts, lang, parent)
{
    Ui::TQlDateDialog form;
    form.setupUi(this);
    m_date = form.DateTimePicker1;
    m_date->setDate(QDate::currentDate());
    m_mammo = form.Label3;
    tagged(form.Label1, "Label1", texts.label, de("Datum"));
    tagged(form.Label2, "Label2", texts.mammo, de(texts.mammoDe));
    // The form holds every row; a dialog keeps those its texts ask for. The
    // time's caption is named after the captions before it.
    if (texts.time) {
        m_time = form.DateTimePicker2;
        m_time->setTime(QTime::currentTime());
        // Without a processor row the time's caption takes the name Label6, and the form's own
        // Label6 is deleted further down. With one, the processor row keeps Label6 and the time is
        // Label7.
        tagged(form.Label7, texts.processor ? "Label7" : "Label6", texts.time, de("Uhrzeit"));
    } else {
        delete form.Label7;
        delete form.DateTimePicker2;
    }
    if (texts.nom) {
        m_nom = form.Label5;
        tagged(form.Label4, "Label4", texts.nom, de(texts.nomDe));
    } else {
        // Rows without a text number are deleted, not hidden, so they take no space and are not
        // translated. The matching member is not set then, which is why the methods below test
        // m_nom, m_time and m_emCombo before use.
        delete form.Label4;
        delete form.Label5;
    }
    if (texts.processor) {
        m_emCombo = form.EMCombo;
        tagged(form.Label6, "Label6", texts.processor, de("Entwicklungsmaschine"));
    } else {
        delete form.Label6;
        delete form.EMCombo;
    }
    SetUpButtons(form.Button1, form.Button2, form.HelpBtn, texts.okDe);
}

void TQlDateDialog::SetMammoName(const QString &name)
{
    m_mammo->setText(name);
}

void TQlDateDialog::SetNomName(const QString &name)
{
    if (m_nom)
        m_nom->setText(name);
}

double TQlDateDialog::Date() const
{
    return QlTDateTime::fromDate(m_date->date());
}

double TQlDateDialog::DateTime() const
{
    // Without a time row the value is that of Date(), with no time of day.
    return m_time ? QlDayAndTime(m_date->date(), m_time->time()) : Date();
}

void TQlDateDialog::SetDateTime(double dateTime)
{
    // The time part is dropped when the dialog has no time row. In create mode the show event sets
    // the present date and time over whatever was set here, so call this before showing only when
    // changing a record.
    const QDateTime value = QlTDateTime::toDateTime(dateTime);
    m_date->setDate(value.date());
    if (m_time)
        m_time->setTime(value.time());
}

void TQlDateDialog::AddProcessor(const QString &name, int32_t id)
{
    // The id travels as the item's data; SelectProcessor and ProcessorID read it back from there.
    // Qt makes the first item added to an empty combo box the current one, so a processor is
    // selected even before SelectProcessor is called.
    if (m_emCombo)
        m_emCombo->addItem(name, id);
}

void TQlDateDialog::SelectProcessor(int32_t id)
{
    if (!m_emCombo)
        return;
    // An id that is not in the list leaves -1, which clears the selection, and ProcessorID() then
    // answers -1 too. If an id was added twice, the later entry is taken.
    int index = -1;
    for (int i = 0; i < m_emCombo->count(); ++i)
        if (m_emCombo->itemData(i).toInt() == id)
            index = i;
    m_emCombo->setCurrentIndex(index);
}

// Answers -1 both for a dialog without a processor row and for one with nothing selected, so -1
// cannot serve as a real id.
int32_t TQlDateDialog::ProcessorID() const
{
    return m_emCombo && m_emCombo->currentIndex() >= 0 ? m_emCombo->currentData().toInt() : -1;
}

void TQlDateDialog::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        TranslateAndCaption();
        // A new record starts at the moment of showing, not of construction, so a dialog that is
        // kept and shown again does not offer an old date.
        if (CreateMode) {
            m_date->setDate(QDate::currentDate());
            if (m_time)
                m_time->setTime(QTime::currentTime());
        }
    }
    QDialog::showEvent(event);
}

// ---------------------------------------------------------------------------

TQlDeleteDialog::TQlDeleteDialog(const TQlDialogTexts &texts, TLangCache *lang, QWidget *parent)
    : TQlRecordDialog(texts, lang, parent)
{
    Ui::TQlDeleteDialog form;
    form.setupUi(this);
    m_list = form.ListView1;
    SetUpButtons(form.Button1, form.Button2, form.HelpBtn, "Löschen");
}

void TQlDeleteDialog::AddItem(const QString &caption, int32_t id)
{
    // The list given as parent appends the item and owns it. The id goes into the user data, so
    // two records with the same caption stay distinct.
    auto *item = new QListWidgetItem(caption, m_list);
    item->setData(Qt::UserRole, id);
}

QList<int32_t> TQlDeleteDialog::SelectedIDs() const
{
    // Walks the rows from the top, so the ids come in the list's order and not in the order they
    // were clicked. Nothing selected gives an empty list.
    QList<int32_t> ids;
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->isSelected())
            ids.append(m_list->item(i)->data(Qt::UserRole).toInt());
    return ids;
}

void TQlDeleteDialog::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        // The caller's caption stays: the form carries no text number.
        const QString title = windowTitle();
        QlTranslateDialog(m_lang, this);
        setWindowTitle(title);
    }
    QDialog::showEvent(event);
}

// ---------------------------------------------------------------------------

TQlTextEditDialog::TQlTextEditDialog(const TQlDialogTexts &texts, bool styleButtons, TLangCache *lang,
                                     QWidget *parent)
    : TQlRecordDialog(texts, lang, parent)
{
    // Undoes the fixed size set by the base class: a text editor may be resized.
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, false);
    // Replaces the base class's first title. The show event compares against this same text to see
    // whether the caller has set a caption.
    setWindowTitle(de(texts.formDe));
    Ui::TQlTextEditDialog form;
    form.setupUi(this);
    m_label = form.Label1;
    m_editor = form.Editor;

    // A form lays out no tool bar outside a main window: its buttons are
    // put on it here.
    QToolBar *toolBar = form.ToolBar1;
    // Answers the button with the action the tool bar made for it. The action is needed as well,
    // because a widget on a tool bar is hidden through its action and not by hiding the widget.
    auto toolButton = [toolBar](const char *name, int tag, const char *german) {
        auto *b = tagged(new QToolButton(toolBar), name, tag, de(german));
        b->setAutoRaise(true);
        // A click must not take the focus from the editor, where typing goes on.
        b->setFocusPolicy(Qt::NoFocus);
        return std::make_pair(b, toolBar->addWidget(b));
    };
    QToolButton *cut = toolButton("ToolButton1", texts.cut, "Ausschneiden").first;
    QToolButton *copy = toolButton("ToolButton2", texts.copy, "Kopieren").first;
    QToolButton *paste = toolButton("ToolButton3", texts.paste, "Einfügen").first;
    connect(cut, &QToolButton::clicked, m_editor, &QTextEdit::cut);
    connect(copy, &QToolButton::clicked, m_editor, &QTextEdit::copy);
    connect(paste, &QToolButton::clicked, m_editor, &QTextEdit::paste);

    if (styleButtons) {
        // Bold, italic and underline only mean something for formatted
        // text; the stored notes are plain, so the buttons stay hidden.
        auto styleButton = [&](const char *name, int tag, const char *german) {
            auto [b, action] = toolButton(name, tag, german);
            b->setCheckable(true);
            action->setVisible(false);
            // Connected to clicked, which setChecked does not emit, so SelectionChange can update
            // the buttons without formatting text. The capture b = b makes a real variable, as
            // C++17 does not allow a structured binding to be captured by name.
            connect(b, &QToolButton::clicked, this, [this, b = b] { ApplyStyle(b); });
            return b;
        };
        m_bold = styleButton("BoldButton", 1904, "F");
        m_italic = styleButton("ItalicButton", 1905, "K");
        m_underline = styleButton("UnderlineButton", 1906, "U");
        connect(m_editor, &QTextEdit::selectionChanged, this, &TQlTextEditDialog::SelectionChange);
        connect(m_editor, &QTextEdit::cursorPositionChanged, this, &TQlTextEditDialog::SelectionChange);
    }

    m_delete = tagged(form.Button3, texts.deleteName, texts.deleteButton, de(texts.deleteDe));
    // Ends the dialog with a third result beside accept and reject. The dialog does not clear the
    // text itself, so acting on it is up to the caller.
    connect(m_delete, &QPushButton::clicked, this, [this] { done(QL_RESULT_NO); });
    SetUpButtons(form.Button1, form.Button2, form.HelpBtn, texts.okDe);
}

void TQlTextEditDialog::SetHeading(const QString &text)
{
    m_label->setText(text);
}

QString TQlTextEditDialog::Heading() const
{
    return m_label->text();
}

void TQlTextEditDialog::SetLines(const QStringList &lines)
{
    // Lines() splits at the same character, so the lines "a" and "" come back as two. An entry
    // that contains a line break itself comes back as several.
    m_editor->setPlainText(lines.join(QLatin1Char('\n')));
}

QStringList TQlTextEditDialog::Lines() const
{
    const QString text = m_editor->toPlainText();
    // An empty editor is an empty note, not one empty line.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

void TQlTextEditDialog::ApplyStyle(QToolButton *button)
{
    if (m_updating)
        return;
    // Only the one property of the button pressed is set in this format. Merging then leaves the
    // others alone, so bold text made italic stays bold.
    QTextCharFormat format;
    const bool down = button->isChecked();
    if (button == m_bold)
        format.setFontWeight(down ? QFont::Bold : QFont::Normal);
    else if (button == m_italic)
        format.setFontItalic(down);
    else
        format.setFontUnderline(down);
    // The selection's attributes when text is selected, else the typing
    // attributes.
    m_editor->mergeCurrentCharFormat(format);
}

void TQlTextEditDialog::SelectionChange()
{
    // Raised while the buttons follow the text, since ApplyStyle returns at once when it is set.
    // This slot uses all three style buttons and so is connected only where they were created.
    m_updating = true;
    const QTextCursor cursor = m_editor->textCursor();
    const QTextCharFormat format = cursor.hasSelection() ? cursor.charFormat() : m_editor->currentCharFormat();
    m_bold->setChecked(format.fontWeight() >= QFont::Bold);
    m_italic->setChecked(format.fontItalic());
    m_underline->setChecked(format.fontUnderline());
    m_updating = false;
}

void TQlTextEditDialog::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        // The caller's caption wins over the form's.
        const QString title = windowTitle();
        QlTranslateDialog(m_lang, this);
        // A title still equal to the form's German name was not set by the caller, and its
        // translation may stay. Any other title is put back.
        if (title != de(m_texts.formDe))
            setWindowTitle(title);
        QTextCharFormat format;
        format.setFontFamilies({QStringLiteral("MS Sans Serif")});
        format.setFontPointSize(8);
        m_editor->mergeCurrentCharFormat(format);
    }
    QDialog::showEvent(event);
}

// ---------------------------------------------------------------------------

TQlFloatForm::TQlFloatForm(TLangCache *lang, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), m_lang(lang)
{
    setObjectName(QStringLiteral("FloatForm"));
    // The window frees itself on closing, and with it its children. FormClose therefore has to
    // hand the widget back first.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("..."));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

QPoint QlPlaceOnScreen(const QRect &window, const QRect &available)
{
    // Room for the window manager's title bar and frame, which the window's
    // own geometry does not include.
    constexpr int frameTop = 30;
    constexpr int frameSide = 8;
    const int right = available.right() - frameSide - window.width() + 1;
    const int bottom = available.bottom() - frameSide - window.height() + 1;
    // The lower limit is applied last, so a window too large for the screen keeps its top left
    // corner in reach. On a screen of 1920 x 1040 at 0,0 a window of 400 x 300 wanted at 1700,900
    // gets right = 1919 - 8 - 400 + 1 = 1512 and bottom = 732, and goes to 1512,732. One wanted at
    // -50,0 goes to 8,30.
    const int x = std::max(available.left() + frameSide, std::min(window.left(), right));
    const int y = std::max(available.top() + frameTop, std::min(window.top(), bottom));
    return QPoint(x, y);
}

void TQlFloatForm::Undock(TQlDockPanel *panel, QObject *owner)
{
    // The cast selects the QWidget overload; without it this function would call itself.
    Undock(static_cast<QWidget *>(panel), owner);
}

void TQlFloatForm::Undock(QWidget *widget, QObject *owner)
{
    OwnerWnd = owner;
    DockedWidget = widget;
    // Null for a widget that is no TQlDockPanel. Such a widget floats too, but without the steps
    // for alignment and handle.
    TQlDockPanel *panel = dynamic_cast<TQlDockPanel *>(widget);
    DockedPanel = panel;
    if (!widget)
        return;
    // Parent, geometry, alignment and layout position must be noted before the widget is moved,
    // because setParent and SetAlign below change them. FormClose restores the widget from these
    // values.
    HomeParent = widget->parentWidget();
    HomeRect = widget->geometry();
    // The window opens where the panel stood, but wholly on the screen: a
    // panel low in a tall page would otherwise put the window's lower part,
    // with its frame, out of reach.
    const QPoint homeOnScreen = HomeParent ? HomeParent->mapToGlobal(HomeRect.topLeft()) : pos();
    QScreen *screen = HomeParent ? HomeParent->screen() : this->screen();
    if (panel)
        HomeAlign = panel->Align();
    // Stays -1 when the old parent has no box layout; FormClose then restores the geometry instead
    // of a place in the layout.
    HomeIndex = -1;
    if (HomeParent)
        if (auto *box = qobject_cast<QBoxLayout *>(HomeParent->layout())) {
            HomeIndex = box->indexOf(widget);
            box->removeWidget(widget);
        }
    widget->setParent(this);
    layout()->addWidget(widget);
    if (panel) {
        // While floating, the panel fills the window and shows no handle; FormClose reverses both.
        panel->SetAlign(TQlDockPanel::alClient);
        panel->SetShowHandle(false);
    }
    // Qt hides a widget when its parent changes, so it has to be shown again.
    widget->show();
    // The window takes over the widget's size limits before it is resized, so the new size is held
    // within them.
    setMinimumSize(widget->minimumSize());
    setMaximumSize(widget->maximumSize());
    // At least 120 x 60: a panel of 300 x 40 opens as 300 x 60, unless the size limits say
    // otherwise.
    resize(HomeRect.size().expandedTo(QSize(120, 60)));
    if (screen)
        move(QlPlaceOnScreen(QRect(homeOnScreen, size()), screen->availableGeometry()));
}

void TQlFloatForm::Translate()
{
    QlTranslateDialog(m_lang, this);
}

void TQlFloatForm::FormClose()
{
    // Clearing both pointers at the end of this block makes a second call skip the return of the
    // widget. The message to the owner below is sent on each call.
    if (QWidget *widget = DockedWidget) {
        if (TQlDockPanel *panel = DockedPanel) {
            panel->SetAlign(HomeAlign);
            panel->SetShowHandle(true);
        }
        layout()->removeWidget(widget);
        widget->setParent(HomeParent);
        auto *box = HomeParent ? qobject_cast<QBoxLayout *>(HomeParent->layout()) : nullptr;
        // Siblings may have left the layout meanwhile, so the old place is capped at the present
        // count: a panel from place 3 goes to 2 when only two items are left. Without a box layout
        // the old geometry is used.
        if (box && HomeIndex >= 0)
            box->insertWidget(std::min(HomeIndex, box->count()), widget);
        else
            widget->setGeometry(HomeRect);
        widget->show();
        DockedPanel = nullptr;
        DockedWidget = nullptr;
    }
    // Tells the owner which window is closing, with its address as the last argument. Sent after
    // the widget is back home, so the owner finds it in its old place.
    if (OwnerWnd)
        QlSendMessage(OwnerWnd, WM_FREEFLOATFORM, 0, reinterpret_cast<intptr_t>(this));
}

void TQlFloatForm::closeEvent(QCloseEvent *event)
{
    // Must run before the event is finished, because the accepted close leads to the deletion of
    // this window and a widget still inside would be destroyed with it.
    FormClose();
    event->accept();
}
