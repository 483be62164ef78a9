// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLEXPORTWIZARD_H
#define QL_QLEXPORTWIZARD_H

#include "qllib_export.h"

#include "qlexchange.h"
#include "qlexchangewizard.h"
#include "qlexporttable.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>

class QComboBox;
class TQlDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

// A text of the module's language table with its German default.
struct TQlText
{
    int32_t Id = 0;                 // 0: always the German text
    const char *German = "";        // UTF-8
};

// The texts the export wizard writes itself (captions are the module's).
struct TQlExportTexts
{
    TQlText Compiling;   // "Daten werden zusammengestellt..."
    TQlText Packing;     // "Daten werden gepackt..."
    TQlText Compiled;    // the compiling is done
    TQlText Finish;      // "Fertig"
    TQlText Ok;          // a mail step is done: "Ok"
    TQlText ToFile;      // "in Datei schreiben"
    TQlText ByMail;      // "als EMail verschicken"
    TQlText Browse;      // "Durchsuchen"
    // What a mail step's cell says before the step is done.
    const char *MailPending = "";
    // Values that do not fit the export file (listed below it), text among
    // them: go on? The module gives its text number.
    TQlText Misfits{0, "Diese Werte passen nicht in die Exportdatei: zu langer Text wird gekürzt, und Zeichen, "
                       "die es in Windows-1252 nicht gibt, werden zu \"?\". Trotzdem exportieren?"};
    // The same where all of them are bytes values: they are cut or padded,
    // and no character becomes "?". The module gives its text number.
    TQlText BytesMisfits{0, "Diese Werte passen nicht in die Exportdatei: ein zu langer Wert wird auf die Breite "
                            "seiner Spalte gekürzt, ein zu kurzer mit Null-Bytes aufgefüllt. Trotzdem exportieren?"};
    // The export would be larger than an import takes: "{1}" the most MB
    // unpacked, "{2}" the most files, "{3}" what this export would take.
    // The module gives its text number.
    TQlText TooLarge{0, "Diese Daten werden nicht exportiert: ihre Tabellen ergäben {3}, ein Import nimmt aber "
                        "höchstens {1} MB in {2} Dateien an. Bitte einen kleineren Bereich wählen."};
};

// What went wrong in an export, for the module to tell as it tells.
enum class TQlExportFailure {
    Lists,      // the groups or items could not be read (detail: the error)
    NoItems,    // the range holds nothing (detail empty)
    NoTarget,   // "in Datei schreiben" without a file name (detail empty)
    Compile,    // writing or packing the tables failed (detail: the error)
    TooLarge,   // the export is larger than an import takes; nothing was
                // written (detail: the texts' TooLarge, filled in)
    Copy,       // the container could not be written (detail: "<file>: <error>")
    MailOff,    // mail is not set up (detail empty)
    Mail,       // the mail could not be sent (detail: the error)
};

// The export wizard of a module: a range of one group's items (the first
// and the last in two drop-downs) and a date range go as the module's tables
// into the export container, which is then written to a file or mailed.
// Pages: 0 range, 1 compiling, 2 target, 3 copying (file), 4 mailing.
//
// The module builds its pages (their layouts are its own) into Notebook1
// from the controls made here and the ones it makes itself (FirstList,
// LastList, StatusLabel, CopiedLabel, MailCaptions, MailCells), and gives its
// data and its way of telling failures through the overrides below.
class QL_LIB_EXPORT TQlExportWizard : public TQlExchangeWizard
{
    Q_OBJECT

public:
    enum Page { PageRange, PageCompile, PageTarget, PageCopy, PageMail };

    ~TQlExportWizard() override;

    // Checks "als EMail verschicken" (true) or "in Datei schreiben".
    void SetMailExport(bool mail);
    // Browse for the target file.
    void Button4Click();

    // The work folder of the compiled export; empty before and after.
    QString TempDir() const { return m_tempDir; }
    // The size of the compiled container.
    qint64 ExportSize() const { return m_exportSize; }

