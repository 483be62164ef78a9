// SPDX-License-Identifier: LicenseRef-Proprietary
#include "optionsdialog.h"

#include "config.h"
#include "densolink.h"
#include "hostdialogs.h"
#include "langcache.h"
#include "logging.h"
#include "mdmessagedlg.h"
#include "modulemanage.h"
#include "printpreview.h"
#include "qldatabase.h"
#include "qldataset.h"
#include "qlexception.h"
#include "qlmodulemsg.h"
#include "qlcipher.h"
#include "qlpasswordhash.h"
#include "qlregistry.h"
#include "qlnumberinput.h"
#include "storedcipher.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSerialPortInfo>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>


namespace {

const QString kRootKey = QStringLiteral("\\Software\\Tarnvik\\Quillane30");
const QString kGlobalKey = QStringLiteral("\\Software\\Tarnvik\\Quillane30\\Global");

// The serial ports the densitometer link can open: COM1 to COM4, each mapped
// to a device by the link's own setting.
const QStringList kComPorts = {QStringLiteral("COM1"), QStringLiteral("COM2"),
                               QStringLiteral("COM3"), QStringLiteral("COM4")};

const char *const kMarginKeys[4] = {"PrnLeft", "PrnTop", "PrnRight", "PrnBottom"};

// The port number the densitometer link uses when "dmcom" is missing.
constexpr int kDefaultComNumber = 2;

QStringList presentSerialDevices()
{
    QStringList devices;
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &port : ports)
        devices.append(port.systemLocation());
    return devices;
}

TOptionsDialog::TSerialPortSource &serialPortSource()
{
    static TOptionsDialog::TSerialPortSource source;
    return source;
}

QString comDeviceKey(int number)
{
    return QStringLiteral("COM%1Device").arg(number);
}

// The caption's text number; the caption given here is the German default.
template <typename W>
W *setTag(W *widget, int tag)
{
    widget->setProperty("tag", tag);
    return widget;
}

QLabel *newLabel(const QString &text, int tag, const char *name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    if (tag)
        setTag(label, tag);
    return label;
}

QLineEdit *newEdit(const char *name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

void maskEdit(QLineEdit *edit)
{
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
}

// A section caption followed by a line to the right edge of its page.
QWidget *sectionHeader(QLabel *label, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    auto *bevel = new QFrame(row);
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    layout->addWidget(bevel, 1);
    return row;
}

// A decimal integer as the settings have it; nothing else counts as one.
bool parseInteger(const QString &text, int &value)
{
    bool ok = false;
    const int parsed = text.toInt(&ok, 10);
    if (ok)
        value = parsed;
    return ok;
}

void setCheckedExclusive(QRadioButton *button, bool checked)
{
    // Auto-exclusive radio buttons cannot be unchecked directly; a stored
    // protocol other than 1 and 2 leaves both unchecked.
    const bool exclusive = button->autoExclusive();
    button->setAutoExclusive(false);
    button->setChecked(checked);
    button->setAutoExclusive(exclusive);
}

QString failureText(const std::exception &e)
{
    if (const auto *ql = dynamic_cast<const QlException *>(&e))
        return ql->message();
    return QString::fromLocal8Bit(e.what());
}

} // namespace

const QString TOptionsDialog::PasswordPlaceholder = QStringLiteral("pwnotchanged");
const QString TOptionsDialog::PasswordRepeatPlaceholder = QStringLiteral("PWNOTCHANGED");
const QString TOptionsDialog::Pop3PasswordPlaceholder = QStringLiteral("PwNoTcHaNgEd");

// The page preview on the print options page.
class TMarginPreviewWindow : public QWidget
{
public:
    TMarginPreviewWindow(TOptionsDialog *dialog, QWidget *parent)
        : QWidget(parent), m_dialog(dialog)
    {
        setMinimumSize(110, 120);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        m_dialog->Window1Paint(painter, size());
    }

private:
    TOptionsDialog *m_dialog;
};

