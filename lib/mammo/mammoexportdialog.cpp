// SPDX-License-Identifier: LicenseRef-Proprietary
#include "mammoexportdialog.h"

#include "qlconfigstore.h"
#include "qlnavigator.h"

#include <QComboBox>
#include <QDate>
#include "qldateedit.h"
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

// Builds the wizard pages of the mammography export from a form description and connects the
// wizard's steps to the module's tables. The constructor builds every page at once, using widgets
// such as GroupList and Edit1 that must already exist by then. GroupItems and RangeItems supply
// the lists, WriteTables fills a directory, and BuildContainer then packs that same directory, so
// it has to come after. Failed turns a failure into a text and puts it where the user can see it.
// The text also stays in m_lastError, which ErrorText returns until the next failure or the next
// WriteTables replaces or clears it.
TQlMammoExportDialog::TQlMammoExportDialog(QWidget *parent, int32_t senderToken, const TQlMammoExportForm &form,
                                           const TQlMammoExchangeTables &tables, uint32_t moduleId, uint32_t format)
    : TQlExportWizard(senderToken, parent), m_form(form), m_tables(tables), m_moduleId(moduleId), m_format(format)
{
    buildForm();
}

TQlMammoExportDialog::~TQlMammoExportDialog() = default;

QString TQlMammoExportDialog::text(int32_t id, const QString &german) const
{
    return QlMammoText(m_form.Text, id, german);
}

// A caption without a name is one the form does not have, and the answer is then nullptr, which
// the caller must allow for. A caption with a name but text id 0 becomes a plain label with the
// German wording and no tag.
QLabel *TQlMammoExportDialog::caption(QWidget *parent, const TQlMammoExportForm::Caption &c) const
{
    if (!c.Name)
        return nullptr;
    QLabel *l = c.Text ? TaggedCaption(parent, c.Text, text(c.Text, c.German)) : new QLabel(c.German, parent);
    l->setObjectName(QLatin1String(c.Name));
    return l;
}

// The position in Notebook1 comes from the order of the calls, since page only picks the frame.
// Pages must therefore be made in the order in which they are to stand. The widget returned is the
// one that takes the page's layout.
QWidget *TQlMammoExportDialog::framePage(int page)
{
    auto *widget = new QWidget;
    Notebook1->addWidget(widget);
    return QlFrameWizardPage(widget, m_form.Frames[size_t(page)], m_form.Text);
}

