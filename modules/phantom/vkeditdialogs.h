// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_VKEDITDIALOGS_H
#define QL_VKEDITDIALOGS_H

#include "qlrecorddialogs.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>

class QProgressBar;

namespace Varm {

// The small modal dialogs with which the phantom module's main window names,
// dates, annotates and deletes records: the shared record dialogs
// (qlrecorddialogs.h) with the module's text numbers, German captions and
// help contexts, translated from the module's texts (LC). Also the progress
// window of the printouts.

// The modal result of "Notiz löschen" and "Beschreibung löschen".
constexpr int VKResultNo = QL_RESULT_NO;

// The module's text of that number; germanDefault while the module's texts
// are not loaded.
QString VKLText(int32_t id, const QString &germanDefault);
// Translates a window's controls by their text numbers (nothing while the
// texts are not loaded).
void VKTranslate(QWidget *root);
// Opens the program's help file for the language; a clear message when it is
// missing. The help has no topic index, so the context only names the form.
void VKShowHelp(int helpContext);
// The whole day of date plus the time of day, as a day number.
double VKDayAndTime(const QDate &date, const QTime &time);

// ---------------------------------------------------------------------------
// Name dialogs: one edit "Edit1" holding the name.
class TVKNameDialog : public TQlNameDialog
{
    Q_OBJECT
protected:
    TVKNameDialog(const TQlDialogTexts &texts, bool requireName, QWidget *parent);
};

class TVKGroupNameDialog : public TVKNameDialog
{
    Q_OBJECT
public:
    explicit TVKGroupNameDialog(QWidget *parent = nullptr);
};

class TVKMammoNameDialog : public TVKNameDialog
{
    Q_OBJECT
public:
    explicit TVKMammoNameDialog(QWidget *parent = nullptr);
};

// A processor name: once typed, a name of blanks only cannot be confirmed.
class TVKEntwNameDialog : public TVKNameDialog
{
    Q_OBJECT
public:
    explicit TVKEntwNameDialog(QWidget *parent = nullptr);
};

// ---------------------------------------------------------------------------
// Date dialogs. With CreateMode set, showing sets today (and the current
// time); otherwise the pickers keep what the caller set.

// The date of a set of reference values; Label3 shows the unit.
class TVKNomDateDialog : public TQlDateDialog
{
    Q_OBJECT
public:
    explicit TVKNomDateDialog(QWidget *parent = nullptr);
    void SetDate(double date) { SetDateTime(date); }
};

// Date and time of a daily or weekly test; Label3 the unit, Label5 the
// reference values; the daily dialog also chooses the processor (EMCombo).
class TVKTestDateDialog : public TQlDateDialog
{
    Q_OBJECT
protected:
    TVKTestDateDialog(const TQlDialogTexts &texts, QWidget *parent);
};

class TVKDailyDateDialog : public TVKTestDateDialog
{
    Q_OBJECT
public:
    explicit TVKDailyDateDialog(QWidget *parent = nullptr);
    // Selects the processor with that id; the first when there is none.
    void SelectProcessor(int32_t id);
};

class TVKWeeklyDateDialog : public TVKTestDateDialog
{
    Q_OBJECT
public:
    explicit TVKWeeklyDateDialog(QWidget *parent = nullptr);
};

// ---------------------------------------------------------------------------
// Lists the records of a level; OK ("Löschen") returns the selection. The
// caller sets the caption.
class TVKDeleteDialog : public TQlDeleteDialog
{
    Q_OBJECT
public:
    explicit TVKDeleteDialog(QWidget *parent = nullptr);
};

// ---------------------------------------------------------------------------
// The note editor and the artefact editor: a heading (Label1) over a plain
// text editor ("Editor") with cut, copy and paste. exec() answers Accepted
// (store the text), Rejected (leave it) or VKResultNo (empty it).
class TVKTextEditDialog : public TQlTextEditDialog
{
    Q_OBJECT
public:
    void SetText(const QString &text);
    // Lines separated by line feeds.
    QString Text() const;

protected:
    TVKTextEditDialog(const TQlDialogTexts &texts, bool styleButtons, QWidget *parent);
};

class TVKNoteEditDialog : public TVKTextEditDialog
{
    Q_OBJECT
public:
    explicit TVKNoteEditDialog(QWidget *parent = nullptr);
};

class TVKArtefaktEditDialog : public TVKTextEditDialog
{
    Q_OBJECT
public:
    explicit TVKArtefaktEditDialog(QWidget *parent = nullptr);
};

} // namespace Varm

#endif
