// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_MAMMOIMPORTDIALOG_H
#define QL_MAMMOIMPORTDIALOG_H

#include "qlmammo_export.h"

#include "mammoexchange.h"
#include "qlexchangedialogs.h"
#include "qlimportwizard.h"

#include "qldateedit.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>

class QBoxLayout;
class QDialog;
class TQlNavigator;

// The import wizard of a mammography module and its two rename dialogs. The
// modules differ only in their texts (numbers, or German texts where a
// module has no number: 0), in how their pages are framed, in their file
// names and in their files' checks, tables and records.

// A module's text by number; 0: the German text as it stands.
using TQlMammoTextFn = QString (*)(int32_t id, const QString &germanDefault);

// ---- The rename dialogs ("Mammoanlage existiert bereits", "Bezugswert
// existiert bereits"), top to bottom: the two choices, the new name or date,
// the line telling a refused one (hidden at first), and OK and Cancel.

struct TQlMammoRenameTexts
{
    // The dialog's object name.
    const char *ObjectName = nullptr;
    QString Title, Insert, Rename, EditCaption, Ok, Cancel;
    // Told in ErrorLabel when the name or date is in use.
    QString Refusal;
    // The object names of the OK and Cancel buttons.
    const char *OkName = "Button1";
    const char *CancelName = "Button2";
};

// What the rename dialogs' form (mammorenamedialog.ui) holds besides the
// edit: the two choices, the place of the edit, the line telling a refused
// name or date, and the OK button.
struct TQlMammoRenameForm
{
    QRadioButton *Insert = nullptr;
    QRadioButton *Rename = nullptr;
    QBoxLayout *EditPlace = nullptr;
    QLabel *ErrorLabel = nullptr;
    QPushButton *Ok = nullptr;
};

// Lays out a rename dialog by the form, with the texts; Cancel rejects.
QL_MAMMO_EXPORT TQlMammoRenameForm QlLayOutRenameDialog(QDialog *dialog, const TQlMammoRenameTexts &texts);

// Clash is the shared name or date clash dialog.
template <class Clash>
class TQlMammoRenameDialog : public Clash
{
public:
    TQlMammoRenameDialog(const TQlMammoRenameTexts &texts, QWidget *parent)
        : Clash(TQlClashForm{}, parent), m_refusal(texts.Refusal)
    {
        this->setObjectName(QLatin1String(texts.ObjectName));
        const TQlMammoRenameForm form = QlLayOutRenameDialog(this, texts);
        this->TakeForm(form.Insert, form.Rename, form.EditPlace);
        ErrorLabel = form.ErrorLabel;
        QObject::connect(form.Ok, &QPushButton::clicked, this, &Clash::OKButtonClick);
        // The line speaks of the answer OK refused; another name or date, or
        // inserting instead, is a new answer (the next OK checks it again).
        QObject::connect(form.Insert, &QRadioButton::toggled, this, [this] { HideRefusal(); });
        QObject::connect(this->Edit1, EditedSignal(this->Edit1), this, [this] { HideRefusal(); });
    }

    QLabel *ErrorLabel = nullptr;

protected:
    void ShowRefusal() override
    {
        ErrorLabel->setText(m_refusal);
        ErrorLabel->show();
        // The dialog grows by the lines the wrapped text needs: laid out
        // without the line, it would keep its height and cut the text.
        this->adjustSize();
    }

private:
    // Hides the line and gives back the room ShowRefusal took for it.
    void HideRefusal()
    {
        if (ErrorLabel->isHidden())
            return;
        ErrorLabel->hide();
        this->adjustSize();
    }

    static auto EditedSignal(QLineEdit *) { return &QLineEdit::textChanged; }
    static auto EditedSignal(TQlDateEdit *) { return &TQlDateEdit::dateTimeChanged; }

    QString m_refusal;
};

// "Mammoanlage existiert bereits" and "Bezugswert existiert bereits".
using TQlMammoUnitRenameDialog = TQlMammoRenameDialog<TQlNameClashDialog>;
using TQlMammoNomRenameDialog = TQlMammoRenameDialog<TQlDateClashDialog>;

// ---- The wizards' pages

// How a page's controls are framed: not at all, below a heading, or in a
// titled box (Name: its object name).
struct TQlWizardPageFrame
{
    enum Kind { None, Heading, Box };
    Kind Frame = None;
    int32_t Text = 0;
    QString German;
    const char *Name = nullptr;
};

// A module's text by number, the German text as it stands without a number
// or without the module's texts.
QL_MAMMO_EXPORT QString QlMammoText(TQlMammoTextFn text, int32_t id, const QString &german);

