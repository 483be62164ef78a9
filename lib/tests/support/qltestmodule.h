// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLTESTMODULE_H
#define QL_QLTESTMODULE_H

#include "qlmoduleentry.h"
#include "qlmodulelangcache.h"
#include "qlmodulewindow.h"
#include "qltestfakehost.h"
#include "qltestsupport.h"

#include <QStringList>
#include <QWidget>
#include <QTest>

#include <cstdint>
#include <functional>

class QMdiArea;

// A module's own code driven in the test's process on the fake host
// (qltestfakehost.h): what every module's entry-point test sets up and
// checks alike. Each module's test still names its own module, its own
// entry points and its own answers.

using QlDispatcherProc = int32_t (*)(int32_t funcNo);
using QlReceiveMsgProc = intptr_t (*)(intptr_t code, intptr_t param);
using QlModuleInitProc = int32_t (*)(void *hostInstance, int32_t senderToken);

// A module's main window as its entry points see it: a widget to show, and
// each call noted in calls ("Translate <language of Context's texts>",
// "InstituteChanged"). Interface is the module's own window interface.
template<typename Interface, const TQlModuleContext &Context>
class QlFakeModuleWindow : public Interface
{
public:
    QWidget widget;
    QStringList calls;

    QWidget *Window() override { return &widget; }
    void Translate() override { calls << QStringLiteral("Translate %1").arg(Context.LC->Language()); }
    void InstituteChanged() override { calls << QStringLiteral("InstituteChanged"); }
};

// For init(): the module's calls to the host go to the fake host, and the
// module's texts are loaded in language 1 as its start would, unless the
// running test function is unstartedTest (one that starts the module
// itself and must find it unstarted).
void QlStartModuleOnFakeHost(TQlModuleContext &context, const char *unstartedTest);
// For initTestCase() of a test that runs a module's windows in its own
// process (after the temporary home is made): the German number format, the
// module's sender token, its calls to the host and its message boxes to the
// fake host (reset), its texts in `language`.
void QlRunModuleOnFakeHost(TQlModuleContext &context, int language = 1);
// For cleanupTestCase(): frees the module through moduleFree (or, without
// one, just its texts), ends its calls to the host and closes the databases.
void QlStopModuleOnFakeHost(TQlModuleContext &context, int32_t (*moduleFree)() = nullptr);

// The module's start, with the test program as the "host" that exports none
// of the host's routines: it fails, the module stays unstarted and reports
// no version.
void QlCheckStartFailsWithoutHost(const TQlModuleContext &context, QlModuleInitProc moduleInit);

// The built plug-in exports every entry point the host looks up, and not
// hiddenSymbol, one of the module's own functions.
void QlCheckPluginExports(void *plugin, const char *hiddenSymbol);

// Rows "format" and "answer" for MM_CHECK_FILE_VERSION: a format below
// firstReadable (and a negative one) is too old (-1), firstReadable to
// lastReadable are read (0), anything newer is not (1).
void QlFileVersionRows(int firstReadable, int lastReadable);
// The module answers each row and tells the host nothing.
void QlCheckFileVersionAnswer(QlReceiveMsgProc receive);

// Rows "function": dispatcher functions no module knows.
void QlOtherFunctionRows();
// The dispatcher answers 0 to the row's function, opens no window (the
// factory set through setFactory is not called) and tells the host nothing.
template<typename Factory>
void QlCheckDispatcherIgnores(QlDispatcherProc dispatcher, void (*setFactory)(Factory))
{
    QFETCH(int, function);
    bool created = false;
    setFactory([&created](QWidget *) {
        created = true;
        return nullptr;
    });
    QCOMPARE(dispatcher(function), 0);
    QVERIFY(!created);
    QVERIFY(sentMessages.isEmpty());
}

// With a window of type Fake open as form, the module answers 0 to the
// row's "code" (param 1), leaves the window alone and tells the host
// nothing. form is left pointing at nothing valid: the test's cleanup
// resets it.
template<typename Fake, typename Form>
void QlCheckMessageIgnored(QlReceiveMsgProc receive, Form *&form)
{
    QFETCH(qint64, code);
    Fake window;
    form = &window;
    QCOMPARE(receive(intptr_t(code), 1), intptr_t(0));
    QVERIFY(window.calls.isEmpty());
    QVERIFY(sentMessages.isEmpty());
}

// The module's main window form, just opened in area: the only, active,
// maximised MDI child (formWindow is what the form answers as its window),
// titled title; the host was told to show the densitometer buttons and both
// exchange commands.
void QlCheckOpenedAsMdiChild(QMdiArea *area, QWidget *form, QWidget *formWindow, const QString &title);
// Opening again (open) brings the same, minimised window forward; another
// child becoming active withdraws the buttons and the exchange commands.
void QlCheckReopenedAndDeactivated(QMdiArea *area, QWidget *form, const std::function<QWidget *()> &open);

// On an empty database the first opening of the module's window makes one
// group "Quillane" (rows of table with nameColumn, marked in deletedColumn),
// which the window's navigator shows; closing and opening again makes no
// second one. open opens the window and answers it (null when none opened);
// window answers the open window or null.
template<typename Open>
void QlCheckFirstOpenMakesOneGroup(const QString &table, const QString &nameColumn,
                                   const QString &deletedColumn, Open open,
                                   const std::function<TQlModuleWindow *()> &window)
{
    const QString count = QStringLiteral("select count(*) from ") + table;
    QCOMPARE(QlScalar(count).toInt(), 0);
    auto *form = open();
    QVERIFY(form);
    QCOMPARE(QlScalar(QStringLiteral("select %1 from %2 where %3=0").arg(nameColumn, table, deletedColumn)).toString(),
             QStringLiteral("Quillane"));
    QCOMPARE(form->Nav()->GroupRec()->Name(), QStringLiteral("Quillane"));
    window()->Window()->close();
    QTRY_VERIFY(!window());
    QVERIFY(open());
    QCOMPARE(QlScalar(count).toInt(), 1);
}

#endif
