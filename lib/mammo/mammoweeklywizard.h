// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_MAMMOWEEKLYWIZARD_H
#define QL_MAMMOWEEKLYWIZARD_H

#include "mammowizard.h"
#include "qldatarecord.h"
#include "qlvaluebinder.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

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
    // Fills the boxes from today's daily test, the query standing on it.
    virtual void TakeDaily(QlQuery &query) = 0;

    void HandleDenso(const TResponse &response) override;

    // Binds the wizard's boxes (made by fieldEdit) through their rows to a
    // record of the test's own type, each number at no value until its box
    // takes one; the boxes write into it as a value page writes into its
    // record.
    template <class R>
    void BindValues(QList<TQlFieldRow<R>> rows)
    {
        auto values = std::make_shared<R>();
        values->SetID(0);   // takes edits
        // A new test's boxes start at no value: a density box shows its
        // mask, any other number box stays empty.
        for (TQlFieldRow<R> &row : rows)
            if (row.format.IsNumber()) {
                if (row.format.conversion != TQlConversion::Density)
                    row.format = row.format.EmptyForNone();
                row.set(*values, row.format.none);
            }
        auto *binder = new TQlValueBinder(this);
        binder->Bind<R>(this, [values] { return values.get(); }, rows);
        binder->Refresh();
        m_copyValues = [values, rows](TQlDataRecord &test) {
            for (const TQlFieldRow<R> &row : rows)
                row.set(static_cast<R &>(test), row.get(*values));
        };
    }
    // Writes the boxes' values into the new test (of the rows' type)
    // through the rows.
    void CopyValues(TQlDataRecord &test) const
    {
        if (m_copyValues)
            m_copyValues(test);
    }

private:
    TQlDailyTable m_daily;
    std::function<void(TQlDataRecord &)> m_copyValues;
};

#endif
