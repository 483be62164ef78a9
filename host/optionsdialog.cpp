// SPDX-License-Identifier: LicenseRef-Proprietary
#include "optionsdialog.h"

#include "config.h"
#include "densolink.h"
#include "hostdialogs.h"
#include "langcache.h"
#include "langcachewidgets.h"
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
#include "ui_optionsdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSerialPortInfo>
#include <QShowEvent>
#include <QTabWidget>

namespace {

const QString kRootKey = QStringLiteral("\\Software\\Tarnvik\\Quillane30");
const QString kGlobalKey = QStringLiteral("\\Software\\Tarnvik\\Quillane30\\Global");

// The port numbers the densitometer link maps to devices: COM1 to COM4.
constexpr int kComCount = 4;

const char *const kMarginKeys[4] = {"PrnLeft", "PrnTop", "PrnRight", "PrnBottom"};

// The port number the densitometer link uses when "dmcom" is missing.
constexpr int kDefaultComNumber = 2;

// The serial devices of the machine: those the system names as serial
// ports, and every USB serial adapter and modem-class device under /dev
// (ttyUSB, ttyACM; also a link made there to a pseudo-terminal).
QStringList presentSerialDevices()
{
    QStringList devices;
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &port : ports)
        devices.append(port.systemLocation());
    devices += QlSerialDevicesIn(QStringLiteral("/dev"));
    devices.removeDuplicates();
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
    Ui::TOptionsDialog form;
    form.setupUi(this);
    PageControl1 = form.PageControl1;
    TabSheetPassword = form.TabSheet4;
    TabSheetMailExport = form.TabSheet6;
    TabSheetMailImport = form.TabSheet7;
    Edit1 = form.Edit1;
    Edit2 = form.Edit2;
    Edit3 = form.Edit3;
    Edit4 = form.Edit4;
    RadioButton1 = form.RadioButton1;
    RadioButton2 = form.RadioButton2;
    ComportCombo = form.ComportCombo;
    ComRadio[0] = form.RadioButton3;
    ComRadio[1] = form.RadioButton4;
    ComRadio[2] = form.RadioButton5;
    ComRadio[3] = form.RadioButton6;
    Edit5 = form.Edit5;
    Edit6 = form.Edit6;
    Edit7 = form.Edit7;
    Edit8 = form.Edit8;
    Window1 = form.Window1;
    CheckBox1 = form.CheckBox1;
    Edit9 = form.Edit9;
    Edit10 = form.Edit10;
    LangCombo = form.LangCombo;
    QLCheckBox1 = form.QLCheckBox1;
    Edit11 = form.Edit11;
    Edit12 = form.Edit12;
    Edit13 = form.Edit13;
    QLCheckBox2 = form.QLCheckBox2;
    Edit14 = form.Edit14;
    Edit15 = form.Edit15;
    Edit16 = form.Edit16;
    OKBtn = form.OKBtn;
    CancelBtn = form.CancelBtn;
    Button1 = form.Button1;
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    // The fallback port buttons of the layout: never shown, only "COM 2" is
    // ever checked (when no port is stored) and none is read back.
    form.Panel1->hide();

    for (QLineEdit *edit : {Edit5, Edit6, Edit7, Edit8}) {
        // Typed or pasted, a margin is a whole number of millimetres, at
        // most so many that an A4 page keeps a printable area.
        QlNumberEdit(edit, TQlNumberRule::Whole(0, QlMaxPrintMargin));
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { Edit5Change(edit); });
    }
    form.Window1->setPaintRoutine([this](QPainter &painter, QSize client) { Window1Paint(painter, client); });

    connect(CheckBox1, &QCheckBox::toggled, this, &TOptionsDialog::CheckBox1Click);
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { m_loginTouched = true; });
    connect(OKBtn, &QPushButton::clicked, this, &TOptionsDialog::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button1, &QPushButton::clicked, this, &TOptionsDialog::Button1Click);
    connect(QLCheckBox1, &QCheckBox::toggled, this, &TOptionsDialog::QLCheckBox1Click);
    connect(QLCheckBox2, &QCheckBox::toggled, this, &TOptionsDialog::QLCheckBox1Click);

    // The mail export fields wait for their check box.
    QLCheckBox1Click();
}

void TOptionsDialog::FormCreate()
{
    // Only the ports that are there, by their device names; the one chosen
    // is mapped to a COM number on OK.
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
    // The stored port shows as its device when that is present.
    int index = ComportCombo->findData(TDensoLink::DevicePath(number));
    const QString mapped = m_global->readString(comDeviceKey(number)).trimmed();
    if (index < 0 && !mapped.isEmpty()) {
        // Mapped to a device the machine's port list does not name: the port
        // is still that device, and OK keeps it so. A name of its own for a
        // port that is there (a link under /dev/serial/by-id, a
        // pseudo-terminal) shows as it is; one not plugged in now is marked.
        ComportCombo->addItem(QFileInfo::exists(mapped) ? mapped : GetText(1402).arg(mapped), mapped);
        index = ComportCombo->count() - 1;
    }
    // A port not present (nor mapped) is not selected: OK leaves it stored.
    ComportCombo->setCurrentIndex(index);
}

void TOptionsDialog::storeSelectedPort()
{
    if (ComportCombo->currentIndex() < 0)
        return;
    const QString device = ComportCombo->currentData().toString();
    if (device.isEmpty())
        return;
    // The link opens ports by number, so the device takes one. A number that
    // names it already keeps it; otherwise the stored port number (COM 2
    // when there is none) is pointed at the device.
    int stored = m_global->readInteger(QStringLiteral("dmcom"), kDefaultComNumber);
    if (stored < 1 || stored > kComCount)
        stored = kDefaultComNumber;
    int number = 0;
    if (TDensoLink::DevicePath(stored) == device) {
        number = stored;
    } else {
        for (int n = 1; n <= kComCount && !number; ++n)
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
    // A text that is no margin leaves the margin the box held.
    if (const TQlNumberRead margin = QlEditNumberToStore(edit); margin.isValue()) {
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
