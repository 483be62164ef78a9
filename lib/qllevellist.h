// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLLEVELLIST_H
#define QL_QLLEVELLIST_H

#include "qllib_export.h"

#include "qlnavigator.h"

#include <QComboBox>

#include <cstdint>

class QIcon;

// The read-only drop-down list of one record level, for every window and
// dialog that walks a navigator. While closed it holds just the current
// record; right before it opens it asks to be filled (BeforeDropDown) and
// then to mark the current record (AfterDropDown), so that the list is read
// fresh each time and costs nothing while nobody looks at it. Choosing an
// entry reports the id it carries (Chosen); entries without an id report
// nothing.
class QL_LIB_EXPORT TQlLevelList : public QComboBox
{
    Q_OBJECT

public:
    explicit TQlLevelList(QWidget *parent = nullptr);

    // Shows text as the only entry, carrying id; without a text and an id
    // (id -1) the list is empty. A text too long for the list shows whole
    // as the tool tip.
    void SetCurrent(const QString &text, int32_t id);
    // The id of the entry shown, -1 when there is none.
    int32_t CurrentID() const;
    // The records' names and ids, those with a note marked with noteMark
    // (a null icon marks none); no signal fires.
    void SetRecords(const TQlRecordList &records, const QIcon &noteMark);
    // Marks the entry carrying id; none when no entry carries it.
    void SelectID(int32_t id);

    void showPopup() override;

signals:
    void BeforeDropDown();
    void AfterDropDown();
    void Chosen(int32_t id);
};

#endif
