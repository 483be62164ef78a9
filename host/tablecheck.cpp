// SPDX-License-Identifier: LicenseRef-Proprietary
#include "tablecheck.h"

#include "paradoxerror.h"
#include "qldatabase.h"
#include "paradoxprotect.h"
#include "paradoxrbldini.h"
#include "paradoxtexts.h"
#include "paradoxutil.h"
#include "tablecheckbackend.h"

#include <QFileInfo>
#include <QHash>

#include <cmath>
#include <memory>

namespace {

// Texts of the check that the Paradox services do not carry.
QString ownText(int id)
{
    // An id not listed here gives an empty text, which tells RbldText to look it up among the
    // Paradox texts instead.
    switch (id) {
    case 2014:
        return QStringLiteral("The header of file %s is corrupted (%s).\n"
                              "Do you want to take the header from a backup copy of the table?");
    case 2030:
        return QStringLiteral("%d records recovered");
    case 2031:
        return QStringLiteral("%d further problems not listed");
    case 2032:
        return QStringLiteral("%s holds %s; it must be at least %d");
    default:
        return {};
    }
}

// The most problems of one table listed one by one; a damaged page can
// produce hundreds of lines that say nothing more.
constexpr int MaxListedProblems = 25;

// A failure of the rule file: it ends the run, unlike a failure to detect
// orphans, which is reported.
class ERuleFileError : public QlException
{
public:
    using QlException::QlException;
};

// A table a rebuild cannot mend without harm (2023, 2024): it ends the run.
class ERbldStop : public QlException
{
public:
    using QlException::QlException;
};

// A canonical text for a value, so that 7, 7.0 and "7" of an integer
// column and the same value read through another type meet.
QString valueKey(const QVariant &value)
{
    // Null and invalid values share one key, so two nulls count as equal when rows are compared,
    // unlike in SQL. The other kinds each start with a different prefix.
    if (!value.isValid() || value.isNull())
        return QStringLiteral("\x01N");
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
    case QMetaType::Bool:
        return QStringLiteral("\x01I") + QString::number(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // A whole number held as a double gets the integer's key, so 7.0 meets 7. The bound keeps
        // the cast inside the range of qint64, which ends near 9.22e18; a cast beyond it would be
        // undefined.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e18)
            return QStringLiteral("\x01I") + QString::number(qint64(d));
        // Seventeen significant digits tell any two different finite doubles apart.
        return QStringLiteral("\x01F") + QString::number(d, 'g', 17);
    }
    case QMetaType::QByteArray:
        return QStringLiteral("\x01B") + QString::fromLatin1(value.toByteArray().toHex());
    default:
        return QStringLiteral("\x01S") + value.toString();
    }
}

// Joins the keys of the given columns, each closed by a separator so that ("ab", "c") and ("a",
// "bc") stay different. The order of the columns counts: two rows meet only when their column
// lists pair up position by position. Every index must lie inside the row.
QString rowKey(const QVector<QVariant> &row, const QVector<int> &columns)
{
    QString key;
    for (int c : columns)
        key += valueKey(row.at(c)) + QChar(0x02);
    return key;
}

// The version holds the tenths in its last digit, so 35 becomes "3.5" and 70 becomes "7.0".
// Without a usable version the raw id is shown.
QString versionText(int version, int versionId)
{
    if (version <= 0)
        return QString::number(versionId);
    return QStringLiteral("%1.%2").arg(version / 10).arg(version % 10);
}

} // namespace

QString RbldText(int id)
{
    const QString own = ownText(id);
    return own.isEmpty() ? QlPxTexts::text(id) : own;
}