void TOptionsDialog::SetSerialPortSource(TSerialPortSource source)
{
    serialPortSource() = std::move(source);
}

TOptionsDialog::TOptionsDialog(QWidget *parent) : QDialog(parent)
{
    buildForm();
    FormCreate();
}

TOptionsDialog::~TOptionsDialog() = default;

void TOptionsDialog::buildForm()
{
    setObjectName(QStringLiteral("OptionsDialog"));
    setTag(this, 33);
    setWindowTitle(QStringLiteral("Programmeinstellungen"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto *main = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Every page's tab stays visible, as the pages are few.
    PageControl1->setUsesScrollButtons(false);
    main->addWidget(PageControl1, 1);

    const auto newPage = [this](const char *name, const QString &caption, int tag) {
        auto *page = new QWidget(PageControl1);
        page->setObjectName(QLatin1String(name));
        setTag(page, tag);
        PageControl1->addTab(page, caption);
        return page;
    };

    // Institution data: entered here, and nowhere else in the program.
    {
        QWidget *page = newPage("TabSheet1", QStringLiteral("Institutsdaten"), 36);
        auto *grid = new QGridLayout(page);
        Edit1 = newEdit("Edit1", page);
        Edit2 = newEdit("Edit2", page);
        Edit3 = newEdit("Edit3", page);
        Edit4 = newEdit("Edit4", page);
        grid->addWidget(newLabel(QStringLiteral("Institutsname:"), 37, "Label1", page), 0, 0);
        grid->addWidget(Edit1, 0, 1);
        grid->addWidget(newLabel(QStringLiteral("Institutsadresse:"), 38, "Label2", page), 1, 0);
        grid->addWidget(Edit2, 1, 1);
        grid->addWidget(Edit3, 2, 1);
        grid->addWidget(Edit4, 3, 1);
        grid->setColumnStretch(1, 1);
        grid->setRowStretch(4, 1);
    }

    // Densitometer: reader protocol and serial port.
    {
        QWidget *page = newPage("TabSheet2", QStringLiteral("Densitometer"), 39);
        auto *grid = new QGridLayout(page);
        RadioButton1 = setTag(new QRadioButton(QStringLiteral("Densitometer mit Befehlsprotokoll"), page), 42);
        RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
        RadioButton1->setChecked(true);
        RadioButton2 = setTag(new QRadioButton(QStringLiteral("Densitometer mit Seitenausgabe"), page), 1404);
        RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
        ComportCombo = new QComboBox(page);
        ComportCombo->setObjectName(QStringLiteral("ComportCombo"));
        ComportCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        ComportCombo->setMinimumWidth(90);
        grid->addWidget(newLabel(QStringLiteral("Densitometer:"), 40, "Label3", page), 0, 0);
        grid->addWidget(RadioButton1, 0, 1);
        grid->addWidget(RadioButton2, 1, 1);
        grid->addWidget(newLabel(QStringLiteral("Schnittstelle:"), 41, "Label4", page), 2, 0);
        grid->addWidget(ComportCombo, 2, 1, Qt::AlignLeft);
        // The fallback port buttons of the layout: never shown, only "COM 2"
        // is ever checked (when no port is stored) and none is read back.
        auto *panel = new QFrame(page);
        panel->setObjectName(QStringLiteral("Panel1"));
        auto *panelLayout = new QHBoxLayout(panel);
        for (int i = 0; i < 4; ++i) {
            ComRadio[i] = setTag(new QRadioButton(QStringLiteral("COM %1").arg(i + 1), panel), 43 + i);
            ComRadio[i]->setObjectName(QStringLiteral("RadioButton%1").arg(i + 3));
            panelLayout->addWidget(ComRadio[i]);
        }
        panel->hide();
        grid->addWidget(panel, 3, 1);
        grid->setColumnStretch(1, 1);
        grid->setRowStretch(4, 1);
    }

    // Print options: margins and their preview.
    {
        QWidget *page = newPage("TabSheet3", QStringLiteral("Druckoptionen"), 47);
        auto *outer = new QVBoxLayout(page);
        outer->addWidget(sectionHeader(newLabel(QStringLiteral("Seitenränder:"), 48, "Label5", page), page));
        auto *row = new QHBoxLayout;
        auto *grid = new QGridLayout;
        Edit5 = newEdit("Edit5", page);
        Edit6 = newEdit("Edit6", page);
        Edit7 = newEdit("Edit7", page);
        Edit8 = newEdit("Edit8", page);
        QLineEdit *edits[4] = {Edit5, Edit6, Edit7, Edit8};
        const char *captions[4] = {"Links:", "Oben:", "Rechts:", "Unten:"};
        for (int i = 0; i < 4; ++i) {
            edits[i]->setMaximumWidth(60);
            // Typed or pasted, a margin is a whole number of millimetres.
            QlNumberEdit(edits[i], TQlNumberRule::Whole(0, 2147483647));
            QLineEdit *edit = edits[i];
            connect(edit, &QLineEdit::textChanged, this, [this, edit] { Edit5Change(edit); });
            grid->addWidget(newLabel(QString::fromUtf8(captions[i]), 49 + i,
                                     QStringLiteral("Label%1").arg(6 + i).toLatin1().constData(), page),
                            i, 0);
            grid->addWidget(edit, i, 1);
            grid->addWidget(newLabel(QStringLiteral("mm"), 53 + i,
                                     QStringLiteral("Label%1").arg(10 + i).toLatin1().constData(), page),
                            i, 2);
        }
        grid->setRowStretch(4, 1);
        row->addLayout(grid);
        row->addStretch(1);
        Window1 = new TMarginPreviewWindow(this, page);
        Window1->setObjectName(QStringLiteral("Window1"));
        row->addWidget(Window1, 2);
        outer->addLayout(row, 1);
    }

    // Start-up password.
    {
        TabSheetPassword = newPage("TabSheet4", QStringLiteral("Paßwort"), 57);
        QWidget *page = TabSheetPassword;
        auto *outer = new QVBoxLayout(page);
        outer->addWidget(sectionHeader(newLabel(QStringLiteral("Paßwortschutz:"), 58, "Label14", page), page));
        CheckBox1 = setTag(new QCheckBox(QStringLiteral("Paßwort bei Programmstart abfragen"), page), 61);
        CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
        outer->addWidget(CheckBox1);
        auto *grid = new QGridLayout;
        Edit9 = newEdit("Edit9", page);
        Edit10 = newEdit("Edit10", page);
        maskEdit(Edit9);
        maskEdit(Edit10);
        grid->addWidget(newLabel(QStringLiteral("Paßwort"), 59, "Label15", page), 0, 0);
        grid->addWidget(Edit9, 0, 1);
        grid->addWidget(newLabel(QStringLiteral("Paßwortwiederholung"), 60, "Label16", page), 1, 0);
        grid->addWidget(Edit10, 1, 1);
        grid->setColumnStretch(1, 1);
        outer->addLayout(grid);
        outer->addStretch(1);
        connect(CheckBox1, &QCheckBox::toggled, this, &TOptionsDialog::CheckBox1Click);
        connect(CheckBox1, &QCheckBox::clicked, this, [this] { m_loginTouched = true; });
    }

    // Default language.
    {
        QWidget *page = newPage("TabSheet5", QStringLiteral("Sprache"), 72);
        auto *grid = new QGridLayout(page);
        LangCombo = new QComboBox(page);
        LangCombo->setObjectName(QStringLiteral("LangCombo"));
        LangCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        LangCombo->setMinimumWidth(160);
        grid->addWidget(newLabel(QStringLiteral("Standard Sprache:"), 63, "Label17", page), 0, 0);
        grid->addWidget(LangCombo, 0, 1, Qt::AlignLeft);
        grid->setColumnStretch(1, 1);
        grid->setRowStretch(1, 1);
    }

    // Mail export.
    {
        TabSheetMailExport = newPage("TabSheet6", QStringLiteral("Mailexport"), 95);
        QWidget *page = TabSheetMailExport;
        auto *outer = new QVBoxLayout(page);
        outer->addWidget(sectionHeader(newLabel(QStringLiteral("Maileinstellungen"), 97, "Label18", page), page));
        QLCheckBox1 = setTag(new QCheckBox(QStringLiteral("Datenexport als EMail aktivieren"), page), 96);
        QLCheckBox1->setObjectName(QStringLiteral("QLCheckBox1"));
        outer->addWidget(QLCheckBox1);
        auto *grid = new QGridLayout;
        Edit11 = newEdit("Edit11", page);
        Edit12 = newEdit("Edit12", page);
        Edit13 = newEdit("Edit13", page);
        grid->addWidget(newLabel(QStringLiteral("Mailserver:"), 98, "Label19", page), 0, 0);
        grid->addWidget(Edit11, 0, 1);
        grid->addWidget(newLabel(QStringLiteral("Absenderadresse:"), 99, "Label20", page), 1, 0);
        grid->addWidget(Edit12, 1, 1);
        grid->addWidget(newLabel(QStringLiteral("Empfängeradresse:"), 100, "Label21", page), 2, 0);
        grid->addWidget(Edit13, 2, 1);
        grid->setColumnStretch(1, 1);
        outer->addLayout(grid);
        outer->addStretch(1);
    }

    // Mail import.
    {
        TabSheetMailImport = newPage("TabSheet7", QStringLiteral("Mailimport"), 101);
        QWidget *page = TabSheetMailImport;
        auto *outer = new QVBoxLayout(page);
        outer->addWidget(sectionHeader(newLabel(QStringLiteral("Maileinstellungen"), 103, "Label22", page), page));
        QLCheckBox2 = setTag(new QCheckBox(QStringLiteral("Datenimport als EMail aktivieren"), page), 102);
        QLCheckBox2->setObjectName(QStringLiteral("QLCheckBox2"));
        outer->addWidget(QLCheckBox2);
        auto *grid = new QGridLayout;
        Edit14 = newEdit("Edit14", page);
        Edit15 = newEdit("Edit15", page);
        Edit16 = newEdit("Edit16", page);
        maskEdit(Edit16);
        grid->addWidget(newLabel(QStringLiteral("POP3-Server:"), 104, "Label23", page), 0, 0);
        grid->addWidget(Edit14, 0, 1);
        grid->addWidget(newLabel(QStringLiteral("Benutzername:"), 105, "Label24", page), 1, 0);
        grid->addWidget(Edit15, 1, 1);
        grid->addWidget(newLabel(QStringLiteral("Passwort:"), 106, "Label25", page), 2, 0);
        grid->addWidget(Edit16, 2, 1);
        grid->setColumnStretch(1, 1);
        outer->addLayout(grid);
        outer->addStretch(1);
    }

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    OKBtn = setTag(new QPushButton(QStringLiteral("OK"), this), 34);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = setTag(new QPushButton(QStringLiteral("Abbrechen"), this), 35);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    Button1 = setTag(new QPushButton(QStringLiteral("Hilfe"), this), 73);
    Button1->setObjectName(QStringLiteral("Button1"));
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(Button1);
    main->addLayout(buttons);

    connect(OKBtn, &QPushButton::clicked, this, &TOptionsDialog::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button1, &QPushButton::clicked, this, &TOptionsDialog::Button1Click);
    connect(QLCheckBox1, &QCheckBox::toggled, this, &TOptionsDialog::QLCheckBox1Click);
    connect(QLCheckBox2, &QCheckBox::toggled, this, &TOptionsDialog::QLCheckBox1Click);

    // The mail export fields wait for their check box.
    QLCheckBox1Click();
    resize(469, 247);
}

void TOptionsDialog::FormCreate()
{
    m_ports = kComPorts;
    // A USB adapter has a device name of its own, not one of COM1 to COM4.
    m_devices = serialPortSource() ? serialPortSource()() : presentSerialDevices();
    m_devices.removeDuplicates();
    m_config = std::make_unique<TConfig>(QlDatabase::DatabaseName);
    m_global = std::make_unique<QlRegistry>(QlRegistry::Scope::User);
    m_global->openKey(kGlobalKey, true);

    // The mail import serves every module that imports, and every module
    // here does: the page is there as soon as one is loaded.
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheetMailImport), LoadedModuleCount() > 0);
}

void TOptionsDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    try {
        FormShow();
    } catch (const std::exception &e) {
        // Saving what could not be read would overwrite the stored values
        // with empty ones: the dialog closes without saving.
        m_loadFailed = true;
        OKBtn->setEnabled(false);
        const QString text = failureText(e);
        QMetaObject::invokeMethod(
            this,
            [this, text] {
                LogError(QStringLiteral("Options dialog: ") + text);
                MessageDlg(text, mtError, QlMbSet(mbOK), 0);
                reject();
            },
            Qt::QueuedConnection);
    }
}

QString TOptionsDialog::readCiphered(const QString &key)
{
    QString value = m_config->GetCr2StrValue(key);
    m_olderCipher.remove(key);
    m_unreadable.remove(key);
    // Databases converted from older versions may still hold the "42" form;
    // the next OK stores it in the current cipher. Only a value that is
    // plainly of that form is taken for one: anything else read that way
    // would show as garbage and be stored over the real value.
    if (value.isEmpty()) {
        const QString stored = m_config->GetStrValue(key);
        QString older;
        if (QlDeCryptOlderValue(stored, older)) {
            value = older;
            if (!older.isEmpty())
                m_olderCipher.insert(key);
        } else if (!stored.isEmpty() && !QlTryDecryptString(stored, older)) {
            m_unreadable.insert(key);
        }
    }
    m_shownTexts.insert(key, value);
    return value;
}

