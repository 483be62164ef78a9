// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLDOCKPANEL_H
#define QL_QLDOCKPANEL_H

#include "qllib_export.h"

#include <QWidget>

// A panel that can be taken out of its window into a floating one: a thin
// handle bar on top (hidden while the panel floats, since then the window's
// own title bar carries it) over the client area that holds the panel's
// content. The alignment is the place the panel takes in its home control;
// it is kept as a value so that a floating window can give it back.
class QL_LIB_EXPORT TQlDockPanel : public QWidget
{
    // Windows look their panels up among their children by this type.
    Q_OBJECT

public:
    enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

    explicit TQlDockPanel(QWidget *parent = nullptr);

    // The content goes into ClientArea(), which has a zero-margin box layout.
    QWidget *ClientArea() const { return m_client; }
    QWidget *HandleBar() const { return m_handle; }

    bool ShowHandle() const { return m_showHandle; }
    void SetShowHandle(bool show);
    TAlign Align() const { return m_align; }
    void SetAlign(TAlign align) { m_align = align; }

private:
    QWidget *m_handle;
    QWidget *m_client;
    bool m_showHandle = true;
    TAlign m_align = alClient;
};

#endif