// Fills the place-holders in a single pass over the text, so a percent sign inside an inserted
// argument is not expanded again. %s and %d are treated alike because the arguments are already
// texts. An argument that is missing leaves an empty place.
QString RbldFormat(const QString &text, const QStringList &args)
{
    QString out;
    int next = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('%')) {
            out += c;
            continue;
        }
        if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('%')) {
            out += c;
            ++i;
            continue;
        }
        // %[index:]type
        int j = i + 1;
        int index = -1;
        int digitsEnd = j;
        while (digitsEnd < text.size() && text.at(digitsEnd).isDigit())
            ++digitsEnd;
        // Digits count as an index only when a colon follows: "%1:s" takes the second argument,
        // while "%5d" matches nothing and is copied as it stands.
        if (digitsEnd > j && digitsEnd < text.size() && text.at(digitsEnd) == QLatin1Char(':')) {
            index = text.mid(j, digitsEnd - j).toInt();
            j = digitsEnd + 1;
        }
        if (j < text.size() && (text.at(j) == QLatin1Char('s') || text.at(j) == QLatin1Char('d'))) {
            const int use = index >= 0 ? index : next;
            out += use < args.size() ? args.at(use) : QString();
            // An indexed place-holder also moves the running position, so a plain %s after "%1:s"
            // takes the third argument.
            next = use + 1;
            i = j;
            continue;
        }
        out += c;
    }
    return out;
}

// One run of the engine over one backend.
class TRbldRun : public TRbldContext
{
public:
    // The engine and the backend are held by reference and must outlive the run; the callbacks are
    // copied.
    TRbldRun(TTableCheck &engine, TRbldBackend &backend, TRbldRepairMode mode, bool pack,
             const TRbldCallbacks &callbacks)
        : m_engine(engine), m_backend(backend), m_mode(mode), m_pack(pack), m_cb(callbacks)
    {
    }

    void run(const QString &only);

    // TRbldContext
    void tableProgress(const TRbldTableProgress &progress) override
    {
        // An abort answer becomes an exception that unwinds the whole run. Without a callback the
        // work simply goes on.
        if (m_cb.tableProgress && m_cb.tableProgress(progress) == RbldAbort)
            throw ERbldAbort();
    }
    void message(int code, const QString &text) override { report(rsMessage, code, text); }
    void showMessage(const QString &text) override
    {
        if (m_cb.showMessage)
            m_cb.showMessage(text);
    }

private:
    // Sends the current percentage, phase and table along with the message, so these members must
    // be up to date before any report. It throws ERbldAbort when the callback asks for it, which
    // means that even begin and end can leave the calling method.
    void report(TRbldState state, int code = 0, const QString &text = QString())
    {
        TRbldProgress p;
        p.percent = qint16(m_percent);
        p.phase = m_phase;
        p.state = state;
        p.tableName = m_table;
        p.errorCode = qint16(code);
        p.message = text;
        if (m_cb.databaseProgress && m_cb.databaseProgress(p) == RbldAbort)
            throw ERbldAbort();
    }
    void begin(TRbldPhase phase)
    {
        m_phase = phase;
        report(rsBegin);
    }
    void end() { report(rsEnd); }
    // The suffix is added after formatting, so a percent sign in an error text is not mistaken for
    // a place-holder.
    void textMessage(int id, const QStringList &args = {}, const QString &suffix = QString())
    {
        report(rsMessage, id, RbldFormat(RbldText(id), args) + suffix);
    }

    void processTable(const QString &table);
    // Answers false when the table is skipped (password prompt).
    bool findPassword(const QString &table, quint32 code, QString &key);
    bool borrowHeader(const QString &table, const TRbldVerifyResult &result, const QString &error,
                      bool ask);
    // headerReplaced carries over from one round of the table to the next, again asks processTable
    // for another round, and unfixed keeps the table from the orphan check and the pack.
    void repair(const QString &table, const TRbldVerifyResult &result, bool &headerReplaced,
                bool &again, bool &unfixed);
    void orphans(const QString &table);
    bool isPending(const QString &table, const QString &key, bool thisRunOnly) const;
    void addPending(const QString &table, const QStringList &fields, const QVariantList &values);

    TTableCheck &m_engine;
    TRbldBackend &m_backend;
    TRbldRepairMode m_mode;
    bool m_pack;
    TRbldCallbacks m_cb;
    // Stays null when the backend names no rule file; orphans then returns at once.
    std::unique_ptr<TRbldIniFile> m_rules;
    QString m_backupDir;
    QString m_table;
    TRbldPhase m_phase = rpVerify;
    int m_percent = 0;
    // Pending orphans by table and key text, pointing into the engine's list.
    QHash<QString, int> m_pendingIndex;
};

