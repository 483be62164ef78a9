// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlfiledialogdates.h"

#include "qldatetext.h"

#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>

namespace {

// The column of QFileSystemModel that holds the time of the last change.
constexpr int ModifiedColumn = 3;

// Changes only the displayed text of the modified column; other columns and roles pass through to
// the source model.
class ProgramDatesModel : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole && index.column() == ModifiedColumn)
            if (const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel())) {
                // The index belongs to this proxy, while lastModified expects one of the source
                // model, hence the mapping.
                const QDateTime modified = files->lastModified(mapToSource(index));
                if (modified.isValid())
                    return QlDateTimeText(modified);
            }
        return QIdentityProxyModel::data(index, role);
    }
};

class FileDialogDatesFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    // Installed on the application, it sees the events of all its objects, so the cheap type test
    // precedes the cast.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Polished before it is shown for the first time.
        if (event->type() == QEvent::Polish)
            if (auto *dialog = qobject_cast<QFileDialog *>(watched))
                QlUseProgramDates(dialog);
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void QlUseProgramDates(QFileDialog *dialog)
{
    // A dialog can be polished again; this check keeps a second model from being set.
    // ProgramDatesModel has no Q_OBJECT, so qobject_cast cannot be used.
    if (!dialog || dynamic_cast<ProgramDatesModel *>(dialog->proxyModel()))
        return;
    // The dialog as parent deletes the model.
    dialog->setProxyModel(new ProgramDatesModel(dialog));
}

void QlInstallFileDialogDates(QObject *app)
{
    if (app)
        app->installEventFilter(new FileDialogDatesFilter(app));
}
