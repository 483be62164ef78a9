// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_MAINFORM_H
#define QL_MAINFORM_H

#include <QMainWindow>

class QMdiArea;

// The host's multiple-document frame window: the module windows are its
// document children.
class TMainForm : public QMainWindow
{
    Q_OBJECT

public:
    explicit TMainForm(QWidget *parent = nullptr);

    QMdiArea *mdiArea() const { return m_mdiArea; }

private:
    QMdiArea *m_mdiArea;
};

#endif
