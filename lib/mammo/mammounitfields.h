// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_MAMMOUNITFIELDS_H
#define QL_MAMMOUNITFIELDS_H

#include "mammounit.h"
#include "qlvaluebinding.h"

// The unit page's rows of the set-up both mammography modules share: the
// descriptions, the correction range (empty while unset) and its densities.
// R is the module's unit record (a TQlMammoUnitSetUp). Each module places
// the boxes in its own order; the rows name them.
template <class R>
struct TQlMammoUnitRows
{
    TQlFieldRow<R> name, maker, model, serial, voltage, phantom, cassette, screen, film, operatorNote;
    TQlFieldRow<R> corrFrom, corrTo, odFrom, odTo;
};

template <class R>
TQlMammoUnitRows<R> QlMammoUnitRows()
{
    using U = TQlMammoUnitSetUp;
    const TQlFieldFormat text = TQlFieldFormat::Text();
    const TQlFieldFormat range = TQlFieldFormat::Value(TQlNumberRule::Decimal(2, -1000.0, 1000.0, true))
                                     .NoneAs(U::NoRange, -1073741823.5)
                                     .EmptyForNone();
    return {
        QlFieldRow<R>(QStringLiteral("MkEdit1"), text, &U::Name, &U::SetName),
        QlFieldRow<R>(QStringLiteral("MkEdit2"), text, &U::Hersteller, &U::SetHersteller),
        QlFieldRow<R>(QStringLiteral("MkEdit3"), text, &U::Modell, &U::SetModell),
        QlFieldRow<R>(QStringLiteral("MkEdit4"), text, &U::SN, &U::SetSN),
        QlFieldRow<R>(QStringLiteral("MkEdit5"), text, &U::KV, &U::SetKV),
        QlFieldRow<R>(QStringLiteral("MkEdit7"), text, &U::Pruefkoerper, &U::SetPruefkoerper),
        QlFieldRow<R>(QStringLiteral("MkEdit12"), text, &U::ASysKassette, &U::SetASysKassette),
        QlFieldRow<R>(QStringLiteral("MkEdit13"), text, &U::ASysFolie, &U::SetASysFolie),
        QlFieldRow<R>(QStringLiteral("MkEdit14"), text, &U::ASysFilm, &U::SetASysFilm),
        QlFieldRow<R>(QStringLiteral("MkMemo1"), text, &U::Betreiber, &U::SetBetreiber),
        QlFieldRow<R>(QStringLiteral("MkEdit8"), range, &U::KorrVon, &U::SetKorrVon),
        QlFieldRow<R>(QStringLiteral("MkEdit10"), range, &U::KorrBis, &U::SetKorrBis),
        QlFieldRow<R>(QStringLiteral("MkEdit9"), TQlFieldFormat::Density(), &U::KorrODVon, &U::SetKorrODVon),
        QlFieldRow<R>(QStringLiteral("MkEdit11"), TQlFieldFormat::Density(), &U::KorrODBis, &U::SetKorrODBis),
    };
}

// The unit's choices kept as the index of the chosen line, each in a combo
// box of its own on the unit page: the automatic exposure control, the
// recording system and the test interval (whether the contrast is measured
// daily). The module gives each box its lines.
struct TQlMammoUnitChoice
{
    const char *control;
    int32_t (TQlMammoUnitSetUp::*get)() const;
    void (TQlMammoUnitSetUp::*set)(int32_t);
};

inline QList<TQlMammoUnitChoice> QlMammoUnitChoices()
{
    using U = TQlMammoUnitSetUp;
    return {{"MkCombo2", &U::AEC, &U::SetAEC},
            {"MkCombo3", &U::AufnahmeSys, &U::SetAufnahmeSys},
            {"MkCombo4", &U::Taeglich, &U::SetTaeglich}};
}

#endif
