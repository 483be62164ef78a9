// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlexportwizard.h"
#include "qlregistry.h"
#include "qltestwidgets.h"

#include <QComboBox>
#include "qldateedit.h"
#include <QHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// A module without a database: three items in one group; its "tables" are
// one file with the items' names, its container a copy of that file.
class TestExport : public TQlExportWizard
{
public:
    // Builds just enough of the wizard's form for the tests: the pages, the range combo boxes and
    // the labels. The widgets get their page as parent, so the page owns and deletes them.
    TestExport() : TQlExportWizard(0)
    {
        // The pages come first: widget() answers null for an index not yet added, and the combo
        // boxes and labels below would then have no parent page.
        for (int i = 0; i < 5; ++i)
            Notebook1->addWidget(new QWidget);
        QWidget *range = Notebook1->widget(PageRange);
        FirstList = new QComboBox(range);
        LastList = new QComboBox(range);
        StatusLabel = new QLabel(Notebook1->widget(PageCompile));
        CopiedLabel = new QLabel(Notebook1->widget(PageCopy));
        for (int i = 0; i < 4; ++i) {
            MailCaptions[i] = new QLabel(Notebook1->widget(PageMail));
            MailCells[i] = new QLabel(Notebook1->widget(PageMail));
        }
        // Starts with item 12 of group 1, so the range holds only "C" until a test moves one of
        // its ends.
        SetSource(1, 12);
    }

    // The accessors open the form's protected widgets to the tests, which click and fill them as a
    // user would.
    QPushButton *next() const { return Button1; }
    QComboBox *lastList() const { return LastList; }
    QLineEdit *target() const { return Edit1; }
    QLabel *copied() const { return CopiedLabel; }
    TQlDateEdit *from() const { return fromDatePicker; }
    using TQlExportWizard::SetSettingsKey;

    // With -1 no loop index matches, so nothing is cancelled unless a test sets this.
    int CancelAtItem = -1;   // WriteTables presses Cancel before this item
    TQlExportMisfits Misfits;   // what WriteTables finds in its items
    qint64 TablesBytes = 0;     // what its tables would take (more than an import takes: refused)
    // The oldest test per item id; the items asked for are noted.
    QHash<int32_t, double> Oldest;
    // Item ids in the order OldestTestDate() was asked for them, repeats included.
    QList<int32_t> AskedOldest;
    QStringList Written;
    // The folder WriteTables was given. It keeps the path after the wizard has removed the folder
    // and emptied TempDir(), so a test can still check that the folder is gone.
    QString WorkDir;
    QList<QPair<TQlExportFailure, QString>> Failures;

protected:
    QVector<TQlExportItem> GroupItems() override { return {{1, QStringLiteral("G")}}; }
    QVector<TQlExportItem> RangeItems(int32_t groupId) override
    {
        if (groupId != 1)
            return {};
        return {{10, QStringLiteral("A")}, {11, QStringLiteral("B")}, {12, QStringLiteral("C")}};
    }
    // Keeps the order the tests rely on: progress for each item, then the size, then the misfits,
    // and only then the file. A throw at an earlier step therefore leaves no "tables" file behind.
    void WriteTables(const QString &dir, const QVector<TQlExportItem> &items, double, double,
                     const TQlProgress &progress, const TQlMisfitCheck &check) override
    {
        WorkDir = dir;
        for (int i = 0; i < items.size(); ++i) {
            if (i == CancelAtItem)
                Button2->click();
            // Called before the name is noted: when Cancel has been pressed, control leaves the
            // loop here and the item does not appear in Written.
            progress(i, items.size());
            Written.append(items.at(i).Name);
        }
        // Comes before the misfit check, so an export that is too large is refused without a
        // question about its values.
        if (TablesBytes > QlArchiveLimits::MaxUnpackedBytes)
            throw TQlExportTooLarge(TablesBytes, 2);
        QlCheckExportMisfits(Misfits, check);
        // Holds the names joined by commas, "A,B,C" for the full range. Leaving the function
        // closes the file, which flushes it before BuildContainer() copies it.
        QFile file(QDir(dir).filePath(QStringLiteral("tables")));
        if (!file.open(QIODevice::WriteOnly) || file.write(Written.join(',').toUtf8()) < 0)
            throw QlException(file.errorString());
    }
    // The size answered is that of the copied file, which the tests read back through
    // ExportSize().
    qint64 BuildContainer(const QString &dir, const QStringList &, double, double, const TQlProgress &) override
    {
        const QString container = QDir(dir).filePath(QLatin1String(QlExport::ContainerFileName));
        // QFile::copy() does not overwrite: it also fails when the container already exists in the
        // folder.
        if (!QFile::copy(QDir(dir).filePath(QStringLiteral("tables")), container))
            throw QlException(QStringLiteral("no container"));
        return QFileInfo(container).size();
    }
    TQlMailSettings MailSettings() override { return {}; }
    // Answers the smallest day number among the items, or -1 when none has one. With 40000.0 for
    // item 10 and 45001.75 for item 12, asking for both gives 40000.0, asking for item 12 alone
    // 45001.75.
    double OldestTestDate(const QVector<TQlExportItem> &items) override
    {
        double oldest = -1;
        for (const TQlExportItem &item : items) {
            AskedOldest.append(item.ID);
            const double day = Oldest.value(item.ID, -1);
            // A negative day means no test and is skipped. While oldest is still -1 the first real
            // day is taken whatever its value.
            if (day >= 0 && (oldest < 0 || day < oldest))
                oldest = day;
        }
        return oldest;
    }
    // Only notes the failure, so no message box can hold up a test.
    void Failed(TQlExportFailure failure, const QString &detail) override { Failures.append({failure, detail}); }
};

} // namespace

