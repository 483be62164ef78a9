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

#include "hosttextfixture.h"
#include "langcache.h"
#include "langcachewidgets.h"
#include "qldatabase.h"

// The host's texts on its windows, menus and actions.
class TestLangCacheWidgets : public QObject, protected THostTextFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(StartFixture()); }
    // Frees the texts after each test, so that none depends on a language loaded by another.
    void cleanup() { FreeLanguage(); }
    void cleanupTestCase() { StopFixture(); }

    // Builds one window holding a control of each kind, then runs TranslateForm() and
    // TranslateMenu() on it in turn. The checks between the two calls must stay there, as they
    // show what the first call leaves for the second.
    void translatesTheHostsControls()
    {
        QCOMPARE(LoadLanguage(1), 0);

        QMainWindow window;
        // The dynamic property "tag" carries the text number. On a window the text goes to the
        // title.
        window.setProperty("tag", Title);
        auto *central = new QWidget;
        window.setCentralWidget(central);
        auto *layout = new QVBoxLayout(central);
        auto *label = new QLabel(QStringLiteral("label"));
        label->setProperty("tag", Caption);
        auto *zeroLabel = new QLabel(QStringLiteral("zero"));
        zeroLabel->setProperty("tag", 0);
        auto *negativeLabel = new QLabel(QStringLiteral("negative"));
        // A German text exists for this number, as the tree column and the menu item below show,
        // so the label keeps its own text because the number is negative.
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
        // The number sits on the page, but its text appears on the page's tab in the surrounding
        // tab widget.
        page->setProperty("tag", Page);
        tabs->addTab(page, QStringLiteral("page"));
        auto *tree = new QTreeWidget;
        tree->setHeaderLabels({QStringLiteral("a"), QStringLiteral("b")});
        // One number per column, in column order. The 0 leaves column 0 as "a", while the negative
        // number is looked up for column 1, unlike on a label.
        tree->setProperty("columnTags", QVariantList{0, Negative});
        // The casts give the list elements one common type, without which the loop's braced list
        // would not compile.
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
        // Uses a number that has a text, so a translation reaching too far would show up as
        // "Beschriftung".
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
        // A menu's title is the text of its menuAction(), so the number belongs on that action.
        menu->menuAction()->setProperty("tag", Menu);
        QAction *item = menu->addAction(QStringLiteral("item"));
        item->setProperty("tag", Item);
        QMenu *sub = menu->addMenu(QStringLiteral("sub"));   // number 0
        QAction *subItem = sub->addAction(QStringLiteral("sub item"));
        subItem->setProperty("tag", SubItem);
        // In a menu a negative number does ask for its text, so this item must change while the
        // label with the same number does not.
        QAction *negativeItem = sub->addAction(QStringLiteral("negative item"));
        negativeItem->setProperty("tag", Negative);

        TranslateForm(&window);
        QCOMPARE(window.windowTitle(), QStringLiteral("Titel"));
        QCOMPARE(label->text(), QStringLiteral("Beschriftung"));
        QCOMPARE(zeroLabel->text(), QStringLiteral("zero"));
        QCOMPARE(negativeLabel->text(), QStringLiteral("negative"));
        QCOMPARE(button->text(), QStringLiteral("Beschriftung"));
        QCOMPARE(edit->text(), QStringLiteral("edit"));
        // A frame has no text to compare, so its accessible name is checked to have stayed empty.
        QCOMPARE(panel->accessibleName(), QString());
        QCOMPARE(tabs->tabText(0), QStringLiteral("Seite"));
        QCOMPARE(tree->headerItem()->text(0), QStringLiteral("a"));
        QCOMPARE(tree->headerItem()->text(1), QStringLiteral("Negativ"));
        // Tool bar actions are already translated by TranslateForm(), before the menu call.
        QCOMPARE(tool->text(), QStringLiteral("Eintrag"));
        QCOMPARE(moduleWindow->windowTitle(), QStringLiteral("module"));
        QCOMPARE(moduleLabel->text(), QStringLiteral("module label"));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("dialog"));
        // The menu bar is left alone by TranslateForm(); its texts need the separate call below.
        QCOMPARE(menu->title(), QStringLiteral("menu"));

        TranslateMenu(window.menuBar());
        // The ampersand is part of the stored text and marks the menu's shortcut letter.
        QCOMPARE(menu->title(), QStringLiteral("&Menü"));
        QCOMPARE(item->text(), QStringLiteral("Eintrag"));
        // Without a number the submenu keeps its title, yet the items inside it are still reached.
        QCOMPARE(sub->title(), QStringLiteral("sub"));
        QCOMPARE(subItem->text(), QStringLiteral("Untereintrag"));
        QCOMPARE(negativeItem->text(), QStringLiteral("Negativ"));

        // TranslateMenuItem of an item with number 0 still reaches its items;
        // a text that is missing shows the marker.
        subItem->setProperty("tag", 68000);
        // Takes the submenu's action, not the menu, and looks the changed number up afresh, so
        // translating again after a change works.
        TranslateMenuItem(sub->menuAction());
        QCOMPARE(sub->title(), QStringLiteral("sub"));
        QCOMPARE(subItem->text(), QStringLiteral("## 68000 ##"));

        // The dialog, translated itself, takes its number.
        TranslateForm(dialog);
        // Being inside the window kept the dialog out earlier; passed as the form itself, it is
        // treated like any other window.
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Beschriftung"));
    }
};

// Widgets need a QApplication, which the GUI-less main of the other tests does not create.
QTEST_MAIN(TestLangCacheWidgets)
#include "tst_langcachewidgets.moc"