void TOptionsDialog::showCiphered(const QString &key, QLineEdit *edit)
{
    edit->setText(readCiphered(key));
    // A value that cannot be read stays stored as it is until the user types
    // a new one; the empty box says why it is empty.
    edit->setPlaceholderText(m_unreadable.contains(key) ? GetText(1400) : QString());
}

void TOptionsDialog::storeCiphered(const QString &key, const QLineEdit *edit)
{
    if (edit->text() == m_shownTexts.value(key) && !m_olderCipher.contains(key))
        return;
    m_config->SetCr2StrValue(key, edit->text());
}

void TOptionsDialog::selectStoredPort()
{
    ComportCombo->setCurrentIndex(-1);
    if (!m_global->valueExists(QStringLiteral("dmcom"))) {
        ComRadio[1]->setChecked(true);
        return;
    }
    const int number = m_global->readInteger(QStringLiteral("dmcom"));
    // A port mapped to a device that is present shows as that device.
    const QString device = m_global->readString(comDeviceKey(number)).trimmed();
    int index = device.isEmpty() ? -1 : ComportCombo->findData(device);
    if (index < 0 && !device.isEmpty()) {
        // Mapped to a device that is not plugged in now: the port is still
        // that device, and OK keeps it so; naming a COM port instead would
        // say something else than the link does.
        ComportCombo->addItem(GetText(1402).arg(device), device);
        index = ComportCombo->count() - 1;
    }
    if (index < 0)
        index = ComportCombo->findText(QStringLiteral("COM%1").arg(number),
                                       Qt::MatchFixedString | Qt::MatchCaseSensitive);
    ComportCombo->setCurrentIndex(index);
}