    // Asked, before any table is written, with the values that do not fit
    // their columns: true writes them cut (a text's other characters as "?",
    // bytes too short padded), false goes back to the range page with
    // nothing written. Default: a question box with the texts' Misfits, or
    // BytesMisfits where all of them are bytes values.
    std::function<bool(const TQlExportMisfits &misfits)> AskMisfits;

protected:
    // senderToken: the module's token, with which a work folder that cannot
    // be removed is handed to the host.
    explicit TQlExportWizard(int32_t senderToken, QWidget *parent = nullptr);

    // ---- The module's data

    // The live groups, and the live items of a group, in the navigator's
    // order.
    virtual QVector<TQlExportItem> GroupItems() = 0;
    virtual QVector<TQlExportItem> RangeItems(int32_t groupId) = 0;
    // Writes the module's export tables of items into dir, putting values
    // that do not fit to check first. Failures are thrown.
    virtual void WriteTables(const QString &dir, const QVector<TQlExportItem> &items, double fromDate,
                             double toDate, const TQlProgress &progress, const TQlMisfitCheck &check) = 0;
    // Packs the tables of dir into the container dir/"quilexp.ql3" (names:
    // the items' names) and answers its size. Failures are thrown.
    virtual qint64 BuildContainer(const QString &dir, const QStringList &names, double fromDate, double toDate,
                                  const TQlProgress &progress) = 0;
    // The mail settings of the module's configuration.
    virtual TQlMailSettings MailSettings() = 0;
    // The day number (TDateTime) of the oldest test of items, or a negative
    // value when they hold none. The from-date starts there as long as the
    // settings hold no from-date of an earlier export, so that a first
    // export holds every test. Default: none (the from-date stays as it is).
    virtual double OldestTestDate(const QVector<TQlExportItem> &items);
    // Tells what went wrong and sets the wizard for what may follow (the
    // wizard has stopped the step; ReturnToPage leads back).
    virtual void Failed(TQlExportFailure failure, const QString &detail) = 0;
    // The mail went out and the work folder is gone: by default the fourth
    // step ("sent") shows and is ticked, and the finish button is enabled.
    virtual void MailSent();

    // Reads the dialog settings and fills the lists.
    void FormShow() override;
    int NextPage(int page) const override;
    int PreviousPage(int page) const override;
    bool CanLeavePage(int page) override;
    void PageEntered(int page, int from) override;

    // Sets the texts (and the controls' texts from them).
    void SetExportTexts(const TQlExportTexts &texts);
    QString ExportText(const TQlText &text) const;
    // Where the wizard starts: the group and the item (-1: the first).
    void SetSource(int32_t groupId, int32_t itemId);
    // Fills the item lists of the group chosen.
    void FillItemLists();
    // Removes the work folder.
    void Cleanup();

    // Made here, laid out by the module.
    QComboBox *GroupList = nullptr;
    TQlDateEdit *fromDatePicker = nullptr;
    TQlDateEdit *toDatePicker = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QLabel *SizeLabel = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *Button4 = nullptr;
    QLabel *NeedSpaceLabel = nullptr;
    QRadioButton *QLRadioButton1 = nullptr;
    QRadioButton *QLRadioButton2 = nullptr;
    TQlSmtpMailer *Smtp = nullptr;

    // Made by the module.
    QComboBox *FirstList = nullptr;
    QComboBox *LastList = nullptr;
    QLabel *StatusLabel = nullptr;     // the compiling page's state
    QLabel *CopiedLabel = nullptr;     // "Kopieren ist beendet."
    QLabel *MailCaptions[4] = {};      // connect, prepare, send, sent
    QLabel *MailCells[4] = {};         // their "Ok"

private:
    void fillLists();
    void startAtOldestTest();
    void groupListChange();
    bool generateExportData();
    bool askMisfits(const TQlExportMisfits &misfits);
    bool copyExpFile();
    void mailExpFile();
    void onMailStep(int step);
    void onMailFinished(bool ok, const QString &error);
    void setLabelOk(QLabel *label);

    const int32_t m_senderToken;
    TQlExportTexts m_exportTexts;
    int32_t m_sourceGroup = -1;
    int32_t m_sourceItem = -1;
    QString m_tempDir;
    qint64 m_exportSize = 0;
};

#endif
