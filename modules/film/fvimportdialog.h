// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FVIMPORTDIALOG_H
#define QL_FVIMPORTDIALOG_H

#include "fvimport.h"
#include "qlimportwizard.h"

#include <QString>

#include <cstdint>
#include <memory>

class QLabel;
class QPushButton;
struct TImportFileRec;

namespace Korv {

class TFVNav;


// ---- Dialogs

// A configuration of the imported name exists in the target group.
class TFVCombImportRenameDialog : public TQlNameClashDialog
{
    Q_OBJECT

public:
    explicit TFVCombImportRenameDialog(QWidget *parent = nullptr);

protected:
    void ShowRefusal() override;
};

// A reference value of the imported date exists in the target configuration.
class TFVNomImportRenameDialog : public TQlDateClashDialog
{
    Q_OBJECT

public:
    explicit TFVNomImportRenameDialog(QWidget *parent = nullptr);

protected:
    void ShowRefusal() override;
};

class TFVImportDialog : public TQlImportWizard
{
    Q_OBJECT

public:
    explicit TFVImportDialog(QWidget *parent = nullptr);
    ~TFVImportDialog() override;

    // The same from the main window's navigator (may be null).
    void SetSourceNav(const TFVNav *nav);

    void Button5Click();   // 2.x master data
    void RadioButtonClick() override;

    int FileKind() const { return m_info.FileKind; }
    int FileVersion() const { return m_info.FormatNumber; }
    const TFVImportStats &Stats() const { return m_stats; }
    // Master-data mode: the old installation's folder.
    void SetQuil2Path(const QString &path) { m_quil2Path = path; }

protected:
    void FormShow() override;
    TQlImportFileInfo ReadFileInfo(const QString &path) const override;
    void ShowFileMessage() override;
    bool Unpack(const QString &file, const QString &dir) override;
    void UnpackFailed(const QString &text) override;
    bool OptionsAccepted() override;
    bool ImportTables() override;
    QString FinishText() const override;
    void ImportFailed() override;
    std::unique_ptr<TQlNameClashDialog> NewNameClashDialog() override;
    std::unique_ptr<TQlDateClashDialog> NewDateClashDialog() override;

private:
    void buildForm();
    void GetQuil2Path();

    QPushButton *Button5 = nullptr;
    QLabel *GroupCaption = nullptr;
    QLabel *GroupLabel = nullptr;
    QLabel *CombLabel = nullptr;
    QLabel *ResultLabel = nullptr;

    std::unique_ptr<TFVImportSource> m_source;
    TFVImportStats m_stats;
    QString m_quil2Path;
    bool m_masterMode = false;
};

// Runs the import wizard over parent; the main window's current group.
// importedGroup (when given) receives the first group the import wrote
// into, -1 when it wrote nothing.
int FVExecImportDialog(QWidget *parent, int32_t groupId, int32_t *importedGroup = nullptr);
// The module's answer to the host's mail import, MM_IMPORT_FILE: the
// wizard on the received file; 0 when it imported the file, -1 when it was
// cancelled or the import failed.
int32_t FVImportMailedFile(const TImportFileRec *rec);

} // namespace Korv

#endif
