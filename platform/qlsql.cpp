// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlsql.h"

#include "qlexception.h"

#include <QHash>
#include <QMutex>
#include <QVector>

namespace {

// Rewrites one statement of the local SQL as SQLite text by cutting it into tokens, changing the
// text of some and joining them again. translate() answers from a shared cache or calls
// translateNow(), which tokenizes, lists the significant tokens and hands ALTER, CREATE and DROP
// statements to a translator of their own. Names, parameters and ".db" suffixes are settled in the
// tokenizer already, so other statements need no further step. After tokenizing, no token is
// inserted or removed: a translator drops one by emptying its text, which keeps the index list
// valid throughout.
enum class Kind { Space, Word, Number, Quoted, String, Param, Punct, Comment };

// Text and name are kept apart so that a rewritten token is still recognised by its first word:
// after "add" has become "add column" in text, name still holds "add". For ":dt:" the text is "?"
// and the name "dt".
struct Token
{
    Kind kind;
    QString text;    // the text that goes to the output
    QString name;    // Word: the word; Quoted: the identifier inside; Param: the name
};

bool isWordStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

// Digits and "$" count from the second character on; a token that begins with a digit is a number
// instead.
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// ".db" (any case) at pos that is not the start of a longer word.
bool dbSuffixAt(const QString &s, qsizetype pos)
{
    if (pos + 3 > s.size())
        return false;
    if (QStringView(s).mid(pos, 3).compare(u".db", Qt::CaseInsensitive) != 0)
        return false;
    return pos + 3 == s.size() || !isWordChar(s.at(pos + 3));
}

// The size test leaves a bare ".db" alone, so stripping never yields an empty name.
QString stripDb(const QString &name)
{
    if (name.size() > 3 && name.endsWith(u".db", Qt::CaseInsensitive))
        return name.left(name.size() - 3);
    return name;
}

// Decides whether a composed index name can go out bare or has to be quoted, by the same character
// rules the tokenizer uses for a word.
bool isPlainIdentifier(const QString &name)
{
    if (name.isEmpty() || !isWordStart(name.at(0)))
        return false;
    for (QChar c : name)
        if (!isWordChar(c))
            return false;
    return true;
}

// Each branch moves i forward by at least one character, so the loop ends for any input. A string,
// quoted name or block comment that is never closed runs to the end of the text without an error.
QVector<Token> tokenize(const QString &s)
{
    QVector<Token> tokens;
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s.at(i);
        const qsizetype start = i;
        if (c.isSpace()) {
            while (i < n && s.at(i).isSpace())
                ++i;
            tokens.append({Kind::Space, s.mid(start, i - start), {}});
        } else if (c == u'\'') {
            // A string literal stays exactly as written, '' included.
            ++i;
            while (i < n) {
                if (s.at(i) == u'\'') {
                    // A doubled quote stands for one quote inside the literal: both are passed
                    // over at once, or the second would be taken for the start of a new string.
                    if (i + 1 < n && s.at(i + 1) == u'\'') {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            tokens.append({Kind::String, s.mid(start, i - start), {}});
        } else if (c == u'"' || c == u'`') {
            const QChar quote = c;
            QString inner;
            ++i;
            while (i < n) {
                if (s.at(i) == quote) {
                    // A doubled quote goes into the name as a single one, since inner holds the
                    // bare identifier; quoteIdentifier() doubles a double quote again for the
                    // output.
                    if (i + 1 < n && s.at(i + 1) == quote) {
                        inner += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                inner += s.at(i);
                ++i;
            }
            inner = stripDb(inner);
            // Output uses double quotes whichever quote was read, so `a` becomes "a". The bare
            // name is kept beside it for building index names.
            tokens.append({Kind::Quoted, QlSql::quoteIdentifier(inner), inner});
        } else if (c == u'-' && i + 1 < n && s.at(i + 1) == u'-') {
            // Stops in front of the newline, which goes into the next blank token. The output thus
            // still ends the comment there and does not swallow the following line.
            while (i < n && s.at(i) != u'\n')
                ++i;
            tokens.append({Kind::Comment, s.mid(start, i - start), {}});
        } else if (c == u'/' && i + 1 < n && s.at(i + 1) == u'*') {
            const qsizetype end = s.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            tokens.append({Kind::Comment, s.mid(start, i - start), {}});
        } else if (c == u':' && i + 1 < n && isWordStart(s.at(i + 1))) {
            ++i;
            while (i < n && isWordChar(s.at(i)))
                ++i;
            // Taken before the closing colon is passed. For ":dt:" at start 0, i is 3 here, so two
            // characters from position 1 give "dt", and i then moves on to 4.
            const QString name = s.mid(start + 1, i - start - 1);
            if (i < n && s.at(i) == u':')
                ++i;   // the closing colon of ":name:"
            tokens.append({Kind::Param, QStringLiteral("?"), name});
        } else if (isWordStart(c)) {
            while (i < n && isWordChar(s.at(i)))
                ++i;
            // The word is cut out before the suffix is skipped, so ".db" is missing from both text
            // and name.
            const QString word = s.mid(start, i - start);
            if (dbSuffixAt(s, i))
                i += 3;   // "fvnom.db" names the table fvnom
            tokens.append({Kind::Word, word, word});
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && s.at(i + 1).isDigit())) {
            // Letters are taken along with digits and points, so that an exponent or a hexadecimal
            // number stays one token.
            while (i < n && (s.at(i).isLetterOrNumber() || s.at(i) == u'.')) {
                const QChar d = s.at(i);
                ++i;
                // A sign belongs to the number only right behind an "e": "1e-5" is one token,
                // "1-5" is three.
                if ((d == u'e' || d == u'E') && i < n && (s.at(i) == u'+' || s.at(i) == u'-'))
                    ++i;
            }
            tokens.append({Kind::Number, s.mid(start, i - start), {}});
        } else {
            ++i;
            // Every other character is a token of its own, which lets isPunct() compare with a
            // single character.
            tokens.append({Kind::Punct, QString(c), {}});
        }
    }
    return tokens;
}

// Indexes of the tokens that carry meaning (no blanks, no comments).
QVector<int> significant(const QVector<Token> &tokens)
{
    // Entries are indexes into tokens in rising order. The translators count positions k in this
    // list and reach the token as tokens[sig[k]], so blanks and comments between two words make no
    // difference to them.
    QVector<int> sig;
    for (int i = 0; i < tokens.size(); ++i)
        if (tokens[i].kind != Kind::Space && tokens[i].kind != Kind::Comment)
            sig.append(i);
    return sig;
}

// A k outside the list answers false, here and in isPunct() and isName(), so callers can look
// ahead without checking the length. A quoted identifier never matches, even when it spells a
// keyword.
bool isWord(const QVector<Token> &tokens, const QVector<int> &sig, int k, QStringView word)
{
    return k >= 0 && k < sig.size() && tokens[sig[k]].kind == Kind::Word
           && tokens[sig[k]].name.compare(word, Qt::CaseInsensitive) == 0;
}

// Compares the text, so a parenthesis or comma that translateType() has emptied no longer matches.
bool isPunct(const QVector<Token> &tokens, const QVector<int> &sig, int k, QChar c)
{
    return k >= 0 && k < sig.size() && tokens[sig[k]].kind == Kind::Punct
           && tokens[sig[k]].text == c;
}

// Keywords are words too and pass this test; a caller that must tell them apart checks for them
// first.
bool isName(const QVector<Token> &tokens, const QVector<int> &sig, int k)
{
    return k >= 0 && k < sig.size()
           && (tokens[sig[k]].kind == Kind::Word || tokens[sig[k]].kind == Kind::Quoted);
}

bool isLowerCase(const QString &s)
{
    return s == s.toLower();
}

// The SQLite type of a column type of the program's local SQL; empty when
// the type is not one of them (it then stays as written).
QString mapType(const QString &type, const QStringList &args)
{
    const QString t = type.toLower();
    if (t == u"bytes" || t == u"varbytes" || t == u"binary" || t == u"graphic" || t == u"ole")
        return QStringLiteral("BLOB");
    // The second argument decides: blob(240, 1) gives TEXT, while blob(240, 2) and blob(240) give
    // BLOB.
    if (t == u"blob") {
        // blob(size, subtype): subtypes 1 and 3 are (formatted) memos.
        if (args.size() >= 2 && (args.at(1) == u"1" || args.at(1) == u"3"))
            return QStringLiteral("TEXT");
        return QStringLiteral("BLOB");
    }
    if (t == u"char" || t == u"varchar" || t == u"character" || t == u"alpha" || t == u"string"
        || t == u"memo" || t == u"fmtmemo" || t == u"text")
        return QStringLiteral("TEXT");
    if (t == u"timestamp" || t == u"date" || t == u"time" || t == u"datetime")
        return QStringLiteral("TIMESTAMP");
    if (t == u"integer" || t == u"int" || t == u"smallint" || t == u"shortint" || t == u"longint"
        || t == u"autoinc" || t == u"boolean" || t == u"logical" || t == u"bool")
        return QStringLiteral("INTEGER");
    if (t == u"float" || t == u"numeric" || t == u"decimal" || t == u"money" || t == u"number"
        || t == u"double" || t == u"real" || t == u"bcd")
        return QStringLiteral("REAL");
    // An unknown type is answered as an empty string, which translateType() takes as the sign to
    // change nothing.
    return {};
}

// Maps the column type that starts at significant token k (a word, maybe
// followed by "(n)" or "(n, m)"). Answers the significant index after it.
int translateType(QVector<Token> &tokens, const QVector<int> &sig, int k)
{
    // A column without a type has a comma, a parenthesis or the end here; the index goes back
    // unchanged, so the caller looks at that token itself.
    if (k >= sig.size() || tokens[sig[k]].kind != Kind::Word)
        return k;
    // The significant index just behind the type, not its last token.
    int end = k + 1;
    QStringList args;
    if (isPunct(tokens, sig, end, u'(')) {
        int j = end + 1;
        QString arg;
        while (j < sig.size() && !isPunct(tokens, sig, j, u')')) {
            if (isPunct(tokens, sig, j, u',')) {
                args.append(arg.trimmed());
                arg.clear();
            } else {
                arg += tokens[sig[j]].text;
            }
            ++j;
        }
        // Without a closing parenthesis end stays right behind the type word, so the size tokens
        // are neither skipped nor emptied.
        if (j < sig.size()) {
            args.append(arg.trimmed());
            end = j + 1;
        }
    }
    const QString mapped = mapType(tokens[sig[k]].name, args);
    if (mapped.isEmpty())
        return end;
    // For char(20) at position k, end is k + 4: the word becomes TEXT and everything behind it up
    // to sig[k + 3], the ")", is emptied, blanks included.
    tokens[sig[k]].text = mapped;
    // The size arguments go with the type: drop every token up to the ")".
    for (int t = sig[k] + 1; end > k + 1 && t <= sig[end - 1]; ++t)
        tokens[t].text.clear();
    return end;
}

// Relies on translateNow() having matched "alter table <name>" at positions 0 to 2, so that the
// verb is at 3.
void translateAlterTable(QVector<Token> &tokens, const QVector<int> &sig)
{
    // alter table <t> add [column] <c> <type> ... | alter table <t> drop [column] <c>
    int k = 3;
    const bool add = isWord(tokens, sig, k, u"add");
    const bool drop = isWord(tokens, sig, k, u"drop");
    if (!add && !drop)
        return;   // rename and the like are SQLite already
    // The missing word is appended to the verb's own text, in the verb's letter case, because a
    // token inserted here would shift all indexes in sig.
    Token &verb = tokens[sig[k]];
    ++k;
    if (isWord(tokens, sig, k, u"column"))
        ++k;
    else
        verb.text += isLowerCase(verb.text) ? QStringLiteral(" column") : QStringLiteral(" COLUMN");
    if (!isName(tokens, sig, k))
        return;
    ++k;
    if (add)
        k = translateType(tokens, sig, k);
    // SQLite changes one column per statement.
    int depth = 0;
    // Only a comma outside parentheses starts a second change; one inside, as in check (a in (1,
    // 2)), does not count. The size arguments of the new column's type lie before k already.
    for (int j = k; j < sig.size(); ++j) {
        if (isPunct(tokens, sig, j, u'('))
            ++depth;
        else if (isPunct(tokens, sig, j, u')'))
            --depth;
        else if (depth == 0 && isPunct(tokens, sig, j, u','))
            throw QlDatabaseError(QStringLiteral("ALTER TABLE with more than one column change is not supported"));
    }
}

void translateCreateTable(QVector<Token> &tokens, const QVector<int> &sig, int k)
{
    // k: the significant index of the table name. Column types inside the
    // parentheses follow the same mapping as ALTER TABLE ADD.
    ++k;
    // CREATE TABLE ... AS SELECT declares no column types, so it stays as it is.
    if (isWord(tokens, sig, k, u"as") || !isPunct(tokens, sig, k, u'('))
        return;
    ++k;
    int depth = 1;
    // True in front of the first token of each element: behind the opening parenthesis and behind
    // each comma at depth 1. Only there can a column name stand.
    bool elementStart = true;
    while (k < sig.size() && depth > 0) {
        if (elementStart) {
            elementStart = false;
            static const QStringList constraints = {
                QStringLiteral("primary"), QStringLiteral("unique"), QStringLiteral("check"),
                QStringLiteral("foreign"), QStringLiteral("constraint")};
            // A table constraint has no column type, so the word behind it must not be mapped as
            // one. Only bare words are tested: a quoted "check" is a column name.
            const bool isConstraint = tokens[sig[k]].kind == Kind::Word
                                      && constraints.contains(tokens[sig[k]].name, Qt::CaseInsensitive);
            if (!isConstraint && isName(tokens, sig, k)) {
                // The token behind the type is examined in the next round, not skipped: in "a
                // char(5), b integer" it is the comma that marks b as the start of an element.
                k = translateType(tokens, sig, k + 1);
                continue;
            }
        }
        if (isPunct(tokens, sig, k, u'('))
            ++depth;
        else if (isPunct(tokens, sig, k, u')'))
            --depth;
        else if (depth == 1 && isPunct(tokens, sig, k, u','))
            elementStart = true;
        ++k;
    }
}

// Gets every CREATE that is not for a table, so it returns without a change for anything that is
// not an index.
void translateCreateIndex(QVector<Token> &tokens, const QVector<int> &sig)
{
    // create [unique] index [if not exists] <name> on <table> (...)
    int k = 1;
    if (isWord(tokens, sig, k, u"unique"))
        ++k;
    if (!isWord(tokens, sig, k, u"index"))
        return;
    ++k;
    if (isWord(tokens, sig, k, u"if") && isWord(tokens, sig, k + 1, u"not")
        && isWord(tokens, sig, k + 2, u"exists"))
        k += 3;
    const int nameAt = k;
    if (!isName(tokens, sig, nameAt) || !isWord(tokens, sig, nameAt + 1, u"on")
        || !isName(tokens, sig, nameAt + 2))
        return;
    Token &name = tokens[sig[nameAt]];
    const Token &table = tokens[sig[nameAt + 2]];
    // Built from the bare names, free of quotes and ".db": create index Nom on "fvnom.db" (...)
    // names the index fvnom_Nom.
    const QString full = QlSql::indexName(table.name, name.name);
    name.text = isPlainIdentifier(full) ? full : QlSql::quoteIdentifier(full);
}

void translateDropIndex(QVector<Token> &tokens, const QVector<int> &sig)
{
    // drop index <table>.<name>: the index of that table.
    if (!isWord(tokens, sig, 1, u"index"))
        return;
    int k = 2;
    if (isWord(tokens, sig, k, u"if") && isWord(tokens, sig, k + 1, u"exists"))
        k += 2;
    // An index name without a table in front stays as written.
    if (!isName(tokens, sig, k) || !isPunct(tokens, sig, k + 1, u'.') || !isName(tokens, sig, k + 2))
        return;
    const QString full = QlSql::indexName(tokens[sig[k]].name, tokens[sig[k + 2]].name);
    // The first of the three tokens takes the whole name and the rest are emptied: fvnom.Nom
    // becomes fvnom_Nom, the name CREATE INDEX gave it.
    tokens[sig[k]].text = isPlainIdentifier(full) ? full : QlSql::quoteIdentifier(full);
    for (int t = sig[k] + 1; t <= sig[k + 2]; ++t)
        tokens[t].text.clear();
}

} // namespace

namespace QlSql {

QString tableName(const QString &name)
{
    QString t = name.trimmed();
    // The length test keeps a lone quote character from counting as both the opening and the
    // closing one.
    if (t.size() >= 2 && t.startsWith(u'"') && t.endsWith(u'"'))
        t = t.mid(1, t.size() - 2);
    return stripDb(t);
}

// Both CREATE INDEX and DROP INDEX build their name here, which is what makes a drop find the
// index; a change to the pattern would orphan the indexes in existing databases.
QString indexName(const QString &table, const QString &name)
{
    return tableName(table) + u'_' + name;
}

namespace {

Translated translateNow(const QString &localSql)
{
    QVector<Token> tokens = tokenize(localSql);
    const QVector<int> sig = significant(tokens);

    if (isWord(tokens, sig, 0, u"alter") && isWord(tokens, sig, 1, u"table") && isName(tokens, sig, 2)) {
        translateAlterTable(tokens, sig);
    } else if (isWord(tokens, sig, 0, u"create")) {
        int k = 1;
        if (isWord(tokens, sig, k, u"temp") || isWord(tokens, sig, k, u"temporary"))
            ++k;
        if (isWord(tokens, sig, k, u"table")) {
            ++k;
            if (isWord(tokens, sig, k, u"if") && isWord(tokens, sig, k + 1, u"not")
                && isWord(tokens, sig, k + 2, u"exists"))
                k += 3;
            if (isName(tokens, sig, k))
                translateCreateTable(tokens, sig, k);
        } else {
            translateCreateIndex(tokens, sig);
        }
    } else if (isWord(tokens, sig, 0, u"drop")) {
        translateDropIndex(tokens, sig);
    }

    Translated result;
    // Names are collected in the order their "?" goes out, so entry i belongs to SQLite parameter
    // i + 1.
    for (const Token &token : std::as_const(tokens)) {
        result.sql += token.text;
        if (token.kind == Kind::Param)
            result.paramNames.append(token.name);
    }
    return result;
}

} // namespace

Translated translate(const QString &localSql)
{
    // The program runs a few dozen statements again and again (a chart
    // filled at each step of the navigator, a form's look-ups): each is
    // translated once. A statement made of changing values is translated
    // anew once the cache is full.
    constexpr qsizetype CacheLimit = 512;
    static QMutex mutex;
    static QHash<QString, Translated> cache;
    {
        // Held for the look-up alone, so that translating does not block other threads. Two
        // threads may then translate the same text; the second insert replaces an equal entry.
        QMutexLocker lock(&mutex);
        const auto found = cache.constFind(localSql);
        if (found != cache.constEnd())
            return *found;
    }
    // An exception from here passes through before the insert, so a rejected statement is not
    // cached and throws again next time.
    Translated result = translateNow(localSql);
    QMutexLocker lock(&mutex);
    // The whole cache is dropped at 512 entries, before the insert, so it never grows beyond that.
    if (cache.size() >= CacheLimit)
        cache.clear();
    cache.insert(localSql, result);
    return result;
}

} // namespace QlSql

QString QlSql::quoteIdentifier(const QString &name)
{
    QString inner = name;
    // A double quote inside the name is doubled, or it would end the identifier early: a"b becomes
    // "a""b".
    inner.replace(u'"', QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}
