// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLMODULEPROCS_H
#define QL_QLMODULEPROCS_H

#include "qllib_export.h"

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

// The box, built but not shown; the caller shows and deletes it.
QL_LIB_EXPORT QDialog *MdCreateMessageDialog(const QString &msg, TMsgDlgType dlgType,
                                                  uint16_t buttons);
QL_LIB_EXPORT int32_t MdMessageDlg(const QString &msg, TMsgDlgType dlgType, uint16_t buttons,
                                        int32_t helpCtx);
QL_LIB_EXPORT int32_t MdMessageDlg(const QString &msg, TMsgDlgType dlgType, uint16_t buttons,
                                        TMsgDlgBtn defaultButton, TMsgDlgBtn cancelButton,
                                        int32_t helpCtx);
QL_LIB_EXPORT int32_t MdMessageDlgPos(const QString &msg, TMsgDlgType dlgType,
                                           uint16_t buttons, int32_t helpCtx, int32_t x,
                                           int32_t y);
QL_LIB_EXPORT int32_t MdMessageDlgPosHelp(const QString &msg, TMsgDlgType dlgType,
                                               uint16_t buttons, int32_t helpCtx, int32_t x,
                                               int32_t y, const QString &helpFileName);
QL_LIB_EXPORT void MdShowMessage(const QString &msg);
// fmt formatted by the host with args (TVarRec values; vtPChar texts must stay
// valid during the call).
QL_LIB_EXPORT void MdShowMessageFmt(const QString &fmt, const QList<TVarRec> &args);
QL_LIB_EXPORT void MdShowMessagePos(const QString &msg, int32_t x, int32_t y);


#endif