void TRbldRun::run(const QString &only)
{
    // The guard is set up after beginRun, so endRun is called only for a run that did begin. It
    // gets false whenever an exception leaves this method.
    m_backend.beginRun();
    struct EndGuard {
        TRbldBackend &backend;
        bool completed = false;
        ~EndGuard()
        {
            // An exception leaving a destructor would terminate the program, so a failing endRun
            // is swallowed here.
            try {
                backend.endRun(completed);
            } catch (...) {
            }
        }
    } endGuard{m_backend};

    const QString location = m_backend.location();
    // Pending orphans are remembered from run to run as long as the location is the same, letter
    // case aside. Another location drops them and starts counting at 1; the same one raises the
    // number, so entries of earlier runs can be told from those of this run.
    if (location.compare(m_engine.m_location, Qt::CaseInsensitive) != 0) {
        m_engine.m_pending.clear();
        m_engine.m_runNumber = 1;
        m_engine.m_location = location;
    } else {
        ++m_engine.m_runNumber;
    }
    // The index lives for one run but the list lives in the engine, so it is built anew here. The
    // stored positions stay valid because the list only grows during a run.
    for (int i = 0; i < m_engine.m_pending.size(); ++i) {
        const TPendingOrphan &p = m_engine.m_pending.at(i);
        QVector<QVariant> values(p.keyValues.begin(), p.keyValues.end());
        QVector<int> all;
        for (int c = 0; c < values.size(); ++c)
            all << c;
        m_pendingIndex.insert(p.tableName + QChar(0x03) + rowKey(values, all), i);
    }

    const QString ruleFile = m_backend.ruleFile();
    if (!ruleFile.isEmpty())
        m_rules = std::make_unique<TRbldIniFile>(ruleFile);

    const QStringList tables = m_backend.tables(only);
    // Finding no table is an error, and the guard then reports the run as not completed.
    if (tables.isEmpty())
        throw QlException(RbldText(2002));

    for (int i = 0; i < tables.size(); ++i) {
        // The share includes the table about to be worked on: three tables give 33, 67 and 100, so
        // 100 already shows while the last one is processed.
        m_percent = int(std::lround(double(i + 1) * 100.0 / double(tables.size())));
        m_table = tables.at(i);
        processTable(m_table);
    }
    endGuard.completed = true;
}

// Looks for a known key that has the table's code among its codes and asks the user only when
// there is none. On true, key may still be empty, which means that no key needs to be applied.
bool TRbldRun::findPassword(const QString &table, quint32 code, QString &key)
{
    for (const auto &known : std::as_const(m_engine.m_keys)) {
        if (known.codes.contains(code)) {
            key = known.key;
            return true;
        }
    }
    if (!m_cb.askPassword)
        return false;
    QStringList keys;
    for (const auto &known : std::as_const(m_engine.m_keys))
        keys << known.key;
    // The prompt is given at least one entry to choose from, the empty key.
    if (keys.isEmpty())
        keys << QString();
    const TRbldPasswordAnswer answer = m_cb.askPassword(table, keys, code);
    switch (answer.result) {
    case TRbldPasswordAnswer::Aborted:
        throw ERbldAbort();
    case TRbldPasswordAnswer::Skipped:
        return false;
    case TRbldPasswordAnswer::Accepted:
        break;
    }
    // Registering the answer lets later tables whose code matches this password open without
    // another prompt.
    m_engine.RegisterPassword(answer.key, answer.password);
    key = answer.key;
    return true;
}

// Answers false for every refusal on the way: a backend that cannot do it, no files to take the
// header from, a question declined or no backup directory. The caller then treats the header as
// not replaced.
bool TRbldRun::borrowHeader(const QString &table, const TRbldVerifyResult &result,
                            const QString &error, bool ask)
{
    if (!m_backend.canBorrowHeader())
        return false;
    const QStringList files = m_backend.headerFiles(table, result);
    if (files.isEmpty())
        return false;
    if (ask) {
        const QString question = RbldFormat(RbldText(2014), {QFileInfo(files.first()).fileName(), error});
        if (!m_cb.confirm || !m_cb.confirm(question))
            return false;
    }
    // The directory is asked for once and kept for the rest of the run. An empty answer is not
    // kept, so the next table that needs a header asks again.
    if (m_backupDir.isEmpty()) {
        if (!m_cb.askBackupDirectory)
            return false;
        m_backupDir = m_cb.askBackupDirectory(table);
        if (m_backupDir.isEmpty())
            return false;
    }
    return m_backend.borrowHeader(files, m_backupDir, *this);
}

