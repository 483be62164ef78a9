// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_MARGINPREVIEWWINDOW_H
#define QL_MARGINPREVIEWWINDOW_H

#include <QPainter>
#include <QWidget>

#include <functional>

// The page preview on the options dialog's print page: a window whose
// painting is left to its owner, which knows the printer and the margins.
class TMarginPreviewWindow : public QWidget
{
public:
    using TPaintRoutine = std::function<void(QPainter &painter, QSize client)>;

    explicit TMarginPreviewWindow(QWidget *parent = nullptr) : QWidget(parent) {}
    void setPaintRoutine(TPaintRoutine routine) { m_paint = std::move(routine); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        if (m_paint)
            m_paint(painter, size());
    }

private:
    TPaintRoutine m_paint;
};

#endif
