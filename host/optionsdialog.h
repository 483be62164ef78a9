// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_OPTIONSDIALOG_H
#define QL_OPTIONSDIALOG_H

#include "marginpreview.h"

#include <QDialog>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPainter;
class QPrinter;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QlRegistry;
class TConfig;

// The program-wide settings: institution data, densitometer port and reader
// protocol, print margins, the start-up password, the default language and
// the e-mail settings of the mail export and import. Values are read when
// the dialog is shown and written only by OK; an enciphered text is written
// back only when the user changed it, so that a value this program cannot
// decipher (shown empty) is not overwritten by the empty text.
class TOptionsDialog : public QDialog
{
    Q_OBJECT

public:
    // The fixed texts that stand for an unchanged password. The two start-up
    // password texts differ in letter case, so they never pass the repeat
    // check.
    static const QString PasswordPlaceholder;        // Edit9
    static const QString PasswordRepeatPlaceholder;  // Edit10
    static const QString Pop3PasswordPlaceholder;    // Edit16

    // Builds the form, lists the serial ports and opens the settings stores.
    // Throws QlException when table "config" cannot be opened.
    explicit TOptionsDialog(QWidget *parent = nullptr);
    ~TOptionsDialog() override;

    // Loads the settings into the controls; runs when the dialog is shown.
    // Throws on a database or settings failure.
    void FormShow();
    // Writes every setting and closes the dialog with OK. Mismatching
    // start-up passwords show an error and keep the dialog open with nothing
    // saved; a failure while saving is logged and shown and the dialog stays
    // open.
    void OKBtnClick();
    void CheckBox1Click();
    // The changed margin edit's value goes into the margins record.
    void Edit5Change(QLineEdit *edit);
    void QLCheckBox1Click();
    // Opens the help at the dialog's help context.
    void Button1Click();

    static constexpr int HelpContext = 1;

    // The serial devices present on the machine (such as "/dev/ttyUSB0"),
    // the ports offered. By default Qt's port enumeration and the USB and
    // modem-class devices under /dev; tests set their own. An empty
    // function restores the default.
    using TSerialPortSource = std::function<QStringList()>;
    static void SetSerialPortSource(TSerialPortSource source);

    const TMarginsRec &Margins() const { return m_margins; }
    // True when FormShow failed: the dialog then closes without saving.
    bool LoadFailed() const { return m_loadFailed; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void buildForm();
    // Draws the page preview (Window1Paint).
    void Window1Paint(QPainter &painter, QSize client);
    // Steps of OK; false when the passwords do not match.
    bool saveSettings();
    // Reads an enciphered text and remembers what was shown for it.
    QString readCiphered(const QString &key);
    // readCiphered into edit; an unreadable value shows as such.
    void showCiphered(const QString &key, QLineEdit *edit);
    // Writes edit's text as key when it differs from what was shown, or when
    // the stored value is still in the older form.
    void storeCiphered(const QString &key, const QLineEdit *edit);
    void selectStoredPort();
    void storeSelectedPort();
    void reportFailure(const QString &what, const std::exception &e);

    std::unique_ptr<TConfig> m_config;
    std::unique_ptr<QlRegistry> m_global;   // "Global", open for the dialog's life
    std::unique_ptr<QPrinter> m_printer;    // created at the first preview paint
    QStringList m_devices;                  // serial devices present
    QHash<QString, QString> m_shownTexts;   // enciphered key -> text shown
    QSet<QString> m_olderCipher;            // keys read in the older form
    QSet<QString> m_unreadable;             // keys stored but not decipherable
    bool m_loginWasYes = false;
    bool m_loginUnreadable = false;   // "login" is stored but does not decipher
    bool m_loginTouched = false;      // the user clicked CheckBox1
    bool m_loadFailed = false;
    TMarginsRec m_margins;

    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheetPassword = nullptr;
    QWidget *TabSheetMailExport = nullptr;
    QWidget *TabSheetMailImport = nullptr;
    QLineEdit *Edit1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QLineEdit *Edit3 = nullptr;
    QLineEdit *Edit4 = nullptr;
    QRadioButton *RadioButton1 = nullptr;
    QRadioButton *RadioButton2 = nullptr;
    QComboBox *ComportCombo = nullptr;
    QRadioButton *ComRadio[4] = {};
    QLineEdit *Edit5 = nullptr;
    QLineEdit *Edit6 = nullptr;
    QLineEdit *Edit7 = nullptr;
    QLineEdit *Edit8 = nullptr;
    QWidget *Window1 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QLineEdit *Edit9 = nullptr;
    QLineEdit *Edit10 = nullptr;
    QComboBox *LangCombo = nullptr;
    QCheckBox *QLCheckBox1 = nullptr;
    QLineEdit *Edit11 = nullptr;
    QLineEdit *Edit12 = nullptr;
    QLineEdit *Edit13 = nullptr;
    QCheckBox *QLCheckBox2 = nullptr;
    QLineEdit *Edit14 = nullptr;
    QLineEdit *Edit15 = nullptr;
    QLineEdit *Edit16 = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    QPushButton *Button1 = nullptr;
};

#endif
