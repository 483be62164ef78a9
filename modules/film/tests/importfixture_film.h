// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_IMPORTFIXTURE_FILM_H
#define QL_IMPORTFIXTURE_FILM_H

// Database A with a group "Labor" exported to one container, database B with
// rows of its own, and what a group holds without its ids: for the tests of
// the import without a window and for those of its wizard.

#include "exportcontainer.h"
#include "fvexport.h"
#include "filmfixture_film.h"
#include "fvimport.h"
#include "fvprocs.h"
#include "korveltglobals.h"
#include "qldatabase.h"
#include "qldataset.h"
#include "qlhostapp.h"
#include "qlmodulelangcache.h"
#include "qlmodulemsg.h"
#include "qltdatetime.h"
#include "testutil_film.h"

#include <QDir>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

namespace importfixture {

using namespace Korv;
using namespace filmfixture;

// Prepares an import from one database into another and gives the means to compare both sides.
// StartFixture fills database A, takes its snapshot, exports it to m_file and then switches to
// database B, where the tests go on working. snapshot describes a group by names, dates and
// numbers in place of ids, since an import hands out new ones, while dumpTables shows the raw
// rows, ids included. ms supports this by rounding day numbers to whole milliseconds, so that tiny
// differences between doubles do not show: 0.5 becomes "43200000".
inline QString ms(double day)
{
    return QString::number(std::llround(day * 86400000.0));
}

// ---- What a group holds, without its ids: configurations by name, their
// reference values by date, their measurements by date and number, and the
// documentation rows; every parent link checked on the way.
inline QStringList snapshot(const QString &groupName)
{
    QStringList out;
    QlQuery g(Db);
    g.setSql(QStringLiteral("select GrpID from fvgroup where GrpDeleted=0 and GrpName=:n:"));
    g.setParam(QStringLiteral("n"), groupName);
    g.open();
    // No such group, or several of the same name, gives a single line with the count. A comparison
    // then fails with a readable reason.
    if (g.recordCount() != 1)
        return {QStringLiteral("groups named %1: %2").arg(groupName).arg(g.recordCount())};
    const int32_t gid = g.fieldByName(QStringLiteral("GrpID")).asInteger();
    QlQuery combs(Db);
    combs.setSql(QStringLiteral("select * from fvcomb where CDeleted=0 and CFkGroup=:g: order by CName"));
    combs.setParam(QStringLiteral("g"), gid);
    combs.open();
    for (combs.first(); !combs.eof(); combs.next()) {
        TFVComb c;
        c.ReadFields(combs);
        out << QStringLiteral("C %1|%2|%3|%4|%5|%6|%7|%8|%9")
                   .arg(c.Name(), c.NoteText(), QString::fromLatin1(c.Compar().ToBytes().toHex()))
                   .arg(c.Temp())
                   .arg(ms(c.Date()), c.FilmType(), c.Developer())
                   .arg(c.FilmKind())
                   .arg(c.ParentID() == gid);
        // These translate ids into dates and numbers for the documentation rows. They start empty
        // for each configuration, so a link into another configuration is not found.
        QHash<int32_t, QString> nomNames;
        QHash<int32_t, QString> actNames;
        QlQuery noms(Db);
        noms.setSql(QStringLiteral("select * from fvnom where NDeleted=0 and NFkCID=:c: order by NDate"));
        noms.setParam(QStringLiteral("c"), c.ID());
        noms.open();
        QVector<int32_t> nomIds;
        for (noms.first(); !noms.eof(); noms.next()) {
            TFVNom n;
            n.ReadFields(noms);
            nomIds.append(n.ID());
            nomNames.insert(n.ID(), ms(n.Date()));
            // The fixed steps as a comma-separated list, which shows in a failed comparison which
            // step differs.
            QByteArray fixed;
            for (int16_t v : n.FixedSteps())
                fixed += QByteArray::number(v) + ',';
            out << QStringLiteral("  N %1|%2|%3|%4|%5|%6|%7|%8|%9")
                       .arg(ms(n.Date()), n.NoteText(), n.Emulsion(),
                            QString::fromLatin1(n.Target().ToBytes().toHex()),
                            QString::fromLatin1(n.Plus().ToBytes().toHex() + n.Minus().ToBytes().toHex()),
                            QString::fromLatin1(fixed), ms(n.Expire()))
                       .arg(n.ConfID())
                       .arg(n.Temp());
            QlQuery acts(Db);
            // Number is the second sort key because two measurements can share a moment, as the
            // two of 10 March in database A do.
            acts.setSql(QStringLiteral("select * from fvact where ADeleted=0 and AFkNID=:n: order by ADate, ANumber"));
            acts.setParam(QStringLiteral("n"), n.ID());
            acts.open();
            for (acts.first(); !acts.eof(); acts.next()) {
                TFVAct a;
                a.ReadFields(acts);
                actNames.insert(a.ID(), ms(a.Date()) + QLatin1Char('#') + QString::number(a.Number()));
                // The last field is 1 when the measurement also names this configuration as its
                // own. The query finds it through the reference value alone, so a wrong
                // configuration link shows as 0.
                out << QStringLiteral("    A %1|%2|%3|%4|%5|%6|%7")
                           .arg(ms(a.Date()))
                           .arg(a.Number())
                           .arg(QString::fromLatin1(a.Steps().ToBytes().toHex()))
                           .arg(a.Temp())
                           .arg(a.Marks())
                           .arg(a.NoteText())
                           .arg(a.ParentCombID() == c.ID());
            }
        }
        // Needs a pass of its own after the loop above, because a documentation row may point to
        // any reference value of the configuration, and the names must all be collected first. A
        // link to a deleted or foreign row comes out as "?".
        for (int32_t nid : std::as_const(nomIds)) {
            QlQuery docs(Db);
            docs.setSql(QStringLiteral("select * from fvnomdoc where NdFkNID=:n: order by NdActDate"));
            docs.setParam(QStringLiteral("n"), nid);
            docs.open();
            for (docs.first(); !docs.eof(); docs.next())
                out << QStringLiteral("  D %1 %2 %3 %4")
                           .arg(nomNames.value(nid),
                                actNames.value(docs.fieldByName(QStringLiteral("NdFkAID")).asInteger(), QStringLiteral("?")),
                                nomNames.value(docs.fieldByName(QStringLiteral("NdParentNID")).asInteger(), QStringLiteral("?")))
                           .arg(docs.fieldByName(QStringLiteral("NdOverlap")).asInteger());
        }
    }
    return out;
}

// Every row of the film tables and the id counters.
inline QStringList dumpTables()
{
    QStringList out;
    // Takes in deleted rows and the counters too, so comparing a dump from before with one from
    // after shows whether an action left the tables untouched, even where it merely used up an id.
    for (const char *table : {"fvgroup", "fvcomb", "fvnom", "fvact", "fvnomdoc", "fvnum"}) {
        QlQuery q(Db);
        q.setSql(QStringLiteral("select * from %1").arg(QLatin1String(table)));
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            QStringList values;
            for (int i = 0; i < q.fieldCount(); ++i)
                values << q.field(i).value().toString();
            out << QLatin1String(table) + QLatin1Char(':') + values.join(QLatin1Char('|'));
        }
    }
    return out;
}