void TOptionsDialog::storeSelectedPort()
{
    if (ComportCombo->currentIndex() < 0)
        return;
    const QString device = ComportCombo->currentData().toString();
    if (device.isEmpty()) {
        // COM1 to COM4: the number after "COM".
        const QString name = ComportCombo->currentText();
        int number = 0;
        if (name.size() > 3 && parseInteger(name.mid(3), number))
            m_global->writeInteger(QStringLiteral("dmcom"), number);
        return;
    }
    // A device: the link opens ports by number, so the device takes one.
    // A number that names it already keeps it; otherwise the stored port
    // number (COM 2 when there is none) is pointed at the device.
    int stored = m_global->readInteger(QStringLiteral("dmcom"), kDefaultComNumber);
    if (stored < 1 || stored > kComPorts.size())
        stored = kDefaultComNumber;
    int number = 0;
    if (TDensoLink::DevicePath(stored) == device) {
        number = stored;
    } else {
        for (int n = 1; n <= kComPorts.size() && !number; ++n)
            if (TDensoLink::DevicePath(n) == device)
                number = n;
    }
    if (!number) {
        number = stored;
        m_global->writeString(comDeviceKey(number), device);
    }
    m_global->writeInteger(QStringLiteral("dmcom"), number);
}

void TOptionsDialog::FormShow()
{
    ComportCombo->clear();
    ComportCombo->addItems(m_ports);
    for (const QString &device : std::as_const(m_devices))
        ComportCombo->addItem(device, device);
    ComportCombo->setCurrentIndex(-1);
    PageControl1->setCurrentIndex(0);
    TranslateForm(this);

    showCiphered(QStringLiteral("InstName"), Edit1);
    showCiphered(QStringLiteral("InstAddr1"), Edit2);
    showCiphered(QStringLiteral("InstAddr2"), Edit3);
    showCiphered(QStringLiteral("InstAddr3"), Edit4);

    const QString login = readCiphered(QStringLiteral("login"));
    m_loginWasYes = login == QLatin1String("yes");
    // Stored but not readable here: the start-up asks for the password then,
    // and an untouched box must not turn that into "no".
    m_loginUnreadable = login.isEmpty() && !m_config->GetStrValue(QStringLiteral("login")).isEmpty();
    m_loginTouched = false;
    CheckBox1->setChecked(m_loginWasYes);
    CheckBox1Click();

    QLineEdit *marginEdits[4] = {Edit5, Edit6, Edit7, Edit8};
    for (int i = 0; i < 4; ++i) {
        const QString key = QLatin1String(kMarginKeys[i]);
        if (m_global->valueExists(key))
            marginEdits[i]->setText(QString::number(m_global->readInteger(key)));
    }

    selectStoredPort();

    if (m_global->valueExists(QStringLiteral("dmtype"))) {
        const int type = m_global->readInteger(QStringLiteral("dmtype"));
        setCheckedExclusive(RadioButton1, type == 1);
        setCheckedExclusive(RadioButton2, type == 2);
    } else {
        setCheckedExclusive(RadioButton1, true);
        setCheckedExclusive(RadioButton2, false);
    }

    LangCombo->clear();
    {
        QlQuery query(QlDatabase::DatabaseName);
        query.setSql(QStringLiteral("select * from ldef order by ldid"));
        query.open();
        QlField id = query.fieldByName(QStringLiteral("ldid"));
        QlField iso = query.fieldByName(QStringLiteral("ldISO"));
        QlField description = query.fieldByName(QStringLiteral("LdBeschreibung"));
        for (query.first(); !query.eof(); query.next())
            LangCombo->addItem(description.asString() + QStringLiteral(" (") + iso.asString()
                                   + QLatin1Char(')'),
                               id.asInteger());
        query.close();
    }
    LangCombo->setCurrentIndex(LangCombo->count() > 0 ? 0 : -1);
    {
        QlRegistry root(QlRegistry::Scope::User);
        root.openKey(kRootKey, true);
        const int language = root.readInteger(QStringLiteral("DEFLANG"), 1);
        const int index = LangCombo->findData(language);
        if (index >= 0)
            LangCombo->setCurrentIndex(index);
    }

    QLCheckBox1->setChecked(m_config->GetIntValue(QStringLiteral("SMTP")) == 1);
    showCiphered(QStringLiteral("SMTPHost"), Edit11);
    showCiphered(QStringLiteral("SMTPMailFrom"), Edit12);
    showCiphered(QStringLiteral("SMTPRcptTo"), Edit13);
    QLCheckBox2->setChecked(m_config->GetIntValue(QStringLiteral("POP3")) == 1);
    showCiphered(QStringLiteral("POP3Host"), Edit14);
    showCiphered(QStringLiteral("POP3Account"), Edit15);
    QLCheckBox1Click();

    Edit9->setText(PasswordPlaceholder);
    Edit10->setText(PasswordRepeatPlaceholder);
    Edit16->setText(Pop3PasswordPlaceholder);
}

