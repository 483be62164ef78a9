// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_MAMMOTESTSEED_H
#define QL_MAMMOTESTSEED_H

#include "mammoexchange.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <utility>

// The rows a mammography module's test starts from, written into the
// module's tables by their names (its TQlMammoExchangeTables): a group, a
// unit with its processors, a reference record. What a test adds beyond
// these (tests, limits, other columns) it writes itself. A failed check
// when a row cannot be written.

// Group `id` named `name`.
void QlMammoSeedGroup(const TQlMammoExchangeTables &tables, int id, const QString &name);

// Unit `id` named `name` in group `group`, with the standard processor
// stdProcessor (-1: none) and the processors (id, name) under it.
void QlMammoSeedUnit(const TQlMammoExchangeTables &tables, int group, int id, const QString &name, int stdProcessor,
                     const QList<std::pair<int, QString>> &processors = {});

// Reference record `id` of unit `unit`, dated `taken`.
void QlMammoSeedReference(const TQlMammoExchangeTables &tables, int unit, int id, const QDateTime &taken);

#endif
