// SPDX-License-Identifier: LicenseRef-Proprietary
// The program in English, window by window: the host's main window and
// dialogs, and every module window with the dialogs and windows its menu
// commands open, carry no German text other than the fixed texts listed
// below. The windows walked are rows of a table; a new window is a new row,
// and whatever a module menu opens is walked without a row of its own.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTest>

#include <functional>
#include <memory>

#include "aboutdialog.h"
#include "dbrebuilddialog.h"
#include "dbupgradedialog.h"
#include "emailimport.h"
#include "formpswd.h"
#include "globals.h"
#include "initdialog.h"
#include "langcache.h"
#include "logindialog.h"
#include "mainform.h"
#include "mdmessagedlg.h"
#include "modulemanage.h"
#include "shippedmodules.h"
#include "optionsdialog.h"
#include "qldatabase.h"
#include "qllanguagefile.h"
#include "qltestsupport.h"

namespace {

// Texts the program shows in German in every language, by the window walked
// (its row of the table below; "" for every window): bilingual captions, the
// DIN window's own form captions (its strips, pages, menus and the choices
// and captions of its form) and texts given in one language only. Compared
// after the normalisation below.
const QHash<QString, QStringList> kFixedTexts = {
    // Shown after a failed start, when the texts may be what failed to load.
    {QStringLiteral("start-up"), {QStringLiteral("Abbrechen / Cancel")}},
    // The maintenance dialogs: bilingual captions, and German lines that
    // stand above their English lines.
    {QStringLiteral("database check"),
     {QStringLiteral("Drücken Sie auf den Start Knopf um mit der Überprüfung der Datenbank zu beginnen,"),
      QStringLiteral("aktuelle Datei (current file)")}},
    {QStringLiteral("database upgrade"),
     {QStringLiteral("Sobald Sie auf den Start Knopf drücken wird die Quillane Datenbank aktualisiert"),
      QStringLiteral("Alte Datenbank sichern / Make a backup before upgrading")}},
    {QStringLiteral("DIN mammography"),
     {
         // the level strips
         QStringLiteral("Gruppe"), QStringLiteral("Mammoanlage"), QStringLiteral("Bezugswerte"),
         QStringLiteral("Tägliche Prüfungen"), QStringLiteral("Wöchentliche Prüfungen"),
         QStringLiteral("Monatliche Prüfungen"),
         // the pages
         QStringLiteral("Täglich"), QStringLiteral("Wöchentlich"), QStringLiteral("Monatlich"),
         QStringLiteral("Tagesmessung"), QStringLiteral("Wochenmessung"), QStringLiteral("Monatsmessung"),
         QStringLiteral("Übersicht"), QStringLiteral("Anlage"), QStringLiteral("Referenzkurven"),
         QStringLiteral("Entwicklungsmaschinen"),
         // the unit's choices
         QStringLiteral("Ja"), QStringLiteral("Nein"), QStringLiteral("Kassette"), QStringLiteral("Folie"),
         // the reference pages' captions and the film-processing take-over
         QStringLiteral("Optische Dichte"), QStringLiteral("mAs Aufnahmeeinheit"),
         QStringLiteral("Korrekturschalterwert"), QStringLiteral("Dichte Stufe 21"), QStringLiteral("Stahlkugeln"),
         QStringLiteral("Werte aus FV übernehmen"),
         // the daily overview's header ("Betreiber:", "Mammoanlage:")
         QStringLiteral("Betreiber"),
         // the weekly overview's section headings, row captions and chart
         // headings, painted on the grid (its column heads "KW n" and a
         // weekly test's name "<date> (KW: n) (<time>)" keep the German
         // abbreviation of the calendar week, which reads as no German word)
         QStringLiteral("Optische Dichte und Bildkontrast"),
         QStringLiteral("Ortsauflösung - senkrecht und parallel zur Thoraxseite"), QStringLiteral("Kontrastauflösung"),
         QStringLiteral("Objekt- und Röhrenspannungskompensation"), QStringLiteral("Bildkontr. D6-D4"),
         QStringLiteral("Bildkontr. D7-D4"), QStringLiteral("senkrecht"), QStringLiteral("Anzahl"),
         QStringLiteral("Optische Dichte (Referenzpunkt)"), QStringLiteral("Optische Dichte (20 mm) Aufnahmetisch 1"),
         QStringLiteral("Optische Dichte (40 mm) Aufnahmetisch 1"),
         QStringLiteral("Optische Dichte (60 mm) Aufnahmetisch 1"),
         QStringLiteral("Optische Dichte (60 mm) Aufnahmetisch 2"),
         // the menus
         QStringLiteral("Drucken"), QStringLiteral("Formblatt Tägliche/Wöchentliche Überprüfung"),
         QStringLiteral("Formblatt Monatliche Überprüfung"), QStringLiteral("Notizen chronologisch"),
         QStringLiteral("Tagesmessungen detailiert"), QStringLiteral("Mammographie"),
         QStringLiteral("Toleranzen einstellen"), QStringLiteral("Optionen"),
     }},
};

// A caption as compared: without mnemonics, surrounding blanks and a
// trailing colon or ellipsis.
QString normalised(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("&(?=[^&])")));
    text = text.simplified();
    while (text.endsWith(u':') || text.endsWith(u'.') || text.endsWith(QChar(0x2026)))
        text.chop(1);
    return text.trimmed();
}

