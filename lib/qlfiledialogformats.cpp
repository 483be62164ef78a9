// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlfiledialogformats.h"

#include "qldatetext.h"

#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>

namespace {

// The columns of QFileSystemModel that hold a file's size and the time of
// its last change.
constexpr int SizeColumn = 1;
constexpr int ModifiedColumn = 3;

class ProgramFormatsModel : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (role == Qt::DisplayRole && files) {
            const QModelIndex source = mapToSource(index);
            // A folder has no size; the model leaves its cell empty.
            if (index.column() == SizeColumn && !files->isDir(source))
                return QLocale().formattedDataSize(files->size(source));
            if (index.column() == ModifiedColumn) {
                const QDateTime modified = files->lastModified(source);
                if (modified.isValid())
                    return QlDateTimeText(modified);
            }
        }
        return QIdentityProxyModel::data(index, role);
    }
};

class FileDialogFormatsFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Polished before it is shown for the first time.
        if (event->type() == QEvent::Polish)
            if (auto *dialog = qobject_cast<QFileDialog *>(watched))
                QlUseProgramFormats(dialog);
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void QlUseProgramFormats(QFileDialog *dialog)
{
    if (!dialog || dynamic_cast<ProgramFormatsModel *>(dialog->proxyModel()))
        return;
    dialog->setProxyModel(new ProgramFormatsModel(dialog));
}

void QlInstallFileDialogFormats(QObject *app)
{
    if (app)
        app->installEventFilter(new FileDialogFormatsFilter(app));
}
