// SPDX-License-Identifier: LicenseRef-Proprietary
// The shipped language texts: every file of data/lang is well-formed, no key
// is given twice, the host's texts exist in German and English alike, and
// every text number the host's code and forms use has a text in both.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTest>

namespace {

// The numbers below are matched against the first two columns of a language file line: module 0
// holds the host's own texts, and languages 1 and 2 are the pair that each host text must exist
// in.
constexpr int HostModule = 0;
constexpr int German = 1;
constexpr int English = 2;

// A text number alone is ambiguous, because modules reuse numbers: 333 is looked up in module 3
// and in module 4. Only module, language and number together name one text.
struct Key
{
    int module;
    int language;
    int id;
    friend bool operator==(const Key &, const Key &) = default;
};

// QHash finds this overload through its argument, so it has to stay in the namespace of Key. Equal
// keys must hash alike, so nothing may go in here that operator== does not compare.
size_t qHash(const Key &key, size_t seed = 0)
{
    return qHashMulti(seed, key.module, key.language, key.id);
}

// Reading does not stop at the first bad line. A line whose text is empty or holds an escape is
// reported and still stored, so an entry in texts does not mean that the line had no problem.
struct LangData
{
    // When a key is given twice, the text read first stays and the later one is only reported.
    QHash<Key, QString> texts;
    QStringList problems;   // "file:line: what"
};

// Reads the files of one directory line by line. Faults land in problems instead of failing a test
// here, so only a caller that checks problems notices them; to the others a skipped file or line
// looks like missing texts.
LangData readLanguageFiles(const QString &dir)
{
    LangData data;
    // Sorting by name fixes the reading order, and with it which of two duplicates counts as the
    // first.
    const QStringList files = QDir(dir).entryList({QStringLiteral("*.tsv")}, QDir::Files, QDir::Name);
    // A wrong path gives an empty list too. Without this entry it would pass as a directory free
    // of problems.
    if (files.isEmpty())
        data.problems << QStringLiteral("%1: no language files").arg(dir);
    // Lives outside the file loop, so a key repeated in another file is found as well as one
    // repeated in the same file. The value is the "file:line" of the first occurrence.
    QHash<Key, QString> firstSeen;
    for (const QString &name : files) {
        QFile file(QDir(dir).filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            data.problems << QStringLiteral("%1: cannot be read").arg(name);
            continue;
        }
        // A decoder keeps its error state, so each file gets a new one; otherwise one bad file
        // would condemn those after it.
        QStringDecoder decoder(QStringDecoder::Utf8);
        // The decoding happens in the conversion to QString, so hasError() has an answer only
        // after this line.
        const QString content = decoder(file.readAll());
        if (decoder.hasError()) {
            data.problems << QStringLiteral("%1: not valid UTF-8").arg(name);
            continue;
        }
        // A newline at the end of the file yields one more, empty line, which the loop skips.
        const QStringList lines = content.split(u'\n');
        for (int i = 0; i < lines.size(); ++i) {
            QString line = lines.at(i);
            // With CRLF line ends the carriage return would otherwise become the last character of
            // the text.
            if (line.endsWith(u'\r'))
                line.chop(1);
            const QString where = QStringLiteral("%1:%2").arg(name).arg(i + 1);
            // Trimming serves this test only. The line itself keeps its outer tabs, since they
            // count as separators: "0, tab, 1, tab, 5, tab" must give four fields and be reported
            // as an empty text, not as a wrong field count.
            if (line.trimmed().isEmpty() || line.trimmed().startsWith(u'#'))
                continue;
            const QStringList fields = line.split(u'\t');
            // Empty parts are kept by split(), and a tab within the text makes a fifth field, so a
            // text cannot contain tabs.
            if (fields.size() != 4) {
                data.problems << QStringLiteral("%1: %2 fields instead of module, language, number, text")
                                     .arg(where)
                                     .arg(fields.size());
                continue;
            }
            // toInt() returns 0 on failure, and 0 is a valid module number. Without the flags a
            // misspelt module would be filed among the host's texts.
            bool ok[3] = {};
            const Key key{fields[0].toInt(&ok[0]), fields[1].toInt(&ok[1]), fields[2].toInt(&ok[2])};
            if (!ok[0] || !ok[1] || !ok[2]) {
                data.problems << QStringLiteral("%1: module, language and number must be integers").arg(where);
                continue;
            }
            const QString &text = fields[3];
            if (text.trimmed().isEmpty())
                data.problems << QStringLiteral("%1: empty text").arg(where);
            // Shipped texts are plain UTF-8: an escape would be decoded.
            static const QRegularExpression escape(QStringLiteral("\\\\[0-9A-Fa-f]{2}"));
            // Matches a backslash followed by two hex digits: \FC is reported, \ZZ is not.
            if (text.contains(escape))
                data.problems << QStringLiteral("%1: backslash escape in a shipped text").arg(where);
            // The check must come before the two inserts below, because QHash::insert() replaces
            // an existing value and would lose both the first place and the first text.
            if (firstSeen.contains(key)) {
                data.problems << QStringLiteral("%1: module %2, language %3, number %4 given twice (first at %5)")
                                     .arg(where)
                                     .arg(key.module)
                                     .arg(key.language)
                                     .arg(key.id)
                                     .arg(firstSeen.value(key));
                continue;
            }
            firstSeen.insert(key, where);
            data.texts.insert(key, text);
        }
    }
    return data;
}

// Text numbers written literally in host code and forms: GetText(n),
// setProperty("tag", n), setTag(widget, n), the options dialog's
// newLabel(text, n, ...) and newPage(name, caption, n), a "columnTags" list,
// and the dynamic property "tag" of a Designer form. Numbers computed in a
// loop are checked by the tests of their dialogs.
QSet<int> scanTextNumbers(const QString &source)
{
    // Each pattern leaves the number in group 1. The lazy [^;]*? runs over earlier arguments,
    // including nested calls and line breaks, but stops at a semicolon, so it cannot pick up a
    // number from the next statement. In newLabel(QStringLiteral("Links:"), 49, "Label6", page) it
    // ends at 49, the first bare number between commas. The \b before GetText keeps MyGetText(13)
    // out.
    static const QList<QRegularExpression> patterns = {
        QRegularExpression(QStringLiteral(R"(\bGetText\s*\(\s*(-?\d+)\s*\))")),
        QRegularExpression(QStringLiteral(R"(setProperty\s*\(\s*"tag"\s*,\s*(-?\d+)\s*\))")),
        QRegularExpression(QStringLiteral(R"(\bsetTag\s*\([^;]*?,\s*(-?\d+)\s*\))")),
        QRegularExpression(QStringLiteral(R"(\bnewLabel\s*\([^;]*?,\s*(-?\d+)\s*,)")),
        QRegularExpression(QStringLiteral(R"(\bnewPage\s*\([^;]*?,\s*(-?\d+)\s*\))")),
        QRegularExpression(QStringLiteral(R"(<property\s+name="tag"[^>]*>\s*<number>(-?\d+)</number>)")),
    };
    // A repeated group would keep only its last number, so the whole list between the braces is
    // captured first and then searched with the pattern below.
    static const QRegularExpression columnList(
        QStringLiteral(R"("columnTags"\s*,\s*QVariantList\s*\{([^}]*)\})"));
    static const QRegularExpression number(QStringLiteral(R"(-?\d+)"));

    QSet<int> numbers;
    for (const QRegularExpression &pattern : patterns) {
        for (auto it = pattern.globalMatch(source); it.hasNext();)
            numbers.insert(it.next().captured(1).toInt());
    }
    // For QVariantList{84, 0, 86} this adds 84, 0 and 86; the 0, a column without a number of its
    // own, is dropped by the last loop.
    for (auto it = columnList.globalMatch(source); it.hasNext();) {
        const QString list = it.next().captured(1);
        for (auto n = number.globalMatch(list); n.hasNext();)
            numbers.insert(n.next().captured(0).toInt());
    }
    // 0 and negative numbers on controls ask for no text.
    for (auto it = numbers.begin(); it != numbers.end();)
        it = *it > 0 ? std::next(it) : numbers.erase(it);
    return numbers;
}

// The macro must expand to a string literal, because QStringLiteral joins it to a prefix at
// compile time.
QString languageDir()
{
    return QStringLiteral(QL_SOURCE_DATA_DIR) + QStringLiteral("/lang");
}

}

