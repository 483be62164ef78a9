// SPDX-License-Identifier: LicenseRef-Proprietary
// Numbers by the program language: the one reading routine and the text a
// number box is filled with.
#include "qldatetext.h"
#include "qlexception.h"
#include "qlfailuretext.h"
#include "qlnumbertext.h"

#include <QDate>
#include <QFile>
#include <QTest>

using Status = TQlNumberRead::Status;
// The rules travel through the test tables as QVariants, which needs the type known to Qt's
// meta-type system.
Q_DECLARE_METATYPE(TQlNumberRule)

class TestQlNumberText : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each data row. It has to undo cleanup(), which leaves German set and with it a
    // German default locale.
    void init()
    {
        // A machine whose locale knows nothing of either language.
        QLocale::setDefault(QLocale::c());
    }
    // The language is global to the process, so a row that chose English would otherwise pass it
    // on to the next test.
    void cleanup() { QlSetProgramLanguage(QStringLiteral("de")); }

    void readNumber_data();
    void readNumber();
    void languageNotMachineLocale();
    void editText_data();
    void editText();
    void noValueText_data();
    void noValueText();
    void failureReason_data();
    void failureReason();
    void builtInTextsAreTheShipped_data();
    void builtInTextsAreTheShipped();
};

void TestQlNumberText::failureReason_data()
{
    // What the user reads when the database refuses a save: the reason in
    // the program language, never the database's English text or statement.
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("code");   // the database's result code; -1: a failure of the program's own
    QTest::addColumn<QString>("reason");
    QTest::newRow("disk full") << "de" << 13 << "Der Datenträger ist voll.";
    QTest::newRow("disk full, English") << "en" << 13 << "The disk is full.";
    // 8 | (3 << 8) is 776. The low byte, 8, is the primary result code, and the reason has to be
    // chosen by it and not by the full number.
    QTest::newRow("read-only, extended code") << "de" << (8 | (3 << 8)) << "Die Datenbank kann nur gelesen werden.";
    QTest::newRow("busy") << "en" << 5 << "The database is in use by another program.";
    QTest::newRow("damaged") << "de" << 11 << "Die Datenbank ist beschädigt.";
    QTest::newRow("rule") << "de" << 19 << "Ein Wert verstößt gegen eine Regel der Datenbank.";
    // Code 0 names no particular failure, so the general sentence is expected.
    QTest::newRow("other") << "en" << 0 << "The database refused the change.";
    QTest::newRow("own failure") << "de" << -1 << "Die Gruppe fehlt.";
}

void TestQlNumberText::failureReason()
{
    QFETCH(QString, language);
    QFETCH(int, code);
    QFETCH(QString, reason);
    QlSetProgramLanguage(language);
    // Each row gets this same raw text, so only the code can lead to the right reason: with code 5
    // the user must read that the database is in use, although the text speaks of a full disk.
    const QString raw = QStringLiteral("database or disk is full\nUPDATE \"did\" SET \"DdOD\" = ? RETURNING \"DdID\"");
    const QlDatabaseError database(raw, code);
    const QlException own(reason);
    // The cast gives both branches the base class as their type, so the reference binds to the
    // failure itself, not to a sliced copy, and its real type can still be told.
    const std::exception &failure = code < 0 ? static_cast<const std::exception &>(own) : database;
    QCOMPARE(QlFailureReason(failure), reason);
    const QString text = QlNotSavedText(QStringLiteral("X 13.12.2026"), failure);
    QVERIFY(text.startsWith(QStringLiteral("X 13.12.2026")));
    QVERIFY(text.endsWith(reason));
    // The raw text holds the SQL statement, so this shows that nothing of it reaches the user.
    QVERIFY(!text.contains(QStringLiteral("UPDATE")));
    // The log, unlike the message, keeps the database's own words unchanged. A failure of the
    // program's own has no such raw text here.
    if (code >= 0)
        QCOMPARE(QlFailureLogText(failure), raw);
}