// Tells German captions from English ones, by what the language files say:
// a caption that is a German text of some number and no English text, or
// holds a word that only German texts use, an umlaut or a German function
// word.
class GermanTexts
{
public:
    GermanTexts()
    {
        QSet<QString> german;
        QSet<QString> englishWords;
        for (const QString &file : QlLanguageFile::files()) {
            for (const QlLanguageFile::Row &row : QlLanguageFile::read(file)) {
                const QString text = normalised(row.text);
                if (row.language == 2) {
                    m_english.insert(text);
                    for (const QString &w : words(text))
                        englishWords.insert(w);
                } else if (row.language == 1) {
                    german.insert(text);
                }
            }
        }
        for (const QString &text : std::as_const(german)) {
            if (m_english.contains(text))
                continue;
            m_german.insert(text);
            for (const QString &w : words(text))
                if (w.size() >= 6 && !englishWords.contains(w))
                    m_germanWords.insert(w);
        }
    }

    // Why text reads German; empty when it does not.
    QString why(const QString &raw, const QString &window = {}) const
    {
        const QString text = normalised(raw);
        if (text.isEmpty() || m_english.contains(text) || kFixedTexts.value(QString()).contains(text)
            || kFixedTexts.value(window).contains(text))
            return {};
        if (m_german.contains(text))
            return QStringLiteral("a German text of the language table");
        static const QRegularExpression umlaut(QStringLiteral("[äöüÄÖÜß]"));
        if (umlaut.match(text).hasMatch())
            return QStringLiteral("an umlaut");
        static const QSet<QString> functionWords = {
            QStringLiteral("der"),   QStringLiteral("die"),    QStringLiteral("das"),  QStringLiteral("und"),
            QStringLiteral("mit"),   QStringLiteral("von"),    QStringLiteral("nicht"), QStringLiteral("ist"),
            QStringLiteral("zum"),   QStringLiteral("zur"),    QStringLiteral("bei"),  QStringLiteral("auf"),
            QStringLiteral("ein"),   QStringLiteral("eine"),   QStringLiteral("des"),  QStringLiteral("dem"),
            QStringLiteral("oder"),  QStringLiteral("wird"),   QStringLiteral("bitte"), QStringLiteral("keine")};
        for (const QString &w : words(text)) {
            if (functionWords.contains(w))
                return QStringLiteral("the German word \"%1\"").arg(w);
            if (m_germanWords.contains(w))
                return QStringLiteral("the German word \"%1\"").arg(w);
        }
        return {};
    }

private:
    static QStringList words(const QString &text)
    {
        static const QRegularExpression separators(QStringLiteral("[^\\p{L}]+"));
        QStringList out;
        for (const QString &w : text.toLower().split(separators, Qt::SkipEmptyParts))
            out << w;
        return out;
    }

    QSet<QString> m_german;
    QSet<QString> m_english;
    QSet<QString> m_germanWords;
};

// GermanTexts::why of texts read once from the language files.
std::function<QString(const QString &text, const QString &window)> germanReasons()
{
    return [texts = std::make_shared<const GermanTexts>()](const QString &text, const QString &window) {
        return texts->why(text, window);
    };
}

