// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_MAMMOEXPORTDIALOG_H
#define QL_MAMMOEXPORTDIALOG_H

#include "qlmammo_export.h"

#include "mammoexchange.h"
#include "mammoimportdialog.h"
#include "qlexportwizard.h"

#include <QString>

#include <array>
#include <cstdint>

class QLabel;
class TQlNavigator;

// The object names and texts of a mammography module's export wizard. Texts
// are numbers of the module (0: the German text as it stands).
struct TQlMammoExportForm
{
    TQlMammoTextFn Text = nullptr;
    int32_t Next = 0, Back = 0, Cancel = 0, Title = 0;
    // The texts of the compiling, the target and the mailing, as the module
    // words them.
    TQlExportTexts ExportTexts;
    // The pages: range, compiling, target, copying, mailing.
    std::array<TQlWizardPageFrame, 5> Frames;

    struct Caption
    {
        int32_t Text = 0;
        QString German;
        const char *Name = nullptr;   // null: no caption
    };
    // Range page: the two unit lists, and the captions of the group, the
    // first and last unit and the two dates.
    const char *FirstListName = nullptr, *LastListName = nullptr;
    Caption Group, FirstUnit, LastUnit, FromDate, ToDate;
    // Compiling page: the size's caption and the state's name.
    Caption Size;
    const char *StatusName = nullptr;
    // Target page: the space needed, the file (a caption may stand before
    // the file's box).
    Caption NeedSpace, FileName;
    // The file is chosen by Browse only.
    bool TargetReadOnly = false;
    // Copying page: "Die Datei wird kopiert...", "Kopieren ist beendet.".
    Caption Copying, Copied;
    // Mailing page: the steps' captions (names: prefix and 1..4 from
    // MailCaptionFirst), their cells likewise.
    std::array<int32_t, 4> MailSteps = {};
    const char *MailCaptionPrefix = nullptr;
    int MailCaptionFirst = 1;
    const char *MailCellPrefix = nullptr;
    int MailCellFirst = 1;
    // What failed: no unit in the range, a compile, a copy, a mail; no
    // file name; mail not set up.
    int32_t NoUnits = 0, ExportFailed = 0, CopyFailed = 0, MailFailed = 0, NoTarget = 0, MailOff = 0;
};

// The export wizard of a mammography module (see TQlExportWizard): the
// units of one group and the tests of a date range in the module's tables.
// A failure is told on its page: no file name and a failed copy on the
// target page (after a failed copy the user may choose another file, and a
// file of that name is as it was), a failed compile on the compiling page,
// mail not set up and a failed mail on the mailing page (only cancelling is
// left then).
class QL_MAMMO_EXPORT TQlMammoExportDialog : public TQlExportWizard
{
    Q_OBJECT

public:
    ~TQlMammoExportDialog() override;

    // The main window's navigator (may be null): the wizard starts on its
    // group and unit (levels 0 and 1).
    void SetSourceNav(const TQlNavigator *nav);
    // The units of the range by id (both drop-downs).
    void SetUnitRange(int32_t firstId, int32_t lastId);
    // What the wizard last told the user (a failure), empty when nothing.
    QString ErrorText() const;

protected:
    TQlMammoExportDialog(QWidget *parent, int32_t senderToken, const TQlMammoExportForm &form,
                         const TQlMammoExchangeTables &tables, uint32_t moduleId, uint32_t format);

    QVector<TQlExportItem> GroupItems() override;
    QVector<TQlExportItem> RangeItems(int32_t groupId) override;
    void WriteTables(const QString &dir, const QVector<TQlExportItem> &items, double fromDate, double toDate,
                     const TQlProgress &progress, const TQlMisfitCheck &check) override;
    qint64 BuildContainer(const QString &dir, const QStringList &names, double fromDate, double toDate,
                          const TQlProgress &progress) override;
    TQlMailSettings MailSettings() override;
    double OldestTestDate(const QVector<TQlExportItem> &items) override;
    void Failed(TQlExportFailure failure, const QString &detail) override;

private:
    QString text(int32_t id, const QString &german) const;
    QLabel *caption(QWidget *parent, const TQlMammoExportForm::Caption &c) const;
    QWidget *framePage(int page);
    void buildForm();

    TQlMammoExportForm m_form;
    const TQlMammoExchangeTables &m_tables;
    uint32_t m_moduleId;
    uint32_t m_format;
    QLabel *ErrorLabel = nullptr;         // the mailing page's failure
    QLabel *TargetErrorLabel = nullptr;   // the target page's failure
    QString m_lastError;
};

#endif