void TestQlNumberText::readNumber_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<TQlNumberRule>("rule");
    QTest::addColumn<QString>("text");
    // Kept as an int, so the enum needs no meta-type registration of its own.
    QTest::addColumn<int>("status");
    // The value counted in the rule's smallest step: 1,33 with two decimals is 133, and -4 with
    // none is -4. The -1 in rows without a value is a filler that is not compared.
    QTest::addColumn<qint64>("units");

    const TQlNumberRule dens = TQlNumberRule::Density();
    const TQlNumberRule mas = TQlNumberRule::Hundredths();
    const TQlNumberRule step = TQlNumberRule::Whole(-4, 4);
    const TQlNumberRule res = TQlNumberRule::Whole(0, 999);
    const auto row = [](const char *name, const char *lang, const TQlNumberRule &rule, const QString &text,
                        Status status, qint64 units) {
        QTest::newRow(name) << QString::fromLatin1(lang) << rule << text << int(status) << units;
    };
    row("de density", "de", dens, QStringLiteral("1,33"), Status::Value, 133);
    // The point groups thousands in German, but two digits after it can't be a group, so it is
    // read as the decimal sign. In "2.500,00" below it does group.
    row("de point key is decimal", "de", dens, QStringLiteral("0.25"), Status::Value, 25);
    row("en density", "en", dens, QStringLiteral("1.33"), Status::Value, 133);
    row("en comma key is decimal", "en", dens, QStringLiteral("2,00"), Status::Value, 200);
    row("de largest density", "de", dens, QStringLiteral("327,67"), Status::Value, 32767);
    row("de density too large", "de", dens, QStringLiteral("327,68"), Status::Refused, -1);
    row("de exponent", "de", dens, QStringLiteral("1e308"), Status::Refused, -1);
    row("de letters after digits", "de", dens, QStringLiteral("12abc"), Status::Refused, -1);
    row("de negative density", "de", dens, QStringLiteral("-5"), Status::Refused, -1);
    // Too many decimals are refused, not rounded to 1,23.
    row("de third decimal", "de", dens, QStringLiteral("1,234"), Status::Refused, -1);
    row("de star is no value", "de", dens, QStringLiteral("*"), Status::NoValue, -1);
    row("de no-value form", "de", dens, QStringLiteral("*,**"), Status::NoValue, -1);
    row("de empty is no value", "de", dens, QString(), Status::NoValue, -1);
    // "*," can still become "*,**", so it is neither refused nor taken as no value yet.
    row("de start of no-value form", "de", dens, QStringLiteral("*,"), Status::Incomplete, -1);
    row("de huge mAs", "de", mas, QStringLiteral("99999999999"), Status::Refused, -1);
    row("de grouped dose", "de", mas, QStringLiteral("2.500,00"), Status::Value, 250000);
    row("en grouped dose", "en", mas, QStringLiteral("2,500.00"), Status::Value, 250000);
    row("de step -4", "de", step, QStringLiteral("-4"), Status::Value, -4);
    // Further digits only lead further below -4, so this is refused at once, whereas a lone "-"
    // may still become -4.
    row("de step -5", "de", step, QStringLiteral("-5"), Status::Refused, -1);
    row("de step sign only", "de", step, QStringLiteral("-"), Status::Incomplete, -1);
    // Unlike a density, this rule has no "no value", so an empty box is unfinished input.
    row("de step needs a value", "de", step, QString(), Status::Incomplete, -1);
    row("de step no decimals", "de", step, QStringLiteral("1,5"), Status::Refused, -1);
    row("de resolution pasted abc", "de", res, QStringLiteral("abc"), Status::Refused, -1);
    row("de resolution 7", "de", res, QStringLiteral(" 7 "), Status::Value, 7);
    // 2 lies below 20, but one more digit can make it 20 to 29, so refusing it would keep the user
    // from typing those numbers.
    row("de below minimum may grow", "de", TQlNumberRule::Whole(20, 50), QStringLiteral("2"), Status::Incomplete, -1);
}

