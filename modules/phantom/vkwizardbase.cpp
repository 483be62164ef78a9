// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vkwizardbase.h"

#include "calendarweek.h"
#include "denso.h"
#include "qldataset.h"
#include "qlmodulemsg.h"
#include "qltdatetime.h"
#include "varmeltglobals.h"
#include "vkeditdialogs.h"
#include "vkmodule.h"
#include "vkprocs.h"
#include "qlnumberinput.h"

#include <QAction>
#include <QDate>
#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace Varm {

namespace {

QString decimalSep()
{
    return QLocale().decimalPoint();
}

bool isDigit(const QString &key)
{
    return key.size() == 1 && key.at(0).isDigit();
}

} // namespace

bool VKKeyAllowed(TVKKeyFilter filter, const QString &text, const QString &key)
{
    if (key == QLatin1String("\b") || isDigit(key))
        return true;
    switch (filter) {
    case TVKKeyFilter::Int:
        return key == QLatin1String("*");
    case TVKKeyFilter::Korr:
        return key == QLatin1String("-");
    case TVKKeyFilter::Float:
        if (key == QLatin1String("*"))
            return true;
        // One decimal separator at most.
        return key == decimalSep() && !text.contains(decimalSep());
    }
    return false;
}

int32_t VKIntOf(const QString &text, int32_t fallback)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : fallback;
}

double VKFloatOf(const QString &text, double fallback)
{
    const QString t = text.trimmed();
    bool ok = false;
    double value = QLocale().toDouble(t, &ok);
    if (!ok)
        value = QLocale::c().toDouble(t, &ok);
    return ok ? value : fallback;
}

int VKDailyTestsToday(const QString &dbName, int32_t nid)
{
    const double today = QlTDateTime::fromDate(QDate::currentDate());
    QlQuery query(dbName);
    query.setSql(QStringLiteral("select count(*) as cnt from mad where mddeleted=0 and mdfkmnid=:nid: "
                                "and mddate>=:d: and mddate<:d2:"));
    query.setParam(0, nid);
    query.setParam(1, today);
    query.setParam(2, today + 1.0);
    query.open();
    const int count = query.fieldByName(QStringLiteral("cnt")).asInteger();
    query.close();
    return count;
}

int VKWeeklyTestsThisWeek(const QString &dbName, int32_t nid)
{
    const QDate today = QDate::currentDate();
    const CalendarWeek week = DateToWeek(today);
    const double monday = QlTDateTime::fromDate(WeekToDate(week.week, week.year));
    QlQuery query(dbName);
    query.setSql(QStringLiteral("select count(*) as cnt from maw where mwdeleted=0 and mwdate>=:mwdate: and "
                                "mwdate<:tdate: and mwfkmnid=:mnid:"));
    query.setParam(0, monday);
    query.setParam(1, monday + 7.0);
    query.setParam(2, nid);
    query.open();
    const int count = query.fieldByName(QStringLiteral("cnt")).asInteger();
    query.close();
    return count;
}

double VKNowStamp()
{
    return QlTDateTime::fromDateTime(QDateTime::currentDateTime());
}

// ---------------------------------------------------------------------------

TVKWizardBase::TVKWizardBase(QWidget *owner)
    : QDialog(owner)
{
    Notebook1 = new QStackedWidget(this);
    Notebook1->setObjectName(QStringLiteral("Notebook1"));
    // Not translated: the item keeps the caption it always had.
    WertvonScannereinlesen1 = new QAction(QStringLiteral("Wert von Scanner einlesen"), this);
    WertvonScannereinlesen1->setObjectName(QStringLiteral("WertvonScannereinlesen1"));
    WertvonScannereinlesen1->setShortcut(QKeySequence(Qt::Key_F5));
    WertvonScannereinlesen1->setShortcutContext(Qt::WindowShortcut);
    addAction(WertvonScannereinlesen1);
    connect(WertvonScannereinlesen1, &QAction::triggered, this, [this] { WertvonScannereinlesen1Click(); });
}

int TVKWizardBase::PageIndex() const
{
    return Notebook1->currentIndex();
}

int TVKWizardBase::DensityValue(const QLineEdit *edit)
{
    // The box's rule (densityEdit) holds a density, no value or the start of
    // one; only a density counts.
    const TQlNumberRead r = QlEditNumber(edit);
    return r.isValue() ? int(r.units) : -1;
}

