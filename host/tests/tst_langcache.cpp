// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QAction>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QTest>

#include "langcache.h"
#include "qlnumberinput.h"
#include "qldatabase.h"
#include "qldataset.h"
#include "qltestsupport.h"

namespace {

// Host texts of this test, numbered far from the shipped ones.
constexpr int Umlauts = 90001;
constexpr int Trailing = 90002;
constexpr int Title = 90003;
constexpr int Caption = 90004;
constexpr int Menu = 90005;
constexpr int Item = 90006;
constexpr int SubItem = 90007;
constexpr int Column = 90008;
constexpr int Page = 90009;
constexpr int Negative = -90010;

}

class TestLangCache : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QVERIFY(QlUseTemporaryHome(m_dir));

        QlAddLangText(0, 1, Umlauts, QStringLiteral("Gr\\FC\\DFe"));
        QlAddLangText(0, 1, Trailing, QStringLiteral("Ende\\"));
        QlAddLangText(0, 1, Title, QStringLiteral("Titel"));
        QlAddLangText(0, 1, Caption, QStringLiteral("Beschriftung"));
        QlAddLangText(0, 1, Menu, QStringLiteral("&Menü"));
        QlAddLangText(0, 1, Item, QStringLiteral("Eintrag"));
        QlAddLangText(0, 1, SubItem, QStringLiteral("Untereintrag"));
        QlAddLangText(0, 1, Column, QStringLiteral("Spalte"));
        QlAddLangText(0, 1, Page, QStringLiteral("Seite"));
        QlAddLangText(0, 1, Negative, QStringLiteral("Negativ"));
        QlAddLangText(0, 2, Title, QStringLiteral("Title"));
        // The same number of another module must not reach the host.
        QlAddLangText(3, 1, Caption + 100, QStringLiteral("Modultext"));
    }

    void cleanup() { FreeLanguage(); }
    void cleanupTestCase() { QlDatabase::setDatabaseFile(QString()); }

    void textsBeforeLoadingAreMissing()
    {
        QCOMPARE(GetText(68), QStringLiteral("## 68 ##"));
        QCOMPARE(LoadLanguage(1), 0);
        QCOMPARE(GetText(Title), QStringLiteral("Titel"));
        FreeLanguage();
        QCOMPARE(GetText(Title), QStringLiteral("## 90003 ##"));
    }

    void loadsModuleZeroOfOneLanguage()
    {
        QCOMPARE(LoadLanguage(1), 0);
        QCOMPARE(GetText(Umlauts),
                 QString(QStringLiteral("Gr") + QChar(0xFC) + QChar(0xDF) + u'e'));
        QCOMPARE(GetText(Trailing), QStringLiteral("Ende"));
        QCOMPARE(GetText(Negative), QStringLiteral("Negativ"));
        QCOMPARE(GetText(Caption + 100), QStringLiteral("## 90104 ##"));
        // The shipped host texts come with every new database.
        QVERIFY(!GetText(68).startsWith(QStringLiteral("##")));

        FreeLanguage();
        QCOMPARE(LoadLanguage(2), 0);
        QCOMPARE(GetText(Title), QStringLiteral("Title"));
        QCOMPARE(GetText(Caption), QStringLiteral("## 90004 ##"));

        // A language without texts loads fine and has every number missing.
        QCOMPARE(LoadLanguage(77), 0);
        QCOMPARE(GetText(68), QStringLiteral("## 68 ##"));
    }

    // Numbers and dates follow the program language from the moment its
    // texts load, whatever the machine's locale; number boxes refuse in it.
    void languageSetsNumberAndDateFormats()
    {
        QLocale::setDefault(QLocale::c());
        QCOMPARE(LoadLanguage(1), 0);
        QCOMPARE(QLocale().decimalPoint(), QStringLiteral(","));
        QCOMPARE(QlDateText(QDate(2026, 12, 13)), QStringLiteral("13.12.2026"));
        QCOMPARE(QlReadNumber(QStringLiteral("2,00"), TQlNumberRule::Density()).units, qint64(200));
        QCOMPARE(QlReadNumber(QStringLiteral("400"), TQlNumberRule::Density()).reason,
                 QStringLiteral("Erlaubt sind Werte von 0,00 bis 327,67."));
        FreeLanguage();
        QCOMPARE(LoadLanguage(2), 0);
        QCOMPARE(QLocale().decimalPoint(), QStringLiteral("."));
        QCOMPARE(QlDateText(QDate(2026, 12, 13)), QStringLiteral("13/12/2026"));
        QCOMPARE(QlReadNumber(QStringLiteral("400"), TQlNumberRule::Density()).reason,
                 QStringLiteral("Allowed are values from 0.00 to 327.67."));
    }

    void unescapeText_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        QTest::newRow("umlauts") << QStringLiteral("Gr\\FC\\DFe") << QStringLiteral("Grüße");
        QTest::newRow("lower-case") << QStringLiteral("Gr\\fc\\dfe") << QStringLiteral("Grüße");
        QTest::newRow("letter") << QStringLiteral("A\\41B") << QStringLiteral("AAB");
        QTest::newRow("trailing backslash") << QStringLiteral("ab\\") << QStringLiteral("ab");
        QTest::newRow("last but one") << QStringLiteral("ab\\c") << QStringLiteral("abc");
        QTest::newRow("not hex") << QStringLiteral("\\ZZ") << QStringLiteral("\\ZZ");
    }
    void unescapeText()
    {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        QCOMPARE(UnescapeText(stored), expected);
    }

    void unreadableTableFails()
    {
        const QString home = QlDatabase::databaseFile();
        QTemporaryDir other;
        QVERIFY(other.isValid());
        QlDatabase::setDatabaseFile(other.filePath(QStringLiteral("broken.sqlite")));
        QlDatabase::execSql(QlDatabase::DatabaseName, QStringLiteral("drop table lang"));
        QVERIFY(LoadLanguage(1) != 0);
        QCOMPARE(GetText(68), QStringLiteral("## 68 ##"));
        QlDatabase::setDatabaseFile(home);
        QCOMPARE(LoadLanguage(1), 0);
        QCOMPARE(GetText(Title), QStringLiteral("Titel"));
    }

    void translatesTheHostsControls()
    {
        QCOMPARE(LoadLanguage(1), 0);

        QMainWindow window;
        window.setProperty("tag", Title);
        auto *central = new QWidget;
        window.setCentralWidget(central);
        auto *layout = new QVBoxLayout(central);
        auto *label = new QLabel(QStringLiteral("label"));
        label->setProperty("tag", Caption);
        auto *zeroLabel = new QLabel(QStringLiteral("zero"));
        zeroLabel->setProperty("tag", 0);
        auto *negativeLabel = new QLabel(QStringLiteral("negative"));
        negativeLabel->setProperty("tag", Negative);
        auto *button = new QPushButton(QStringLiteral("button"));
        button->setProperty("tag", Caption);
        // Edits and panels keep their texts in the host.
        auto *edit = new QLineEdit(QStringLiteral("edit"));
        edit->setProperty("tag", Caption);
        auto *panel = new QFrame;
        panel->setProperty("tag", Caption);
        auto *tabs = new QTabWidget;
        auto *page = new QWidget;
        page->setProperty("tag", Page);
        tabs->addTab(page, QStringLiteral("page"));
        auto *tree = new QTreeWidget;
        tree->setHeaderLabels({QStringLiteral("a"), QStringLiteral("b")});
        tree->setProperty("columnTags", QVariantList{0, Negative});
        for (QWidget *w : {static_cast<QWidget *>(label), static_cast<QWidget *>(zeroLabel),
                           static_cast<QWidget *>(negativeLabel), static_cast<QWidget *>(button),
                           static_cast<QWidget *>(edit), static_cast<QWidget *>(panel),
                           static_cast<QWidget *>(tabs), static_cast<QWidget *>(tree)})
            layout->addWidget(w);

        // A module window inside the MDI area carries its module's numbers:
        // the host must not write its own texts there.
        auto *mdi = new QMdiArea;
        layout->addWidget(mdi);
        auto *moduleWindow = new QWidget;
        moduleWindow->setProperty("tag", Caption);
        moduleWindow->setWindowTitle(QStringLiteral("module"));
        auto *moduleLabel = new QLabel(QStringLiteral("module label"), moduleWindow);
        moduleLabel->setProperty("tag", Caption);
        mdi->addSubWindow(moduleWindow);
        // Nor in a dialog the window owns: it is translated when it is shown.
        auto *dialog = new QDialog(&window);
        dialog->setProperty("tag", Caption);
        dialog->setWindowTitle(QStringLiteral("dialog"));

        auto *toolBar = window.addToolBar(QStringLiteral("tools"));
        QAction *tool = toolBar->addAction(QStringLiteral("tool"));
        tool->setProperty("tag", Item);

        QMenu *menu = window.menuBar()->addMenu(QStringLiteral("menu"));
        menu->menuAction()->setProperty("tag", Menu);
        QAction *item = menu->addAction(QStringLiteral("item"));
        item->setProperty("tag", Item);
        QMenu *sub = menu->addMenu(QStringLiteral("sub"));   // number 0
        QAction *subItem = sub->addAction(QStringLiteral("sub item"));
        subItem->setProperty("tag", SubItem);
        QAction *negativeItem = sub->addAction(QStringLiteral("negative item"));
        negativeItem->setProperty("tag", Negative);

        TranslateForm(&window);
        QCOMPARE(window.windowTitle(), QStringLiteral("Titel"));
        QCOMPARE(label->text(), QStringLiteral("Beschriftung"));
        QCOMPARE(zeroLabel->text(), QStringLiteral("zero"));
        QCOMPARE(negativeLabel->text(), QStringLiteral("negative"));
        QCOMPARE(button->text(), QStringLiteral("Beschriftung"));
        QCOMPARE(edit->text(), QStringLiteral("edit"));
        QCOMPARE(panel->accessibleName(), QString());
        QCOMPARE(tabs->tabText(0), QStringLiteral("Seite"));
        QCOMPARE(tree->headerItem()->text(0), QStringLiteral("a"));
        QCOMPARE(tree->headerItem()->text(1), QStringLiteral("Negativ"));
        QCOMPARE(tool->text(), QStringLiteral("Eintrag"));
        QCOMPARE(moduleWindow->windowTitle(), QStringLiteral("module"));
        QCOMPARE(moduleLabel->text(), QStringLiteral("module label"));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("dialog"));
        QCOMPARE(menu->title(), QStringLiteral("menu"));

        TranslateMenu(window.menuBar());
        QCOMPARE(menu->title(), QStringLiteral("&Menü"));
        QCOMPARE(item->text(), QStringLiteral("Eintrag"));
        QCOMPARE(sub->title(), QStringLiteral("sub"));
        QCOMPARE(subItem->text(), QStringLiteral("Untereintrag"));
        QCOMPARE(negativeItem->text(), QStringLiteral("Negativ"));

        // TranslateMenuItem of an item with number 0 still reaches its items;
        // a text that is missing shows the marker.
        subItem->setProperty("tag", 68000);
        TranslateMenuItem(sub->menuAction());
        QCOMPARE(sub->title(), QStringLiteral("sub"));
        QCOMPARE(subItem->text(), QStringLiteral("## 68000 ##"));

        // The dialog, translated itself, takes its number.
        TranslateForm(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Beschriftung"));
    }
};

QTEST_MAIN(TestLangCache)
#include "tst_langcache.moc"