void TRbldRun::processTable(const QString &table)
{
    bool headerReplaced = false;
    // A second round takes place only after a header was borrowed, so that the table is read and
    // verified afresh. headerReplaced lives outside the loop and allows one such loan per table,
    // so there are at most two rounds.
    for (;;) {
        bool unfixed = false;
        bool again = false;

        // A protection key applied for this table is reset however the
        // table's turn ends.
        struct KeyGuard {
            // The guard belongs to one round, so the key is also reset before a second round reads
            // the header again.
            bool applied = false;
            ~KeyGuard()
            {
                if (applied) {
                    try {
                        QlPxProtection::resetKey();
                    } catch (...) {
                    }
                }
            }
        } keyGuard;

        begin(rpVerify);
        const TRbldHeaderInfo header = m_backend.readHeader(table);
        // Tables of a version below 4.0 are reported and left alone in every mode. Version 35, for
        // example, is named as 3.5 in the message.
        if (header.applicable && header.readable && (header.version < 40)) {
            textMessage(2005, {}, RbldFormat(RbldText(2222), {versionText(header.version, header.versionId)}));
            end();
            return;
        }
        if (header.applicable && header.readable && header.encryptionCode != 0) {
            QString key;
            // A skipped password ends the table's turn without a repair or an orphan check, but
            // the phase is still closed so that each begin has its end.
            if (!findPassword(table, header.encryptionCode, key)) {
                end();
                return;
            }
            if (!key.isEmpty()) {
                QlPxProtection::applyKey(key);
                keyGuard.applied = true;
            }
        }
        if (header.applicable && header.readable && m_backend.validityOutOfDate(table)) {
            textMessage(2003);
            if (m_mode != rmReportOnly) {
                m_backend.fixValidity(table);
                textMessage(2004);
            } else {
                // Report mode changes nothing, and the fault left behind also rules out the orphan
                // check and the pack below.
                unfixed = true;
            }
        }

        TRbldVerifyResult verified;
        // In rmRebuildOnly nothing is verified: ran and the problem list keep their initial state,
        // and the repair below goes ahead without them.
        if (m_mode != rmRebuildOnly) {
            verified = m_backend.verify(table, *this);
            if (!verified.ran) {
                textMessage(2005, {}, verified.error);
                unfixed = true;
            } else {
                int listed = 0;
                int hidden = 0;
                for (const TRbldProblem &problem : std::as_const(verified.problems)) {
                    // This problem is not listed, but it stays in verified.problems, where repair
                    // finds it and refuses a rebuild.
                    if (problem.code == RbldProblem::FormattedMemo)
                        continue;
                    if (listed < MaxListedProblems) {
                        message(problem.code, problem.text);
                        ++listed;
                    } else {
                        ++hidden;
                    }
                }
                // With 30 listable problems, 25 are shown one by one and one last line tells of 5
                // more.
                if (hidden > 0)
                    textMessage(2031, {QString::number(hidden)});
            }
        }

        const QVector<TRbldCounterIssue> issues = m_backend.counterIssues(table);
        for (const TRbldCounterIssue &issue : issues) {
            textMessage(2010);
            // A negative stored value means that the counter has no entry yet, so it is shown as
            // "nothing".
            textMessage(2032, {issue.counter,
                               issue.stored < 0 ? QStringLiteral("nothing") : QString::number(issue.stored),
                               QString::number(issue.required)});
            if (m_mode != rmReportOnly) {
                m_backend.fixCounter(table, issue);
                textMessage(2011);
            } else {
                unfixed = true;
            }
        }
        end();

        const bool problems = !verified.problems.isEmpty();
        // Report mode never repairs and rmRebuildOnly always does. The other modes need a
        // verification that ran; rmRebuildAll then repairs even a table without problems, the rest
        // only one with problems.
        const bool doRepair = m_mode != rmReportOnly
                              && (m_mode == rmRebuildOnly
                                  || (verified.ran && (m_mode == rmRebuildAll || problems)));
        if (doRepair) {
            repair(table, verified, headerReplaced, again, unfixed);
            if (again)
                continue;
        } else if (problems) {
            unfixed = true;
        }
        // Orphans are looked for, and the table packed, only when nothing is left unfixed. A table
        // with open faults ends its turn here.
        if (unfixed)
            return;

        orphans(table);

        if (m_pack) {
            begin(rpPack);
            // A failed pack is reported and the run goes on with the next table, while an abort is
            // passed on.
            try {
                m_backend.pack(table, header.recordCount, *this);
            } catch (const ERbldAbort &) {
                throw;
            } catch (const QlException &e) {
                textMessage(2012, {}, e.message());
            }
            end();
        }
        return;
    }
}