// Frames page as frame says (a titled box, or a heading tagged with its
// text number) and answers the widget its controls are laid out on.
QL_MAMMO_EXPORT QWidget *QlFrameWizardPage(QWidget *page, const TQlWizardPageFrame &frame, TQlMammoTextFn text);

// ---- The import wizard

struct TQlMammoImportTexts
{
    TQlMammoTextFn Text = nullptr;
    // The wizard's buttons.
    int32_t Next = 0, Back = 0, Cancel = 0;
    // The title; the file page: Browse, "Datumsbereich:", "Enthaltene
    // Mammoanlagen:"; the preparing page: "Daten werden entpackt:", "Daten
    // vorbereiten:"; the options: into a new or an existing group, "Gruppe",
    // merge units, take reference values; the import page: "Mammoanlage:",
    // "Bezugswert:"; the texts of a finished import (Next's "Schließen"), of
    // a file that is none of the program's, of a damaged file, of an archive
    // too large, of a failed import and of a missing group name.
    int32_t Title = 0, Browse = 0, DateRange = 0, Units = 0, Unpacking = 0, Preparing = 0, NewGroup = 0,
            ExistingGroup = 0, Group = 0, MergeUnits = 0, TakeNoms = 0, Unit = 0, Nom = 0, Close = 0,
            NoQuillane = 0, Damaged = 0, ArchiveTooLarge = 0, ImportFailed = 0, NoGroupName = 0;
    std::array<TQlWizardPageFrame, 4> Frames;
    // The rename dialogs of a clash of unit names and of reference dates.
    TQlMammoRenameTexts UnitRename, NomRename;
};

// What a module's import reads: its files' check (why a file cannot be
// imported, see TQlImportFileInfo) and its unpacked tables (throws with a
// text for the user), its exchange tables (their group table fills the
// group list) and Browse's name filters.
struct TQlMammoImportFiles
{
    TQlImportFileInfo (*ReadHeader)(const QString &path) = nullptr;
    TQlMammoImportSource (*LoadSource)(const QString &dir, int formatNumber, const TQlProgress &progress) = nullptr;
    const TQlMammoExchangeTables *Tables = nullptr;
    QStringList FileFilters;
};

// The pages: 0 file, 1 unpacking and preparing, 2 options, 3 import. The
// options offer the module's live groups in the navigator's order.
class QL_MAMMO_EXPORT TQlMammoImportDialog : public TQlImportWizard
{
    Q_OBJECT

public:
    // senderToken: the module's token.
    TQlMammoImportDialog(QWidget *parent, int32_t senderToken, const TQlMammoImportTexts &texts,
                         const TQlMammoImportFiles &files);
    ~TQlMammoImportDialog() override;

    // The main window's navigator (may be null): its group (level 0) is
    // offered.
    void SetSourceNav(const TQlNavigator *nav);

    const TQlMammoImportStats &Stats() const { return m_stats; }
    // What the wizard last told about the file or the import.
    QString ErrorText() const;
    const TQlMammoImportTexts &Texts() const { return m_texts; }

protected:
    // The module's merger on "QuilDB".
    virtual std::unique_ptr<TQlMammoImportMerger> NewMerger() const = 0;
    // After a finished import, with Stats() set.
    virtual void Merged() {}

    TQlImportFileInfo ReadFileInfo(const QString &path) const override;
    void ShowFileMessage() override;
    bool Unpack(const QString &file, const QString &dir) override;
    void UnpackFailed(const QString &text) override;
    bool OptionsAccepted() override;
    bool ImportTables() override;
    QString FinishText() const override;
    void PageEntered(int page, int from) override;
    std::unique_ptr<TQlNameClashDialog> NewNameClashDialog() override;
    std::unique_ptr<TQlDateClashDialog> NewDateClashDialog() override;

    // A text of the module: texts' Text for a number, else german.
    QString ModuleText(int32_t id, const QString &german) const;

private:
    void buildForm();

    QLabel *MessageLabel = nullptr;
    QLabel *MammoLabel = nullptr;

    TQlMammoImportTexts m_texts;
    TQlMammoImportFiles m_files;
    std::unique_ptr<TQlMammoImportSource> m_source;
    TQlMammoImportStats m_stats;
};

// The wizard with the module's merger (made on a database name).
template <class Merger>
class TQlMammoImportDialogOf : public TQlMammoImportDialog
{
public:
    using TQlMammoImportDialog::TQlMammoImportDialog;

protected:
    std::unique_ptr<TQlMammoImportMerger> NewMerger() const override
    {
        return std::make_unique<Merger>(QStringLiteral("QuilDB"));
    }
};

#endif