bool TOptionsDialog::saveSettings()
{
    // 1. The start-up password, checked before anything is written.
    if (CheckBox1->isChecked()
        && (Edit9->text() != PasswordPlaceholder || Edit10->text() != PasswordRepeatPlaceholder
            || !m_loginWasYes)) {
        if (Edit9->text() != Edit10->text()) {
            MessageDlg(GetText(62), mtError, QlMbSet(mbOK), 0);
            PageControl1->setCurrentWidget(TabSheetPassword);
            Edit10->setFocus();
            Edit10->selectAll();
            return false;
        }
        // Kept as a salted hash: the start-up only needs to check it.
        m_config->SetStrValue(QStringLiteral("pw"), QlHashPassword(Edit9->text()));
    }

    // 2. Whether the start-up asks for it.
    if (CheckBox1->isChecked() || !m_loginUnreadable || m_loginTouched)
        m_config->SetCr2StrValue(QStringLiteral("login"),
                                 CheckBox1->isChecked() ? QStringLiteral("yes") : QStringLiteral("no"));

    // 3. Margins, in order, up to the first edit without an integer.
    const QLineEdit *marginEdits[4] = {Edit5, Edit6, Edit7, Edit8};
    for (int i = 0; i < 4; ++i) {
        const TQlNumberRead margin = QlEditNumber(marginEdits[i]);
        if (!margin.isValue())
            break;
        m_global->writeInteger(QLatin1String(kMarginKeys[i]), int(margin.units));
    }

    // 4. The port.
    storeSelectedPort();

    // 5. Reader protocol.
    if (RadioButton1->isChecked())
        m_global->writeInteger(QStringLiteral("dmtype"), 1);
    else if (RadioButton2->isChecked())
        m_global->writeInteger(QStringLiteral("dmtype"), 2);

    // 6. Default language; an empty language table offers nothing to store.
    if (LangCombo->currentIndex() >= 0) {
        QlRegistry root(QlRegistry::Scope::User);
        root.openKey(kRootKey, true);
        root.writeInteger(QStringLiteral("DEFLANG"), LangCombo->currentData().toInt());
    }

    // 7. Institution data, then every module hears of it.
    storeCiphered(QStringLiteral("InstName"), Edit1);
    storeCiphered(QStringLiteral("InstAddr1"), Edit2);
    storeCiphered(QStringLiteral("InstAddr2"), Edit3);
    storeCiphered(QStringLiteral("InstAddr3"), Edit4);
    BroadcastMessage(MM_INSTITUTE_CHANGED, 0);

    // 8. Mail export.
    m_config->SetIntValue(QStringLiteral("SMTP"), QLCheckBox1->isChecked() ? 1 : 0);
    storeCiphered(QStringLiteral("SMTPHost"), Edit11);
    storeCiphered(QStringLiteral("SMTPMailFrom"), Edit12);
    storeCiphered(QStringLiteral("SMTPRcptTo"), Edit13);

    // 9. Mail import.
    m_config->SetIntValue(QStringLiteral("POP3"), QLCheckBox2->isChecked() ? 1 : 0);
    storeCiphered(QStringLiteral("POP3Host"), Edit14);
    storeCiphered(QStringLiteral("POP3Account"), Edit15);
    if (Edit16->text() != Pop3PasswordPlaceholder)
        m_config->SetCr2StrValue(QStringLiteral("POP3Password"), Edit16->text());
    return true;
}