void TRbldRun::repair(const QString &table, const TRbldVerifyResult &result, bool &headerReplaced,
                      bool &again, bool &unfixed)
{
    begin(rpRepair);
    bool headerProblem = false;
    QString headerError;
    for (const TRbldProblem &p : result.problems) {
        if (p.header) {
            headerProblem = true;
            headerError = p.text;
            break;
        }
    }
    // A damaged header rules out a pack or rebuild. The one remedy is a header from a backup copy,
    // tried once per table; otherwise the table is reported as unfixed.
    if (headerProblem) {
        if (!headerReplaced && borrowHeader(table, result, headerError, true)) {
            textMessage(2015);
            headerReplaced = true;
            again = true;
            end();
            return;
        }
        textMessage(2006);
        unfixed = true;
        end();
        return;
    }

    // A pack is enough only when there are problems and it cures each of them. An empty list, as
    // rmRebuildOnly brings, must lead to a full rebuild, hence the start value.
    bool packOnly = !result.problems.isEmpty();
    for (const TRbldProblem &p : result.problems)
        packOnly = packOnly && p.packCures;

    // -1 means that no records were counted, as after a pack. A rebuild that recovers 0 records
    // still reports its number.
    int recovered = -1;
    try {
        if (packOnly) {
            m_backend.pack(table, 0, *this);
        } else {
            // Both obstacles are checked before the rebuild touches the table, and either one ends
            // the whole run.
            for (const TRbldProblem &p : result.problems) {
                if (p.code == RbldProblem::FormattedMemo)
                    throw ERbldStop(RbldText(2023));
            }
            const QString obstacle = m_backend.rebuildObstacle(table);
            if (!obstacle.isEmpty())
                throw ERbldStop(RbldFormat(RbldText(2024), {obstacle}));
            recovered = m_backend.rebuild(table, *this);
        }
        // The check comes before the success message, so a repair that did not hold ends in the
        // handler below and is reported as failed.
        m_backend.checkRepaired(table);
        textMessage(2007);
        if (recovered >= 0)
            textMessage(2030, {QString::number(recovered)});
    } catch (const ERbldAbort &) {
        throw;
    } catch (const ERbldStop &) {
        throw;
    } catch (const QlException &e) {
        // The table is as it was before, or as the repair left it: a
        // damaged header can still be taken from a backup, without asking
        // first, since the user asked for the repair.
        textMessage(2008, {}, e.message());
        int code = 0;
        if (const auto *px = dynamic_cast<const QlPxError *>(&e))
            code = px->code();
        if ((code == RbldProblem::Header || code == RbldProblem::HeaderAlt) && !headerReplaced) {
            // The failed repair leaves no verification result that names the header, so one with a
            // single header problem is made up for the search for backup files.
            TRbldVerifyResult headerOnly;
            headerOnly.ran = true;
            headerOnly.problems << TRbldProblem{RbldProblem::Header, e.message(), QString(), true, false};
            if (borrowHeader(table, headerOnly, e.message(), false)) {
                textMessage(2015);
                headerReplaced = true;
                again = true;
                end();
                return;
            }
        }
        unfixed = true;
    }
    end();
}

