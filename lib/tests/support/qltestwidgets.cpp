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

bool SaveScreenshot(const QImage &image, const QString &name)
{
    const QString dir = qEnvironmentVariable("QL_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return true;
    return image.save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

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
    } else {
        QTest::keyClicks(edit, input);
    }
}

void UseLanguageOnMachine(const QString &machine, const QString &language)
{
    QLocale::setDefault(QLocale(machine));
    QlSetProgramLanguage(language);
}

void AddMeasureBoxRows(const char *held, double heldValue)
{
    struct Row
    {
        const char *input;
        const char *typedShown;
        double typedStored;
        const char *pastedShown;
        double pastedStored;
    };
    // Typed, each key is judged as it comes: a key that would make the text
    // no number of the box is refused, the keys after it may still go in.
    // Pasted, the whole text is judged at once. Either separator key is the
    // decimal separator; an emptied box is "no value".
    const Row rows[] = {
        {"-5", "5", 5.0, held, heldValue},
        {"12abc", "12", 12.0, held, heldValue},
        {"abc", held, heldValue, held, heldValue},
        {"", held, heldValue, "", -1.0},
        {"99999999999", "9999999", 9999999.0, held, heldValue},
        {"1e308", "1308", 1308.0, held, heldValue},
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
    for (const char *machine : {"C", "de_DE"})
        for (const char *language : {"de", "en"})
            for (const TQlBoxInput &r : inputs)
                for (const bool paste : {false, true})
                    QTest::addRow("%s, %s, %s \"%s\"", machine, language, paste ? "pasted" : "typed", r.input)
                        << QString::fromLatin1(machine) << QString::fromLatin1(language) << paste
                        << QString::fromLatin1(r.input) << QString::fromLatin1(paste ? r.pastedShown : r.typedShown);
}

TQlBoxInputRow::TQlBoxInputRow()
{
    QFETCH(QString, machine);
    QFETCH(QString, language);
    QFETCH(bool, paste);
    QFETCH(QString, input);
    QFETCH(QString, shown);
    this->paste = paste;
    this->input = input;
    this->shown = shown;
    UseLanguageOnMachine(machine, language);
}

TQlBoxInputRow::~TQlBoxInputRow()
{
    UseLanguageOnMachine(QStringLiteral("de_DE"), QStringLiteral("de"));
}