void TQlMammoExportDialog::buildForm()
{
    setWindowTitle(text(m_form.Title, QStringLiteral("Datenexport")));
    if (m_form.Title)
        setProperty("tag", int(m_form.Title));
    setMinimumWidth(480);
    SetButtonTexts({m_form.Text, m_form.Next, m_form.Back, m_form.Cancel});
    SetExportTexts(m_form.ExportTexts);

    QWidget *range = framePage(PageRange);
    auto *g0 = new QGridLayout(range);
    FirstList = new QComboBox(range);
    FirstList->setObjectName(QLatin1String(m_form.FirstListName));
    LastList = new QComboBox(range);
    LastList->setObjectName(QLatin1String(m_form.LastListName));
    // addMonths keeps to the length of the month: on 31 March the range starts on 28 February, or
    // on the 29th in a leap year.
    fromDatePicker->setDateTime(QDate::currentDate().addMonths(-1).startOfDay());
    // The start of today still covers today's tests, because the export reads up to the midnight
    // after this date.
    toDatePicker->setDateTime(QDate::currentDate().startOfDay());
    // The position in this array is both the grid row and the place in the tab order, so moving an
    // entry moves both.
    const std::array<std::pair<const TQlMammoExportForm::Caption *, QWidget *>, 5> rows = {
        {{&m_form.Group, GroupList},
         {&m_form.FirstUnit, FirstList},
         {&m_form.LastUnit, LastList},
         {&m_form.FromDate, fromDatePicker},
         {&m_form.ToDate, toDatePicker}}};
    for (int r = 0; r < int(rows.size()); ++r) {
        g0->addWidget(caption(range, *rows[size_t(r)].first), r, 0);
        g0->addWidget(rows[size_t(r)].second, r, 1);
        // Tab goes down the rows, though the group list and the pickers
        // were made before the unit lists.
        if (r > 0)
            QWidget::setTabOrder(rows[size_t(r - 1)].second, rows[size_t(r)].second);
    }
    // Rows 0 to 4 are taken; the empty row 5 absorbs spare height and keeps the fields together at
    // the top.
    g0->setRowStretch(5, 1);

    QWidget *compile = framePage(PageCompile);
    auto *g1 = new QGridLayout(compile);
    g1->addWidget(caption(compile, m_form.Size), 0, 0);
    g1->addWidget(SizeLabel, 0, 1);
    StatusLabel = new QLabel(compile);
    StatusLabel->setObjectName(QLatin1String(m_form.StatusName));
    StatusLabel->setWordWrap(true);
    g1->addWidget(StatusLabel, 1, 0, 1, 2);
    g1->addWidget(ProgressBar1, 2, 0, 1, 2);
    g1->setRowStretch(3, 1);

    QWidget *target = framePage(PageTarget);
    auto *g2 = new QGridLayout(target);
    g2->addWidget(caption(target, m_form.NeedSpace), 0, 0);
    g2->addWidget(NeedSpaceLabel, 0, 1, 1, 2);
    g2->addWidget(QLRadioButton1, 1, 0, 1, 3);
    // Without a caption the edit field starts in column 0 and spans two columns, so Button4 sits
    // in column 2 either way.
    if (QLabel *file = caption(target, m_form.FileName)) {
        g2->addWidget(file, 2, 0);
        g2->addWidget(Edit1, 2, 1);
    } else {
        g2->addWidget(Edit1, 2, 0, 1, 2);
    }
    // Read-only stops typing only. A name set by code still arrives and still emits textChanged,
    // which the clearing of the error line below depends on.
    Edit1->setReadOnly(m_form.TargetReadOnly);
    g2->addWidget(Button4, 2, 2);
    g2->addWidget(QLRadioButton2, 3, 0, 1, 3);
    TargetErrorLabel = new QLabel(target);
    TargetErrorLabel->setObjectName(QStringLiteral("TargetErrorLabel"));
    TargetErrorLabel->setWordWrap(true);
    TargetErrorLabel->setStyleSheet(QStringLiteral("color: red"));
    g2->addWidget(TargetErrorLabel, 4, 0, 1, 3);
    // The line says why the last target was refused; another name makes it
    // stale (the next Weiter checks that one anew).
    connect(Edit1, &QLineEdit::textChanged, TargetErrorLabel, &QLabel::clear);
    // Tab goes as the rows stand: the file choice with its name and browse
    // button, then the mail, though both choices were made first.
    QWidget::setTabOrder(QLRadioButton1, Edit1);
    QWidget::setTabOrder(Edit1, Button4);
    QWidget::setTabOrder(Button4, QLRadioButton2);
    g2->setColumnStretch(1, 1);
    g2->setRowStretch(5, 1);

    QWidget *copy = framePage(PageCopy);
    auto *v3 = new QVBoxLayout(copy);
    v3->addWidget(caption(copy, m_form.Copying));
    // The label is used without a null check, so every form must give Copied a name.
    CopiedLabel = caption(copy, m_form.Copied);
    CopiedLabel->setWordWrap(true);
    v3->addWidget(CopiedLabel);
    v3->addStretch();

    QWidget *mail = framePage(PageMail);
    auto *g4 = new QGridLayout(mail);
    // Index i ties together the wording, the text id, the caption and the cell of a step, so all
    // four must keep the same order.
    const std::array<QString, 4> stepTexts = {
        QStringLiteral("Verbindung zum Mailserver herstellen:"), QStringLiteral("Vorbereiten der Mail:"),
        QStringLiteral("Senden der Mail:"), QStringLiteral("Mail wurde gesendet:")};
    for (int i = 0; i < 4; ++i) {
        const int32_t id = m_form.MailSteps[size_t(i)];
        MailCaptions[i] = id ? TaggedCaption(mail, id, text(id, stepTexts[size_t(i)]))
                             : new QLabel(stepTexts[size_t(i)], mail);
        // The names are numbered on from the form's first number: with MailCaptionFirst at 10, the
        // captions end in 10 to 13. The cells count from their own first number.
        MailCaptions[i]->setObjectName(QLatin1String(m_form.MailCaptionPrefix) + QString::number(m_form.MailCaptionFirst + i));
        MailCells[i] = new QLabel(QString::fromUtf8(m_form.ExportTexts.MailPending), mail);
        MailCells[i]->setObjectName(QLatin1String(m_form.MailCellPrefix) + QString::number(m_form.MailCellFirst + i));
        g4->addWidget(MailCaptions[i], i, 0);
        g4->addWidget(MailCells[i], i, 1);
    }
    // This caption says that the mail has been sent, which would be untrue while the steps above
    // it are still pending.
    MailCaptions[3]->hide();
    ErrorLabel = new QLabel(mail);
    ErrorLabel->setObjectName(QStringLiteral("ErrorLabel"));
    ErrorLabel->setWordWrap(true);
    ErrorLabel->setStyleSheet(QStringLiteral("color: red"));
    g4->addWidget(ErrorLabel, 4, 0, 1, 2);
    g4->setRowStretch(5, 1);
}

void TQlMammoExportDialog::SetSourceNav(const TQlNavigator *nav)
{
    // A missing navigator, or a level without a record, gives -1 as the id, so SetSource is called
    // in every case. Level 0 supplies the first id and level 1 the second.
    const auto id = [nav](int level) { return nav && nav->Record(level) ? nav->Record(level)->ID() : -1; };
    SetSource(id(0), id(1));
}