// Each test builds its own TestExport, so the lists of written items, asked ids and failures start
// empty.
class TestQlExportWizard : public QObject
{
    Q_OBJECT

private slots:
    void writesRangeToFile();
    void cancelDuringCompile();
    void misfitsAskedBeforeWriting_data();
    void misfitsAskedBeforeWriting();
    void misfitsQuestionFitsTheirKind_data();
    void misfitsQuestionFitsTheirKind();
    void tooLargeNamedBeforeWriting();
    void failedCopyKeepsExport();
    void mailSwitchedOff();
    void firstFromDateIsOldestTest_data();
    void firstFromDateIsOldestTest();
};

void TestQlExportWizard::firstFromDateIsOldestTest_data()
{
    QTest::addColumn<bool>("saved");            // a from-date of an earlier export is in the settings
    QTest::addColumn<double>("oldestOfShown");  // of item 12, the one shown at the start
    QTest::addColumn<QDate>("expected");        // empty: today
    // Day 45001 counted from 30 December 1899 is 16 March 2023; the .75 is 18:00 and must not show
    // in the date.
    QTest::newRow("first use") << false << 45001.75 << QDate(2023, 3, 16);
    QTest::newRow("first use, no tests") << false << -1.0 << QDate();
    // The item's oldest test is from 2023, so the result shows which of the two dates wins.
    QTest::newRow("saved from-date kept") << true << 45001.75 << QDate(2021, 6, 1);
}

