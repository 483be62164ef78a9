// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FVTABLEVIEWS_H
#define QL_FVTABLEVIEWS_H

#include "fvtabledata.h"

#include <QHeaderView>
#include <QString>
#include <QWidget>

#include <memory>

class QComboBox;
class QLabel;
class QTableView;
class QToolButton;

class TQlLevelList;

namespace Korv {

class TFVNav;
// Column headings that can be turned by 90 degrees (reading upwards), for
// long feature names over narrow columns. The heading row is `height` pixels
// high; turned, it grows to the longest name.
class TFVHeaderView : public QHeaderView
{
    Q_OBJECT
public:
    explicit TFVHeaderView(QWidget *parent = nullptr);
    void SetTurned(bool turned, int height);
    bool Turned() const { return m_turned; }
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    bool m_turned = false;
    int m_height = 22;
};

// "Tabelle": a sizeable window with its own navigator (on "Quil3", in
// measurement mode so that the measurements of a configuration are walked
// across its reference values). It opens on the next group after the first.
class TFVGeneralTable : public QWidget
{
    Q_OBJECT
public:
    explicit TFVGeneralTable(QWidget *owner = nullptr);
    ~TFVGeneralTable() override;

    void Translate();
    // Fills the grid for the chosen data and value types.
    void FillGrid();
    // Puts the selected cell range on the clipboard as text.
    void SpeedButton1Click();

    TFVNav *Nav() const { return m_nav.get(); }
    TFVTableModel *Model() const { return m_model; }
    QTableView *Grid() const { return m_grid; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ComboBox1Change();
    void ShowCurrent();

    std::unique_ptr<TFVNav> m_nav;
    TFVTableModel *m_model;
    QTableView *m_grid;
    TFVHeaderView *m_header;
    QComboBox *m_dataType;
    QComboBox *m_valueType;
    TQlLevelList *m_groupList;
    TQlLevelList *m_combList;
    QLabel *m_combLabel;
};

} // namespace Korv

#endif