void TQlMammoExportDialog::SetUnitRange(int32_t firstId, int32_t lastId)
{
    // This must come before the selection, because findData searches only what the lists hold at
    // that moment.
    PrepareForm();
    // findData answers -1 for an unknown id, and max turns that into 0, the first entry. Both ends
    // are looked up separately, so an unknown lastId also selects the first entry of its list.
    FirstList->setCurrentIndex(std::max(0, FirstList->findData(firstId)));
    LastList->setCurrentIndex(std::max(0, LastList->findData(lastId)));
}

QString TQlMammoExportDialog::ErrorText() const
{
    return m_lastError;
}

QVector<TQlExportItem> TQlMammoExportDialog::GroupItems()
{
    return QlMammoGroupList(m_tables, QStringLiteral("QuilDB"));
}

QVector<TQlExportItem> TQlMammoExportDialog::RangeItems(int32_t groupId)
{
    return QlMammoUnitList(m_tables, QStringLiteral("QuilDB"), groupId);
}

void TQlMammoExportDialog::WriteTables(const QString &dir, const QVector<TQlExportItem> &items, double fromDate,
                                       double toDate, const TQlProgress &progress, const TQlMisfitCheck &check)
{
    // Messages of an earlier attempt are dropped before the work starts, so whatever ErrorText
    // answers afterwards belongs to this run. Exceptions from the writing pass through to the
    // caller, and the counts it returns are not used.
    m_lastError.clear();
    TargetErrorLabel->clear();
    QlMammoWriteExportTables(m_tables, QStringLiteral("QuilDB"), dir, items, fromDate, toDate, progress, check);
}

qint64 TQlMammoExportDialog::BuildContainer(const QString &dir, const QStringList &names, double fromDate,
                                            double toDate, const TQlProgress &progress)
{
    return QlMammoBuildContainer(m_tables, dir, m_moduleId, m_format, names, fromDate, toDate, progress);
}

TQlMailSettings TQlMammoExportDialog::MailSettings()
{
    TQlConfigStore config(QStringLiteral("Quil3"));
    return QlReadMailSettings(config);
}

// The answer is a day number, or -1 when the units have no live test, so check for -1 before using
// it as a date.
double TQlMammoExportDialog::OldestTestDate(const QVector<TQlExportItem> &items)
{
    return QlMammoOldestTestDate(m_tables, QStringLiteral("QuilDB"), items);
}

// Each case stores its text in m_lastError and shows it on the page where that failure arises.
// Lists and TooLarge show detail unchanged, so it must already be a complete sentence; Compile,
// Copy and Mail put it in place of "{1}".
void TQlMammoExportDialog::Failed(TQlExportFailure failure, const QString &detail)
{
    const auto failed = [this](int32_t id, const QString &german, const QString &what) {
        return QlSubstitute(text(id, german), what);
    };
    const QString exportFailed = QStringLiteral("Der Export ist fehlgeschlagen: {1}");
    switch (failure) {
    case TQlExportFailure::Lists:
        m_lastError = detail;
        QMessageBox::warning(this, windowTitle(), detail);
        break;
    case TQlExportFailure::NoTarget:
        m_lastError = text(m_form.NoTarget, QStringLiteral("Bitte einen Dateinamen angeben."));
        TargetErrorLabel->setText(m_lastError);
        break;
    case TQlExportFailure::NoItems:
        // detail is not used here, as the reason is always the same. With the German wording the
        // line reads "Der Export ist fehlgeschlagen: Die Gruppe enthält keine Mammoanlagen."
        m_lastError = failed(m_form.ExportFailed, exportFailed,
                             text(m_form.NoUnits, QStringLiteral("Die Gruppe enthält keine Mammoanlagen.")));
        StatusLabel->setText(m_lastError);
        break;
    case TQlExportFailure::Compile:
        m_lastError = failed(m_form.ExportFailed, exportFailed, detail);
        StatusLabel->setText(m_lastError);
        break;
    case TQlExportFailure::TooLarge:
        m_lastError = detail;
        StatusLabel->setText(m_lastError);
        break;
    case TQlExportFailure::Copy:
        // A failed copy is told with its reason, and the user may choose
        // another target: the data must not seem saved when they were not.
        // A file of that name is as it was.
        m_lastError = failed(m_form.CopyFailed, QStringLiteral("Die Datei konnte nicht kopiert werden: {1}"), detail);
        TargetErrorLabel->setText(m_lastError);
        // TargetErrorLabel lies on the target page, so the reason can be read only after going
        // back there.
        ReturnToPage(PageTarget);
        break;
    case TQlExportFailure::MailOff:
        m_lastError = text(m_form.MailOff, QStringLiteral("Es ist kein Mailserver eingerichtet; die Mail wird nicht "
                                                          "gesendet. Bitte in den Optionen einrichten."));
        ErrorLabel->setText(m_lastError);
        Button2->show();
        break;
    case TQlExportFailure::Mail:
        m_lastError = failed(m_form.MailFailed, QStringLiteral("Die Mail konnte nicht gesendet werden: {1}"), detail);
        ErrorLabel->setText(m_lastError);
        Button2->show();
        break;
    }
}