void TestQlExportWizard::firstFromDateIsOldestTest()
{
    QFETCH(bool, saved);
    QFETCH(double, oldestOfShown);
    QFETCH(QDate, expected);
    QTemporaryDir home;
    // Each data row gets a fresh configuration folder, so a from-date stored by one row is not
    // found by the next. It is set before the settings are opened.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    const QString key = QStringLiteral("\\Software\\Tarnvik\\Quillane30\\Test\\Settings\\Export");
    if (saved) {
        QlRegistry settings;
        QVERIFY(settings.openKey(key, true));
        QVERIFY(settings.writeDateTime(QStringLiteral("fromDate"), QDate(2021, 6, 1).startOfDay()));
    }
    TestExport wizard;
    // The key and the dates are set before show(), because the from-date is compared as soon as
    // the window is exposed.
    wizard.SetSettingsKey(key);
    // Item 10 is older still, but not in the selection shown.
    wizard.Oldest = {{10, 40000.0}, {12, oldestOfShown}};
    wizard.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wizard));
    QCOMPARE(wizard.from()->date(), expected.isValid() ? expected : QDate::currentDate());
    // Exactly one question, for item 12. Had the whole group been asked, item 10 would have given
    // a date in 2009.
    if (!saved)
        QCOMPARE(wizard.AskedOldest, QList<int32_t>{12});
}

void TestQlExportWizard::writesRangeToFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("export.ql3"));
    TestExport wizard;
    wizard.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wizard));
    // The range is the same whichever end was chosen first.
    wizard.lastList()->setCurrentIndex(wizard.lastList()->findData(10));
    // The first end still stands at item 12 and the last is now 10, yet the items are written in
    // list order, A to C.
    wizard.next()->click();
    QCOMPARE(wizard.PageIndex(), int(TQlExportWizard::PageCompile));
    QCOMPARE(wizard.Written, (QStringList{"A", "B", "C"}));
    QCOMPARE(wizard.TempDir(), wizard.WorkDir);
    // "A,B,C" is five bytes, and the container is a plain copy of it.
    QCOMPARE(wizard.ExportSize(), qint64(5));
    QVERIFY(wizard.next()->isEnabled());

    // No file name: the target page says so and stays.
    wizard.next()->click();
    // The click before this one leads from the compile page to the target page; this one tries to
    // leave it without a name.
    wizard.next()->click();
    QCOMPARE(wizard.PageIndex(), int(TQlExportWizard::PageTarget));
    QCOMPARE(wizard.Failures.size(), 1);
    QCOMPARE(wizard.Failures.first().first, TQlExportFailure::NoTarget);

    wizard.target()->setText(path);
    wizard.next()->click();
    QCOMPARE(wizard.PageIndex(), int(TQlExportWizard::PageCopy));
    QVERIFY(wizard.copied()->isVisible());
    QVERIFY(wizard.next()->isEnabled());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("A,B,C"));
    // Once the copy has succeeded, the work folder is removed and TempDir() is empty.
    QVERIFY(!QFileInfo::exists(wizard.WorkDir));
    QVERIFY(wizard.TempDir().isEmpty());
    wizard.next()->click();
    QCOMPARE(wizard.result(), int(QDialog::Accepted));
}

void TestQlExportWizard::misfitsAskedBeforeWriting_data()
{
    QTest::addColumn<bool>("goOn");
    QTest::newRow("written all the same") << true;
    QTest::newRow("declined") << false;
}

// Values that do not fit the export are put to the user before anything is
// written; declined, the wizard goes back to the range with nothing left.
void TestQlExportWizard::misfitsAskedBeforeWriting()
{
    QFETCH(bool, goOn);
    TestExport wizard;
    wizard.Misfits.Add({QStringLiteral("XName"), QStringLiteral("Łódź"), QString()});
    QString asked;
    wizard.AskMisfits = [&](const TQlExportMisfits &misfits) {
        asked = misfits.Describe();
        return goOn;
    };
    // The second argument is the number of presses on Next made by the helper. Here it is 0, since
    // the test presses the button itself.
    QVERIFY(ShowAndPressNext(wizard, 0));
    wizard.next()->click();
    QCOMPARE(asked, QStringLiteral("XName: \"Łódź\""));
    QCOMPARE(wizard.PageIndex(), int(goOn ? TQlExportWizard::PageCompile : TQlExportWizard::PageRange));
    // WorkDir still names the folder after a refusal, so the same path is checked for both
    // answers.
    QCOMPARE(QFileInfo::exists(QDir(wizard.WorkDir).filePath(QStringLiteral("tables"))), goOn);
    QCOMPARE(QFileInfo::exists(wizard.WorkDir), goOn);
    QCOMPARE(wizard.TempDir().isEmpty(), !goOn);
    QVERIFY(wizard.next()->isEnabled());
    // Declining is the user's choice and is not reported as a failure.
    QVERIFY(wizard.Failures.isEmpty());
}

