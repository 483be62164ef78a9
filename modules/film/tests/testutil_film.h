// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_TESTUTIL_FILM_H
#define QL_TESTUTIL_FILM_H

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>

#include "qlcanvas.h"
#include "qlmetcanvas.h"
#include "qltestsupport.h"

#ifndef QL_TESTUTIL_WITHOUT_MODULE
#include "fvvalues.h"
#endif

class QWidget;
class TLangCache;

namespace Korv {
class TFVDataRecord;
class TFVNom;
}

// The temporary home, repair flag and SQL helpers come from the shared test
// support (qltestsupport.h); what follows is the film module's own.

// A characteristic curve of a reference strip: base plus fog 0.18 up to 3.62.
extern const int ReferenceSteps[22];

// The recorder of the page tests. By default 1 dot per millimetre on A4
// portrait, 2 mm per character and 4 mm per line, the printable area starting
// at (20, 15) and 180 x 267 mm large.
struct RecordedPage
{
    explicit RecordedPage(const QSize &paper = QSize(210, 297), int charWidth = 2, int lineHeight = 4,
                          const QRectF &printableMm = QRectF(20, 15, 180, 267))
        : recording(paper, charWidth, lineHeight), canvas(recording, 1.0, 1.0, printableMm)
    {
    }

    TQlRecordingCanvas recording;
    TQlMetCanvas canvas;
};

// Compares the recorded calls of a page with the reference file at path, call
// by call and then their number; with QL_UPDATE_REFERENCES=1 the file is
// rewritten from lines first. A mismatch fails the running test; the caller
// checks QTest::currentTestFailed() before it goes on.
void CompareWithReference(const QStringList &lines, const QString &path);

// The folder the rendered pages and dialogs are saved to: QL_PRINT_SAMPLES,
// else the test's temporary home.
QString PrintSampleFolder(const QTemporaryDir &home);

// Pixels of a rendered page: clearly red or clearly green ones, counting
// every pixel; dark ones (grey below 100), counting every second pixel of
// every second row.
int RedPixels(const QImage &image);
int GreenPixels(const QImage &image);
int DarkPixels(const QImage &image);

// The SQL literal X'...' of bytes.
QString hexOf(const QByteArray &bytes);

// Runs one statement on the database "Quil3"; the first column of the
// first row of a select on it, invalid without a row or for a null.
void FilmExec(const QString &sql);
QVariant FilmScalar(const QString &sql);

// Empties the tables of groups, configurations, reference values,
// measurements and single measurements; new keys start at 5000.
void ClearFilmTables();

// Runs f on the modal dialog once it is shown.
void whenModal(const std::function<void(QWidget *)> &f);

// Saves a picture of widget as <name>.png into QL_SCREENSHOT_DIR when that
// is set.
void shoot(QWidget *widget, const QString &name);

// The helpers below work on the module's records and globals; the test that
// plays the host (film_fvmodulehost) links no module code and goes without
// them.

// The German texts (language 1) of the database as the module's texts (LC).
// The German number format is the caller's choice.
void LoadGermanTexts(std::unique_ptr<TLangCache> &lc);
// The module without texts again, as at the end of a test case.
void UnloadTexts(std::unique_ptr<TLangCache> &lc);

// Writes record as a new row of table.
void store(Korv::TFVDataRecord &record, const QString &table);
// A group of configurations.
void storeGroup(int id, const QString &name);

// Steps of a strip from (index, value) pairs flattened: i0, v0, i1, v1, ...;
// the other steps stay without a value.
#ifndef QL_TESTUTIL_WITHOUT_MODULE
Korv::TFVSteps FVStepsOf(const QList<int> &pairs);
#endif

// The SQL literal of a features column holding values (index = feature - 1).
QString featuresHex(const QVector<int> &values);
// Film type 1 "Standard" with the key points 6 = 2.00, 7 = 0.25, 12 = 0.40
// and 13 = 0.10, read afresh by the module, which compares two fixed steps.
void StoreStandardFilm();

// The fixed steps of ReferenceSteps and its nine features as the targets of a
// reference set, each with the tolerances plus and minus (in hundredths; -1
// for none).
void SetReferenceTargets(Korv::TFVNom &nom, int plus, int minus);

// The day number of a date and time as the printout fixtures store it.
double FilmDay(int y, int m, int d, int h = 0, int min = 0);

// The temporary home with the German number format and texts, for a test
// class to derive from: StartHome (false when the home cannot be made);
// StopFixture unloads the texts and closes the databases.
class TFilmGermanHome
{
protected:
    bool StartHome();
    void StopFixture();

    QTemporaryDir m_home;
    std::unique_ptr<TLangCache> m_lc;
};

// What the fixtures of the printouts share, for their classes to derive
// from: the German home and the institution "Klinik Nord".
class TFilmPrintFixture : protected TFilmGermanHome
{
protected:
    bool StartHome();

    // Page pageNo of printout p, as the recorder of `page` saw it.
    template <class Printout>
    static QStringList RecordPage(Printout &p, int pageNo, RecordedPage &&page = RecordedPage())
    {
        p.PrintPage(page.canvas, pageNo, p.PageCount());
        return page.recording.lines();
    }
};

#endif
