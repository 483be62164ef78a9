// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlmoduleprocs.h"

#include <QByteArray>

#include "qlhostapp.h"

namespace H = QlHostApp;

// Each wrapper here works the same way: it tests the one host pointer it is about to call, encodes
// its texts into local byte arrays, and calls through the pointer. The wrappers share no state of
// their own and depend only on the pointers in QlHostApp, so each can be called in any order.
QDialog *MdCreateMessageDialog(const QString &msg, TMsgDlgType dlgType, uint16_t buttons)
{
    if (!H::MdCreateMessageDialogEx)
        return nullptr;
    // The bytes need a named local: constData() points into the array, which must outlive the host
    // call.
    const QByteArray text = msg.toUtf8();
    return H::MdCreateMessageDialogEx(text.constData(), dlgType, buttons);
}

int32_t MdMessageDlg(const QString &msg, TMsgDlgType dlgType, uint16_t buttons, int32_t helpCtx)
{
    if (!H::MdMessageDlgEx)
        return mrNone;
    const QByteArray text = msg.toUtf8();
    return H::MdMessageDlgEx(text.constData(), dlgType, buttons, helpCtx);
}

// The argument count picks the overload: four arguments reach MdMessageDlgEx, six come here and
// reach MdMessageDlgDefBtnEx.
int32_t MdMessageDlg(const QString &msg, TMsgDlgType dlgType, uint16_t buttons,
                     TMsgDlgBtn defaultButton, TMsgDlgBtn cancelButton, int32_t helpCtx)
{
    if (!H::MdMessageDlgDefBtnEx)
        return mrNone;
    const QByteArray text = msg.toUtf8();
    return H::MdMessageDlgDefBtnEx(text.constData(), dlgType, buttons, defaultButton, cancelButton,
                                helpCtx);
}

int32_t MdMessageDlgPos(const QString &msg, TMsgDlgType dlgType, uint16_t buttons,
                        int32_t helpCtx, int32_t x, int32_t y)
{
    if (!H::MdMessageDlgPosEx)
        return mrNone;
    const QByteArray text = msg.toUtf8();
    return H::MdMessageDlgPosEx(text.constData(), dlgType, buttons, helpCtx, x, y);
}

int32_t MdMessageDlgPosHelp(const QString &msg, TMsgDlgType dlgType, uint16_t buttons,
                            int32_t helpCtx, int32_t x, int32_t y, const QString &helpFileName)
{
    if (!H::MdMessageDlgPosHelpEx)
        return mrNone;
    const QByteArray text = msg.toUtf8();
    // Kept apart from the message bytes, since the host reads both pointers during the one call.
    const QByteArray helpFile = helpFileName.toUtf8();
    return H::MdMessageDlgPosHelpEx(text.constData(), dlgType, buttons, helpCtx, x, y,
                                 helpFile.constData());
}

void MdShowMessage(const QString &msg)
{
    if (!H::MdShowMessageEx)
        return;
    const QByteArray text = msg.toUtf8();
    H::MdShowMessageEx(text.constData());
}

void MdShowMessageFmt(const QString &fmt, const QList<TVarRec> &args)
{
    if (!H::MdShowMessageFmtEx)
        return;
    const QByteArray text = fmt.toUtf8();
    // The host gets its own copy of the arguments, as an array it may read
    // whatever the caller does with its list meanwhile.
    const QList<TVarRec> copy(args.cbegin(), args.cend());
    // The last argument is the highest index, not the count: three arguments pass 2, an empty list
    // passes a null array and -1.
    H::MdShowMessageFmtEx(text.constData(), copy.isEmpty() ? nullptr : copy.constData(),
                       int32_t(copy.size()) - 1);
}

void MdShowMessagePos(const QString &msg, int32_t x, int32_t y)
{
    // Tested before the conversion, so an unbound routine costs no encoding.
    if (!H::MdShowMessagePosEx)
        return;
    const QByteArray text = msg.toUtf8();
    H::MdShowMessagePosEx(text.constData(), x, y);
}
