// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLDENSOINTAKE_H
#define QL_QLDENSOINTAKE_H

#include "qllib_export.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>

class TQlMessageEvent;
struct TResponse;

// A strip as it is stored: step 0 the base density of a "K" reply (-1 when
// none came), steps 1..21 the densities of the "D" reply, in hundredths.
using TQlDensoStrip = std::array<int, 22>;

// What a module window does with the densitometer's frames, the same in every
// module. A base density ("K") waits for the next strip, the later of two
// winning. A single density ("M") is entered into the record behind the
// focused density box, and the page shows the record; a reply without a
// reading ("-.--") is no density and leaves the record as it is. A strip
// ("D") is assigned where the user chooses, built only after the choice so
// that a base density that came while the dialog was open is its step 0;
// then the host resets its port. Every other reply only writes a trace line.
//
// A module gives the destinations of a strip through the hooks below.
class QL_LIB_EXPORT TQlDensoIntake
{
public:
    enum TOutcome { foTaken, foDropped };

    virtual ~TQlDensoIntake();
    TQlDensoIntake(const TQlDensoIntake &) = delete;
    TQlDensoIntake &operator=(const TQlDensoIntake &) = delete;

    // Base density (hundredths) of a "K" reply not yet used, -1 none.
    int32_t PendingBaseDensity = -1;

    // Sends a host service (HM_DENSO_RESET, HM_DENSO_COMMAND).
    std::function<void(int32_t code, intptr_t param)> HostSend;
    // Enters a density (hundredths) into the record behind the focused
    // density box; false, with nothing changed, when no density box has the
    // focus.
    std::function<bool(int hundredths)> SingleDensity;
    // What became of a frame: taken, or dropped (not understood, an
    // instrument error, a density without a reading or without a density
    // box). kind: its TCommand (dcError when not understood); why: a line
    // for the trace. A strip is reported before its dialog opens.
    std::function<void(TOutcome outcome, int kind, const QString &why)> Outcome;
    // One line per frame for the debug trace; unset: none.
    std::function<void(const QString &line)> Trace;

    // WM_DENSO: true when the event was one; its data() is the frame in the
    // wire encoding.
    virtual bool HandleEvent(const TQlMessageEvent &event);
    void HandleFrame(const QString &frame);

protected:
    // resetAfterAnyStrip: the host's port is reset after every strip -
    // assigned, cancelled, or dropped because another one is still being
    // assigned; else only after a confirmed dialog.
    explicit TQlDensoIntake(bool resetAfterAnyStrip);

    // False when no strip can be taken now; it is dropped.
    virtual bool CanTakeStrip() const { return true; }
    // Asks where the strip goes; false when cancelled.
    virtual bool ChooseDestination() = 0;
    // Stores the strip at the chosen destination; false when it could not
    // (the module has told the user).
    virtual bool StoreStrip(const TQlDensoStrip &strip) = 0;
    virtual void StripCancelled() {}
    // After StoreStrip; baseUsed: the pending base density went with it and
    // is used up.
    virtual void StripStored(bool stored, bool baseUsed)
    {
        (void)stored;
        (void)baseUsed;
    }

    void ResetHost();

private:
    void NewStrip(const TResponse &response);
    void Tell(TOutcome outcome, int kind, const QString &why);
    void TraceLine(const QString &line);

    bool m_resetAfterAnyStrip;
    bool m_inDialog = false;
};

#endif
