// SPDX-License-Identifier: LicenseRef-Proprietary
// The preview form of the documentation page of a reference-value
// determination, in landscape.
#include "fvprintnomdoc.h"
#include "nomdocfixture_film.h"
#include "printpreview.h"

#include <QImage>
#include <QTest>

using namespace Korv;
using namespace nomdocfixture;

// Renders the documentation page of determination 101 through its preview form and checks that it
// fills one landscape sheet. The fixture is started once, its rows are reset before each test
// function, and the test adds the overlap rows itself before it creates the form.
class TestFVPrintNomDoc : public QObject, protected nomdocfixture::TNomDocFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(StartFixture()); }
    void cleanupTestCase() { StopFixture(); }
    void init() { ResetRows(); }

    // The preview form in landscape, rendered for a look.
    void previewImage()
    {
        addOverlapFixture();
        TFVPrintNomDocForm form;
        // The determination is chosen before CalcPageCount, so that the count is taken for it.
        form.Printout().NomID = 101;
        TPrintPreview *preview = form.FVPrintFrame1->PrintPreview1;
        preview->CalcPageCount();
        QCOMPARE(preview->PageCount(), 1);
        QVERIFY(preview->PaperSize().width() > preview->PaperSize().height());
        const QImage image = preview->PageImage(1, 4.0);
        QVERIFY(!image.isNull());
        // The image goes to the folder in QL_PRINT_SAMPLES if that variable is set, otherwise to
        // the fixture's home folder.
        const QString folder = qEnvironmentVariableIsSet("QL_PRINT_SAMPLES") ? qEnvironmentVariable("QL_PRINT_SAMPLES")
                                                                             : m_home.path();
        QVERIFY(image.save(folder + QStringLiteral("/nomdoc.png")));
    }
};

QTEST_MAIN(TestFVPrintNomDoc)
#include "tst_fvprintnomdoc.moc"