// The file chunk's contents ("data.zip") of a container.
inline QByteArray zipOf(const QByteArray &container)
{
    // The chunks follow the file header directly. Each consists of its own header, Extra bytes and
    // then Size bytes of contents.
    qsizetype pos = QlExport::HeaderSize;
    TQlExportChunkHeader chunk;
    while (QlParseChunkHeader(container, pos, chunk)) {
        pos += QlExport::ChunkHeaderSize;
        if (chunk.Type == QlExport::ChunkFile)
            return container.mid(pos + chunk.Extra, chunk.Size);
        // Both lengths count, otherwise the next header would be read from the middle of this
        // chunk.
        pos += chunk.Size + chunk.Extra;
    }
    // Reached when no further chunk header can be parsed; a container without a file chunk thus
    // gives an empty result.
    return {};
}

// Makes a container around any bytes, so a test can choose a damaged zip, a different module or a
// different format number without exporting anything.
inline QByteArray containerWith(const QByteArray &zip, quint32 module = 1, quint32 format = 4)
{
    TQlExportInfo info;
    info.Names = {QStringLiteral("X")};
    return QlBuildExportHeader(module, format) + QlBuildInfoChunk(info) + QlBuildFileChunk(QStringLiteral("data.zip"), zip);
}

class TImportFixture
{
protected:
    // Database A and its export, then database B, which stays in use.
    void StartFixture()
    {
        // A failed QVERIFY or QCOMPARE returns from this function only, not from the test that
        // called it; the caller has to ask QTest::currentTestFailed().
        QVERIFY(UseTemporaryHome(m_home));
        // The numbers in snapshot do not depend on this, as a plain %1 in QString::arg formats
        // them in the C locale.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        m_lang = std::make_unique<TLangCache>(1, Db);
        m_lang->SetLanguage(1);
        LC = m_lang.get();
        QlHostApp::MdMessageDlgEx = &CaptureMessageDlg;

        // Database A.
        m_group = addGroup(QStringLiteral("Labor"));
        m_combA = addComb(m_group, QStringLiteral("Ärztehaus Mammo"), QStringLiteral("Notiz mit Umlauten: äöü ÄÖÜ ß\nZeile 2"));
        const int32_t b = addComb(m_group, QStringLiteral("B Thorax"));
        // Stays without reference values, so the export also contains an empty configuration.
        m_combD = addComb(m_group, QStringLiteral("D Knie"));
        const int32_t n1 = addNom(m_combA, at(1), QStringLiteral("alte Packung"));
        const int32_t n2 = addNom(m_combA, at(10), QStringLiteral("neue Packung – geprüft"));
        // Deleted, like the measurement of 12 March below; neither appears in the snapshot.
        addNom(m_combA, at(11), {}, true);
        const int32_t a1 = addAct(n1, m_combA, at(9, 8), 1);
        const int32_t a2 = addAct(n2, m_combA, at(10, 8), 1);
        addAct(n2, m_combA, at(10, 8), 2);
        addAct(n2, m_combA, at(12), 1, true);
        // The measurement of 9 March was taken under n1 but counts for n2, so nom and parent
        // differ here. In the next row both are n2.
        addDoc(n2, a1, n1, QlTDateTime::fromDateTime(at(1)), QlTDateTime::fromDateTime(at(9, 8)));
        addDoc(n2, a2, n2, QlTDateTime::fromDateTime(at(10)), QlTDateTime::fromDateTime(at(10, 8)));
        const int32_t n3 = addNom(b, at(15));
        addAct(n3, b, at(15, 11), 1);
        addAct(n3, b, at(16, 11), 1);
        // Has to be taken, like the export below, before useDatabase, since Db then leads to the
        // other file.
        m_sourceSnapshot = snapshot(QStringLiteral("Labor"));
        if (qEnvironmentVariableIsSet("QL_SHOW_SNAPSHOT"))
            qInfo().noquote() << m_sourceSnapshot.join(QLatin1Char('\n'));
        // Three configurations, three reference values, five measurements, two
        // documentation rows, every link in place.
        QCOMPARE(m_sourceSnapshot.size(), 13);
        QVERIFY(!m_sourceSnapshot.join(QLatin1Char('\n')).contains(QLatin1Char('?')));
        m_file = exportContainer(m_home.path(), m_group, m_combA, m_combD);

        // Database B starts with data of its own, so that no id can match by chance.
        useDatabase(QStringLiteral("b.sqlite"));
        const int32_t other = addGroup(QStringLiteral("Andere"));
        // Five configurations with one reference value and one measurement each use up low ids in
        // all three tables.
        for (int i = 0; i < 5; ++i) {
            const int32_t c = addComb(other, QStringLiteral("Andere %1").arg(i));
            addAct(addNom(c, at(2)), c, at(2, 10), 1);
        }
    }

