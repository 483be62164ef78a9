// SPDX-License-Identifier: LicenseRef-Proprietary
// The film module's export wizard: writing to a file, a failed copy, and
// sending through a small SMTP server of the test's own.
#include "exportfixture_film.h"
#include "fvexportdialog.h"
#include "qlcipher.h"
#include "qltestsmtp.h"
#include "qltestwidgets.h"

#include <QComboBox>
#include "qldateedit.h"
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Korv;
using namespace exportfixture;

// Operates the export wizard through its widgets, found by object name, and compares the page
// reached, the messages collected and the files left behind. Button1 leads from the range (page 0)
// over the compiled export (1) and the target (2) to either the end page after copying (3) or the
// mailing page (4). The mail tests write their settings into the "config" table before they create
// the dialog and talk to a server on the local machine. After a failure the wizard has to return
// to the target page with its work folder intact.
class TestFVExportDialog : public QObject, protected exportfixture::TExportFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(StartFixture()); }
    void cleanupTestCase() { StopFixture(); }
    void init();
    void wizardWritesFile();
    void wizardReportsFailedCopy();
    void mailIsSent();
    void failedMail_data();
    void failedMail();
    void mailSwitchedOff();

private:
    // Kept out of the private slots, because Qt Test would run it there as a test or warn about
    // its parameters.
    void setMail(bool enabled, const QString &host);
};

// The tests check for exactly one message or for none, so each has to start with an empty list.
void TestFVExportDialog::init()
{
    g_messages.clear();
    g_registered.clear();
}

void TestFVExportDialog::wizardWritesFile()
{
    QTemporaryDir target;
    const QString path = target.filePath(QStringLiteral("export.ql3"));
    TFVExportDialog dialog;
    // Given one configuration, the wizard sets both ends of the range to it, as the two lists show
    // below.
    dialog.SetSource(m_group, m_combB);
    dialog.show();
    // The checks with isVisible() further down depend on this: a widget counts as visible only
    // while its window is shown.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *comb1 = dialog.findChild<QComboBox *>(QStringLiteral("Comb1List"));
    auto *comb2 = dialog.findChild<QComboBox *>(QStringLiteral("Comb2List"));
    QCOMPARE(comb1->currentText(), QStringLiteral("B Thorax Ü"));
    QCOMPARE(comb2->currentText(), QStringLiteral("B Thorax Ü"));
    // Looked up by the configuration's id, which each entry carries as its data, so the test does
    // not depend on the entry's position.
    comb2->setCurrentIndex(comb2->findData(m_combC));
    dialog.findChild<TQlDateEdit *>(QStringLiteral("fromDatePicker"))->setDateTime(at(5));
    dialog.findChild<TQlDateEdit *>(QStringLiteral("toDatePicker"))->setDateTime(at(20));
    SaveScreenshot(&dialog, QStringLiteral("export-0-range"));
    auto *next = dialog.findChild<QPushButton *>(QStringLiteral("Button1"));

    next->click();   // compile
    // Checked without waiting, so the export has to be compiled before click() returns.
    QCOMPARE(dialog.PageIndex(), 1);
    QVERIFY(next->isEnabled());
    // Kept now because the folder is deleted after the copy and its path is needed then to check
    // that.
    const QString temp = dialog.TempDir();
    QVERIFY(temp.startsWith(QDir(QDir::tempPath()).filePath(QStringLiteral("QL3"))));
    QVERIFY(QFileInfo::exists(QDir(temp).filePath(QStringLiteral("quilexp.ql3"))));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("SizeLabel"))->text(), FVFormatExportSize(dialog.ExportSize()));
    SaveScreenshot(&dialog, QStringLiteral("export-1-compiled"));

    next->click();   // target
    QCOMPARE(dialog.PageIndex(), 2);
    dialog.findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(path);
    SaveScreenshot(&dialog, QStringLiteral("export-2-target"));
    next->click();   // copy
    QCOMPARE(dialog.PageIndex(), 3);
    QVERIFY(dialog.findChild<QLabel *>(QStringLiteral("Label9"))->isVisible());
    QVERIFY(!dialog.findChild<QPushButton *>(QStringLiteral("Button2"))->isVisible());
    SaveScreenshot(&dialog, QStringLiteral("export-3-end"));
    QVERIFY(g_messages.isEmpty());
    // Copied whole; the work folder is gone.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.size(), dialog.ExportSize());
    QCOMPARE(QlCheckExportContainer(file.readAll()), TQlExportCheck::Valid);
    QVERIFY(!QFileInfo::exists(temp));
    // On the end page the same button closes the wizard, and the dialog's result must then be
    // Accepted.
    next->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void TestFVExportDialog::wizardReportsFailedCopy()
{
    TFVExportDialog dialog;
    dialog.SetSource(m_group, m_combC);
    // Two presses, compile and target, lead to page 2. The helper's result is checked before the
    // button is used.
    auto *next = ShowAndPressNext(dialog, 2);
    QVERIFY(next);
    // The parent folder does not exist, so the target file cannot be created, whatever rights the
    // test runs with.
    dialog.findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("/nonexistent-folder/x/export.ql3"));
    next->click();
    // Said so, and back on the target page with the export kept.
    QCOMPARE(g_messages.size(), 1);
    QVERIFY2(g_messages.first().startsWith(QStringLiteral("Die Datei konnte nicht geschrieben werden")),
             qPrintable(g_messages.first()));
    QCOMPARE(dialog.PageIndex(), 2);
    QVERIFY(next->isEnabled());
    // The compiled file must still be there, so that another path can be tried without compiling
    // again.
    QVERIFY(QFileInfo::exists(QDir(dialog.TempDir()).filePath(QStringLiteral("quilexp.ql3"))));
}

