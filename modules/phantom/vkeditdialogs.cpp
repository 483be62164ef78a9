// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vkeditdialogs.h"

#include "qlmodulelangcache.h"
#include "varmeltglobals.h"

#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTextEdit>

#include <algorithm>

namespace Varm {

namespace {

// The phantom dialogs' button names.
TQlDialogTexts named(TQlDialogTexts t)
{
    // The texts come in by value, so only this copy gets the names. Each dialog below passes its
    // texts through here on the way to its shared base class.
    t.okName = "OKBtn";
    t.cancelName = "CancelBtn";
    t.deleteName = "DeleteBtn";
    return t;
}

} // namespace

// Looks the text up in this module's language context LC, with the German wording handed along as
// the default.
QString VKLText(int32_t id, const QString &germanDefault)
{
    return QlDialogText(LC, id, germanDefault);
}

void VKTranslate(QWidget *root)
{
    QlTranslateDialog(LC, root);
}

void VKShowHelp(int helpContext)
{
    QlShowDialogHelp(LC, helpContext);
}

double VKDayAndTime(const QDate &date, const QTime &time)
{
    return QlDayAndTime(date, time);
}

// ---------------------------------------------------------------------------
// Name dialogs

TVKNameDialog::TVKNameDialog(const TQlDialogTexts &texts, bool requireName, QWidget *parent)
    : TQlNameDialog(named(texts), requireName, LC, parent)
{
}

// The false lets the dialog go without a required name; the processor dialog below passes true.
// Both reach TQlNameDialog through TVKNameDialog, which adds the button names and LC.
TVKGroupNameDialog::TVKGroupNameDialog(QWidget *parent)
    : TVKNameDialog(QlMammoDialogTexts(TQlMammoDialog::GroupName), false, parent)
{
    setObjectName(QStringLiteral("VKGroupNameDialog"));
}

TVKMammoNameDialog::TVKMammoNameDialog(QWidget *parent)
    : TVKNameDialog(QlMammoDialogTexts(TQlMammoDialog::MammoName), false, parent)
{
    setObjectName(QStringLiteral("VKMammoNameDialog"));
}

TVKEntwNameDialog::TVKEntwNameDialog(QWidget *parent)
    : TVKNameDialog(QlMammoDialogTexts(TQlMammoDialog::EntwName), true, parent)
{
    setObjectName(QStringLiteral("VKEntwNameDialog"));
}

// ---------------------------------------------------------------------------
// Date dialogs

TVKNomDateDialog::TVKNomDateDialog(QWidget *parent)
    : TQlDateDialog(named(QlNomDateDialogTexts()), LC, parent)
{
    setObjectName(QStringLiteral("VKNomDateDialog"));
}

// Shared base of the daily and weekly dialogs, which differ in the texts they pass and in how the
// daily one selects a processor.
TVKTestDateDialog::TVKTestDateDialog(const TQlDialogTexts &texts, QWidget *parent)
    : TQlDateDialog(named(texts), LC, parent)
{
}

// The true asks for the daily texts; TVKWeeklyDateDialog passes false for the weekly ones.
TVKDailyDateDialog::TVKDailyDateDialog(QWidget *parent)
    : TVKTestDateDialog(QlTestDateDialogTexts(true), parent)
{
    setObjectName(QStringLiteral("VKDailyDateDialog"));
}

// The shared selection runs first, as the fallback depends on the index it leaves: -1 means no
// entry is selected. With an empty list the index stays at -1.
void TVKDailyDateDialog::SelectProcessor(int32_t id)
{
    TQlDateDialog::SelectProcessor(id);
    // A processor that is gone gives way to the first one.
    if (EMCombo()->currentIndex() < 0 && EMCombo()->count() > 0)
        EMCombo()->setCurrentIndex(0);
}

TVKWeeklyDateDialog::TVKWeeklyDateDialog(QWidget *parent)
    : TVKTestDateDialog(QlTestDateDialogTexts(false), parent)
{
    setObjectName(QStringLiteral("VKWeeklyDateDialog"));
}

// ---------------------------------------------------------------------------
// Delete dialog

TVKDeleteDialog::TVKDeleteDialog(QWidget *parent)
    : TQlDeleteDialog(named(QlMammoDialogTexts(TQlMammoDialog::Delete)), LC, parent)
{
    setObjectName(QStringLiteral("VKDeleteDialog"));
}

// ---------------------------------------------------------------------------
// Note and artefact editors

TVKTextEditDialog::TVKTextEditDialog(const TQlDialogTexts &texts, bool styleButtons, QWidget *parent)
    : TQlTextEditDialog(named(texts), styleButtons, LC, parent)
{
}

// Set as plain text, so a note containing something like <b> shows those characters instead of
// being read as formatting.
void TVKTextEditDialog::SetText(const QString &text)
{
    Editor()->setPlainText(text);
}

// Returns the characters without any formatting, with line breaks as newlines, so a text set by
// SetText can be edited and read back in the same form.
QString TVKTextEditDialog::Text() const
{
    return Editor()->toPlainText();
}

// Notes and artefacts share one editor and differ in their texts and in the styleButtons flag,
// which is true here and false for artefacts.
TVKNoteEditDialog::TVKNoteEditDialog(QWidget *parent)
    : TVKTextEditDialog(QlMammoDialogTexts(TQlMammoDialog::Note), true, parent)
{
    setObjectName(QStringLiteral("VKNoteEditDialog"));
}

TVKArtefaktEditDialog::TVKArtefaktEditDialog(QWidget *parent)
    : TVKTextEditDialog(QlMammoDialogTexts(TQlMammoDialog::Artefact), false, parent)
{
    setObjectName(QStringLiteral("VKArtefaktEditDialog"));
}

} // namespace Varm