// Checks the language files against themselves, against the numbers found in the host's sources,
// and against pairs of texts that have to agree. Each test reads the files anew through
// readLanguageFiles(), so the tests share no state and can run in any order. Only the first one
// looks at the reported problems; the others see a bad line merely as a missing text, so its
// failure is the one to read first. A slot ending in _data fills the table whose rows are fed one
// by one to the slot of the same name.
class TestHostTexts : public QObject
{
    Q_OBJECT

private slots:
    void filesAreWellFormedWithoutDuplicateKeys()
    {
        const LangData data = readLanguageFiles(languageDir());
        QVERIFY2(data.problems.isEmpty(), qPrintable(data.problems.join(u'\n')));
        // Files holding nothing but comments would have no problems either.
        QVERIFY(!data.texts.isEmpty());
    }

    void hostTextsExistInBothLanguages()
    {
        const LangData data = readLanguageFiles(languageDir());
        QStringList missing;
        // Counted so that the test cannot pass on an empty selection: without host texts the loop
        // would find nothing missing.
        int hostTexts = 0;
        for (auto it = data.texts.cbegin(); it != data.texts.cend(); ++it) {
            if (it.key().module != HostModule)
                continue;
            ++hostTexts;
            // A host text in a third language counts as a fault too, and has no counterpart to
            // look for.
            if (it.key().language != German && it.key().language != English) {
                missing << QStringLiteral("number %1 in language %2").arg(it.key().id).arg(it.key().language);
                continue;
            }
            // Every entry asks for its counterpart, so one pass covers both directions: a number
            // given only in German is reported as lacking language 2, one given only in English as
            // lacking language 1.
            const int other = it.key().language == German ? English : German;
            if (!data.texts.contains(Key{HostModule, other, it.key().id}))
                missing << QStringLiteral("number %1 lacks language %2").arg(it.key().id).arg(other);
        }
        QVERIFY(hostTexts > 0);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u'\n')));
    }

    // These rows guard the scan that everyNumberTheHostUsesHasTexts() relies on. A pattern that
    // stopped matching would find no numbers there, and that test would pass without checking
    // them.
    void scannerFindsTextNumbers_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("GetText") << QStringLiteral("s = GetText(68) + GetText( 69 );") << QList<int>{68, 69};
        QTest::newRow("tag property") << QStringLiteral("w->setProperty(\"tag\", 33);") << QList<int>{33};
        QTest::newRow("helper") << QStringLiteral("setTag(ui->okButton, 34);") << QList<int>{34};
        QTest::newRow("label and page helpers")
            << QStringLiteral("newLabel(QStringLiteral(\"Links:\"), 49, \"Label6\", page); "
                              "newPage(\"TabSheet1\", QStringLiteral(\"Institutsdaten\"), 36);")
            << QList<int>{49, 36};
        QTest::newRow("column list")
            << QStringLiteral("v->setProperty(\"columnTags\", QVariantList{84, 0, 86});") << QList<int>{84, 86};
        QTest::newRow("designer form")
            << QStringLiteral("<widget class=\"QLabel\" name=\"Label1\">\n <property name=\"tag\" stdset=\"0\">\n"
                              "  <number>37</number>\n </property>")
            << QList<int>{37};
        QTest::newRow("zero and negative") << QStringLiteral("setProperty(\"tag\", 0); setProperty(\"tag\", -1);")
                                           << QList<int>{};
        // GetText(id) has no literal number, so the scan leaves it out; such numbers need a test
        // of their own.
        QTest::newRow("other calls") << QStringLiteral("GetTextWidth(12); MyGetText(13); GetText(id);")
                                     << QList<int>{};
    }
    void scannerFindsTextNumbers()
    {
        QFETCH(QString, source);
        QFETCH(QList<int>, expected);
        // Compared as sets, since the scan keeps neither order nor repetitions.
        QCOMPARE(scanTextNumbers(source), QSet<int>(expected.begin(), expected.end()));
    }

    void everyNumberTheHostUsesHasTexts()
    {
        const LangData data = readLanguageFiles(languageDir());
        // The host's sources are taken from the directory above the tests. entryList() does not
        // descend, so files in subdirectories, these tests included, are not scanned.
        const QDir hostDir(QStringLiteral(QL_TEST_SOURCE_DIR) + QStringLiteral("/.."));
        const QStringList sources = hostDir.entryList(
            {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.ui")}, QDir::Files, QDir::Name);
        QVERIFY(!sources.isEmpty());
        QStringList missing;
        for (const QString &name : sources) {
            QFile file(hostDir.filePath(name));
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(name));
            const QSet<int> numbers = scanTextNumbers(QString::fromUtf8(file.readAll()));
            for (int id : numbers) {
                for (int lang : {German, English}) {
                    if (!data.texts.contains(Key{HostModule, lang, id}))
                        missing << QStringLiteral("%1: number %2 has no text in language %3").arg(name).arg(id).arg(lang);
                }
            }
        }
        // QSet gives its numbers in no fixed order; sorting makes the failure message the same
        // from run to run.
        missing.sort();
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u'\n')));
    }

    // Numbers the host reaches through tables and ranges rather than
    // literally, so the scan above cannot see them: the message-box buttons
    // and captions, the progress lines of module loading, the logout
    // questions.
    void numbersReachedThroughTablesHaveTexts()
    {
        const LangData data = readLanguageFiles(languageDir());
        QList<int> numbers{68, 69, 70, 71, 10103, 10110};
        // Both ends are included, which adds 16 numbers to the six above.
        for (int id = 10181; id <= 10196; ++id)
            numbers << id;
        QStringList missing;
        for (int id : numbers) {
            for (int lang : {German, English}) {
                if (!data.texts.contains(Key{HostModule, lang, id}))
                    missing << QStringLiteral("number %1, language %2").arg(id).arg(lang);
            }
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u'\n')));
    }

    // A feature's short name in printouts, grids and the tolerance dialog is
    // the one the module's value pages show, in each language: a printout
    // that says "LE" beside a screen that says "SP" names two things.
    void featureNamesAgreeWithTheScreens_data()
    {
        // Both numbers of a row belong to the same module; the text under "screen" is the
        // reference that the one under "elsewhere" has to equal.
        QTest::addColumn<int>("module");
        QTest::addColumn<int>("screen");
        QTest::addColumn<int>("elsewhere");
        QTest::newRow("film speed point, trend printout") << 1 << 120 << 1532;
        QTest::newRow("film contrast, trend printout") << 1 << 121 << 1533;
        QTest::newRow("film speed point, table printout") << 1 << 120 << 1552;
        QTest::newRow("film contrast, table printout") << 1 << 121 << 1553;
        QTest::newRow("phantom speed, tolerances") << 3 << 333 << 164;
        QTest::newRow("phantom contrast, tolerances") << 3 << 334 << 165;
        QTest::newRow("phantom speed, overview") << 3 << 333 << 264;
        QTest::newRow("phantom contrast, overview") << 3 << 334 << 265;
        QTest::newRow("DIN speed, tolerances") << 4 << 333 << 164;
        QTest::newRow("DIN contrast, tolerances") << 4 << 334 << 165;
        QTest::newRow("DIN speed, overview") << 4 << 333 << 264;
        QTest::newRow("DIN contrast, overview") << 4 << 334 << 265;
        QTest::newRow("DIN speed index, tolerances") << 4 << 335 << 166;
        QTest::newRow("DIN relative speed, tolerances") << 4 << 337 << 168;
        QTest::newRow("DIN gradient, tolerances") << 4 << 338 << 169;
        QTest::newRow("DIN speed index, chart") << 4 << 335 << 272;
        QTest::newRow("DIN relative speed, chart") << 4 << 337 << 273;
        QTest::newRow("DIN contrast index, chart") << 4 << 336 << 275;
        QTest::newRow("DIN gradient, chart") << 4 << 338 << 276;
        QTest::newRow("phantom speed index, tolerances") << 3 << 335 << 166;
        QTest::newRow("phantom relative speed, tolerances") << 3 << 337 << 168;
        QTest::newRow("phantom gradient, tolerances") << 3 << 338 << 169;
        QTest::newRow("phantom speed index, chart") << 3 << 335 << 272;
        QTest::newRow("phantom relative speed, chart") << 3 << 337 << 273;
        QTest::newRow("phantom contrast index, chart") << 3 << 336 << 275;
        QTest::newRow("phantom gradient, chart") << 3 << 338 << 276;
    }

    void featureNamesAgreeWithTheScreens()
    {
        QFETCH(int, module);
        QFETCH(int, screen);
        QFETCH(int, elsewhere);
        const LangData data = readLanguageFiles(languageDir());
        for (int lang : {German, English}) {
            const QString shown = data.texts.value(Key{module, lang, screen});
            // value() returns an empty string for an unknown key, so two missing texts would
            // otherwise compare as equal.
            QVERIFY(!shown.isEmpty());
            // Upper and lower case count here, unlike in featureChoicesNameTheShownPair().
            QCOMPARE(data.texts.value(Key{module, lang, elsewhere}), shown);
        }
    }

    // The options dialog of each mammography module names each feature
    // choice by the pair the value pages then show, in each language.
    void featureChoicesNameTheShownPair_data()
    {
        QTest::addColumn<int>("module");
        QTest::addColumn<int>("choice");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        // Two modules with three choices each make six rows. The first is "phantom SE / CI": in
        // module 3, text 184 must name the texts 333 and 334.
        for (const auto &[module, name] : {std::pair{3, "phantom"}, std::pair{4, "DIN"}}) {
            QTest::addRow("%s SE / CI", name) << module << 184 << 333 << 334;
            QTest::addRow("%s indices", name) << module << 185 << 335 << 336;
            QTest::addRow("%s relative speed / gradient", name) << module << 186 << 337 << 338;
        }
    }

    void featureChoicesNameTheShownPair()
    {
        QFETCH(int, module);
        QFETCH(int, choice);
        QFETCH(int, first);
        QFETCH(int, second);
        const LangData data = readLanguageFiles(languageDir());
        for (int lang : {German, English}) {
            // Texts "A" and "B" give "A / B". If both are missing the result is " / ", which a
            // missing choice, being empty, does not equal, so gaps still fail.
            const QString pair = data.texts.value(Key{module, lang, first}) + QStringLiteral(" / ") +
                                 data.texts.value(Key{module, lang, second});
            // Case is ignored, so a choice may be capitalised differently from the names it joins.
            QCOMPARE(data.texts.value(Key{module, lang, choice}).toLower(), pair.toLower());
        }
    }
};

// No widgets are used, so the test runs without a GUI application. The .moc include is needed
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestHostTexts)
#include "tst_hosttexts.moc"
