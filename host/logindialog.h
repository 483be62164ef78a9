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

#endif