void TestQlNumberText::readNumber()
{
    QFETCH(QString, language);
    QFETCH(TQlNumberRule, rule);
    QFETCH(QString, text);
    QFETCH(int, status);
    QFETCH(qint64, units);
    QlSetProgramLanguage(language);
    const TQlNumberRead r = QlReadNumber(text, rule);
    QCOMPARE(int(r.status), status);
    // Compared by status and not by units, since -1 is also a proper value of the rule from -4 to
    // 4.
    if (r.isValue())
        QCOMPARE(r.units, units);
    // The reason is what a number box shows the user, so a refusal without one would leave the
    // mark unexplained.
    if (r.status == Status::Refused)
        QVERIFY(!r.reason.isEmpty());
}

void TestQlNumberText::languageNotMachineLocale()
{
    // The machine's locale is C (init): the language decides.
    QlSetProgramLanguage(QStringLiteral("de"));
    // In a full run the language was already German from the last cleanup(), while init() had put
    // the locale back to C. Setting the same language again must therefore set the locale too.
    QCOMPARE(QLocale().decimalPoint(), QStringLiteral(","));
    QCOMPARE(QLocale().toString(2500.5, 'f', 2), QStringLiteral("2.500,50"));
    QCOMPARE(QlReadNumber(QStringLiteral("2,00"), TQlNumberRule::Density()).units, qint64(200));
    QCOMPARE(QlReadNumber(QStringLiteral("0,15"), TQlNumberRule::Density()).units, qint64(15));
    QCOMPARE(QlDateText(QDate(2026, 12, 13)), QStringLiteral("13.12.2026"));
    QlSetProgramLanguage(QStringLiteral("en"));
    QCOMPARE(QLocale().toString(2500.5, 'f', 2), QStringLiteral("2,500.50"));
    QCOMPARE(QlDateText(QDate(2026, 12, 13)), QStringLiteral("13/12/2026"));
}

void TestQlNumberText::editText_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<TQlNumberRule>("rule");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("de density") << "de" << TQlNumberRule::Density() << 1.33 << "1,33";
    // -1.0 stands for "no value" only where the rule allows none; the step rule below writes -3.0
    // as an ordinary negative number.
    QTest::newRow("de no density") << "de" << TQlNumberRule::Density() << -1.0 << "*,**";
    // Boxes are filled without grouping, although the English locale itself would write 2,500.00.
    QTest::newRow("en dose, no grouping") << "en" << TQlNumberRule::Hundredths() << 2500.0 << "2500.00";
    QTest::newRow("de step") << "de" << TQlNumberRule::Whole(-4, 4) << -3.0 << "-3";
}

void TestQlNumberText::editText()
{
    QFETCH(QString, language);
    QFETCH(TQlNumberRule, rule);
    QFETCH(double, value);
    QFETCH(QString, text);
    QlSetProgramLanguage(language);
    // The argument is the value itself, 1.33, not its count of hundredths, 133.
    QCOMPARE(QlNumberEditText(value, rule), text);
    // What a box is filled with reads back as the same value.
    const TQlNumberRead r = QlReadNumber(text, rule);
    QVERIFY(r.ok());
    // Under a rule with "no value" a negative number reads back as -1.0, while -3 under the step
    // rule stays -3. For doubles QCOMPARE allows a tiny rounding difference.
    QCOMPARE(r.value, value < 0 && rule.noValue ? -1.0 : value);
}

void TestQlNumberText::noValueText_data()
{
    QTest::addColumn<QString>("language");
    // The stars before the decimal sign; decimals counts those after it. 2 and 1 give "**,*".
    QTest::addColumn<int>("marks");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    QTest::newRow("de temperature") << "de" << 2 << 1 << "**,*";
    QTest::newRow("en temperature") << "en" << 2 << 1 << "**.*";
    QTest::newRow("de density") << "de" << 1 << 2 << "*,**";
    QTest::newRow("en density") << "en" << 1 << 2 << "*.**";
    // With no decimals the decimal sign goes as well.
    QTest::newRow("whole") << "de" << 1 << 0 << "*";
}

