// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLDATEEDIT_H
#define QL_QLDATEEDIT_H

#include "qllib_export.h"
#include "qlnumberinput.h"

#include <QAbstractSpinBox>
#include <QDateTime>
#include <QPointer>
#include <QString>

class QCalendarWidget;

// A month as a month box shows it: the program language's date format
// without its day, "MM.yyyy" or "MM/yyyy".
QL_LIB_EXPORT QString QlMonthFormat();

// The program's one box for a date, a month, a time of day or a date with
// its time. The user edits its text freely, key by key or by pasting, and
// nothing in the box corrects a section: what is typed is what it shows.
// While the text is no value of the box it is marked, its reason in the
// status bar. When the input ends (the box is left, Return, a command or
// the window closing: FinishInput) the text is read whole by QlReadDate (a
// year of two digits by QlTwoDigitYear): a value of the box becomes its value
// exactly; anything else is refused, its reason stays in the status bar, and
// the box shows again the value it held before the input began.
// A click selects the section clicked into, a double click the whole text;
// a digit typed into a full section selects it first, and a digit typed at
// the end of a full section goes on into the next one; a separator key
// before a separator moves to the next section. The arrow keys, Page Up and
// Down and the wheel step the section the cursor stands in. The format is
// the program language's and follows a language switch.
class QL_LIB_EXPORT TQlDateEdit : public QAbstractSpinBox
{
    Q_OBJECT
    Q_PROPERTY(QDate date READ date WRITE setDate NOTIFY dateChanged USER true)
    Q_PROPERTY(QTime time READ time WRITE setTime NOTIFY timeChanged)
    Q_PROPERTY(QDateTime dateTime READ dateTime WRITE setDateTime NOTIFY dateTimeChanged)
    Q_PROPERTY(bool calendarPopup READ calendarPopup WRITE setCalendarPopup)
    Q_PROPERTY(Kind kind READ kind WRITE setKind)
    Q_PROPERTY(bool showSeconds READ showSeconds WRITE setShowSeconds)

public:
    enum Kind { Date, Month, Time, DateTime };
    Q_ENUM(Kind)

    explicit TQlDateEdit(QWidget *parent = nullptr);
    explicit TQlDateEdit(Kind kind, QWidget *parent = nullptr);
    explicit TQlDateEdit(const QDate &date, QWidget *parent = nullptr);
    ~TQlDateEdit() override;

    Kind kind() const { return m_kind; }
    void setKind(Kind kind);
    // A time shown with its seconds ("HH:mm:ss"; a time typed without them
    // has 0 seconds).
    bool showSeconds() const { return m_seconds; }
    void setShowSeconds(bool seconds);
    // "dd.MM.yyyy", "MM/yyyy", "HH:mm", "dd.MM.yyyy HH:mm", ... by the program
    // language.
    QString displayFormat() const;

    QDate date() const { return m_value.date(); }
    QTime time() const { return m_value.time(); }
    QDateTime dateTime() const { return m_value; }
    void setDate(const QDate &date);
    void setTime(const QTime &time);
    void setDateTime(const QDateTime &dateTime);

    QDate minimumDate() const { return m_minimum.date(); }
    QDate maximumDate() const { return m_maximum.date(); }
    QDateTime minimumDateTime() const { return m_minimum; }
    QDateTime maximumDateTime() const { return m_maximum; }
    void setMinimumDate(const QDate &date);
    void setMaximumDate(const QDate &date);
    void setDateRange(const QDate &minimum, const QDate &maximum);
    // Day 0 of the stored dates (30.12.1899, the earliest the box holds by
    // default) stands for "no date" and is shown empty; a typed date must
    // come after it.
    void AllowNoDate();

    // A button in the box opens a calendar to pick the date from (also
    // Alt+Down).
    bool calendarPopup() const { return m_calendarButton != nullptr; }
    void setCalendarPopup(bool enable);
    // The calendar, while it is open (for tests and keyboard use).
    QCalendarWidget *calendarWidget() const;

    // Ends the input as leaving the box does: the text read whole becomes
    // the box's value, or it is refused (false) with its reason in the
    // status bar, the box showing its value again. True where nothing was
    // being typed.
    bool FinishInput();
    // Whether the user is typing (the text may differ from the value).
    bool IsTyping() const { return m_typing; }
    // Whether `pressed` is the default button of a window whose date box
    // refused its input as the focus went to that very press: the button
    // does not go on with the date the box held before. The box, or none.
    static TQlDateEdit *RefusedBeforePress(const QWidget *pressed);
    // Selects a section of the text by its place (0 the first).
    void selectSection(int index) { selectRun(index); }

    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
    void stepBy(int steps) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void dateChanged(const QDate &date);
    void timeChanged(const QTime &time);
    void dateTimeChanged(const QDateTime &dateTime);

protected:
    StepEnabled stepEnabled() const override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The value within the range as the box holds it (a month box and a date
    // box keep midnight, a time box the date it was given).
    QDateTime bounded(const QDateTime &value) const;
    void setValue(const QDateTime &value);
    QString textOf(const QDateTime &value) const;
    void showValue();
    struct TRead
    {
        QDateTime value;   // invalid where refused
        QString reason;
    };
    TRead read(const QString &text) const;
    void edited();
    void refuse(const QString &reason);
    void mark(const QString &reason);
    void clearMark();
    // The last reason goes from the status bar (unless another was shown).
    void clearRefusal();
    // The value stands for "no date" (the minimum of a box that allows none).
    bool isNoDate(const QDateTime &value) const;
    // The digits of the text, section by section, and the one the cursor is
    // in (or at the edge of; -1 for none).
    int runAt(int pos) const;
    void selectRun(int run);
    bool fullRun(int run) const;
    void typeSeparator(QKeyEvent *event);
    void showCalendar();
    void invalidateSizeHint();

    Kind m_kind = Date;
    bool m_seconds = false;
    QDateTime m_value;
    QDateTime m_minimum;
    QDateTime m_maximum;
    bool m_typing = false;
    // The section the last key, a digit, was typed into; -1 after any other
    // key or a click.
    int m_digitRun = -1;
    TQlRefusalMark m_mark;
    QString m_refusal;   // the reason shown for the last input refused or marked
    QAction *m_calendarButton = nullptr;
    QPointer<QCalendarWidget> m_calendar;
    mutable QSize m_sizeHint;
};

#endif
