// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qllevellist.h"

#include <QAbstractItemView>
#include <QIcon>
#include <QSignalBlocker>

// Runs a combo box that is filled by its listeners each time it opens. Entries carry their record
// id as item data, and a user's choice comes back as that id. The fill methods block signals, so
// replacing the entries does not look like a selection to connected code.
TQlLevelList::TQlLevelList(QWidget *parent) : QComboBox(parent)
{
    setEditable(false);
    // As wide as a name of 24 characters, whichever record it shows.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(24);
    view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    connect(this, &QComboBox::activated, this, [this](int index) {
        const QVariant id = itemData(index);
        if (id.isValid())
            emit Chosen(id.toInt());
    });
}

void TQlLevelList::SetCurrent(const QString &text, int32_t id)
{
    const QSignalBlocker blocker(this);
    clear();
    // A record with an empty name still gets its entry: ("", 5) shows a blank line carrying 5.
    const bool shown = id != -1 || !text.isEmpty();
    if (shown) {
        addItem(text, id);
        setCurrentIndex(0);
    }
    setToolTip(shown ? text : QString());
}

int32_t TQlLevelList::CurrentID() const
{
    const QVariant id = currentData();
    return id.isValid() ? id.toInt() : -1;
}

void TQlLevelList::SetRecords(const TQlRecordList &records, const QIcon &noteMark)
{
    const QSignalBlocker blocker(this);
    clear();
    for (const auto &record : records) {
        if (!noteMark.isNull() && record->HasNote())
            addItem(noteMark, record->DisplayName(), record->ID());
        else
            addItem(record->DisplayName(), record->ID());
    }
}

void TQlLevelList::SelectID(int32_t id)
{
    // findData gives -1 for an unknown id, which deselects.
    setCurrentIndex(findData(id));
}

void TQlLevelList::showPopup()
{
    // Directly connected slots have finished when emit returns, so the width below is measured on
    // the new entries.
    emit BeforeDropDown();
    emit AfterDropDown();
    // The list opens as wide as its longest name, wider than the list box.
    view()->setMinimumWidth(view()->sizeHintForColumn(0) + 24);
    QComboBox::showPopup();
}