// With thisRunOnly false an orphan noted in any run over this location counts; with true only one
// noted or met again in the current run.
bool TRbldRun::isPending(const QString &table, const QString &key, bool thisRunOnly) const
{
    const auto it = m_pendingIndex.constFind(table + QChar(0x03) + key);
    if (it == m_pendingIndex.cend())
        return false;
    return !thisRunOnly || m_engine.m_pending.at(it.value()).run == m_engine.m_runNumber;
}

// An orphan already on the list is not added twice; it only gets the current run number. The key
// is built exactly as in run, or entries of earlier runs would not be found.
void TRbldRun::addPending(const QString &table, const QStringList &fields, const QVariantList &values)
{
    QVector<QVariant> v(values.begin(), values.end());
    QVector<int> all;
    for (int c = 0; c < v.size(); ++c)
        all << c;
    const QString key = table + QChar(0x03) + rowKey(v, all);
    const auto it = m_pendingIndex.constFind(key);
    if (it != m_pendingIndex.cend()) {
        m_engine.m_pending[it.value()].run = m_engine.m_runNumber;
        return;
    }
    m_engine.m_pending.append(TPendingOrphan{table, fields, values, m_engine.m_runNumber});
    m_pendingIndex.insert(key, int(m_engine.m_pending.size() - 1));
}

