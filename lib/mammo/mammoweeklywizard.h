// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_MAMMOWEEKLYWIZARD_H
#define QL_MAMMOWEEKLYWIZARD_H

#include "mammodailyfields.h"
#include "mammowizard.h"

#include <QLineEdit>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>

class QlQuery;

// The weekly constancy test of a unit, as both mammography modules run it:
// the module's pages, then the page that says what "Speichern" does. A
// button takes what the weekly test shares with today's daily test of the
// same reference record; a single densitometer reading goes into the
// focused density box.
class QL_MAMMO_EXPORT TQlMammoWeeklyWizard : public TQlMammoWizard
{
    Q_OBJECT

public:
    static constexpr int LastPage = 3;

    // Given by the caller: the reference record of the test and its database.
    int32_t NomID = -1;
    QString DBName = QStringLiteral("QuilDB");

    QPushButton *Button1 = nullptr;   // take the values of today's daily test

    // Takes the values of today's first daily test of the reference record;
    // nothing changes when there is none.
    void Button1Click();

protected:
    // Where the module keeps its daily tests: the table, its column prefix
    // and the column naming the reference record.
    struct TQlDailyTable
    {
        const char *table;
        const char *prefix;
        const char *parentColumn;
    };
    TQlMammoWeeklyWizard(QWidget *owner, const TQlModuleContext &context, const TQlDailyTable &daily);

    // The button that takes today's daily values (text 241), for a page.
    QPushButton *takeDailyButton(const QString &german, QWidget *page);

    // What the button takes of a daily test of type D: into the wizard's
    // box `control`, by the box's row, the field the daily test's row
    // `daily` reads. The box shows the value and its field takes what it
    // shows (TQlValueBinder::Take).
    template <class D>
    struct TQlTakeRow
    {
        QString control;
        TQlFieldRow<D> daily;
    };
    // Ends the pages as both modules' weekly tests do: the page that says
    // what "Speichern" does (its label saveLabel), the button row and the
    // binding of the boxes to a new weekly test of type W. The button then
    // takes from today's daily test of type D the aluminium wedge's steps
    // into `alSteps`, in order, and what `more` names.
    template <class W, class D>
    void FinishPages(const char *saveLabel, const QList<QLineEdit *> &alSteps, QList<TQlTakeRow<D>> more = {})
    {
        addSavePage(saveLabel);
        buildButtonRow({253, 255, 254, 256}, LastPage);
        BindValues<W>();
        QList<TQlTakeRow<D>> takes;
        const QList<TQlFieldRow<D>> steps = QlMammoAlStepRows<D>(int(alSteps.size()));
        for (qsizetype i = 0; i < alSteps.size(); ++i)
            takes.append({alSteps[i]->objectName(), steps[i]});
        takes.append(std::move(more));
        m_takeDaily = [this, takes = std::move(takes)](QlQuery &query) {
            D daily;
            daily.ReadFields(query);
            for (const TQlTakeRow<D> &take : takes)
                TakeValue(take.control, take.daily.get(daily));
        };
    }

    // Writes the pages into a new weekly test of type W (level `level` of
    // nav) under nav's reference record, dated now, and saves it
    // (StoreNewTest).
    template <class W, class Nav>
    void StoreWeeklyTest(Nav *nav, int level)
    {
        StoreNewTest<W>(nav, level, QStringLiteral("weekly"), [](W &) {});
    }

    void HandleDenso(const TResponse &response) override;

private:
    TQlDailyTable m_daily;
    std::function<void(QlQuery &)> m_takeDaily;
};

#endif