void TestQlExportWizard::misfitsQuestionFitsTheirKind_data()
{
    QTest::addColumn<int>("bytes");   // bytes values found first
    QTest::addColumn<int>("texts");   // text values found after them
    // The misfits come joined from the tables, as an export joins them:
    // beyond the 20 listed, a value is only counted.
    QTest::newRow("text") << 0 << 1;
    QTest::newRow("bytes") << 1 << 0;
    QTest::newRow("bytes and text") << 1 << 1;
    QTest::newRow("bytes, more than listed") << 25 << 0;
    // The text is the 21st value and so is not listed, but the question must still be the one
    // about text.
    QTest::newRow("text only counted") << 20 << 1;
}

// The question says that characters become "?" only where a text value is
// among the misfits; bytes values alone are cut or padded to their columns.
void TestQlExportWizard::misfitsQuestionFitsTheirKind()
{
    QFETCH(int, bytes);
    QFETCH(int, texts);
    TQlExportMisfits found;
    // Distinct hex values of four digits, "0018" for i = 24. The final true marks the value as
    // bytes; the text values below leave it out.
    for (int i = 0; i < bytes; ++i)
        found.Add({QStringLiteral("XData"), QString::number(i, 16).rightJustified(4, QLatin1Char('0')), QString(),
                   true});
    for (int i = 0; i < texts; ++i)
        found.Add({QStringLiteral("XName"), QStringLiteral("Łódź %1").arg(i), QString()});
    TestExport wizard;
    // Joins a whole collection instead of adding single values, so the count and the kind of the
    // misfits must survive the joining.
    wizard.Misfits.Add(found);
    QCOMPARE(wizard.Misfits.Count, bytes + texts);

    QString question;
    QTimer timer;
    std::function<void(QMessageBox *)> answer = [&](QMessageBox *box) {
        // The text is read before No is clicked, because the click closes the box.
        question = box->text();
        box->button(QMessageBox::No)->click();
    };
    // Must be armed before Next is pressed: the question is modal and holds that press until it is
    // answered. AskMisfits is left unset so that the wizard shows its own box.
    AnswerNextModalOf<QMessageBox>(timer, answer);
    QVERIFY(ShowAndPressNext(wizard, 1));
    timer.stop();
    const TQlExportTexts defaults;
    QCOMPARE(question, QString::fromUtf8(texts > 0 ? defaults.Misfits.German : defaults.BytesMisfits.German));
    QCOMPARE(question.contains(QStringLiteral("\"?\"")), texts > 0);
    QCOMPARE(wizard.PageIndex(), int(TQlExportWizard::PageRange));
}