void TOptionsDialog::OKBtnClick()
{
    if (m_loadFailed)
        return;
    try {
        if (saveSettings())
            accept();
    } catch (const std::exception &e) {
        // The dialog stays open, so that the user sees that the settings
        // were not all saved and can try again or cancel.
        reportFailure(QStringLiteral("Options dialog, saving"), e);
    }
}

void TOptionsDialog::reportFailure(const QString &what, const std::exception &e)
{
    const QString text = failureText(e);
    LogError(what + QStringLiteral(": ") + text);
    MessageDlg(text, mtError, QlMbSet(mbOK), 0);
}

void TOptionsDialog::CheckBox1Click()
{
    Edit9->setEnabled(CheckBox1->isChecked());
    Edit10->setEnabled(CheckBox1->isChecked());
}

void TOptionsDialog::Edit5Change(QLineEdit *edit)
{
    if (const TQlNumberRead margin = QlEditNumber(edit); margin.isValue()) {
        const int value = int(margin.units);
        if (edit == Edit5)
            m_margins.left = value;
        else if (edit == Edit6)
            m_margins.top = value;
        else if (edit == Edit7)
            m_margins.right = value;
        else if (edit == Edit8)
            m_margins.bottom = value;
    }
    Window1->update();
}

void TOptionsDialog::QLCheckBox1Click()
{
    const bool enabled = QLCheckBox1->isChecked();
    const QList<QLabel *> labels = TabSheetMailExport->findChildren<QLabel *>();
    for (QLabel *label : labels)
        label->setEnabled(enabled);
    const QList<QLineEdit *> edits = TabSheetMailExport->findChildren<QLineEdit *>();
    for (QLineEdit *edit : edits)
        edit->setEnabled(enabled);
}

