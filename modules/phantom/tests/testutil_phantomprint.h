// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_TESTUTIL_PHANTOMPRINT_H
#define QL_TESTUTIL_PHANTOMPRINT_H

#include "qlcanvas.h"
#include "qlmetcanvas.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// A page drawn at 1 device unit per millimetre into a recorder: recorded
// coordinates are paper millimetres. Text is measured as charWidth mm per
// character and lineHeight mm per line.
struct PhantomRecordedPage
{
    explicit PhantomRecordedPage(const QSize &paper, const QRectF &printableMm, int charWidth = 2, int lineHeight = 3)
        : recording(paper, charWidth, lineHeight), canvas(recording, 1.0, 1.0, printableMm)
    {
    }

    // The recorded texts with their anchor points.
    struct Text
    {
        QPointF at;
        QString text;
    };
    QList<Text> texts() const;
    // The first recorded text equal to text; an invalid point without one.
    QPointF find(const QString &text) const;
    bool hasText(const QString &text) const;

    TQlRecordingCanvas recording;
    TQlMetCanvas canvas;
};

// Rows of the phantom tables for report fixtures; dates as QDateTime.
void PutGroup(int id, const QString &name);
void PutUnit(int id, int groupId, const QString &name, const QString &kv = QStringLiteral("28"),
             const QString &note = QString());
void PutNom(int id, int unitId, const QDateTime &date, int od, int mAsHundredths, const QString &note = QString());
// A 21-step wedge rising by step hundredths from base (20).
void PutDaily(int id, int nomId, const QDateTime &date, int od, int mAsHundredths, double temp, int rise,
              const QString &korr = QStringLiteral("NULL"), const QString &artefacts = QString(),
              const QString &note = QString());
void PutWeekly(int id, int nomId, const QDateTime &date, int od20, int od45, int od65, int lkHorz,
               const QString &note = QString());
// Feature configuration 1: definition n has feature number n, no key steps.
void PutFeatureConf();
void SetActFeat(int value);

// Saves image as <name>.png under QL_SCREENSHOT_DIR when that is set.
void SaveSample(const QImage &image, const QString &name);

#endif
