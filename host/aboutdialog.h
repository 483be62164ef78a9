// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_ABOUTDIALOG_H
#define QL_ABOUTDIALOG_H

#include <QDialog>
#include <QIcon>
#include <QString>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QTreeWidget;

// The program's version and the installed modules with their versions.
class TAboutDialog : public QDialog
{
    Q_OBJECT

public:
    // State images of the module list.
    enum StateImage {
        ModuleCurrent = 0,   // loaded and up to date
        ModuleOlder = 1,     // loaded, older than the version registered in "modules"
        ModuleNotLoaded = 2,
    };
    // Item data role of the first column that holds the state image's index.
    static constexpr int StateImageRole = Qt::UserRole + 1;
    // Item data role of the first column that holds the module id.
    static constexpr int ModuleIdRole = Qt::UserRole + 2;

    explicit TAboutDialog(QWidget *parent = nullptr);
    ~TAboutDialog() override;

    // The host's administration flag and logged-in flag: only with both set
    // is the module list enabled. Both false until set.
    void setAdministration(bool on) { m_administration = on; }
    void setLoggedIn(bool on) { m_loggedIn = on; }
    // The file whose version the dialog shows; the running program by default.
    void setProgramFile(const QString &fileName) { m_programFile = fileName; }

    void FormCreate();
    // Translates, fills the module list, enables it by the flags and reads
    // the program's version. Throws on a database failure.
    void FormShow();
    // Fills the module list from table "modules". Throws on a database
    // failure; the cursor and the list's updates are restored in any case.
    void Aktualisieren1Click();
    void ModListViewClick();
    void ModListViewSelectItem();

    QIcon stateImage(int index) const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildForm();
    void refreshReporting();
    int currentLanguage() const;

    bool m_administration = false;
    bool m_loggedIn = false;
    QString m_programFile;
    QIcon m_stateImages[3];

    QGroupBox *GroupBox1 = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *Label1 = nullptr;
    QTreeWidget *ModListView = nullptr;
    QPushButton *OKBtn = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *ModulInstallieren1 = nullptr;
    QAction *Aktualisieren1 = nullptr;
};

#endif