void TestFVExportDialog::setMail(bool enabled, const QString &host)
{
    // Deletes the key before inserting it, so one row per key remains however often the settings
    // are written. The row reaches the table only with post().
    auto put = [](const QString &key, const QString &value) {
        QlDatabase::execSql(QlDatabase::AliasName, QStringLiteral("delete from config where Key='%1'").arg(key));
        QlTable t(QlDatabase::AliasName, QStringLiteral("config"));
        t.open();
        t.insert();
        t.fieldByName(QStringLiteral("Key")).setAsString(key);
        t.fieldByName(QStringLiteral("Value")).setAsString(value);
        t.post();
    };
    // The switch is stored as plain "1" or "0", the other three values enciphered. Nothing is
    // restored afterwards, so each mail test calls this first.
    put(QStringLiteral("SMTP"), enabled ? QStringLiteral("1") : QStringLiteral("0"));
    put(QStringLiteral("SMTPHost"), QLEncryptString(host));
    put(QStringLiteral("SMTPMailFrom"), QLEncryptString(QStringLiteral("lab@klinik.example")));
    put(QStringLiteral("SMTPRcptTo"), QLEncryptString(QStringLiteral("physik@example.org")));
}

void TestFVExportDialog::mailIsSent()
{
    // Declared ahead of the dialog and so destroyed after it; the server is there for as long as
    // the dialog may use it.
    TinySmtp smtp;
    setMail(true, QStringLiteral("127.0.0.1:%1").arg(smtp.port()));
    TFVExportDialog dialog;
    dialog.SetSource(m_group, m_combB);
    dialog.SetMailExport(true);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.findChild<TQlDateEdit *>(QStringLiteral("fromDatePicker"))->setDateTime(at(5));
    dialog.findChild<TQlDateEdit *>(QStringLiteral("toDatePicker"))->setDateTime(at(20));
    auto *next = dialog.findChild<QPushButton *>(QStringLiteral("Button1"));
    next->click();
    next->click();
    // SetMailExport() has already chosen mailing on the target page, so the test does not click
    // the choice itself.
    QVERIFY(dialog.findChild<QRadioButton *>(QStringLiteral("QLRadioButton2"))->isChecked());
    const QString temp = dialog.TempDir();
    next->click();   // mailing
    QCOMPARE(dialog.PageIndex(), 4);
    // Sending goes on after the click has returned. The macro keeps the event loop running and
    // checks again for up to 20 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(dialog.findChild<QLabel *>(QStringLiteral("Label14"))->isVisible(), 20000);
    SaveScreenshot(&dialog, QStringLiteral("export-4-mailed"));
    QVERIFY2(g_messages.isEmpty(), qPrintable(g_messages.join('\n')));
    for (const char *cell : {"Label15", "Label16", "Label17", "Label18"})
        QCOMPARE(dialog.findChild<QLabel *>(QLatin1String(cell))->text(), QStringLiteral("Ok"));
    QVERIFY(next->isEnabled());
    QVERIFY(!QFileInfo::exists(temp));
    // Waited for separately, since the wizard may show its result before the server has read the
    // closing command.
    QTRY_VERIFY(smtp.quit());

    // The conversation: greeting with the part after the at-sign, sender,
    // recipient; subject and body; the attachment "quilexp.qc3".
    const QByteArray transcript = smtp.transcript();
    QVERIFY2(transcript.contains("HLO klinik.example\n"), transcript.constData());
    QVERIFY(transcript.contains("MAIL FROM:<lab@klinik.example>"));
    QVERIFY(transcript.contains("RCPT TO:<physik@example.org>"));
    const QByteArray m = smtp.message();
    QVERIFY(m.contains("Subject: Quillane 3.0 Data\r\n"));
    QVERIFY(m.contains("From: lab@klinik.example\r\n"));
    QVERIFY(m.contains("To: physik@example.org\r\n"));
    QVERIFY(m.contains("text/plain; charset=iso-8859-1"));
    QVERIFY(m.contains("\r\n\r\nQuillane 3.0 Data\r\n"));
    const qsizetype part = m.indexOf("filename=\"quilexp.qc3\"");
    QVERIFY(part > 0);
    // The first empty line after the file name ends the headers of this part; 4 is the length of
    // CR LF CR LF. The content runs up to the line break before the next boundary, whose dashes
    // cannot occur in base64.
    const qsizetype bodyStart = m.indexOf("\r\n\r\n", part) + 4;
    const qsizetype bodyEnd = m.indexOf("\r\n--", bodyStart);
    QByteArray base64 = m.mid(bodyStart, bodyEnd - bodyStart);
    base64.replace("\r\n", "");
    const QByteArray attachment = QByteArray::fromBase64(base64);
    // The attachment is the enciphered form, so it has to be deciphered before it can be checked
    // as a container.
    const QByteArray container = QlMailCipher(attachment);
    QCOMPARE(QlCheckExportContainer(container), TQlExportCheck::Valid);
    TQlExportInfo info;
    TQlExportChunkHeader chunk;
    QVERIFY(QlParseChunkHeader(container, QlExport::HeaderSize, chunk));
    QVERIFY(QlParseInfoChunk(QByteArrayView(container).sliced(QlExport::HeaderSize + QlExport::ChunkHeaderSize, chunk.Size),
                           info));
    QCOMPARE(info.Names, QStringList{QStringLiteral("B Thorax Ü")});
}