void TVKWizardBase::SetDensityValue(QLineEdit *edit, int value)
{
    if (edit)
        edit->setText(DensToStr(value < 0 ? -1 : value));
}

bool TVKWizardBase::IsDensityEdit(const QWidget *widget)
{
    return widget && widget->property("densityEdit").toBool();
}

void TVKWizardBase::WertvonScannereinlesen1Click()
{
    VarmeltContext.SendToHost(HM_DENSO_COMMAND, 2);
}

QVBoxLayout *TVKWizardBase::addPage(const char *name)
{
    auto *page = new QWidget(Notebook1);
    page->setObjectName(QString::fromLatin1(name));
    auto *layout = new QVBoxLayout(page);
    Notebook1->addWidget(page);
    return layout;
}

QLabel *TVKWizardBase::label(const char *name, int tag, const QString &german, QWidget *parent)
{
    auto *l = new QLabel(german, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setProperty("tag", tag);
    l->setWordWrap(true);
    return l;
}

QPushButton *TVKWizardBase::button(const char *name, int tag, const QString &german, QWidget *parent)
{
    auto *b = new QPushButton(german, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setProperty("tag", tag);
    b->setAutoDefault(false);
    return b;
}

QLineEdit *TVKWizardBase::densityEdit(const char *name, int initial, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setProperty("densityEdit", true);
    e->setMaxLength(6);
    e->setMaximumWidth(70);
    QlNumberEdit(e, TQlNumberRule::Density());
    SetDensityValue(e, initial);
    e->setContextMenuPolicy(Qt::ActionsContextMenu);
    e->addAction(WertvonScannereinlesen1);
    return e;
}

QLineEdit *TVKWizardBase::filteredEdit(const char *name, TVKKeyFilter filter, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setProperty("keyFilter", int(filter));
    e->installEventFilter(this);
    // Typed or pasted, the whole text follows the box's rule: counts with
    // "*" for none, the correction step -4 to +4, measures in hundredths.
    switch (filter) {
    case TVKKeyFilter::Int:
        QlNumberEdit(e, TQlNumberRule::Whole(0, 32767, true));
        break;
    case TVKKeyFilter::Korr:
        QlNumberEdit(e, TQlNumberRule::Whole(-4, 4));
        break;
    case TVKKeyFilter::Float:
        QlNumberEdit(e, TQlNumberRule::Hundredths(true));
        break;
    }
    return e;
}

bool TVKWizardBase::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *edit = qobject_cast<QLineEdit *>(watched);
        auto *key = static_cast<QKeyEvent *>(event);
        const QString typed = key->key() == Qt::Key_Backspace ? QStringLiteral("\b") : key->text();
        // Navigation and editing keys without text pass; typed characters
        // must fit the edit's rule.
        if (edit && !typed.isEmpty() && (typed == QLatin1String("\b") || typed.at(0).isPrint())) {
            const auto filter = TVKKeyFilter(edit->property("keyFilter").toInt());
            if (!VKKeyAllowed(filter, edit->text(), typed))
                return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TVKWizardBase::showEvent(QShowEvent *event)
{
    if (!m_translated) {
        m_translated = true;
        VKTranslate(this);
    }
    QDialog::showEvent(event);
}

bool TVKWizardBase::event(QEvent *e)
{
    if (e->type() == TQlMessageEvent::eventType()) {
        auto *msg = static_cast<TQlMessageEvent *>(e);
        if (msg->message() == WM_DENSO) {
            TDenso denso;
            TResponse response;
            // A frame with a bad checksum, or one not understood, changes nothing.
            if (denso.CommEvent(response, TDenso::FromWire(msg->data())) && response.Kind != dcError)
                HandleDenso(response);
            return true;
        }
    }
    return QDialog::event(e);
}

void TVKWizardBase::FillFocusedDensity(int32_t value, const QList<QWidget *> &skip, QWidget *next)
{
    auto *edit = qobject_cast<QLineEdit *>(focusWidget());
    if (!IsDensityEdit(edit))
        return;
    // A reading the instrument could not take stays empty rather than 0,00.
    SetDensityValue(edit, value < 0 ? -1 : value / 100);
    QWidget *w = edit->nextInFocusChain();
    while (w && w != edit
           && !(w->isVisibleTo(this) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)))
        w = w->nextInFocusChain();
    if (w && skip.contains(w))
        w = next;
    if (w)
        w->setFocus(Qt::TabFocusReason);
}

} // namespace Varm
