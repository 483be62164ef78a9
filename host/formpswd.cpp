// SPDX-License-Identifier: LicenseRef-Proprietary
#include "formpswd.h"

#include "mdmessagedlg.h"
#include "paradoxprotect.h"
#include "paradoxtexts.h"
#include "qlhostapi.h"
#include "ui_formpswd.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Asks for a table's master password and reports which protection key it belongs to.
// AskMasterPassword fills the dialog with the table name and keys, runs it modally and turns its
// result code into a TPxPasswordAnswer. OkButtonClick does the check while the dialog is open and
// leaves either key and password or a caught exception in members, which are read after exec()
// returns.
TFormPswd::TFormPswd(QWidget *parent) : QDialog(parent)
{
    // A fixed dialog frame without the help and context buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    // Needed only during setup: setupUi makes the widgets children of this dialog, so the copied
    // pointers outlive this local object.
    Ui::TFormPswd form;
    form.setupUi(this);
    m_question = form.questionLabel;
    Edit1 = form.Edit1;
    m_ok = form.okButton;
    m_skip = form.skipButton;
    m_abort = form.abortButton;

    // The captions of the form's defaults give way to the built-in texts.
    setWindowTitle(QlPxTexts::text(2110));
    m_ok->setText(QlPxTexts::text(2111));
    m_skip->setText(QlPxTexts::text(2112));
    m_abort->setText(QlPxTexts::text(2113));
    Edit1->clear();

    connect(m_ok, &QPushButton::clicked, this, &TFormPswd::OkButtonClick);
    connect(m_skip, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(m_abort, &QPushButton::clicked, this, [this] { done(mrAbort); });
}

void TFormPswd::setTableName(const QString &tableName)
{
    m_question->setText(QlPxTexts::text(2100).replace(QStringLiteral("%s"), tableName));
}

void TFormPswd::setKeys(const QStringList &keys, quint32 encryptionCode)
{
    m_keys = keys;
    m_encryptionCode = encryptionCode;
}

void TFormPswd::OkButtonClick()
{
    const QString typed = Edit1->text();
    if (typed.isEmpty())
        return;
    int index = -1;
    try {
        index = QlPxProtection::matchPassword(m_keys, typed, m_encryptionCode);
    } catch (...) {
        // No exception may cross the event loop of exec(): keep it for the caller.
        m_error = std::current_exception();
        done(mrNone);
        return;
    }
    if (index < 0) {
        MessageDlg(QlPxTexts::text(2101), mtWarning, QlMbSet(mbOK), 0);
        return;
    }
    // The index refers to the list given to setKeys: a match at index 1 returns the second key.
    m_key = m_keys.at(index);
    m_password = typed;
    done(mrOk);
}

TPxPasswordAnswer AskMasterPassword(QWidget *parent, const QString &tableName,
                                    const QStringList &keys, quint32 encryptionCode)
{
    // Override cursors form a stack, so the normal and the throwing exit must each restore exactly
    // once.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    TPxPasswordAnswer answer;
    try {
        TFormPswd form(parent);
        form.setTableName(tableName);
        form.setKeys(keys, encryptionCode);
        const int result = form.exec();
        // Checked before the result, since mrNone would otherwise end as Skipped.
        if (form.error())
            std::rethrow_exception(form.error());
        if (result == mrOk) {
            answer.result = TPxPasswordAnswer::Accepted;
            answer.key = form.key();
            answer.password = form.password();
        } else if (result == mrAbort) {
            // Any other result, such as mrCancel, keeps the default Skipped with empty key and
            // password.
            answer.result = TPxPasswordAnswer::Aborted;
        }
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    return answer;
}