// Every caption of a menu, its items and sub-menus.
void menuTexts(QMenu *menu, const QString &where, QList<QPair<QString, QString>> &out)
{
    out.append({where + QStringLiteral(" menu"), menu->title()});
    for (QAction *action : menu->actions()) {
        if (action->isSeparator())
            continue;
        out.append({where + QStringLiteral(" > ") + action->objectName(), action->text()});
        if (QMenu *sub = action->menu())
            menuTexts(sub, where + QStringLiteral(" > ") + normalised(sub->title()), out);
    }
}

// Every caption a window shows: its title, labels, buttons, group boxes,
// tabs, list headers, choices and the empty-box hints of its edits.
QList<QPair<QString, QString>> captionsOf(QWidget *root)
{
    QList<QPair<QString, QString>> out;
    out.append({root->objectName() + QStringLiteral(" title"), root->windowTitle()});
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    for (QWidget *w : std::as_const(widgets)) {
        const QString name = root->objectName() + u'/' + w->objectName();
        if (auto *label = qobject_cast<QLabel *>(w))
            out.append({name, label->text()});
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            out.append({name, button->text()});
        else if (auto *box = qobject_cast<QGroupBox *>(w))
            out.append({name, box->title()});
        else if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                out.append({name + QStringLiteral(" tab"), tabs->tabText(i)});
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            if (!combo->isEditable())
                for (int i = 0; i < combo->count(); ++i)
                    out.append({name + QStringLiteral(" item"), combo->itemText(i)});
        } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            out.append({name + QStringLiteral(" hint"), edit->placeholderText()});
        } else if (auto *header = qobject_cast<QHeaderView *>(w)) {
            if (QAbstractItemModel *model = header->model())
                for (int i = 0; i < header->count(); ++i)
                    out.append({name + QStringLiteral(" column"),
                                model->headerData(i, header->orientation()).toString()});
        }
        // Pop-up menus are read as a right click opens them (some are
        // translated only then), menus of a menu bar with the bar.
        // A grid's painted captions, where it tells them.
        if (w->metaObject()->indexOfMethod("Captions()") >= 0) {
            QStringList painted;
            if (QMetaObject::invokeMethod(w, "Captions", Qt::DirectConnection, Q_RETURN_ARG(QStringList, painted)))
                for (const QString &text : std::as_const(painted))
                    out.append({name + QStringLiteral(" painted"), text});
        }
    }
    // The menu bars: the main window's, and those module windows carry
    // themselves.
    for (QMenuBar *bar : root->findChildren<QMenuBar *>())
        for (QAction *action : bar->actions())
            if (QMenu *menu = action->menu())
                menuTexts(menu, root->objectName(), out);
    return out;
}

// A module window's menu commands that end the window or the program: not
// walked, since the walk goes on in the window.
bool endsWindow(const QAction *action)
{
    static const QRegularExpression name(QStringLiteral("close|schlie|beenden|exit|quit"),
                                         QRegularExpression::CaseInsensitiveOption);
    return name.match(action->objectName()).hasMatch();
}

} // namespace

class TestEnglishWalk;
// Opens a window to walk; null when it cannot be opened.
using OpenWindow = std::function<QWidget *(TestEnglishWalk *)>;
Q_DECLARE_METATYPE(OpenWindow)

