// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlimport.h"

#include "qldatabase.h"
#include "qldataset.h"
#include "qlexception.h"
#include "qlfailuretext.h"
#include "qlnewid.h"

// ---------------------------------------------------------------------------
// The file

void TQlImportFileInfo::TakeContainer(const TQlContainerHead &head, int fileKind)
{
    FileKind = fileKind;
    FormatNumber = int(head.header.FormatNumber);
    // Without an info block the dates and names keep the values they had, which are 0 and an empty
    // list in a fresh struct.
    if (head.hasInfo) {
        FromDate = head.info.FromDate;
        ToDate = head.info.ToDate;
        Names = head.info.Names;
    }
}

TQlImportFileInfo QlReadImportHead(const QString &path, const TQlContainerRule &rule, const TQlHeadText *texts,
                                   int rows, int fileKind, QString (*text)(int32_t id, const QString &fallback))
{
    TQlImportFileInfo info;
    const TQlContainerHead head = QlReadContainerHead(path);
    const TQlHeadVerdict verdict = QlHeadVerdict(head, rule);
    if (verdict == TQlHeadVerdict::Readable) {
        info.TakeContainer(head, fileKind);
        return info;
    }
    // A verdict the table leaves out still refuses the file.
    info.MessageIsError = true;
    // Without a row Message stays empty, and MessageIsError alone marks the refusal. FileKind is
    // still 0 for every refused file.
    if (const TQlHeadText *row = QlHeadText(texts, rows, verdict)) {
        info.Message = QlHeadMessage(*row, text);
        info.MessageIsError = row->Error;
    }
    return info;
}

// ---------------------------------------------------------------------------
// Clashes

namespace {

int questionsFor(TQlRefusedRename refused)
{
    // One question means that the first refused rename already ends the loop of the caller, which
    // is how Skip leaves the record out.
    return refused == TQlRefusedRename::AskAgain ? QL_MAX_CLASH_QUESTIONS : 1;
}

TQlClashAnswer insertAnswer()
{
    TQlClashAnswer answer;
    answer.action = TQlClashAnswer::Insert;
    return answer;
}

} // namespace

TQlClashAnswer QlSettleNameClash(bool takeWithoutAsking, const TQlNameClash &ask, const QString &name,
                                 const std::function<bool(const QString &)> &taken, TQlRefusedRename refused)
{
    if (takeWithoutAsking)
        return insertAnswer();
    // An empty handler ends the loop before the first question, and the answer after the loop
    // applies.
    for (int question = 0; ask && question < questionsFor(refused); ++question) {
        TQlClashAnswer answer = ask(name, taken);
        if (answer.action == TQlClashAnswer::Rename) {
            answer.Name = answer.Name.trimmed();
            // The name is tested in its trimmed form, the one that is returned: " A " is refused
            // when "A" is taken. Each refusal uses up one question, so under AskAgain the
            // hundredth one ends the loop.
            if (answer.Name.isEmpty() || taken(answer.Name))
                continue;
        }
        return answer;
    }
    // Relies on a default-constructed answer meaning Skip; insertAnswer sets its action explicitly
    // for the other case.
    return {};
}

TQlClashAnswer QlSettleDateClash(bool takeWithoutAsking, const TQlDateClash &ask, const QString &ownerName,
                                 double date, const std::function<bool(double)> &taken, TQlRefusedRename refused)
{
    if (takeWithoutAsking)
        return insertAnswer();
    for (int question = 0; ask && question < questionsFor(refused); ++question) {
        const TQlClashAnswer answer = ask(ownerName, date, taken);
        // Only a Rename's date is checked; any other action goes back as the handler gave it.
        if (answer.action == TQlClashAnswer::Rename && taken(answer.Date))
            continue;
        return answer;
    }
    return {};
}

// ---------------------------------------------------------------------------
// The merger's frame

TQlImportMerger::TQlImportMerger(const QString &databaseName, TQlRefusedRename refusedRename)
    : m_databaseName(databaseName), m_refusedRename(refusedRename)
{
}

TQlImportMerger::~TQlImportMerger() = default;

TQlClashAnswer TQlImportMerger::SettleName(bool takeWithoutAsking, const TQlNameClash &ask, const QString &name,
                                           const std::function<bool(const QString &)> &taken) const
{
    // The rule for refused renames is fixed when the merger is constructed, so names and dates in
    // one import follow the same one.
    return QlSettleNameClash(takeWithoutAsking, ask, name, taken, m_refusedRename);
}

TQlClashAnswer TQlImportMerger::SettleDate(bool takeWithoutAsking, const TQlDateClash &ask, const QString &ownerName,
                                           double date, const std::function<bool(double)> &taken) const
{
    return QlSettleDateClash(takeWithoutAsking, ask, ownerName, date, taken, m_refusedRename);
}

QVariant TQlImportMerger::RequireTargetGroup(const QString &sql, int32_t groupId) const
{
    QlQuery query(m_databaseName);
    query.setSql(sql);
    query.setParam(0, groupId);
    query.open();
    // Only the presence of a row decides, so sql itself has to filter out groups that no longer
    // count as live.
    if (query.isEmpty())
        throw QlException(QlTargetGroupGoneText(), QStringLiteral("The target group (%1) does not exist.").arg(groupId));
    return query.field(0).value();
}

void TQlImportMerger::WriteAll(TQlNewIDBlocks &keys, const std::function<void()> &write) const
{
    QlDatabase::runExclusive(m_databaseName, [&] {
        write();
        // Comes after write, which may still draw keys, and inside the same transaction, so that
        // the rows and the returned keys are committed together. An exception from write skips
        // this step.
        keys.GiveBack();
    });
}