void TRbldRun::orphans(const QString &table)
{
    if (!m_rules)
        return;
    TUniqueIniFile *rules = m_rules->File();
    QString section;
    const QStringList names = rules->SectionNames();
    // The order of the backend's candidates decides: the first one that has a section in the rule
    // file wins, whatever its letter case. A table without a section has no rules and is passed
    // over silently.
    for (const QString &candidate : m_backend.ruleSections(table)) {
        for (const QString &name : names) {
            if (name.compare(candidate, Qt::CaseInsensitive) == 0) {
                section = name;
                break;
            }
        }
        if (!section.isEmpty())
            break;
    }
    if (section.isEmpty())
        return;

    begin(rpOrphans);
    const QString detailName = m_backend.canonicalName(table);
    int found = 0;
    int deleted = 0;
    bool asked = false;
    bool deleteAll = false;
    try {
        // The detail rows are read with the columns the rules compare and
        // the primary key only: a detail table may be a large one.
        QStringList detailColumns;
        // Numbering starts at 1 and ends at the first gap: with DFIELDS1, DFIELDS2 and DFIELDS4
        // only the first two are read.
        for (int k = 1;; ++k) {
            const QString dfields = m_rules->ReadString(section, QStringLiteral("DFIELDS%1").arg(k), QString());
            if (dfields.isEmpty())
                break;
            for (const QString &f : QlPx::splitList(dfields))
                detailColumns << f.trimmed();
        }
        TRbldRecordSet detail = m_backend.readRecords(table, detailColumns);
        if (!detail.rows.isEmpty()) {
            if (detail.primaryKey.isEmpty())
                throw ERuleFileError(QStringLiteral("Orphans detection/removal requires primary index (table %1)")
                                         .arg(table));
            // These positions are worked out once and used for all rules, so every later read of
            // the details must return its columns in the same order.
            QVector<int> detailKey;
            for (const QString &f : std::as_const(detail.primaryKey))
                detailKey << int(detail.fields.indexOf(f));

            for (int k = 1;; ++k) {
                const QString master = m_rules->ReadString(section, QStringLiteral("MASTER%1").arg(k), QString());
                const QString mfields = m_rules->ReadString(section, QStringLiteral("MFIELDS%1").arg(k), QString());
                const QString dfields = m_rules->ReadString(section, QStringLiteral("DFIELDS%1").arg(k), QString());
                // The first number with any of its three entries empty ends the rules, without an
                // error.
                if (master.isEmpty() || mfields.isEmpty() || dfields.isEmpty())
                    break;
                const QString ruleError =
                    QStringLiteral("Invalid file %1 for detail %2: \rMaster=%3\rMaster fields=%4\rDetail fields=%5")
                        .arg(QStringLiteral("OCHECK.INI"), table, master, mfields, dfields);
                const QStringList mlist = QlPx::splitList(mfields);
                const QStringList dlist = QlPx::splitList(dfields);
                // Master and detail fields are paired by position, so the lists must be equally
                // long.
                if (mlist.isEmpty() || dlist.isEmpty() || mlist.size() != dlist.size())
                    throw ERuleFileError(ruleError);
                const QFileInfo masterInfo(master);
                // Path and extension of the rule's entry are dropped: "Orders.dbf" is looked up as
                // "Orders.DB".
                const QString masterFile = masterInfo.completeBaseName() + QStringLiteral(".DB");
                const QString masterTable = m_backend.masterTable(masterFile);
                if (masterTable.isEmpty())
                    throw ERuleFileError(ruleError);
                const TRbldRecordSet masterSet = m_backend.readRecords(masterTable, mlist);
                QVector<int> mcols;
                QVector<int> dcols;
                // Rule names are matched without regard to letter case or surrounding blanks; -1
                // marks an unknown field, which makes the rule invalid.
                auto column = [](const QStringList &fields, const QString &name) {
                    for (int i = 0; i < fields.size(); ++i) {
                        if (fields.at(i).compare(name.trimmed(), Qt::CaseInsensitive) == 0)
                            return i;
                    }
                    return -1;
                };
                for (const QString &f : mlist) {
                    mcols << column(masterSet.fields, f);
                    if (mcols.last() < 0)
                        throw ERuleFileError(ruleError);
                }
                for (const QString &f : dlist) {
                    dcols << column(detail.fields, f);
                    if (dcols.last() < 0)
                        throw ERuleFileError(ruleError);
                }
                QVector<int> masterKey;
                for (const QString &f : masterSet.primaryKey)
                    masterKey << column(masterSet.fields, f);
                const QString masterName = m_backend.canonicalName(masterTable);

                // Master records by the values the details refer to, each
                // with its own key (to see whether it is a pending orphan).
                QHash<QString, QString> masters;
                for (const QVector<QVariant> &row : masterSet.rows) {
                    const QString value = rowKey(row, mcols);
                    // When several master rows share a value, the first one stands for them.
                    // Without a primary key the entry is empty, and the pending check is then left
                    // out.
                    if (!masters.contains(value))
                        masters.insert(value, masterKey.isEmpty() ? QString() : rowKey(row, masterKey));
                }

                QVector<int> toDelete;
                const int count = int(detail.rows.size());
                for (int r = 0; r < count; ++r) {
                    TRbldTableProgress progress;
                    progress.kind = tkOrphans;
                    progress.percent = count > 0 ? r * 100 / count : 100;
                    tableProgress(progress);

                    const QVector<QVariant> &row = detail.rows.at(r);
                    const auto m = masters.constFind(rowKey(row, dcols));
                    // A row is also an orphan when its master exists but is itself a pending
                    // orphan, from whichever run. In this way orphans that were kept pass their
                    // state on to the rows that depend on them.
                    const bool orphan = m == masters.cend()
                                        || (!m.value().isEmpty() && isPending(masterName, m.value(), false));
                    if (!orphan)
                        continue;
                    const QString key = rowKey(row, detailKey);
                    // A row that an earlier rule already noted in this run is counted once. One
                    // known only from an earlier run is counted again.
                    if (isPending(detailName, key, true))
                        continue;
                    ++found;
                    // The user is asked once per table, at its first orphan, and the answer holds
                    // for all its rules. Without a callback nothing is deleted.
                    if (m_mode != rmReportOnly && !asked) {
                        asked = true;
                        deleteAll = m_cb.confirm
                                    && m_cb.confirm(RbldFormat(RbldText(2022), {table}));
                    }
                    if (deleteAll) {
                        // Only the row number is kept, since deleting inside the loop would shift
                        // the rows still to be looked at.
                        toDelete << r;
                    } else {
                        QVariantList values;
                        for (int c : std::as_const(detailKey))
                            values << row.at(c);
                        addPending(detailName, detail.primaryKey, values);
                    }
                }
                TRbldTableProgress done;
                done.kind = tkOrphans;
                done.percent = 100;
                tableProgress(done);

                if (!toDelete.isEmpty()) {
                    try {
                        m_backend.deleteRecords(table, detail, toDelete);
                        deleted += int(toDelete.size());
                    } catch (const ERbldAbort &) {
                        throw;
                    } catch (const QlException &) {
                        // Kept: they stay orphans the next rule and run see.
                        for (int r : std::as_const(toDelete)) {
                            QVariantList values;
                            for (int c : std::as_const(detailKey))
                                values << detail.rows.at(r).at(c);
                            addPending(detailName, detail.primaryKey, values);
                        }
                    }
                    // The next rule must not see the deleted rows. The details are read again
                    // after a failed deletion as well.
                    detail = m_backend.readRecords(table, detailColumns);
                }
            }
        }
    } catch (const ERbldAbort &) {
        throw;
    } catch (const ERuleFileError &) {
        throw;
    } catch (const QlException &e) {
        textMessage(2017, {}, QStringLiteral(" ") + e.message());
    }
    if (found > 0) {
        textMessage(2018, {QString::number(found)});
        // Of 5 orphans found, 5 deleted gives text 2019 and 3 deleted gives 2020 with the number
        // 3. None deleted gives 2021, except in report mode, where no deletion was offered.
        if (deleted == found)
            textMessage(2019);
        else if (deleted > 0)
            textMessage(2020, {QString::number(deleted)});
        else if (m_mode != rmReportOnly)
            textMessage(2021);
    }
    end();
}

