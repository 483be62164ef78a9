// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_LOGINDIALOG_H
#define QL_LOGINDIALOG_H

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The password prompt of the start-up. It only asks; the caller compares the
// entered text (Edit2) with the stored password.
class TQLLoginDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TQLLoginDialog(QWidget *parent = nullptr);

    QString password() const;
    QLineEdit *passwordEdit() const { return Edit2; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QGroupBox *GroupBox1 = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
};

// Whether the start-up must ask for the password: the configuration value
// "login" (enciphered, table "config" of databaseName) is "yes". A value that
// cannot be read, or is there but does not decipher, asks as well: a damaged
// or tampered setting must never open the program without its password. A
// missing value, or one that deciphers to anything but "yes", does not ask.
// The reason for asking on a damaged value goes to the error log.
bool StartLoginRequired(const QString &databaseName);
// Whether `entered` is the stored password "pw": a salted hash (see
// QlHashPassword), or, as older versions kept it, enciphered and compared
// character for character; such a value is rewritten as a hash when it
// matches. A missing value is the empty password. A value that cannot be
// read, or does not decipher, matches nothing, not even the empty text.
bool StartPasswordMatches(const QString &databaseName, const QString &entered);

#endif
