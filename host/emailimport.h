// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_EMAILIMPORT_H
#define QL_EMAILIMPORT_H

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include "mailcontent.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

// The e-mail import: export containers that another installation mailed
// (enciphered, as attachment "quilexp.qc3") are fetched from a POP3 mailbox,
// turned back into containers in the folder "Incoming/" of the installation
// directory, and handed to the module that wrote them.
//
// Nothing is lost on the way: a mail is deleted on the server only after
// every export attachment it carries is stored in the incoming folder, and a
// mail without one (not ours) or with a damaged one stays on the server. A
// stored file is never overwritten by another mail's attachment; it is
// deleted only after its module took it.

// ---------------------------------------------------------------------------
// The wizard: "Start" -> "Pop3Poll" (connect, log in, list) -> "Download"
// (retrieve, store, delete on the server, quit) -> "ImportMailData" (offer,
// hand over, delete the files). Every "Abbruch" closes it with Rejected.

class TEmailImportDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TEmailImportDialog(QWidget *parent = nullptr);
    ~TEmailImportDialog() override;

    // The handlers of the wizard's buttons and list.
    void Button1Click();   // "Start >>"
    void Button3Click();   // "Weiter >>" on "Pop3Poll": download the checked mails
    void Button5Click();   // "Weiter >>" on "Download": list the incoming files
    void Button7Click();   // "Weiter >>" on "ImportMailData": hand the checked files over
    void ListView2Change();

private:
    void buildForm();
    void readSettings();
    void onListDone(const TPop3Result &result, const QList<TPop3ListEntry> &entries);
    void onMessageProgress(int number, qint64 received);
    void onMessageDone(int number, const TPop3Result &result, const QByteArray &data);
    void onDeleteDone(const TPop3Result &result, const QList<int> &deleted);
    void retrieveCurrent();
    void saveAttachments();
    void listIncomingFiles();
    void showNotes();

    QStackedWidget *Notebook1 = nullptr;
    QWidget *m_pageStart = nullptr;
    QWidget *m_pagePoll = nullptr;
    QWidget *m_pageDownload = nullptr;
    QWidget *m_pageImport = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button3 = nullptr;
    QPushButton *Button5 = nullptr;
    QPushButton *Button7 = nullptr;
    QTreeWidget *ListView1 = nullptr;
    QTreeWidget *ListView2 = nullptr;
    QLabel *m_pollStatus = nullptr;
    QLabel *m_mailCount = nullptr;
    QLabel *m_byteCount = nullptr;
    QLabel *m_downloadStatus = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QProgressBar *ProgressBar2 = nullptr;

    TPop3Client *m_pop3 = nullptr;
    QString m_server;                  // "POP3Host" as configured
    QList<TPop3Mail> m_downloadList;
    qint64 m_totalSize = 0;
    int m_current = 0;                 // index into m_downloadList
    qint64 m_totalReceived = 0;
    QString m_incomingDir;
    QList<TPop3ListEntry> m_deletable; // stored safely: may go on the server
    QStringList m_notes;               // told to the user when the download ends
    QList<TMailFile> m_files;          // rows of ListView2, by index
};

#endif
