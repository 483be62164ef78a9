// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vkcurvefloat.h"

#include "qlmodulelangcache.h"
#include "qlmodulemsg.h"
#include "varmeltglobals.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QVBoxLayout>

#include <algorithm>

TVKFloatForm::TVKFloatForm(QWidget *parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("VKFloatForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("..."));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void TVKFloatForm::Undock(QlDockPanel *panel, QObject *owner)
{
    OwnerWnd = owner;
    DockedPanel = panel;
    if (!panel)
        return;
    HomeParent = panel->parentWidget();
    HomeRect = panel->geometry();
    HomeAlign = panel->Align();
    HomeIndex = -1;
    if (HomeParent) {
        if (auto *box = qobject_cast<QBoxLayout *>(HomeParent->layout())) {
            HomeIndex = box->indexOf(panel);
            box->removeWidget(panel);
        }
    }
    panel->setParent(this);
    layout()->addWidget(panel);
    panel->SetAlign(QlDockPanel::alClient);
    panel->SetShowHandle(false);
    panel->show();
    resize(HomeRect.size().expandedTo(QSize(120, 60)));
}

void TVKFloatForm::Translate()
{
    if (LC)
        LC->TranslateControls(this);
}

void TVKFloatForm::FormClose()
{
    if (QlDockPanel *panel = DockedPanel) {
        panel->SetAlign(HomeAlign);
        panel->SetShowHandle(true);
        layout()->removeWidget(panel);
        panel->setParent(HomeParent);
        auto *box = HomeParent ? qobject_cast<QBoxLayout *>(HomeParent->layout()) : nullptr;
        if (box && HomeIndex >= 0)
            box->insertWidget(std::min(HomeIndex, box->count()), panel);
        else
            panel->setGeometry(HomeRect);
        panel->show();
        DockedPanel = nullptr;
    }
    if (OwnerWnd)
        SendQlMessage(OwnerWnd, WM_FREEFLOATFORM, 0, reinterpret_cast<intptr_t>(this));
}

void TVKFloatForm::closeEvent(QCloseEvent *event)
{
    FormClose();
    // WA_DeleteOnClose frees the window once the close is accepted.
    event->accept();
}