void TOptionsDialog::Button1Click()
{
    // The program's help goes through the message boxes' help handler, which
    // the main window installs.
    TMdMessageForm helpOpener;
    helpOpener.setHelpContext(HelpContext);
    helpOpener.HelpButtonClick();
}

void TOptionsDialog::Window1Paint(QPainter &painter, QSize client)
{
    if (!m_printer) {
        // The page the printouts will use: the program's printer set-up.
        m_printer = std::make_unique<QPrinter>(QPrinter::ScreenResolution);
        TQlSharedPrinter::Instance().ApplyTo(*m_printer);
    }
    const TMarginPreviewGeometry g =
        ComputeMarginPreview(client, m_printer->width(), m_printer->height(),
                             m_printer->widthMM(), m_printer->heightMM(), m_margins);
    if (!g.valid)
        return;
    // Rectangles as corner pairs whose right and bottom edge lie outside.
    const auto rect = [](int x0, int y0, int x1, int y1) {
        return QRect(x0, y0, x1 - x0 - 1, y1 - y0 - 1);
    };
    painter.setPen(Qt::black);
    painter.setBrush(Qt::black);
    painter.drawRect(rect(g.x1, g.y0 + 3, g.x1 + 3, g.y1 + 3));
    painter.drawRect(rect(g.x0 + 3, g.y1, g.x1 + 3, g.y1 + 3));
    painter.setBrush(Qt::white);
    painter.drawRect(rect(g.x0, g.y0, g.x1, g.y1));
    painter.setPen(Qt::blue);
    painter.drawPolyline(g.frame);
}

bool ExecOptionsDialog(QWidget *parent)
{
    std::unique_ptr<TOptionsDialog> dialog;
    try {
        dialog = std::make_unique<TOptionsDialog>(parent);
    } catch (const std::exception &e) {
        const QString text = failureText(e);
        LogError(QStringLiteral("Options dialog: ") + text);
        MessageDlg(text, mtError, QlMbSet(mbOK), 0);
        return false;
    }
    return dialog->exec() == QDialog::Accepted;
}
