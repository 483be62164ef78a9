// SPDX-License-Identifier: LicenseRef-Proprietary
#include "nvmodule.h"

#include "normeltglobals.h"
#include "nvmainform.h"
#include "qlconfigstore.h"
#include "qlmoduleentry.h"
#include "qlmodulemainform.h"
#include "qlmodulelangcache.h"
#include "qlmodulemsg.h"

#include <QMdiSubWindow>

namespace Norv {

QPointer<QWidget> NorvMainForm;

namespace {

// The widget that carries the module window (its MDI frame when it has one).
QWidget *frameOf(QWidget *window)
{
    for (QWidget *w = window; w; w = w->parentWidget())
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w))
            return sub;
    return window;
}

void openMainWindow()
{
    if (NorvMainForm) {
        QlBringForward(NorvMainForm);
        return;
    }
    // Asked each time a window is made: the window offers the film-processing
    // links only while that module is loaded.
    FVLoaded = SendToHost(HM_QUERY_MODULE_LOADED, 1) == 1;
    NorvMainForm = CreateMainForm(NormeltContext.HostMainForm());
    QlBringForward(NorvMainForm);
}

} // namespace

QWidget *CreateMainForm(QWidget *owner)
{
    ReadInstitution();
    return OpenNorvMainForm(owner);
}

void ReadInstitution()
{
    TQlConfigStore config(QStringLiteral("QuilDB"));
    InstName = config.GetCr2StrValue(QStringLiteral("InstName"));
    InstAddr1 = config.GetCr2StrValue(QStringLiteral("InstAddr1"));
    InstAddr2 = config.GetCr2StrValue(QStringLiteral("InstAddr2"));
    InstAddr3 = config.GetCr2StrValue(QStringLiteral("InstAddr3"));
    if (auto *form = qobject_cast<TNorvMainForm *>(NorvMainForm.data()))
        form->InstituteChanged();
}

int32_t ModuleInit(void *hostInstance, int32_t senderToken)
{
    return QlModuleInit(NormeltContext, hostInstance, senderToken, reinterpret_cast<const void *>(&ModuleInit));
}

int32_t ModuleFree()
{
    // The window's code lives in this package: it must be gone before the
    // host unloads it.
    if (NorvMainForm) {
        QWidget *frame = frameOf(NorvMainForm);
        NorvMainForm = nullptr;
        delete frame;
    }
    QlFreeLangCache(LC);
    return 0;
}

bool ModuleStarted()
{
    return NormeltContext.Started();
}

int32_t FunctionDispatcher(int32_t funcNo)
{
    return QlDispatchModuleFunction(NormeltContext, funcNo, &openMainWindow, nullptr);
}

intptr_t ReceiveMsg(intptr_t code, intptr_t param)
{
    // Before the start every message answers 0: there is no window then.
    intptr_t answer = 0;
    const auto translate = [] {
        if (auto *form = qobject_cast<TNorvMainForm *>(NorvMainForm.data()))
            form->FollowLanguage();
    };
    // A file handed over for import is never taken, started or not.
    const auto failureAnswer = [](intptr_t c) -> intptr_t { return c == MM_IMPORT_FILE ? -1 : 0; };
    if (QlAnswerCommonMessage(NormeltContext, code, param, ExportFormat, ExportFormat, failureAnswer, translate,
                              answer))
        return answer;

    switch (code) {
    case MM_INSTITUTE_CHANGED:
        if (NorvMainForm)
            ReadInstitution();
        return 0;
    case MM_IMPORT_FILE:
        // This module takes no files handed over by the host's mail import;
        // "not carried out" lets the host keep the file in its incoming
        // folder and say so, and the user imports it through "Datenimport".
        return -1;
    default:
        // MM_HOST_SIZED, the logout questions.
        return 0;
    }
}

void ReportFailure(const QString &entryPoint, const QString &message, bool showToUser)
{
    NormeltContext.ReportFailure(entryPoint, message, showToUser);
}

intptr_t SendToHost(intptr_t code, intptr_t param, intptr_t fallback)
{
    return NormeltContext.SendToHost(code, param, fallback);
}

} // namespace Norv
