// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_NVDIALOGS_H
#define QL_NVDIALOGS_H

#include "qlrecorddialogs.h"

// The DIN module's record dialogs: the shared dialogs with the module's
// text numbers, German captions and help contexts, translated from the
// module's texts (LC).
namespace Norv {

class TNorvGroupNameDialog : public TQlNameDialog
{
public:
    explicit TNorvGroupNameDialog(QWidget *parent = nullptr);
};

class TNorvMammoNameDialog : public TQlNameDialog
{
public:
    explicit TNorvMammoNameDialog(QWidget *parent = nullptr);
};

// A processor needs a name: blanks alone do not do.
class TNorvEntwNameDialog : public TQlNameDialog
{
public:
    explicit TNorvEntwNameDialog(QWidget *parent = nullptr);
};

class TNorvNomDateDialog : public TQlDateDialog
{
public:
    explicit TNorvNomDateDialog(QWidget *parent = nullptr);
};

class TNorvDailyDateDialog : public TQlDateDialog
{
public:
    explicit TNorvDailyDateDialog(QWidget *parent = nullptr);
};

class TNorvWeeklyDateDialog : public TQlDateDialog
{
public:
    explicit TNorvWeeklyDateDialog(QWidget *parent = nullptr);
};

// The same controls, captions and texts as the weekly one.
class TNorvMonthlyDateDialog : public TQlDateDialog
{
public:
    explicit TNorvMonthlyDateDialog(QWidget *parent = nullptr);
};

class TNorvNoteEditDialog : public TQlTextEditDialog
{
public:
    explicit TNorvNoteEditDialog(QWidget *parent = nullptr);
};

class TNorvArtefaktEditDialog : public TQlTextEditDialog
{
public:
    explicit TNorvArtefaktEditDialog(QWidget *parent = nullptr);
};

class TNorvDeleteDialog : public TQlDeleteDialog
{
public:
    explicit TNorvDeleteDialog(QWidget *parent = nullptr);
};

} // namespace Norv

#endif
