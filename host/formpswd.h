// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FORMPSWD_H
#define QL_FORMPSWD_H

#include <QDialog>
#include <QString>
#include <QStringList>

#include <exception>

class QLabel;
class QLineEdit;
class QPushButton;

// The prompt for the master password of a protected table. Its texts are the
// table check's built-in texts (2110 to 2113, 2100, 2101), not language
// texts: the check runs when the database may be unusable.
//
// OK closes the prompt only when the typed password fits the table: for the
// first of the known protection keys (tried in order, each non-empty one
// applied while the code is computed) under which the password's code equals
// the table's encryption code. A wrong password shows "Wrong password" and the
// prompt stays open; an empty one keeps it open without a message. "&Skip"
// closes with mrCancel, "A&bort" with mrAbort.
class TFormPswd : public QDialog
{
    Q_OBJECT

public:
    explicit TFormPswd(QWidget *parent = nullptr);

    void setTableName(const QString &tableName);
    void setKeys(const QStringList &keys, quint32 encryptionCode);

    // After OK: the matching key and the typed password.
    QString key() const { return m_key; }
    QString password() const { return m_password; }

    void OkButtonClick();

    // A failure of the protection library while OK checked the password;
    // the prompt closes with mrNone and AskMasterPassword throws it.
    std::exception_ptr error() const { return m_error; }

private:
    QLabel *m_question = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_skip = nullptr;
    QPushButton *m_abort = nullptr;
    QStringList m_keys;
    quint32 m_encryptionCode = 0;
    QString m_key;
    QString m_password;
    std::exception_ptr m_error;
};

// The answer of the master-password prompt.
struct TPxPasswordAnswer
{
    enum Result { Accepted, Skipped, Aborted };
    Result result = Skipped;
    QString key;        // the protection key the password belongs to
    QString password;
};

// Asks for the master password of a table, with the arrow cursor shown while
// the prompt is open. Throws what applying a protection key throws.
TPxPasswordAnswer AskMasterPassword(QWidget *parent, const QString &tableName,
                                    const QStringList &keys, quint32 encryptionCode);

#endif
