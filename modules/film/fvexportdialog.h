// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FVEXPORTDIALOG_H
#define QL_FVEXPORTDIALOG_H

#include "fvexport.h"
#include "qlexportwizard.h"

#include <QString>
#include <QVector>

#include <cstdint>

class QWidget;

namespace Korv {

class TFVNav;


// The from-date of a print options dialog whose settings lie in section:
// whether one was kept from an earlier printout (ask before the settings
// are read), and, where none was, the date picker kept as "fromDate" set to
// the oldest reference value or measurement of the configuration shown.
bool FVFromDateSaved(const QString &section);
void FVStartAtOldestTest(QWidget *dialog, int32_t combId);

// ---- The wizard

// The export wizard (pages and their controls as the module lays them out;
// the steps are the library's export wizard).
class TFVExportDialog : public TQlExportWizard
{
    Q_OBJECT

public:
    explicit TFVExportDialog(QWidget *parent = nullptr);
    ~TFVExportDialog() override;

    // Where the main window's navigator stands; without it the wizard starts
    // at the first group and configuration.
    using TQlExportWizard::SetSource;
    // The same from the main window's navigator (may be null).
    void SetSourceNav(const TFVNav *nav);

protected:
    void FormShow() override;
    QVector<TQlExportItem> GroupItems() override;
    QVector<TQlExportItem> RangeItems(int32_t groupId) override;
    void WriteTables(const QString &dir, const QVector<TQlExportItem> &items, double fromDate, double toDate,
                     const TQlProgress &progress, const TQlMisfitCheck &check) override;
    qint64 BuildContainer(const QString &dir, const QStringList &names, double fromDate, double toDate,
                          const TQlProgress &progress) override;
    TQlMailSettings MailSettings() override;
    double OldestTestDate(const QVector<TQlExportItem> &items) override;
    // Told in a message; a failed step leads back to the page before it.
    void Failed(TQlExportFailure failure, const QString &detail) override;

private:
    void buildForm();
};

// Runs the wizard modally over parent: mail true for the e-mail export; the
// group and configuration where the main window stands (-1: none).
int FVExecExportDialog(QWidget *parent, bool mail, int32_t groupId, int32_t combId);

} // namespace Korv

#endif