class TestEnglishWalk : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    // Why a caption reads German (GermanTexts::why); a type of this file's
    // own namespace, which the test class, seen from every file, cannot hold.
    std::function<QString(const QString &text, const QString &window)> m_germanWhy;
    std::unique_ptr<TMainForm> m_form;
    QStringList m_found;
    QList<QAction *> m_hostMenus;   // the main window's own menus
    int m_popupMenus = 0;           // pop-up menus seen since the last count

    // The row of the window table being walked.
    static QString currentRow() { return QString::fromLatin1(QTest::currentDataTag()); }

    // Records what reads German in root.
    void check(QWidget *root, const QString &where)
    {
        for (const auto &[name, text] : captionsOf(root)) {
            const QString reason = m_germanWhy(text, currentRow());
            if (!reason.isEmpty())
                m_found << QStringLiteral("%1: %2 \"%3\" (%4)").arg(where, name, text, reason);
        }
    }

    QWidget *moduleWindow(int modId)
    {
        if (CallModuleFunction(modId, 0) != 0)
            return nullptr;
        QMdiSubWindow *sub = m_form->mdiArea()->activeSubWindow();
        return sub ? sub->widget() : nullptr;
    }

    // Triggers the command, unless it is gone by then.
    static std::function<void()> triggering(QAction *action)
    {
        return [command = QPointer<QAction>(action)] {
            if (command)
                command->trigger();
        };
    }

    // Runs act and walks whatever it opens: modal windows (closed by
    // Cancel, the first `accepted` of them by OK), pop-up menus and new
    // windows (closed).
    void walkWhatOpens(const std::function<void()> &act, const QString &label, int accepted = 0)
    {
        const QList<QWidget *> before = QApplication::topLevelWidgets();
        QTimer closer;
        int rounds = 0;
        const auto closeOpen = [&] {
            if (QWidget *popup = QApplication::activePopupWidget()) {
                if (auto *menu = qobject_cast<QMenu *>(popup)) {
                    ++m_popupMenus;
                    QList<QPair<QString, QString>> texts;
                    menuTexts(menu, label + QStringLiteral(" (context menu)"), texts);
                    for (const auto &[name, text] : std::as_const(texts))
                        if (const QString reason = m_germanWhy(text, currentRow()); !reason.isEmpty())
                            m_found << QStringLiteral("%1 \"%2\" (%3)").arg(name, text, reason);
                } else {
                    check(popup, label + QStringLiteral(" (pop-up)"));
                }
                popup->close();
                return;
            }
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible())
                return;
            check(modal, label);
            ++rounds;
            if (auto *dialog = qobject_cast<QDialog *>(modal); dialog && rounds <= accepted)
                dialog->accept();
            else if (dialog && rounds < 20)
                dialog->reject();
            else
                modal->close();
        };
        connect(&closer, &QTimer::timeout, this, closeOpen);
        closer.start(20);
        act();
        QApplication::processEvents();
        closeOpen();
        closer.stop();
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (before.contains(w) || !w->isVisible())
                continue;
            check(w, label);
            w->close();
        }
    }

    // The context menus of the window, as a right click opens them (some
    // are translated only then).
    void walkContextMenus(QWidget *window, const QString &where)
    {
        QSet<QWidget *> owners;
        for (QMenu *menu : window->findChildren<QMenu *>()) {
            QWidget *owner = menu->parentWidget();
            if (owner && !qobject_cast<QMenu *>(owner) && !qobject_cast<QMenuBar *>(owner))
                owners.insert(owner);
        }
        for (QWidget *w : window->findChildren<QWidget *>())
            if (w->contextMenuPolicy() == Qt::CustomContextMenu)
                owners.insert(w);
        for (QWidget *w : std::as_const(owners)) {
            QPointer<QWidget> target = w;
            walkWhatOpens([target, window] {
                if (!target)
                    return;
                if (target->contextMenuPolicy() == Qt::CustomContextMenu) {
                    emit target->customContextMenuRequested(QPoint(2, 2));
                    return;
                }
                QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), target->mapToGlobal(QPoint(2, 2)));
                QApplication::sendEvent(target, &event);
                if (QApplication::activePopupWidget() || target == window)
                    return;
                // Charts open their menu as the right button is released
                // over their innermost windows.
                for (QWidget *child : target->findChildren<QWidget *>()) {
                    if (!child->findChildren<QWidget *>().isEmpty())
                        continue;
                    const QPointF at(2, 2);
                    QMouseEvent release(QEvent::MouseButtonRelease, at, child->mapToGlobal(at), Qt::RightButton,
                                        Qt::NoButton, Qt::NoModifier);
                    QApplication::sendEvent(child, &release);
                    if (QApplication::activePopupWidget())
                        return;
                }
            }, where + QStringLiteral(" > context of ") + w->objectName());
        }
    }

    // The commands of the main window's own menus that are shown, but for
    // the language choice, the exchange commands (walked with a module
    // window) and the end of the program.
    int walkHostCommands(const QString &where)
    {
        static const QStringList exchange = {QStringLiteral("Import1"), QStringLiteral("Export1"),
                                             QStringLiteral("EMailDatenimport1"), QStringLiteral("EMailDatenexport1")};
        int walked = 0;
        std::function<void(QMenu *)> walkMenu = [&](QMenu *menu) {
            for (QAction *action : menu->actions()) {
                if (action->isSeparator() || !action->isVisible() || !action->isEnabled())
                    continue;
                if (action->menu()) {
                    walkMenu(action->menu());
                    continue;
                }
                if (action->actionGroup() || action->isCheckable() || endsWindow(action)
                    || exchange.contains(action->objectName()))
                    continue;
                ++walked;
                walkWhatOpens(triggering(action), where + QStringLiteral(" > ") + normalised(action->text()));
            }
        };
        for (QAction *menuAction : std::as_const(m_hostMenus))
            if (menuAction->isVisible() && menuAction->menu())
                walkMenu(menuAction->menu());
        return walked;
    }

    // The push buttons of the window's pages: what they open is walked.
    int walkButtons(QWidget *window, const QString &where)
    {
        int walked = 0;
        for (QPushButton *button : window->findChildren<QPushButton *>()) {
            if (!button->isEnabled() || !moduleWindowOpen(window))
                continue;
            ++walked;
            QPointer<QPushButton> target = button;
            walkWhatOpens([target] {
                if (target)
                    target->click();
            }, where + QStringLiteral(" > ") + button->objectName() + QStringLiteral(" \"")
                   + normalised(button->text()) + u'"');
        }
        return walked;
    }

    // The record menus' buttons of the level strips, top to bottom.
    static QList<QToolButton *> stripMenuButtons(QWidget *window)
    {
        QList<QToolButton *> buttons;
        for (QToolButton *button : window->findChildren<QToolButton *>())
            if (button->objectName().endsWith(QLatin1String("BtnMenu")) && button->isVisibleTo(window)
                && button->isEnabled())
                buttons << button;
        return buttons;
    }

    // Gives the levels of the window a record, top to bottom, through the
    // first command of its record menu (a new record) with the boxes of its
    // dialog filled in and accepted: the commands and pages that need a
    // record are walked too. The dialogs are checked on the way. Only the
    // levels whose menu button levels matches get one.
    void addRecords(QWidget *window, const QString &where, const QRegularExpression &levels)
    {
        for (QToolButton *button : stripMenuButtons(window)) {
            if (!levels.match(button->objectName()).hasMatch())
                continue;
            QPointer<QAction> first;
            button->click();
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                for (QAction *action : menu->actions())
                    if (!action->isSeparator()) {
                        first = action;
                        break;
                    }
                menu->close();
            }
            if (!first || !first->isEnabled())
                continue;
            const QString label = where + QStringLiteral(" > ") + button->objectName() + QStringLiteral(" > ")
                                  + normalised(first->text());
            QTimer accepter;
            int rounds = 0;
            connect(&accepter, &QTimer::timeout, this, [&] {
                auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                if (!dialog || !dialog->isVisible())
                    return;
                check(dialog, label);
                for (QLineEdit *edit : dialog->findChildren<QLineEdit *>())
                    if (edit->isVisibleTo(dialog) && edit->isEnabled() && !edit->isReadOnly() && edit->text().isEmpty())
                        edit->setText(QStringLiteral("1"));
                if (++rounds < 20)
                    dialog->accept();
                else
                    dialog->reject();
            });
            accepter.start(20);
            first->trigger();
            QApplication::processEvents();
            accepter.stop();
            if (!moduleWindowOpen(window))
                return;
        }
    }

    // The record menus of the level strips, as their menu buttons open
    // them, and whatever their enabled commands open.
    int walkStripMenus(QWidget *window, const QString &where)
    {
        int walked = 0;
        for (QToolButton *button : stripMenuButtons(window)) {
            const QString label = where + QStringLiteral(" > ") + button->objectName();
            QList<QPointer<QAction>> commands;
            walkWhatOpens([button, &commands] {
                button->click();
                if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget()))
                    for (QAction *action : menu->actions())
                        if (!action->isSeparator() && !action->menu() && action->isEnabled())
                            commands << action;
            }, label);
            for (const QPointer<QAction> &command : std::as_const(commands)) {
                if (!command || !moduleWindowOpen(window))
                    continue;
                ++walked;
                walkWhatOpens(triggering(command), label + QStringLiteral(" > ") + normalised(command->text()));
            }
        }
        return walked;
    }

    // Every enabled command of the menus the module window brought into
    // the main window: what it opens (modal or not) is walked and closed.
    int walkCommands(QWidget *window, const QString &where)
    {
        QList<QAction *> commands;
        QSet<QAction *> printing;   // their options dialog leads to a preview
        std::function<void(QMenu *)> collect = [&](QMenu *menu) {
            for (QAction *action : menu->actions()) {
                if (action->isSeparator())
                    continue;
                if (action->menu()) {
                    collect(action->menu());
                } else {
                    commands << action;
                    if (menu->objectName() == QLatin1String("Drucken1"))
                        printing.insert(action);
                }
            }
        };
        // The module's menus are those the main window's bar holds besides
        // its own.
        for (QAction *action : m_form->menuBar()->actions())
            if (QMenu *menu = action->menu(); menu && !m_hostMenus.contains(action))
                collect(menu);
        for (QMenuBar *bar : window->findChildren<QMenuBar *>())
            for (QAction *action : bar->actions())
                if (action->menu())
                    collect(action->menu());
        // The host's exchange commands, which the module's dialogs answer.
        for (const char *name : {"Import1", "Export1", "EMailDatenexport1"})
            if (auto *action = m_form->findChild<QAction *>(QLatin1String(name)); action && action->isVisible())
                commands << action;

        QSet<QAction *> done;
        for (QAction *action : std::as_const(commands)) {
            if (done.contains(action) || !action->isEnabled() || endsWindow(action))
                continue;
            done.insert(action);
            const QString label = where + QStringLiteral(" > ") + normalised(action->text());
            walkWhatOpens(triggering(action), label);
            if (printing.contains(action) && moduleWindowOpen(window))
                walkWhatOpens(triggering(action), label + QStringLiteral(" > preview"), 1);
            if (!moduleWindowOpen(window))
                break;
        }
        return int(done.size());
    }

    bool moduleWindowOpen(QWidget *window) const
    {
        for (QMdiSubWindow *sub : m_form->mdiArea()->subWindowList())
            if (sub->widget() == window)
                return true;
        return false;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(UseShippedModulesHome(m_home));
        m_germanWhy = germanReasons();
        QVERIFY(m_germanWhy(QStringLiteral("Densitometer mit Seitenausgabe"), {}).size() > 0);
        QVERIFY(m_germanWhy(QStringLiteral("Densitometer with page output"), {}).isEmpty());

        m_form = std::make_unique<TMainForm>();
        m_form->resize(1200, 800);
        m_form->BuildLanguageMenus();
        QCOMPARE(LoadShippedModules(), QString());
        m_form->SetLanguage(2);
        m_hostMenus = m_form->menuBar()->actions();
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    }

    void cleanupTestCase()
    {
        // Closing the main window frees the modules; their code stays
        // loaded until the program ends, as objects they made may outlive
        // the window.
        m_form.reset();
        QlDatabase::closeAll();
    }

    void windows_data()
    {
        using Open = OpenWindow;
        QTest::addColumn<Open>("open");
        QTest::addColumn<bool>("commands");   // walk what its menu commands open
        QTest::newRow("main window") << Open([](TestEnglishWalk *t) -> QWidget * { return t->m_form.get(); }) << false;
        QTest::newRow("options") << Open([](TestEnglishWalk *) -> QWidget * { return new TOptionsDialog; }) << false;
        QTest::newRow("about") << Open([](TestEnglishWalk *) -> QWidget * { return new TAboutDialog; }) << false;
        QTest::newRow("login") << Open([](TestEnglishWalk *) -> QWidget * { return new TQLLoginDialog; }) << false;
        QTest::newRow("mail import") << Open([](TestEnglishWalk *) -> QWidget * { return new TEmailImportDialog; })
                                     << false;
        QTest::newRow("password") << Open([](TestEnglishWalk *) -> QWidget * { return new TFormPswd; }) << false;
        QTest::newRow("start-up") << Open([](TestEnglishWalk *) -> QWidget * { return new TInitDialog; }) << false;
        QTest::newRow("database check") << Open([](TestEnglishWalk *) -> QWidget * { return new TDBRebuildDialog; })
                                        << false;
        QTest::newRow("database upgrade") << Open([](TestEnglishWalk *) -> QWidget * { return new TDBUpgradeDialog; })
                                          << false;
        QTest::newRow("film processing") << Open([](TestEnglishWalk *t) { return t->moduleWindow(1); }) << true;
        QTest::newRow("phantom mammography") << Open([](TestEnglishWalk *t) { return t->moduleWindow(3); }) << true;
        QTest::newRow("DIN mammography") << Open([](TestEnglishWalk *t) { return t->moduleWindow(4); }) << true;
    }

    void windows()
    {
        QFETCH(OpenWindow, open);
        QFETCH(bool, commands);
        m_found.clear();
        // A module window opens in the active main window, as the user
        // opens it from there, and brings its menus into the menu bar.
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        QPointer<QWidget> window = open(this);
        QVERIFY(window);
        for (const QVariant &entry : window->property("moduleMenus").toList())
            if (auto *menu = qobject_cast<QMenu *>(entry.value<QObject *>()))
                QVERIFY2(m_form->menuBar()->actions().contains(menu->menuAction()), qPrintable(menu->title()));
        const bool owned = !commands && window != m_form.get();
        if (owned)
            window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        QApplication::processEvents();
        walk(window, commands);
        if (window == m_form.get())
            qInfo("main window: %d menu commands walked", walkHostCommands(currentRow()));
        // Deleted at once: the start-up window would begin its work a
        // second after it was shown.
        if (owned)
            delete window.data();
        QVERIFY2(reported(), "German texts, listed above");
    }

    // A module window that is open while the language changes shows the
    // new language: opened in German, it is walked after the switch.
    void languageSwitch_data()
    {
        QTest::addColumn<int>("module");
        QTest::newRow("film processing") << 1;
        QTest::newRow("phantom mammography") << 3;
        QTest::newRow("DIN mammography") << 4;
    }

    void languageSwitch()
    {
        QFETCH(int, module);
        m_found.clear();
        for (QMdiSubWindow *sub : m_form->mdiArea()->subWindowList())
            sub->close();
        QApplication::processEvents();
        QVERIFY(m_form->mdiArea()->subWindowList().isEmpty());
        m_form->SetLanguage(1);
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        QPointer<QWidget> window = moduleWindow(module);
        QVERIFY(window);
        QApplication::processEvents();
        // It shows German texts beyond the fixed ones before the switch.
        walk(window, false);
        QVERIFY(!m_found.isEmpty());
        m_found.clear();

        m_form->SetLanguage(2);
        QApplication::processEvents();
        QVERIFY(window);
        walk(window, true);
        QVERIFY2(reported(), "German texts, listed above");
    }

