// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qltestwidgets.h"

#include "qlnumberinput.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

bool SaveScreenshot(QWidget *widget, const QString &name)
{
    if (qEnvironmentVariableIsEmpty("QL_SCREENSHOT_DIR"))
        return true;
    return SaveScreenshot(widget->grab().toImage(), name);
}

void AnswerNextModal(QTimer &timer, std::function<void(QWidget *)> &action)
{
    QObject::connect(&timer, &QTimer::timeout, [&action] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible() && action) {
            auto run = std::move(action);
            action = nullptr;
            run(modal);
        }
    });
    timer.start(10);
}

QPushButton *ShowAndPressNext(QWidget &dialog, int presses)
{
    dialog.show();
    if (!QTest::qWaitForWindowExposed(&dialog))
        return nullptr;
    auto *next = dialog.findChild<QPushButton *>(QStringLiteral("Button1"));
    for (int i = 0; next && i < presses; ++i)
        next->click();
    return next;
}

void TypeOrPaste(QLineEdit *edit, const QString &input, bool paste)
{
    edit->setFocus();
    edit->selectAll();
    if (paste) {
        QApplication::clipboard()->setText(input);
        edit->paste();
    } else if (input.isEmpty()) {
        // Typing nothing over the whole text: the user empties the box.
        QTest::keyClick(edit, Qt::Key_Delete);
    } else {
        QTest::keyClicks(edit, input);
    }
}

void UseLanguageOnMachine(const QString &machine, const QString &language)
{
    QLocale::setDefault(QLocale(machine));
    QlSetProgramLanguage(language);
}

void AddMeasureBoxRows([[maybe_unused]] const char *held, double heldValue)
{
    struct Row
    {
        const char *input;
        const char *typedShown;
        double typedStored;
        const char *pastedShown;
        double pastedStored;
    };
    // Typed or pasted, the box shows the text as it came (either separator
    // key is the decimal separator); a text that is no number of the box is
    // marked and the box keeps its number; an emptied box is "no value".
    const Row rows[] = {
        {"-5", "-5", heldValue, "-5", heldValue},
        {"12abc", "12abc", heldValue, "12abc", heldValue},
        {"abc", "abc", heldValue, "abc", heldValue},
        {"", "", -1.0, "", -1.0},
        {"99999999999", "99999999999", heldValue, "99999999999", heldValue},
        {"1e308", "1e308", heldValue, "1e308", heldValue},
        {"0,17", "0,17", 0.17, "0,17", 0.17},
        {"0.25", "0,25", 0.25, "0,25", 0.25},
        {"2,00", "2,00", 2.0, "2,00", 2.0},
    };
    QTest::addColumn<QString>("machine");
    QTest::addColumn<bool>("paste");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("stored");
    for (const char *machine : {"C", "de_DE"})
        for (const Row &r : rows)
            for (const bool paste : {false, true})
                QTest::addRow("%s, %s \"%s\"", machine, paste ? "pasted" : "typed", r.input)
                    << QString::fromLatin1(machine) << paste << QString::fromLatin1(r.input)
                    << QString::fromLatin1(paste ? r.pastedShown : r.typedShown)
                    << (paste ? r.pastedStored : r.typedStored);
}

void AddBoxInputRows(std::initializer_list<TQlBoxInput> inputs)
{
    QTest::addColumn<QString>("machine");
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("paste");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("stored");
    for (const char *machine : {"C", "de_DE"})
        for (const char *language : {"de", "en"})
            for (const TQlBoxInput &r : inputs)
                for (const bool paste : {false, true})
                    QTest::addRow("%s, %s, %s \"%s\"", machine, language, paste ? "pasted" : "typed", r.input)
                        << QString::fromLatin1(machine) << QString::fromLatin1(language) << paste
                        << QString::fromLatin1(r.input) << QString::fromLatin1(r.shown)
                        << QString::fromLatin1(r.stored);
}

TQlBoxInputRow::TQlBoxInputRow()
{
    QFETCH(QString, machine);
    QFETCH(QString, language);
    QFETCH(bool, paste);
    QFETCH(QString, input);
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    UseLanguageOnMachine(machine, language);
    this->paste = paste;
    this->input = input;
    this->shown = shown.replace(QLatin1Char(','), QlDecimalSeparator());
    this->stored = stored.replace(QLatin1Char(','), QlDecimalSeparator());
}

TQlBoxInputRow::~TQlBoxInputRow()
{
    UseLanguageOnMachine(QStringLiteral("de_DE"), QStringLiteral("de"));
}
