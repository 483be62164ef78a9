// SPDX-License-Identifier: LicenseRef-Proprietary
// What the import wizard's base decides on its own: a file it refuses, an
// unpacking that fails, the work folder, and an import that cannot be
// stopped halfway.
#include "qlexception.h"
#include "qlimportwizard.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A module's wizard whose decisions the test sets.
class FakeImportWizard : public TQlImportWizard
{
public:
    // The flag chooses between two behaviours of Next: disabled until a file is accepted, or
    // always enabled and telling what is wrong when pressed.
    explicit FakeImportWizard(bool nextWaitsForFile) : TQlImportWizard(nullptr, 0)
    {
        SetNextWaitsForFile(nextWaitsForFile);
    }

    using TQlImportWizard::Button1;
    using TQlImportWizard::Button2;
    using TQlImportWizard::NameClashHandler;

    // The defaults describe an import that succeeds; a test changes just the one it is about,
    // before the wizard is shown.
    int fileKind = 3;
    bool unpackThrows = false;
    bool importSucceeds = true;
    QStringList told;                 // what the wizard told the user, in order
    // Starts as true so that a false found later also proves that ImportTables ran.
    bool cancelShownDuringImport = true;

protected:
    // Dates and names are filled in for a refused file too. The test of the refused file can then
    // show that the wizard holds them back, and not that there were none.
    TQlImportFileInfo ReadFileInfo(const QString &) const override
    {
        TQlImportFileInfo info;
        info.FileKind = fileKind;
        info.FromDate = 45000;
        info.ToDate = 45001;
        info.Names = {QStringLiteral("A"), QStringLiteral("B")};
        if (fileKind == 0)
            info.Message = QStringLiteral("not ours");
        return info;
    }
    void ShowFileMessage() override
    {
        if (!m_info.Message.isEmpty())
            told << QStringLiteral("file: ") + m_info.Message;
    }
    // The table is written and closed before the exception, so a failed unpacking leaves a file in
    // the work folder whose removal can be checked.
    bool Unpack(const QString &, const QString &dir) override
    {
        QFile table(QDir(dir).filePath(QStringLiteral("exp.db")));
        if (!table.open(QIODevice::WriteOnly))
            return false;
        table.write("rows");
        table.close();
        if (unpackThrows)
            throw QlException(QStringLiteral("damaged"));
        return true;
    }
    // Receives the text of the exception thrown by Unpack: "damaged" is recorded as "unpack:
    // damaged".
    void UnpackFailed(const QString &text) override { told << QStringLiteral("unpack: ") + text; }
    bool OptionsAccepted() override { return true; }
    bool ImportTables() override
    {
        // The import runs inside the click on Button1, so this is the one place where the test can
        // see whether Cancel is shown meanwhile.
        cancelShownDuringImport = Button2->isVisible();
        if (!importSucceeds)
            told << QStringLiteral("import failed");
        return importSucceeds;
    }
    QString FinishText() const override { return QStringLiteral("Done"); }
    // No test lets a dialog settle a clash, so neither function has to build one.
    std::unique_ptr<TQlNameClashDialog> NewNameClashDialog() override { return {}; }
    std::unique_ptr<TQlDateClashDialog> NewDateClashDialog() override { return {}; }
};

} // namespace

