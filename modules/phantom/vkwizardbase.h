// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_VKWIZARDBASE_H
#define QL_VKWIZARDBASE_H

#include <QDialog>
#include <QString>

#include <cstdint>
#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class QWidget;
struct TResponse;

namespace Varm {

class TVKNav;

// What the main window lends a test wizard while it runs: where densitometer
// frames go (the wizard, then null again), what to refresh once a test was
// stored, and the temperature its daily page shows (-1.0 without one).
struct TVKWizardLinks
{
    std::function<void(QWidget *target)> SetDensoTarget;
    std::function<void(int level)> DataStored;   // a TVKDataLevel
    double Temp = -1.0;
};

// The kinds of typed input the wizards' edits accept; anything else is
// dropped as it is typed, so a field never holds characters it cannot store.
enum class TVKKeyFilter { Int, Float, Korr };

// True when `key` (the typed text of one key press) may go into an edit
// whose current text is `text`, under the filter's rule. Backspace is "\b".
bool VKKeyAllowed(TVKKeyFilter filter, const QString &text, const QString &key);

// Edit texts as the wizards store them: an integer (fallback when the text
// is none), a floating-point number with the user's or the C decimal
// separator (fallback when none).
int32_t VKIntOf(const QString &text, int32_t fallback);
double VKFloatOf(const QString &text, double fallback);

// The live daily tests of reference record nid dated today.
int VKDailyTestsToday(const QString &dbName, int32_t nid);
// The live weekly tests of reference record nid in the calendar week of
// today (Monday to Sunday).
int VKWeeklyTestsThisWeek(const QString &dbName, int32_t nid);
// Now as the stored date of a new test: today plus the time of day.
double VKNowStamp();

// The page-by-page frame both test wizards share: a notebook of pages, the
// row of buttons under it, density edits with the scanner command (F5), the
// key filters and the handling of single densitometer readings.
class TVKWizardBase : public QDialog
{
    Q_OBJECT

public:
    explicit TVKWizardBase(QWidget *owner);

    QStackedWidget *Notebook1 = nullptr;
    QAction *WertvonScannereinlesen1 = nullptr;

    int PageIndex() const;
    // The density edit's value in hundredths, -1 while it shows no value.
    static int DensityValue(const QLineEdit *edit);
    static void SetDensityValue(QLineEdit *edit, int value);
    static bool IsDensityEdit(const QWidget *widget);

    // F5: asks the host for the densitometer's last single reading.
    void WertvonScannereinlesen1Click();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

    // A new page of the notebook with a vertical layout.
    QVBoxLayout *addPage(const char *name);
    QLabel *label(const char *name, int tag, const QString &german, QWidget *parent);
    QPushButton *button(const char *name, int tag, const QString &german, QWidget *parent);
    QLineEdit *densityEdit(const char *name, int initial, QWidget *parent);
    QLineEdit *filteredEdit(const char *name, TVKKeyFilter filter, QWidget *parent);

    // A parsed frame; the base has already dropped bad ones.
    virtual void HandleDenso(const TResponse &response) = 0;
    // A single reading: the focused density edit takes it and the focus moves
    // on; landing on one of `skip`, it goes on to `next`.
    void FillFocusedDensity(int32_t value, const QList<QWidget *> &skip, QWidget *next);

private:
    bool m_translated = false;
};

} // namespace Varm

#endif
