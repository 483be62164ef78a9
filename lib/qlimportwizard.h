// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLIMPORTWIZARD_H
#define QL_QLIMPORTWIZARD_H

#include "qllib_export.h"

#include "qlexchangedialogs.h"
#include "qlexchangewizard.h"
#include "qlimport.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;

// The import wizard of a module: four pages - the file (PageFile), unpacking
// and preparing it (PagePrepare), the options (PageOptions) and the import
// (PageImport). The base holds the controls the pages share, steps through
// the pages, reads the file's header, unpacks into a work folder that goes
// with the wizard, asks about clashes and shows the import's progress. The
// module lays out the pages, gives the texts, checks its files, loads and
// merges its tables and says how it tells the user about a file or a failure.
class QL_LIB_EXPORT TQlImportWizard : public TQlExchangeWizard
{
    Q_OBJECT

public:
    enum Page { PageFile = 0, PagePrepare = 1, PageOptions = 2, PageImport = 3 };

    // senderToken: the module's token, with which a work folder that cannot
    // be removed is handed to the host.
    TQlImportWizard(QWidget *parent, int32_t senderToken);
    // Removes the work folder.
    ~TQlImportWizard() override;

    // A file received by mail: fixed, no browsing.
    void SetPresetFile(const QString &file) { m_presetFile = file; }
    // The group offered in the options (-1: the first one).
    void SetSourceGroup(int32_t groupId) { m_sourceGroup = groupId; }
    // Replaces the rename dialogs (tests answer clashes themselves); an empty
    // handler keeps the dialog.
    void SetClashHandlers(TQlNameClash name, TQlDateClash date);

    // Browse: picks a file (the module's name filters) and reads its header.
    void Button4Click();
    // The options' target changed: the group list and the merge options go
    // with an existing group, the name with a new one.
    virtual void RadioButtonClick();

    const TQlImportFileInfo &FileInfo() const { return m_info; }
    // The work folder of the unpacked file; empty before unpacking.
    QString TempDir() const { return m_tempDir; }
    // True once the tables were imported, however the wizard is closed then.
    bool Imported() const { return m_imported; }

protected:
    // ---- What the module decides

    // Classifies and checks the file at path.
    virtual TQlImportFileInfo ReadFileInfo(const QString &path) const = 0;
    // Tells the user about m_info (its Message), as the module does.
    virtual void ShowFileMessage() = 0;
    // Unpacks file into the empty work folder dir and loads its tables.
    // Answers false where the user stopped it; throws on any failure.
    virtual bool Unpack(const QString &file, const QString &dir) = 0;
    // Unpacking failed with text: the module tells the user and drops what
    // it loaded. The wizard is back on the file page.
    virtual void UnpackFailed(const QString &text) = 0;
    // Whether the options are complete; otherwise the module says why.
    virtual bool OptionsAccepted() = 0;
    // Merges the loaded tables into the live ones; answers whether it did.
    // A failure is the module's to tell; nothing was stored then.
    virtual bool ImportTables() = 0;
    // The text of Next once the import is done (it closes the wizard).
    virtual QString FinishText() const = 0;
    // The import failed: default stay on the import page (Next does
    // nothing there, Cancel closes).
    virtual void ImportFailed();
    // The rename dialogs asked where no handler replaces them.
    virtual std::unique_ptr<TQlNameClashDialog> NewNameClashDialog() = 0;
    virtual std::unique_ptr<TQlDateClashDialog> NewDateClashDialog() = 0;

    // ---- The steps (TQlExchangeWizard's hooks)

    // The back button is never offered: a step cannot be undone.
    int PreviousPage(int page) const override;
    // The file page: a file of a known kind (else the module's message);
    // the options page: OptionsAccepted; the import page: once imported.
    bool CanLeavePage(int page) override;
    // Unpacking and importing run here.
    void PageEntered(int page, int from) override;
    // Reads the dialog settings, then the preset or the remembered file.
    void FormShow() override;

    // ---- For the module

    // The file page's Next waits for a file of a known kind (film) instead
    // of telling what is wrong when pressed.
    void SetNextWaitsForFile(bool waits) { m_nextWaitsForFile = waits; }
    // The name filters of Browse, e.g. "Quillane 3.0 (*.ql3)".
    void SetFileFilters(const QStringList &filters) { m_fileFilters = filters; }
    // The path in Edit1.
    QString FilePath() const;
    QString PresetFile() const { return m_presetFile; }
    // Reads the header of FilePath into m_info and shows it.
    void ReadFileHeader();
    // Shows m_info's range and names on the file page.
    void FillHeaderInfo();
    // Enables Next on the file page as SetNextWaitsForFile says.
    void UpdateNext();
    // Fills GroupList and selects the source group (else the first one).
    void FillGroupList(const QVector<TQlExportItem> &groups);
    // The clash handlers for the merger: the replaced ones or the dialogs.
    TQlNameClash NameClashHandler();
    TQlDateClash DateClashHandler();
    // The merge's progress on ProgressBar3, painted at once: no events are
    // processed while the database is locked for the import.
    void ShowMergeProgress(qint64 position, qint64 maximum);
    // Removes the work folder (when there is one).
    void CleanUp();

    // The pages, each with the controls below; the module lays them out.
    QWidget *Page(int page) const;

    // File page.
    QLineEdit *Edit1 = nullptr;            // the file (kept in the settings)
    QPushButton *Button4 = nullptr;        // Browse
    QLabel *DateRangeLabel = nullptr;
    QListWidget *ListBox1 = nullptr;       // the names in the file
    // Preparing page.
    QProgressBar *ProgressBar1 = nullptr;  // unpacking
    QProgressBar *ProgressBar2 = nullptr;  // loading the tables
    // Options page (all but the list kept in the settings).
    QRadioButton *QLRadioButton1 = nullptr;   // into a new group (checked)
    QLineEdit *QLEdit1 = nullptr;             // its name
    QRadioButton *QLRadioButton2 = nullptr;   // into an existing group
    QLabel *GroupListLabel = nullptr;
    QComboBox *GroupList = nullptr;
    QCheckBox *QLCheckBox1 = nullptr;         // merge records of the same name
    QCheckBox *QLCheckBox2 = nullptr;         // take reference values of the same date
    // Import page.
    QLabel *NomLabel = nullptr;
    QProgressBar *ProgressBar3 = nullptr;

    TQlImportFileInfo m_info;

private:
    bool extractExpFile();

    int32_t m_senderToken;
    TQlNameClash m_nameClash;
    TQlDateClash m_dateClash;
    QStringList m_fileFilters;
    QString m_tempDir;
    QString m_presetFile;
    int32_t m_sourceGroup = -1;
    bool m_nextWaitsForFile = false;
    bool m_imported = false;
};

#endif