void TestQlNumberText::noValueText()
{
    QFETCH(QString, language);
    QFETCH(int, marks);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    QlSetProgramLanguage(language);
    QCOMPARE(QlNoValueText(marks, decimals), text);
}

QTEST_GUILESS_MAIN(TestQlNumberText)
#include "tst_qlnumbertext.moc"

void TestQlNumberText::builtInTextsAreTheShipped_data()
{
    // Without a language table (a test, a damaged installation) the boxes
    // and failure messages say what the shipped table says.
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("shipped");
    for (const char *file : {"lib-numbers.tsv", "lib-failures.tsv", "lib-libraries.tsv"}) {
        // The adjacent literals are joined at compile time, so QL_SOURCE_DATA_DIR has to expand to
        // a string literal.
        QFile f(QStringLiteral(QL_SOURCE_DATA_DIR "/lang/") + QLatin1String(file));
        QVERIFY2(f.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(f.fileName()));
        while (!f.atEnd()) {
            // chopped(1) takes off the newline, so the last line of a table needs one too or its
            // text loses a character. Text mode has already turned CR LF into a single newline.
            const QStringList cells = QString::fromUtf8(f.readLine()).chopped(1).split(QLatin1Char('\t'));
            // Lines of another shape, or with another first cell, are left out. The cells used are
            // the language, the id and the text.
            if (cells.size() != 4 || cells[0] != QLatin1String("0"))
                continue;
            const QString language = cells[1] == QLatin1String("1") ? QStringLiteral("de") : QStringLiteral("en");
            // File, language and id together keep the row names apart, as each id can occur once
            // per language.
            QTest::addRow("%s %s %s", file, qPrintable(language), qPrintable(cells[2]))
                << language << cells[2].toInt() << cells[3];
        }
    }
}

void TestQlNumberText::builtInTextsAreTheShipped()
{
    QFETCH(QString, language);
    QFETCH(int, id);
    QFETCH(QString, shipped);
    // With an empty source the functions have only their built-in texts to answer with.
    QlSetNumberTextSource({});
    QlSetProgramLanguage(language);
    // Passing the placeholder as its own argument puts "{1}" back where it stood, so the result
    // can be compared with the shipped text as it is in the table.
    const QString keep = QStringLiteral("{1}");
    // The failures' reasons by the database's result code that gives them.
    const QMap<int, int> codeOf = {{10411, 13}, {10412, 8}, {10413, 5}, {10414, 10},
                                   {10415, 11}, {10416, 19}, {10417, 0}};
    // Stands in where a message also takes a reason: its reason replaces "{2}" in the shipped text
    // before comparing.
    const QlDatabaseError anyFailure(QStringLiteral("x"), 13);
    const QString reason = QlFailureReason(anyFailure);
    // The id decides which function must produce the text. For example, 10414 is asked for by
    // result code 10, and 10463 by library step 3, so the order of TQlLibraryStep has to follow
    // the table's ids. An id that no branch covers fails, so a new row in the tables needs its
    // branch here.
    if (id >= 10400 && id < 10410)
        QCOMPARE(QlNumberBoxText(id, keep), shipped);
    else if (codeOf.contains(id))
        QCOMPARE(QlFailureReason(QlDatabaseError(QStringLiteral("x"), codeOf[id])), shipped);
    else if (id == 10410)
        QCOMPARE(QlNotSavedText(keep, anyFailure), QString(shipped).replace(QStringLiteral("{2}"), reason));
    else if (id == 10418)
        QCOMPARE(QlNotImportedText(keep, anyFailure), QString(shipped).replace(QStringLiteral("{2}"), reason));
    else if (id == 10419)
        QCOMPARE(QlTargetGroupGoneText(), shipped);
    else if (id >= 10460 && id <= 10469)
        QCOMPARE(QlLibraryStepText(TQlLibraryStep(id - 10460), keep), shipped);
    else
        QFAIL("a text of the library's tables that no built-in row covers");
}