private:
    // Walks an open window: its captions and, with commands, the menu bar,
    // its context menus and what its menu and record commands open.
    void walk(QWidget *window, bool commands)
    {
        const QString where = currentRow();
        check(window, where);
        if (!commands)
            return;
        for (QAction *action : m_form->menuBar()->actions())
            if (QMenu *menu = action->menu()) {
                QList<QPair<QString, QString>> texts;
                menuTexts(menu, where + QStringLiteral(" (menu bar)"), texts);
                for (const auto &[name, text] : std::as_const(texts))
                    if (const QString reason = m_germanWhy(text, currentRow()); !reason.isEmpty())
                        m_found << QStringLiteral("%1 \"%2\" (%3)").arg(name, text, reason);
            }
        // The levels above the tests first: the test flows start only
        // where no test of today exists, the weekly one only after the daily.
        addRecords(window, where, QRegularExpression(QStringLiteral("^(?!Daily|Weekly|Monthly)")));
        int walked = walkCommands(window, where);
        addRecords(window, where, QRegularExpression(QStringLiteral("^(Daily|Monthly)")));
        walked += walkCommands(window, where);
        qInfo("%s: %d menu commands walked", qPrintable(where), walked);
        addRecords(window, where, QRegularExpression(QStringLiteral("^Weekly")));
        qInfo("%s: %d buttons walked", qPrintable(where), walkButtons(window, where));
        m_popupMenus = 0;
        walkContextMenus(window, where);
        qInfo("%s: %d context menus walked", qPrintable(where), m_popupMenus);
        const int records = walkStripMenus(window, where);
        qInfo("%s: %d record commands walked", qPrintable(where), records);
    }

    // Lists what was found; true when nothing was.
    bool reported()
    {
        m_found.removeDuplicates();
        for (const QString &found : std::as_const(m_found))
            qWarning("German in English: %s", qPrintable(found));
        return m_found.isEmpty();
    }
};

QTEST_MAIN(TestEnglishWalk)
#include "tst_englishwalk.moc"
