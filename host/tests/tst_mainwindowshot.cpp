// SPDX-License-Identifier: LicenseRef-Proprietary
// The main window as a user first meets it, started as the program starts
// (start-up window, the three plug-ins, placement), with the phantom
// mammography window opened by its tool-bar button. README shows this window
// as docs/main-window.png: with QL_DOCS_SCREENSHOT set the test writes that
// picture into the source tree; otherwise it checks what README says of it
// and that the window renders.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSet>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTest>

#include "globals.h"
#include "mainform.h"
#include "modulemanage.h"
#include "qldatabase.h"
#include "qlregistry.h"
#include "qltestsupport.h"

namespace {

const QString kPicture = QStringLiteral(QL_TEST_SOURCE_DIR "/../../docs/main-window.png");

QToolButton *toolButton(const TMainForm &form, const char *name)
{
    return form.findChild<QToolButton *>(QLatin1String(name));
}

} // namespace

class TestMainWindowShot : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;

private slots:
    void initTestCase()
    {
        QVERIFY(QlUseTemporaryHome(m_home));
        InitGlobals();
        SetModuleDirectory(QStringLiteral(QL_BINARY_DIR));
        // The test opens no serial device, whatever the machine has.
        QlRegistry user;
        QVERIFY(user.openKey(QStringLiteral("\\Software\\Tarnvik\\Quillane30\\Global"), true));
        for (int port = 1; port <= 4; ++port)
            QVERIFY(user.writeString(QStringLiteral("COM%1Device").arg(port),
                                     m_home.filePath(QStringLiteral("no-such-tty"))));
    }

    void cleanupTestCase()
    {
        ResetModuleManager();
        QlDatabase::closeAll();
    }

    void mainWindowWithModuleWindow()
    {
        TMainForm form;
        QVERIFY(form.FormCreate());
        QVERIFY(form.FormShow({QStringLiteral("Quillane3")}));
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The start timer places the window; with three modules and none
        // used before, no module window opens by itself.
        QTRY_VERIFY_WITH_TIMEOUT(!form.startTimer()->isActive(), 10000);
        QApplication::processEvents();
        QVERIFY(!form.activeModuleWindow());

        // The module buttons README names, in the start language (German);
        // the densitometer's buttons only while a module window is active.
        const QList<QPair<const char *, QString>> moduleButtons = {
            {"SpeedButton1", QStringLiteral("Filmverarbeitung")},
            {"SpeedButton2", QStringLiteral("Mammo (Varenkel)")},
            {"SpeedButton5", QStringLiteral("Normiva")},
        };
        for (const auto &[name, text] : moduleButtons) {
            QToolButton *button = toolButton(form, name);
            QVERIFY2(button && button->isVisible(), name);
            QCOMPARE(button->text(), text);
        }
        for (const char *name : {"SpeedButton3", "SpeedButton4"})
            QVERIFY2(!toolButton(form, name)->isVisible(), name);
        QCOMPARE(form.statusPanel(2)->text(), QStringLiteral("DE"));

        toolButton(form, "SpeedButton2")->click();
        QTRY_VERIFY(form.activeModuleWindow());
        QWidget *module = form.activeModuleWindow();
        QVERIFY(form.windowTitle().contains(module->windowTitle()));
        QCOMPARE(toolButton(form, "SpeedButton3")->text(), QStringLiteral("Streifen einlesen"));
        QCOMPARE(toolButton(form, "SpeedButton4")->text(), QStringLiteral("Einzelwert einlesen"));
        for (const char *name : {"SpeedButton3", "SpeedButton4"})
            QVERIFY2(toolButton(form, name)->isVisible(), name);
        QApplication::processEvents();

        const QImage picture = form.grab().toImage();
        if (qEnvironmentVariableIsSet("QL_DOCS_SCREENSHOT")) {
            QVERIFY2(picture.save(kPicture), qPrintable(kPicture));
            qInfo("written: %s", qPrintable(QDir::cleanPath(kPicture)));
            return;
        }
        // The module window is drawn inside the main window: its part of the
        // picture holds the window's many colours (captions, boxes, charts),
        // not the MDI area's plain background.
        QCOMPARE(picture.size(), form.size() * form.devicePixelRatio());
        const QRect area(module->mapTo(&form, QPoint(0, 0)), module->size());
        QVERIFY(picture.rect().contains(area));
        QSet<QRgb> colours;
        for (int y = area.top(); y <= area.bottom(); y += 2)
            for (int x = area.left(); x <= area.right(); x += 2)
                colours.insert(picture.pixel(x, y));
        QVERIFY2(colours.size() > 16, qPrintable(QString::number(colours.size())));
    }
};

QTEST_MAIN(TestMainWindowShot)
#include "tst_mainwindowshot.moc"
