// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qldockpanel.h"

#include <QPalette>
#include <QVBoxLayout>

// Builds a panel from a handle bar of fixed height over a client area that takes the rest. Both
// are children of the panel, so Qt deletes them with it.
TQlDockPanel::TQlDockPanel(QWidget *parent) : QWidget(parent)
{
    m_handle = new QWidget(this);
    m_handle->setObjectName(QStringLiteral("HandleBar"));
    m_handle->setFixedHeight(6);
    // A plain child widget does not paint its Window colour unless this is set.
    m_handle->setAutoFillBackground(true);
    QPalette handlePalette = m_handle->palette();
    handlePalette.setColor(QPalette::Window, handlePalette.color(QPalette::Mid));
    m_handle->setPalette(handlePalette);

    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("ClientArea"));
    auto *clientLayout = new QVBoxLayout(m_client);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->setSpacing(0);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_handle);
    layout->addWidget(m_client, 1);
}

void TQlDockPanel::SetShowHandle(bool show)
{
    // Kept separately because isVisible() is also false while a parent is hidden.
    m_showHandle = show;
    m_handle->setVisible(show);
}
