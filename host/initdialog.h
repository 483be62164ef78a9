// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_INITDIALOG_H
#define QL_INITDIALOG_H

#include <QColor>
#include <QDialog>
#include <QPixmap>
#include <QString>
#include <QTimer>

#include <functional>

class QPainter;
class QPushButton;

// A plain window area whose painting is left to its owner.
class TQLWindow : public QWidget
{
    Q_OBJECT

public:
    explicit TQLWindow(QWidget *parent = nullptr);
    void setPaintRoutine(std::function<void(QPainter &)> routine) { m_paint = std::move(routine); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<void(QPainter &)> m_paint;
};

// The progress window of the start-up: a black, borderless 320 x 240 window
// with a splash picture and a progress bar. One second after it is shown it
// reads the machine defaults, copies missing ones to the user's settings,
// loads the host's language texts and loads the modules of table "modules";
// it closes with OK one second after reaching 100 %. After a failure its text
// turns orange and it waits for its cancel button, which closes it with
// cancel (the program then ends).
class TInitDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TInitDialog(QWidget *parent = nullptr);

    // Set before showing: no module is loaded (older database).
    void setSkipModules(bool skip) { m_skipModules = skip; }
    bool skipModules() const { return m_skipModules; }

    // Called with the start language as soon as it is known, before the
    // modules load (they ask the host for the language while starting).
    void setLanguageSink(std::function<void(int)> sink) { m_languageSink = std::move(sink); }
    int startLanguage() const { return m_startLanguage; }
    int currentLanguage() const { return m_currentLanguage; }

    void SetProgress(const QString &text, int percent);
    void ShowFailure();
    void PaintProgress(QPainter &painter);

    QString messageText() const { return m_message; }
    int percent() const { return m_percent; }
    QColor textColor() const { return m_textColor; }
    bool failed() const { return m_failed; }
    QPushButton *cancelButton() const { return m_cancelButton; }

    // The work, run once by Timer1.
    void Timer1Timer();

    // round(step / 2 * i + 50) with halves to even, as the bar positions of
    // the module loop are computed.
    static int ModuleProgress(double step, int index);

signals:
    void progressChanged(const QString &text, int percent);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void loadModules();

    TQLWindow *m_window;
    QPushButton *m_cancelButton;
    QTimer Timer1;
    QPixmap m_background;
    QPixmap m_bar;
    QString m_message;
    int m_percent = 0;
    QColor m_textColor;
    bool m_skipModules = false;
    bool m_failed = false;
    bool m_finishing = false;
    int m_startLanguage = 1;
    int m_currentLanguage = 1;
    std::function<void(int)> m_languageSink;
};

#endif
