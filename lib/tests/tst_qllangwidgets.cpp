// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QTest>

#include "qldatabase.h"
#include "qllangwidgets.h"
#include "qlmodulelangcache.h"
#include "qltestsupport.h"

// A module's texts on its windows: the walk over a window's controls and
// over its menus, by the text numbers the controls carry.
namespace {

// Stores German texts for one module in a temporary database, builds a window whose controls carry
// text numbers, and checks which captions are replaced and which are kept. A number sits in the
// dynamic property "tag", or for the columns of item views in the list "columnTags". The texts
// have to be stored before the cache is used, and the cache has to name the same module and
// language. The walk over the controls runs first and the one over the menus second, with checks
// in between that show what each leaves alone.
constexpr int UiModule = 9;

}

class TestQlLangWidgets : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QVERIFY(QlUseTemporaryHome(m_dir));
        // Number -2 has a text on purpose: where a caption with -2 is kept, the sign is the reason
        // and not a missing entry. Number 99 is left out for the control that has no text.
        const QList<QPair<int, QString>> ui = {
            {1, QStringLiteral("Fenster")},   {2, QStringLiteral("Beschriftung")},
            {3, QStringLiteral("Knopf")},     {4, QStringLiteral("Auswahl")},
            {5, QStringLiteral("Option")},    {6, QStringLiteral("Gruppe")},
            {7, QStringLiteral("Eingabe")},   {8, QStringLiteral("Tafel")},
            {9, QStringLiteral("Seite eins")}, {10, QStringLiteral("Seite zwei")},
            {11, QStringLiteral("Spalte A")}, {12, QStringLiteral("Spalte C")},
            {13, QStringLiteral("Werkzeug")}, {14, QStringLiteral("&Datei")},
            {15, QStringLiteral("Ö&ffnen")},  {16, QStringLiteral("Zuletzt")},
            {17, QStringLiteral("Leeren")},   {-2, QStringLiteral("Minus zwei")},
            {18, QStringLiteral("Auf Seite")},
        };
        // The 1 is the language the texts are stored under, the same one the test selects with
        // SetLanguage.
        for (const auto &[id, text] : ui)
            QlAddLangText(UiModule, 1, id, text);
    }

    void cleanupTestCase() { QlDatabase::setDatabaseFile(QString()); }

    void translatesAWindow()
    {
        TLangCache cache(UiModule, QlDatabase::DatabaseName);
        cache.SetLanguage(1);

        QMainWindow window;
        window.setProperty("tag", 1);
        auto *central = new QWidget;
        window.setCentralWidget(central);
        auto *layout = new QVBoxLayout(central);
        // Sets the number and adds the widget to the layout, which makes it a child of the central
        // widget: the walk can reach it and the window deletes it. It returns the widget's own
        // type, so text() or title() can be called without a cast.
        auto make = [&](auto *widget, int tag) {
            widget->setProperty("tag", tag);
            layout->addWidget(widget);
            return widget;
        };
        auto *label = make(new QLabel(QStringLiteral("label")), 2);
        auto *zeroLabel = make(new QLabel(QStringLiteral("zero")), 0);
        auto *negativeLabel = make(new QLabel(QStringLiteral("negative")), -2);
        // Has no "tag" property at all, unlike zeroLabel with its 0; both have to keep their
        // caption.
        auto *untagged = new QLabel(QStringLiteral("untagged"));
        layout->addWidget(untagged);
        auto *button = make(new QPushButton(QStringLiteral("button")), 3);
        auto *check = make(new QCheckBox(QStringLiteral("check")), 4);
        auto *radio = make(new QRadioButton(QStringLiteral("radio")), 5);
        auto *group = make(new QGroupBox(QStringLiteral("group")), 6);
        auto *edit = make(new QLineEdit(QStringLiteral("edit")), 7);
        // A frame has no caption to replace, so its text is expected in the accessible name.
        auto *panel = make(new QFrame, 8);
        auto *missing = make(new QLabel(QStringLiteral("missing")), 99);
        // A button inside a group box inside a tab page: reached by the walk.
        auto *tabs = new QTabWidget;
        layout->addWidget(tabs);
        auto *page1 = new QWidget;
        page1->setProperty("tag", 9);
        auto *page2 = new QWidget;
        // A negative number on a page keeps the caption of its tab, but the walk must still go on
        // into the page: the label with 18 inside it is translated.
        page2->setProperty("tag", -2);
        tabs->addTab(page1, QStringLiteral("page 1"));
        tabs->addTab(page2, QStringLiteral("page 2"));
        auto *pageLabel = new QLabel(QStringLiteral("on page"), page2);
        pageLabel->setProperty("tag", 18);

        auto *tree = new QTreeWidget;
        tree->setColumnCount(4);
        tree->setHeaderLabels({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                               QStringLiteral("d")});
        // Three numbers for four columns: 11 is translated, 0 keeps "b", -2 is translated, and "d"
        // stays because the list ends before it.
        tree->setProperty("columnTags", QVariantList{11, 0, -2});
        layout->addWidget(tree);
        auto *table = new QTableWidget(0, 3);
        table->setHorizontalHeaderLabels({QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")});
        // The same rule for the header of a table, here with the 0 first: "x" stays, and the other
        // two columns take 12 and 11.
        table->setProperty("columnTags", QVariantList{0, 12, 11});
        layout->addWidget(table);

        auto *toolBar = window.addToolBar(QStringLiteral("tools"));
        QAction *tool = toolBar->addAction(QStringLiteral("tool"));
        tool->setProperty("tag", 13);
        QAction *negativeTool = toolBar->addAction(QStringLiteral("negative tool"));
        // A tool bar's action follows the rule of the controls, so -2 keeps its caption; the same
        // number on a menu item is translated.
        negativeTool->setProperty("tag", -2);

        // Menu bar: "File" (14) with "Open" (15), a sub-menu "Recent" whose
        // number sits on the QMenu itself (16) holding "Clear" (17), an item
        // with a negative number and an item with 0; a menu with 0 whose
        // items are still translated.
        QMenu *file = window.menuBar()->addMenu(QStringLiteral("File"));
        // Here the number sits on the menu's action, for "Recent" on the QMenu itself; both places
        // have to work.
        file->menuAction()->setProperty("tag", 14);
        file->addAction(QStringLiteral("Open"))->setProperty("tag", 15);
        QMenu *recent = file->addMenu(QStringLiteral("Recent"));
        recent->setProperty("tag", 16);
        recent->addAction(QStringLiteral("Clear"))->setProperty("tag", 17);
        QAction *negativeItem = recent->addAction(QStringLiteral("negative item"));
        negativeItem->setProperty("tag", -2);
        QAction *zeroItem = file->addAction(QStringLiteral("zero item"));
        zeroItem->setProperty("tag", 0);
        QMenu *untaggedMenu = window.menuBar()->addMenu(QStringLiteral("Extras"));
        untaggedMenu->addAction(QStringLiteral("Only child"))->setProperty("tag", 1);

        QlTranslateControls(cache, &window);
        QCOMPARE(window.windowTitle(), QStringLiteral("Fenster"));
        QCOMPARE(label->text(), QStringLiteral("Beschriftung"));
        QCOMPARE(zeroLabel->text(), QStringLiteral("zero"));
        QCOMPARE(negativeLabel->text(), QStringLiteral("negative"));
        QCOMPARE(untagged->text(), QStringLiteral("untagged"));
        QCOMPARE(button->text(), QStringLiteral("Knopf"));
        QCOMPARE(check->text(), QStringLiteral("Auswahl"));
        QCOMPARE(radio->text(), QStringLiteral("Option"));
        QCOMPARE(group->title(), QStringLiteral("Gruppe"));
        QCOMPARE(edit->text(), QStringLiteral("Eingabe"));
        QCOMPARE(panel->accessibleName(), QStringLiteral("Tafel"));
        // A positive number without a text does not keep the old caption: the number itself is
        // shown between "##" marks.
        QCOMPARE(missing->text(), QStringLiteral("## 99 ##"));
        QCOMPARE(tabs->tabText(0), QStringLiteral("Seite eins"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("page 2"));   // negative: kept
        QCOMPARE(pageLabel->text(), QStringLiteral("Auf Seite"));
        QCOMPARE(tree->headerItem()->text(0), QStringLiteral("Spalte A"));
        QCOMPARE(tree->headerItem()->text(1), QStringLiteral("b"));
        QCOMPARE(tree->headerItem()->text(2), QStringLiteral("Minus zwei"));   // negative counts
        QCOMPARE(tree->headerItem()->text(3), QStringLiteral("d"));            // no entry
        QCOMPARE(table->horizontalHeaderItem(0)->text(), QStringLiteral("x"));
        QCOMPARE(table->horizontalHeaderItem(1)->text(), QStringLiteral("Spalte C"));
        QCOMPARE(table->horizontalHeaderItem(2)->text(), QStringLiteral("Spalte A"));
        QCOMPARE(tool->text(), QStringLiteral("Werkzeug"));
        QCOMPARE(negativeTool->text(), QStringLiteral("negative tool"));
        // The control walk leaves the menus to TranslateMenu.
        QCOMPARE(file->title(), QStringLiteral("File"));

        // Menus are translated by a call of their own. In them a negative number counts, as in
        // columns, while 0 keeps the caption.
        QlTranslateMenu(cache, window.menuBar());
        QCOMPARE(file->title(), QStringLiteral("&Datei"));
        QCOMPARE(file->actions().at(0)->text(), QStringLiteral("Ö&ffnen"));
        QCOMPARE(recent->title(), QStringLiteral("Zuletzt"));
        QCOMPARE(recent->actions().at(0)->text(), QStringLiteral("Leeren"));
        QCOMPARE(negativeItem->text(), QStringLiteral("Minus zwei"));
        QCOMPARE(zeroItem->text(), QStringLiteral("zero item"));
        QCOMPARE(untaggedMenu->title(), QStringLiteral("Extras"));
        // A menu without a number keeps its title, but its items are still visited; number 1 is
        // the text the window title has too.
        QCOMPARE(untaggedMenu->actions().at(0)->text(), QStringLiteral("Fenster"));

        // A popup menu on its own.
        QMenu popup;
        popup.addAction(QStringLiteral("a"))->setProperty("tag", 17);
        // The same function takes a single QMenu, without a menu bar or a window around it.
        QlTranslateMenu(cache, &popup);
        QCOMPARE(popup.actions().at(0)->text(), QStringLiteral("Leeren"));
    }
};

// The test builds real widgets, so it needs the main function that creates a QApplication.
QTEST_MAIN(TestQlLangWidgets)
#include "tst_qllangwidgets.moc"