// An export larger than an import takes is named with its size and the
// limits, and nothing is written; nothing is asked about its values.
void TestQlExportWizard::tooLargeNamedBeforeWriting()
{
    TestExport wizard;
    wizard.TablesBytes = qint64(600) * 1024 * 1024;
    // A misfit is present as well, so that asked would turn true if the values were checked before
    // the size.
    wizard.Misfits.Add({QStringLiteral("XName"), QStringLiteral("Łódź"), QString()});
    bool asked = false;
    wizard.AskMisfits = [&](const TQlExportMisfits &) {
        asked = true;
        return true;
    };
    QVERIFY(ShowAndPressNext(wizard, 0));
    wizard.next()->click();
    QCOMPARE(wizard.Failures.size(), 1);
    QCOMPARE(wizard.Failures.first().first, TQlExportFailure::TooLarge);
    QCOMPARE(wizard.Failures.first().second,
             QStringLiteral("Diese Daten werden nicht exportiert: ihre Tabellen ergäben %1, ein Import nimmt aber "
                            "höchstens 512 MB in 1000 Dateien an. Bitte einen kleineren Bereich wählen.")
                 .arg(QlFormatExportSize(wizard.TablesBytes)));
    QVERIFY(!asked);
    // Shows that WriteTables was reached; with an empty path the next check would pass without
    // proving anything.
    QVERIFY(!wizard.WorkDir.isEmpty());
    QVERIFY(!QFileInfo::exists(wizard.WorkDir));
    QVERIFY(wizard.TempDir().isEmpty());
}

void TestQlExportWizard::cancelDuringCompile()
{
    TestExport wizard;
    wizard.CancelAtItem = 1;
    QVERIFY(ShowAndPressNext(wizard, 0));
    // Widens the range to all three items. With "C" alone the loop would end before index 1 and
    // Cancel would not be pressed.
    wizard.lastList()->setCurrentIndex(0);
    wizard.next()->click();
    // Stopped at the step after Cancel, closed, nothing told, nothing left.
    QCOMPARE(wizard.Written, QStringList{"A"});
    QVERIFY(!wizard.isVisible());
    QCOMPARE(wizard.result(), int(QDialog::Rejected));
    QVERIFY(wizard.Failures.isEmpty());
    QVERIFY(!wizard.WorkDir.isEmpty());
    QVERIFY(!QFileInfo::exists(wizard.WorkDir));
}

void TestQlExportWizard::failedCopyKeepsExport()
{
    QTemporaryDir dir;
    // The folder "missing" is not created, so the copy to this path has to fail.
    const QString path = dir.filePath(QStringLiteral("missing/export.ql3"));
    TestExport wizard;
    QPushButton *next = ShowAndPressNext(wizard, 2);
    QVERIFY(next);
    wizard.target()->setText(path);
    next->click();
    QCOMPARE(wizard.Failures.size(), 1);
    QCOMPARE(wizard.Failures.first().first, TQlExportFailure::Copy);
    // The detail starts with the target path in the platform's notation; the reason after the
    // colon depends on the system and is not compared.
    QVERIFY2(wizard.Failures.first().second.startsWith(QDir::toNativeSeparators(path) + QStringLiteral(": ")),
             qPrintable(wizard.Failures.first().second));
    QVERIFY(!wizard.copied()->isVisible());
    QVERIFY(!next->isEnabled());
    // The container stays in the work folder, unlike after a successful copy, so the finished
    // export is not lost.
    QVERIFY(QFileInfo::exists(QDir(wizard.TempDir()).filePath(QLatin1String(QlExport::ContainerFileName))));
}

void TestQlExportWizard::mailSwitchedOff()
{
    TestExport wizard;
    // Set before the wizard is shown; the default settings from MailSettings() then lead to
    // MailOff.
    wizard.SetMailExport(true);
    QVERIFY(ShowAndPressNext(wizard, 3));
    QCOMPARE(wizard.PageIndex(), int(TQlExportWizard::PageMail));
    QCOMPARE(wizard.Failures.size(), 1);
    QCOMPARE(wizard.Failures.first().first, TQlExportFailure::MailOff);
    // The mailed form was made beside the container, and both stay.
    const QDir work(wizard.TempDir());
    QVERIFY(QFileInfo::exists(work.filePath(QLatin1String(QlExport::ContainerFileName))));
    QVERIFY(QFileInfo::exists(work.filePath(QLatin1String(QlExport::MailFileName))));
}

// The wizard is made of widgets and needs the QApplication this macro creates.
QTEST_MAIN(TestQlExportWizard)
#include "tst_qlexportwizard.moc"
