// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qldensointake.h"

#include "denso.h"
#include "qldatetext.h"
#include "qlmodulemsg.h"

// Turns densitometer frames into densities for a module window. HandleEvent decodes the event and
// HandleFrame acts on the parsed kind: a base density is parked in PendingBaseDensity, a single
// one goes to the SingleDensity hook, a strip to NewStrip, and the rest is only traced and
// reported. NewStrip calls ChooseDestination, StoreStrip and StripStored in that order, while
// m_inDialog shuts out a second strip. The hooks may be left unset.
TQlDensoIntake::TQlDensoIntake(bool resetAfterAnyStrip) : m_resetAfterAnyStrip(resetAfterAnyStrip) {}

TQlDensoIntake::~TQlDensoIntake() = default;

// True says only that the event was a WM_DENSO; a frame that HandleFrame drops still answers true.
bool TQlDensoIntake::HandleEvent(const TQlMessageEvent &event)
{
    if (event.message() != WM_DENSO)
        return false;
    HandleFrame(TDenso::FromWire(event.data()));
    return true;
}

void TQlDensoIntake::HandleFrame(const QString &frame)
{
    TDenso denso;
    TResponse response;
    if (!denso.CommEvent(response, frame)) {
        const QString why = QStringLiteral("Densitometer frame dropped (checksum): ") + frame;
        TraceLine(why);
        Tell(foDropped, dcError, why);
        return;
    }
    switch (response.Kind) {
    case dcError:
        TraceLine(QStringLiteral("detected scanner error"));
        Tell(foDropped, dcError, QStringLiteral("detected scanner error: ") + frame);
        break;
    case dcGetSteps:
        TraceLine(QStringLiteral("Parsed Command: steps"));
        Tell(foTaken, dcGetSteps, {});
        NewStrip(response);
        break;
    case dcDmin:
        TraceLine(QStringLiteral("Parsed Command: dmin"));
        // The later of two replies wins; it waits for the next strip.
        PendingBaseDensity = response.Value;
        Tell(foTaken, dcDmin, {});
        break;
    case dcLastDens: {
        // The integer division cuts rather than rounds: 12399 becomes 123 hundredths. An unset
        // hook counts as no density box.
        TraceLine(QStringLiteral("Parsed Command: LastDens"));
        // The reply carries density x 10000, the records hundredths. A
        // reply without a reading (-1) is no density, never 0,00.
        if (response.Value < 0)
            Tell(foDropped, dcLastDens, QStringLiteral("Densitometer reply without a reading: ") + frame);
        else if (SingleDensity && SingleDensity(response.Value / 100))
            Tell(foTaken, dcLastDens, {});
        else
            Tell(foDropped, dcLastDens, QStringLiteral("No density box for the reading: ") + frame);
        break;
    }
    case dcGetFeatures:
        TraceLine(QStringLiteral("Parsed Command: features"));
        Tell(foTaken, response.Kind, {});
        break;
    case dcSoftRev:
        TraceLine(QStringLiteral("Parsed Command: SoftRev ") + QString::number(response.Value));
        Tell(foTaken, response.Kind, {});
        break;
    case dcRevDate:
        TraceLine(QStringLiteral("Parsed Command: RevDate") + QlDayText(response.Date));
        Tell(foTaken, response.Kind, {});
        break;
    case dcBattery:
        TraceLine(QStringLiteral("Parsed Command: Battery"));
        Tell(foTaken, response.Kind, {});
        break;
    case dcLock:
        TraceLine(QStringLiteral("Parsed Command: Lock"));
        Tell(foTaken, response.Kind, {});
        break;
    case dcUnlock:
        TraceLine(QStringLiteral("Parsed Command: Unlock"));
        Tell(foTaken, response.Kind, {});
        break;
    case dcswitchOff:
        TraceLine(QStringLiteral("Parsed Command: SwitchOff"));
        Tell(foTaken, response.Kind, {});
        break;
    }
}

// Until the destination is confirmed, the port is reset only if m_resetAfterAnyStrip is set; from
// the store on it is reset whatever the outcome.
void TQlDensoIntake::NewStrip(const TResponse &response)
{
    // A second strip while the dialog is open would stack a second modal
    // dialog over the first: it is dropped.
    if (m_inDialog || !CanTakeStrip()) {
        if (m_resetAfterAnyStrip)
            ResetHost();
        return;
    }
    bool chosen = false;
    // Set before the dialog, because frames arriving while it is open come back into this method
    // through HandleFrame.
    m_inDialog = true;
    try {
        chosen = ChooseDestination();
    } catch (...) {
        // Without clearing the flag here too, one failed dialog would make every later strip be
        // dropped.
        m_inDialog = false;
        if (m_resetAfterAnyStrip)
            ResetHost();
        throw;
    }
    m_inDialog = false;
    if (!chosen) {
        StripCancelled();
        if (m_resetAfterAnyStrip)
            ResetHost();
        return;
    }
    // Built only now: a base density that came while the dialog was open
    // belongs to this strip.
    TQlDensoStrip strip{};
    strip[0] = PendingBaseDensity >= 0 && PendingBaseDensity <= 32767 ? PendingBaseDensity : -1;
    // Starts at 1 because step 0 belongs to the base density; the reply's own Steps[0] is not
    // used.
    for (size_t i = 1; i < strip.size(); ++i)
        strip[i] = response.Steps[i];
    bool stored = false;
    try {
        stored = StoreStrip(strip);
    } catch (...) {
        // The port is reset even when storing throws. The base density stays pending, since the
        // lines that use it up are not reached.
        ResetHost();
        throw;
    }
    // Worked out before the pending value is cleared, as StripStored still needs the answer. A
    // store that fails keeps the base density for the next strip.
    const bool baseUsed = stored && PendingBaseDensity > -1;
    if (baseUsed)
        PendingBaseDensity = -1;
    StripStored(stored, baseUsed);
    ResetHost();
}

void TQlDensoIntake::ResetHost()
{
    // Calling an empty std::function throws, so each hook is tested before use.
    if (HostSend)
        HostSend(HM_DENSO_RESET, 0);
}

void TQlDensoIntake::Tell(TOutcome outcome, int kind, const QString &why)
{
    if (Outcome)
        Outcome(outcome, kind, why);
}

void TQlDensoIntake::TraceLine(const QString &line)
{
    if (Trace)
        Trace(line);
}