    void StopFixture()
    {
        // LC points into m_lang, which goes away with the fixture.
        LC = nullptr;
        QlHostApp::MdMessageDlgEx = nullptr;
    }

    void useDatabase(const QString &name)
    {
        // The language tables are closed while the old file is still the current one; the
        // statements on Db that follow go to the new file.
        CloseLangTables();
        QlDatabase::setDatabaseFile(m_home.filePath(name));
    }

    QString exportContainer(const QString &dir, int32_t group, int32_t id1, int32_t id2, quint32 format = 4)
    {
        // id1 and id2 are the two ends of the range within the group's list; m_combA and m_combD
        // take in all three configurations.
        const QVector<TFVExportItem> combs = FVCutCombRange(FVCombList(Db, group), id1, id2);
        // Wide enough for every date the fixture writes, so the period leaves nothing out.
        const double from = QlTDateTime::fromDate(QDate(2000, 1, 1));
        const double to = QlTDateTime::fromDate(QDate(2030, 1, 1));
        // The tables must lie in dir before FVBuildContainer packs them. The container has a fixed
        // name, so two exports that are needed at the same time need two directories.
        FVWriteExportTables(Db, dir, combs, from, to);
        QStringList names;
        for (const TFVExportItem &c : combs)
            names << c.Name;
        FVBuildContainer(dir, names, from, to);
        const QString path = QDir(dir).filePath(QStringLiteral("quilexp.ql3"));
        // For another format number just the header is exchanged, for one of the same length, so
        // the chunks keep their places; the contents remain in the current format.
        if (format != FVExportFormat) {
            QByteArray bytes = QlReadFile(path);
            const QByteArray header = QlBuildExportHeader(1, format);
            bytes.replace(0, header.size(), header);
            QlWriteFile(path, bytes);
        }
        return path;
    }

    // Takes the steps of an import in order: the format number from the header, the files unpacked
    // into work, then the tables loaded by that number. The caller owns work, and the unpacked
    // files remain until it is destroyed.
    TFVImportSource load(const QString &containerFile, QTemporaryDir &work)
    {
        const TFVImportFileInfo info = FVReadFileHeader(containerFile);
        FVExtractContainer(containerFile, work.path());
        return FVLoadContainerSource(work.path(), info.FormatNumber);
    }

    QTemporaryDir m_home;
    // Declared after m_home, so it is destroyed before the temporary home is removed.
    std::unique_ptr<TLangCache> m_lang;
    QString m_file;   // the export of database A, all of group "Labor"
    QStringList m_sourceSnapshot;
    // Ids in database A, -1 until StartFixture has stored the rows; in database B the same numbers
    // may belong to other rows.
    int32_t m_group = -1, m_combA = -1, m_combD = -1;
};

} // namespace importfixture

#endif
