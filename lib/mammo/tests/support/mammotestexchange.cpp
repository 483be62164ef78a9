// SPDX-License-Identifier: LicenseRef-Proprietary
#include "mammotestexchange.h"

#include "exportcontainer.h"
#include "mammoexportdialog.h"
#include "mammoimportdialog.h"
#include "qltestexchange.h"
#include "qltestsmtp.h"
#include "qltestwidgets.h"

#include <QDateTime>
#include "qldateedit.h"
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

// Works the export and import wizards as a user would: fields and buttons are found by object
// name, the Next button is clicked, and the page index is checked after a click. Both exports pass
// the range page and the compiled page; the file export then goes through the file name page to
// page 3, while the mail export must land on page 4. The refused import compares table snapshots
// from before and after. A failed check returns from its function at once, so later steps can rely
// on earlier ones.
void QlMammoCheckExportToFile(TQlMammoExportDialog &dialog, const QString &target, uint32_t moduleId,
                              const QString &shots)
{
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.SetUnitRange(11, 10);
    dialog.findChild<TQlDateEdit *>(QStringLiteral("fromDatePicker"))->setDateTime(QDateTime(QDate(2024, 3, 1), QTime(12, 0)));
    dialog.findChild<TQlDateEdit *>(QStringLiteral("toDatePicker"))->setDateTime(QDateTime(QDate(2024, 3, 31), QTime(6, 0)));
    SaveScreenshot(&dialog, shots + QStringLiteral("-0-range"));
    auto *next = dialog.findChild<QPushButton *>(QStringLiteral("Button1"));
    next->click();
    QCOMPARE(dialog.PageIndex(), 1);
    QVERIFY2(next->isEnabled(), qPrintable(dialog.ErrorText()));
    const QString temp = dialog.TempDir();
    QVERIFY(QFileInfo::exists(temp));
    // The space needed is shown on both pages.
    const QString size = dialog.findChild<QLabel *>(QStringLiteral("SizeLabel"))->text();
    QVERIFY2(size.endsWith(QLatin1String(" kB")), qPrintable(size));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("NeedSpaceLabel"))->text(), size);
    SaveScreenshot(&dialog, shots + QStringLiteral("-1-compiled"));
    next->click();
    QCOMPARE(dialog.PageIndex(), 2);
    dialog.findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(target);
    next->click();
    QCOMPARE(dialog.PageIndex(), 3);
    QVERIFY(next->isEnabled());
    SaveScreenshot(&dialog, shots + QStringLiteral("-3-copied"));
    QVERIFY(!QFileInfo::exists(temp));
    QCOMPARE(QlReadContainerHead(target).info.Names, (QStringList{"Anlage A", "Anlage B"}));
    QCOMPARE(QlReadContainerHead(target).header.ModuleID, moduleId);
    next->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

QPushButton *QlMammoExportToMailPage(TQlMammoExportDialog &dialog, uint16_t port, int32_t unit, QString &temp)
{
    QlUseTestMail(port, 1);
    dialog.SetMailExport(true);
    dialog.show();
    // QVERIFY cannot be used here, since its bare return does not fit a function with a result.
    // Null reports the failure instead, and temp keeps what the caller passed in.
    if (!QTest::qWaitForWindowExposed(&dialog) ||
        !dialog.findChild<QRadioButton *>(QStringLiteral("QLRadioButton2"))->isChecked())
        return nullptr;
    dialog.SetUnitRange(unit, unit);
    auto *next = dialog.findChild<QPushButton *>(QStringLiteral("Button1"));
    next->click();
    next->click();
    // Read after the range and compiled pages are passed and before the click that leads to the
    // mail page. It is set even when null is answered below.
    temp = dialog.TempDir();
    next->click();
    return dialog.PageIndex() == 4 ? next : nullptr;
}

void QlMammoCheckImportRefused(TQlMammoImportDialog &dialog, const QString &path, const QString &message,
                               const QStringList &tables)
{
    // Taken before the wizard is given the file, so that a change made at any later step shows up.
    const QString before = QlTableSnapshot(tables);
    dialog.SetPresetFile(path);
    auto *next = ShowAndPressNext(dialog, 1);
    QVERIFY(next);
    // It stays on the first page with the damage told; nothing goes further.
    QCOMPARE(dialog.PageIndex(), 0);
    QVERIFY2(dialog.ErrorText().startsWith(message), qPrintable(dialog.ErrorText()));
    // Asking again must not get past the refusal: same page, same rows.
    next->click();
    QCOMPARE(dialog.PageIndex(), 0);
    QCOMPARE(QlTableSnapshot(tables), before);
    // The mail import keeps a file that was not imported.
    QVERIFY(!dialog.Imported());
}
