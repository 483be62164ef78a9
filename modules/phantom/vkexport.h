// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_VKEXPORT_H
#define QL_VKEXPORT_H

#include "qlexchange.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>

class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace Varm {

class TVKNav;

// The phantom module's export: a range of units of one group, with their
// film processors, and the daily and weekly tests of a date range with the
// reference values they belong to, go as Paradox tables into "data.zip",
// which travels inside the export container "quilexp.ql3" (module 3) -
// written to a file, or mailed enciphered as "quilexp.qc3".

// The container format this module writes.
constexpr uint32_t VKExportFormat = 6;

// Text id of the module's language table; the German default when the
// texts are not loaded or the number has no text.
QString VKXText(int32_t id, const QString &germanDefault);

using TVKExportItem = TQlExportItem;

// The live units of a group, by name in the navigator's collation.
QVector<TVKExportItem> VKUnitList(const QString &databaseName, int32_t groupId);
// The part of list from the first item whose id is id1 or id2 to the last
// such item, so that the range is the same whichever end was chosen first.
// Empty when neither id is in the list.
QVector<TVKExportItem> VKCutUnitRange(const QVector<TVKExportItem> &list, int32_t id1, int32_t id2);

// The files of an export, as they are packed into "data.zip".
QStringList VKExportFileNames();

struct TVKExportStats
{
    int Units = 0;
    int Entws = 0;
    int Noms = 0;
    int Dailies = 0;
    int Weeklies = 0;
};

// Writes the export tables into dir: "expma" (the units), "expem" (their
// live processors), "expda"/"expwe" (their live daily/weekly tests of the
// days fromDate to toDate under a live reference value, each row joined with
// its reference value's columns) and "expnom" (every reference value such a
// test belongs to, present and empty when there is none). Database and file
// failures are thrown. progress: one step per unit, maximum = count + 1.
TVKExportStats VKWriteExportTables(const QString &databaseName, const QString &dir,
                                   const QVector<TVKExportItem> &units, double fromDate, double toDate,
                                   const TQlProgress &progress = {});
// Packs the export tables of dir into the container dir/"quilexp.ql3"
// (module 3, VKExportFormat; info chunk with the unit names and the two
// dates). Answers its size. Throws QlException.
qint64 VKBuildContainer(const QString &dir, const QStringList &unitNames, double fromDate, double toDate,
                        const TQlProgress &zipProgress = {});
// "SMTP", and "SMTPHost", "SMTPMailFrom", "SMTPRcptTo" deciphered.
TQlMailSettings VKReadMailSettings(const QString &databaseName);

// The export wizard. Pages: 0 range, 1 compiling, 2 target, 3 copying,
// 4 mailing.
class TVKExportDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TVKExportDialog(QWidget *parent = nullptr);
    ~TVKExportDialog() override;

    // The main window's navigator (may be null): the wizard starts on its
    // group and unit.
    void SetSourceNav(const TVKNav *nav);
    // Checks "als EMail verschicken" (true) or "in Datei schreiben".
    void SetMailExport(bool mail);
    // The units of the range by id (both drop-downs).
    void SetUnitRange(int32_t firstId, int32_t lastId);

    void Button1Click();   // Next
    void Button3Click();   // Back
    void Button4Click();   // Browse

    int PageIndex() const;
    QString TempDir() const { return m_tempDir; }
    qint64 ExportSize() const { return m_exportSize; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildForm();
    void FormShow();
    void fillUnitLists();
    void GroupListChange();
    bool GenerateExportData();
    void CopyExpFile();
    void MailExpFile();
    void onMailStep(int step);
    void onMailFinished(bool ok, const QString &error);
    void SetLabelOK(QLabel *label);
    void Cleanup();
    void processMessages(int times);
    void setPage(int page);

    QStackedWidget *Notebook1 = nullptr;
    QComboBox *GroupList = nullptr;
    QComboBox *Mammo1List = nullptr;
    QComboBox *Mammo2List = nullptr;
    QDateTimeEdit *fromDatePicker = nullptr;
    QDateTimeEdit *toDatePicker = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QLabel *SizeLabel = nullptr;
    QLabel *StatusLabel = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *Button4 = nullptr;
    QLabel *NeedSpaceLabel = nullptr;
    QRadioButton *QLRadioButton1 = nullptr;
    QRadioButton *QLRadioButton2 = nullptr;
    QLabel *CopyingLabel = nullptr;
    QLabel *CopiedLabel = nullptr;
    QLabel *StepLabels[4] = {};
    QLabel *StepStates[4] = {};
    QLabel *ErrorLabel = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button3 = nullptr;
    TQlSmtpMailer *Smtp = nullptr;

    int32_t m_sourceGroup = -1;
    int32_t m_sourceUnit = -1;
    QString m_tempDir;
    QString FirstName;
    QString LastName;
    qint64 m_exportSize = 0;
    bool m_shown = false;
};

} // namespace Varm

#endif