class TestQlImportWizard : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    QString m_file;

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // Has to be set before the first wizard is built, so that configuration looked up through
        // this variable lands in the temporary folder and not with the user.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath("config")));
        m_file = m_home.filePath(QStringLiteral("quilexp.ql3"));
        QFile file(m_file);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("container");
    }

    void refusedFileGoesNoFurther_data()
    {
        QTest::addColumn<bool>("nextWaitsForFile");
        QTest::newRow("Next waits for a file") << true;
        QTest::newRow("Next tells what is wrong") << false;
    }

    void refusedFileGoesNoFurther()
    {
        QFETCH(bool, nextWaitsForFile);
        FakeImportWizard wizard(nextWaitsForFile);
        wizard.fileKind = 0;
        // fileKind is set first, because by the time the window is exposed the preset file has
        // been read and its message told.
        wizard.SetPresetFile(m_file);
        wizard.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wizard));
        QCOMPARE(wizard.told, QStringList{QStringLiteral("file: not ours")});
        QCOMPARE(wizard.findChild<QLabel *>(QStringLiteral("DateRangeLabel"))->text(), QStringLiteral("---"));
        QCOMPARE(wizard.findChild<QListWidget *>(QStringLiteral("ListBox1"))->count(), 0);
        QCOMPARE(wizard.Button1->isEnabled(), !nextWaitsForFile);
        // Pressing Next (where it can be pressed) says again what is wrong.
        wizard.Button1->click();
        // The outcome is the same in both modes, by different ways: click() does nothing on a
        // disabled button, so told keeps its one entry, while an enabled Next repeats the message
        // and makes it two.
        QCOMPARE(wizard.PageIndex(), int(TQlImportWizard::PageFile));
        QCOMPARE(wizard.told.size(), nextWaitsForFile ? 1 : 2);
        // No work folder exists yet: a refused file never gets as far as unpacking.
        QVERIFY(wizard.TempDir().isEmpty());
    }

    void failedUnpackingReturnsToTheFile()
    {
        // Declared outside the block so that the path is still known after the wizard has been
        // destroyed.
        QString temp;
        {
            FakeImportWizard wizard(false);
            wizard.unpackThrows = true;
            wizard.SetPresetFile(m_file);
            wizard.show();
            QVERIFY(QTest::qWaitForWindowExposed(&wizard));
            QCOMPARE(wizard.findChild<QListWidget *>(QStringLiteral("ListBox1"))->count(), 2);
            wizard.Button1->click();
            QCOMPARE(wizard.PageIndex(), int(TQlImportWizard::PageFile));
            QCOMPARE(wizard.told, QStringList{QStringLiteral("unpack: damaged")});
            QVERIFY(wizard.Button1->isEnabled());
            QVERIFY(wizard.Button2->isVisible());
            temp = wizard.TempDir();
            // The half-unpacked file stays as long as the wizard does; the failure alone does not
            // clear the folder.
            QVERIFY(QFileInfo::exists(QDir(temp).filePath(QStringLiteral("exp.db"))));
            QVERIFY(!wizard.Imported());
        }
        // The work folder goes with the wizard.
        QVERIFY(!temp.isEmpty());
        QVERIFY(!QFileInfo::exists(temp));
    }

    void importCannotBeStoppedHalfway_data()
    {
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("imported") << true;
        QTest::newRow("failed") << false;
    }

    void importCannotBeStoppedHalfway()
    {
        QFETCH(bool, succeeds);
        FakeImportWizard wizard(true);
        wizard.importSucceeds = succeeds;
        wizard.SetPresetFile(m_file);
        wizard.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wizard));
        // Each click has to move on by exactly one page. The click that reaches PageImport returns
        // only after ImportTables has run, so the checks below need no waiting.
        for (int page = TQlImportWizard::PagePrepare; page <= TQlImportWizard::PageImport; ++page) {
            wizard.Button1->click();
            QCOMPARE(wizard.PageIndex(), page);
        }
        QVERIFY(!wizard.cancelShownDuringImport);
        QCOMPARE(wizard.Imported(), succeeds);
        QVERIFY(wizard.Button1->isEnabled());
        // Cancel comes back only after a failure; after a success Button1 shows the finish text
        // and is the way out.
        QCOMPARE(wizard.Button2->isVisible(), !succeeds);
        QCOMPARE(wizard.Button1->text() == QLatin1String("Done"), succeeds);
        // Next closes the wizard once imported; after a failure it does
        // nothing, and Cancel is there to close.
        wizard.Button1->click();
        QCOMPARE(wizard.isVisible(), !succeeds);
        // Rejected is also the result of a dialog that has not been closed, which is the case
        // after the failed import.
        QCOMPARE(wizard.result(), int(succeeds ? QDialog::Accepted : QDialog::Rejected));
        QCOMPARE(wizard.told, succeeds ? QStringList() : QStringList{QStringLiteral("import failed")});
    }

    void replacedClashHandlersAreAsked()
    {
        FakeImportWizard wizard(true);
        int asked = 0;
        // Only the handler for names is replaced; the empty second argument gives none for dates.
        wizard.SetClashHandlers(
            [&](const QString &name, const std::function<bool(const QString &)> &) {
                ++asked;
                TQlClashAnswer answer;
                answer.action = TQlClashAnswer::Rename;
                answer.Name = name + QStringLiteral(" 2");
                return answer;
            },
            {});
        // The merger gets what the wizard hands out: the handler the test set.
        const TQlNameClash handler = wizard.NameClashHandler();
        // The answer "A 2" can come only from the lambda above, which shows that the wizard hands
        // out the replaced handler itself.
        QCOMPARE(handler(QStringLiteral("A"), [](const QString &) { return false; }).Name, QStringLiteral("A 2"));
        QCOMPARE(asked, 1);
    }
};

QTEST_MAIN(TestQlImportWizard)
#include "tst_qlimportwizard.moc"
