// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlfiledialogformats.h"

#include "qldatetext.h"

#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QTreeView>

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

// The dialog's detail view is made for Qt's shorter dates: the column is
// widened so that a whole date and time can be read. Qt sets the column's
// width anew when the dialog is shown.
void widenModifiedColumn(QFileDialog *dialog)
{
    auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
    if (!view)
        return;
    const QString widest = QlDateTimeText(QDateTime(QDate(2000, 12, 28), QTime(20, 58)));
    const int needed = view->fontMetrics().horizontalAdvance(widest) + view->fontMetrics().averageCharWidth() * 3;
    if (view->header()->sectionSize(ModifiedColumn) < needed)
        view->header()->resizeSection(ModifiedColumn, needed);
}

class FileDialogFormatsFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The model before the dialog is shown the first time (it is
        // polished then), the column's width each time it is shown.
        if (event->type() == QEvent::Polish || event->type() == QEvent::Show)
            if (auto *dialog = qobject_cast<QFileDialog *>(watched)) {
                if (event->type() == QEvent::Polish)
                    QlUseProgramFormats(dialog);
                else
                    widenModifiedColumn(dialog);
            }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void QlUseProgramFormats(QFileDialog *dialog)
{
    if (!dialog || dynamic_cast<ProgramFormatsModel *>(dialog->proxyModel()))
        return;
    dialog->setProxyModel(new ProgramFormatsModel(dialog));
    widenModifiedColumn(dialog);
}

void QlInstallFileDialogFormats(QObject *app)
{
    if (app)
        app->installEventFilter(new FileDialogFormatsFilter(app));
}