TTableCheck::TTableCheck() = default;
TTableCheck::~TTableCheck() = default;

// One engine serves the whole program, so known passwords and pending orphans last from one run to
// the next.
TTableCheck &TTableCheck::Instance()
{
    static TTableCheck engine;
    return engine;
}

void TTableCheck::RegisterPassword(const QString &key, const QString &password)
{
    int index = -1;
    for (int i = 0; i < m_keys.size(); ++i) {
        if (m_keys.at(i).key == key) {
            index = i;
            break;
        }
    }
    if (index < 0) {
        m_keys.append(KnownKey{key, {}, {}});
        index = int(m_keys.size() - 1);
    }
    // An empty password only makes the key known, so that the next prompt can offer it.
    if (password.isEmpty())
        return;
    // The code is computed with the key applied, as the table was protected.
    quint32 code = 0;
    if (!key.isEmpty()) {
        // No key is applied any more after this, which is why processTable applies the table's key
        // only once findPassword has returned.
        QlPxProtection::applyKey(key);
        code = QlPxPasswordCode(password);
        QlPxProtection::resetKey();
    } else {
        code = QlPxPasswordCode(password);
    }
    KnownKey &known = m_keys[index];
    // A code is stored once per key, and passwords and codes grow together, so equal positions
    // belong to each other.
    if (!known.codes.contains(code)) {
        known.passwords << password;
        known.codes << code;
    }
}

void TTableCheck::Run(const QString &name, bool isAlias, TRbldRepairMode repairMode, bool pack,
                      const TRbldCallbacks &callbacks, const QString &tableName)
{
    std::unique_ptr<TRbldBackend> backend;
    // An alias leads to the SQLite backend and must be a known database name; any other name goes
    // to the Paradox backend as it is.
    if (isAlias) {
        if (!QlDatabase::isKnownName(name))
            throw QlDatabaseError(QStringLiteral("Unknown alias \"%1\".").arg(name));
        backend = MakeSqliteRbldBackend(name);
    } else {
        backend = MakeParadoxRbldBackend(name);
    }
    Run(*backend, repairMode, pack, callbacks, tableName);
}

void TTableCheck::Run(TRbldBackend &backend, TRbldRepairMode repairMode, bool pack,
                      const TRbldCallbacks &callbacks, const QString &tableName)
{
    // Each call gets a fresh run object. What has to outlast it, such as keys, pending orphans and
    // the run number, is kept in the engine.
    TRbldRun run(*this, backend, repairMode, pack, callbacks);
    run.run(tableName);
}