void TestFVExportDialog::failedMail_data()
{
    QTest::addColumn<int>("mailCode");
    QTest::addColumn<int>("rcptCode");
    QTest::addColumn<bool>("serverUp");
    QTest::addColumn<QString>("request");
    // The codes are the server's replies to MAIL FROM and RCPT TO: 250 accepts, 550 and 553
    // refuse. In the last row they have no effect, as no server is started. The last column is the
    // step that the message has to name.
    QTest::newRow("recipient refused") << 250 << 550 << true << "(RcptTo)";
    QTest::newRow("sender refused") << 553 << 250 << true << "(MailFrom)";
    QTest::newRow("no server") << 250 << 250 << false << "(Connect)";
}

void TestFVExportDialog::failedMail()
{
    QFETCH(int, mailCode);
    QFETCH(int, rcptCode);
    QFETCH(bool, serverUp);
    QFETCH(QString, request);
    quint16 port = 0;
    // Stays empty in the row without a server; otherwise it keeps the server running until the
    // test ends.
    std::unique_ptr<TinySmtp> smtp;
    if (serverUp) {
        smtp = std::make_unique<TinySmtp>();
        smtp->mailCode = mailCode;
        smtp->rcptCode = rcptCode;
        port = smtp->port();
    } else {
        port = ClosedLoopbackPort();
    }
    setMail(true, QStringLiteral("127.0.0.1:%1").arg(port));
    TFVExportDialog dialog;
    dialog.SetSource(m_group, m_combC);
    dialog.SetMailExport(true);
    // The third press starts the mailing, so the failure may arrive only after the helper has
    // returned; hence the wait below.
    auto *next = ShowAndPressNext(dialog, 3);
    QVERIFY(next);
    QTRY_VERIFY_WITH_TIMEOUT(!g_messages.isEmpty(), 20000);
    QCOMPARE(g_messages.size(), 1);
    QVERIFY2(g_messages.first().contains(request), qPrintable(g_messages.first()));
    QVERIFY(g_messages.first().startsWith(QStringLiteral("Die Mail konnte nicht gesendet werden")));
    // Back on the target page; the export is still there to send again or
    // to write into a file.
    QCOMPARE(dialog.PageIndex(), 2);
    QVERIFY(next->isEnabled());
    QVERIFY(dialog.findChild<QPushButton *>(QStringLiteral("Button2"))->isVisible());
    QVERIFY(QFileInfo::exists(QDir(dialog.TempDir()).filePath(QStringLiteral("quilexp.ql3"))));
    // The enciphered copy is kept beside the container, which shows that the failure came after it
    // had been made.
    QVERIFY(QFileInfo::exists(QDir(dialog.TempDir()).filePath(QStringLiteral("quilexp.qc3"))));
}

void TestFVExportDialog::mailSwitchedOff()
{
    // Host and addresses are filled in, so the switch alone is what stops the mailing.
    setMail(false, QStringLiteral("127.0.0.1:25"));
    TFVExportDialog dialog;
    dialog.SetSource(m_group, m_combC);
    dialog.SetMailExport(true);
    auto *next = ShowAndPressNext(dialog, 3);
    QVERIFY(next);
    // No waiting here: the refusal must come during the press itself, and the wizard is then back
    // on the target page.
    QCOMPARE(g_messages.size(), 1);
    QVERIFY2(g_messages.first().contains(QStringLiteral("nicht eingerichtet")), qPrintable(g_messages.first()));
    QCOMPARE(dialog.PageIndex(), 2);
    QVERIFY(next->isEnabled());
}

// Widgets need a QApplication, which this macro creates, unlike the one used for tests without a
// window.
QTEST_MAIN(TestFVExportDialog)
#include "tst_fvexportdialog.moc"
