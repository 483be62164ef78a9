// SPDX-License-Identifier: LicenseRef-Proprietary
#include "logindialog.h"

#include "config.h"
#include "hostdialogs.h"
#include "langcache.h"
#include "langcachewidgets.h"
#include "logging.h"
#include "qlcipher.h"
#include "qlpasswordhash.h"
#include "qldataset.h"
#include "qlexception.h"
#include "ui_logindialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

// Asks for the start-up password and checks it against the "config" table. The dialog only
// collects the text; the free functions decide whether to ask and whether the answer is right.
// They share a helper that keeps an unreadable value apart from an empty one, so that a failed
// read makes the program ask and makes the old-style comparison refuse. A correct password still
// stored enciphered is replaced by its hash on the way.
TQLLoginDialog::TQLLoginDialog(QWidget *parent) : QDialog(parent)
{
    // The form object may go at the end of the constructor: the widgets it creates belong to the
    // dialog, so the copied pointers stay good.
    Ui::TQLLoginDialog form;
    form.setupUi(this);
    GroupBox1 = form.GroupBox1;
    Label1 = form.Label1;
    Edit2 = form.Edit2;
    OKBtn = form.OKBtn;
    CancelBtn = form.CancelBtn;
    // A dialog frame with the system menu only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    Edit2->setFocus();
}

QString TQLLoginDialog::password() const
{
    return Edit2->text();
}

void TQLLoginDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimised window;
    // they must not move the focus while the user is typing.
    if (!event->spontaneous()) {
        TranslateForm(this);
        Edit2->setFocus();
    }
}

bool ExecLoginDialog(QWidget *parent, QString &password)
{
    TQLLoginDialog dialog(parent);
    const bool ok = dialog.exec() == QDialog::Accepted;
    // Filled in after a cancel too, so the caller has to go by the returned value.
    password = dialog.password();
    return ok;
}

namespace {

// An enciphered configuration value: true with the plain text (empty for a
// missing or empty value), false when it cannot be read or deciphered; the
// reason goes to the error log.
bool readCipheredSetting(const QString &databaseName, const QString &key, QString &plain)
{
    plain.clear();
    QString stored;
    try {
        QlTable config(databaseName, QStringLiteral("config.db"));
        config.open();
        if (!config.findKey({key}))
            return true;
        stored = config.fieldByName(QStringLiteral("Value")).asString();
    } catch (const QlException &e) {
        LogError(QStringLiteral("The setting \"%1\" cannot be read: ").arg(key) + e.message());
        return false;
    } catch (const std::exception &e) {
        LogError(QStringLiteral("The setting \"%1\" cannot be read: ").arg(key)
                 + QString::fromLocal8Bit(e.what()));
        return false;
    }
    if (stored.isEmpty())
        return true;
    try {
        if (QlTryDecryptString(stored, plain))
            return true;
        LogError(QStringLiteral("The setting \"%1\" is damaged: it does not decipher.").arg(key));
    } catch (const QlException &e) {
        LogError(QStringLiteral("The setting \"%1\" cannot be deciphered: ").arg(key) + e.message());
    }
    // Whatever a failed attempt left behind is dropped, so no caller sees half-deciphered text.
    plain.clear();
    return false;
}

} // namespace

bool StartLoginRequired(const QString &databaseName)
{
    QString plain;
    if (!readCipheredSetting(databaseName, QStringLiteral("login"), plain))
        return true;
    return plain == QLatin1String("yes");
}

bool StartPasswordMatches(const QString &databaseName, const QString &entered)
{
    // The value as stored, which tells the three cases apart: a hash, an enciphered text, or
    // nothing.
    QString raw;
    try {
        QlTable config(databaseName, QStringLiteral("config.db"));
        config.open();
        if (config.findKey({QStringLiteral("pw")}))
            raw = config.fieldByName(QStringLiteral("Value")).asString();
    } catch (const std::exception &e) {
        LogError(QStringLiteral("The setting \"pw\" cannot be read: ") + QString::fromUtf8(e.what()));
        return false;
    }
    // A hash is decided here for good; a mismatch never falls through to the old comparison.
    if (QlIsPasswordHash(raw)) {
        try {
            return QlVerifyPasswordHash(raw, entered);
        } catch (const std::exception &e) {
            LogError(QStringLiteral("The start-up password cannot be checked: ") + QString::fromUtf8(e.what()));
            return false;
        }
    }

    // Stored the old way (enciphered): checked that way this once, and kept
    // as a hash from this login on.
    QString stored;
    if (!readCipheredSetting(databaseName, QStringLiteral("pw"), stored))
        return false;
    if (entered != stored)
        return false;
    // Nothing is stored and nothing was entered: this matches, and no hash of an empty password is
    // written.
    if (raw.isEmpty())
        return true;
    try {
        TConfig(databaseName).SetStrValue(QStringLiteral("pw"), QlHashPassword(entered));
    } catch (const std::exception &e) {
        // The login itself was right; the old form is checked again next time.
        LogError(QStringLiteral("The start-up password could not be stored as a hash: ")
                 + QString::fromUtf8(e.what()));
    }
    return true;
}
