// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLMODULEPROCS_H
#define QL_QLMODULEPROCS_H

#include <QList>
#include <QString>

#include <cstdint>

#include "qlhostapi.h"

// The host's message dialogs for module code, taking QString. Each converts
// its texts to zero-terminated UTF-8 (an empty string becomes an empty text,
// never null), passes the other arguments unchanged to the bound host routine
// and answers what the host answers. While the host routines are not bound
// (ConnectHostApp has not succeeded) nothing is shown and the answer is
// nullptr, mrNone or nothing.

#define QL_MODULEPROCS_API __attribute__((visibility("default")))

// The box, built but not shown; the caller shows and deletes it.
QL_MODULEPROCS_API QDialog *MdCreateMessageDialog(const QString &msg, TMsgDlgType dlgType,
                                                  uint16_t buttons);
QL_MODULEPROCS_API int32_t MdMessageDlg(const QString &msg, TMsgDlgType dlgType, uint16_t buttons,
                                        int32_t helpCtx);
QL_MODULEPROCS_API int32_t MdMessageDlg(const QString &msg, TMsgDlgType dlgType, uint16_t buttons,
                                        TMsgDlgBtn defaultButton, TMsgDlgBtn cancelButton,
                                        int32_t helpCtx);
QL_MODULEPROCS_API int32_t MdMessageDlgPos(const QString &msg, TMsgDlgType dlgType,
                                           uint16_t buttons, int32_t helpCtx, int32_t x,
                                           int32_t y);
QL_MODULEPROCS_API int32_t MdMessageDlgPosHelp(const QString &msg, TMsgDlgType dlgType,
                                               uint16_t buttons, int32_t helpCtx, int32_t x,
                                               int32_t y, const QString &helpFileName);
QL_MODULEPROCS_API void MdShowMessage(const QString &msg);
// fmt formatted by the host with args (TVarRec values; vtPChar texts must stay
// valid during the call).
QL_MODULEPROCS_API void MdShowMessageFmt(const QString &fmt, const QList<TVarRec> &args);
QL_MODULEPROCS_API void MdShowMessagePos(const QString &msg, int32_t x, int32_t y);

#undef QL_MODULEPROCS_API

#endif
