// SPDX-License-Identifier: LicenseRef-Proprietary
#include "mainform.h"

#include <QMdiArea>

TMainForm::TMainForm(QWidget *parent)
    : QMainWindow(parent), m_mdiArea(new QMdiArea(this))
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Quillane 3"));
    m_mdiArea->setObjectName(QStringLiteral("MdiArea"));
    setCentralWidget(m_mdiArea);
    resize(1024, 720);
}
