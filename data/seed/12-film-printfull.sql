-- SPDX-License-Identifier: LicenseRef-Proprietary
-- Named texts of the complete-data printout (data/lang/film-printfull.tsv).
-- A key another printout already brought keeps its row.
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('name', 'Name', 1740);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('densitometer', 'Densitometer', 1741);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('sensitometer', 'Sensitometer', 1742);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('regenerierraten', 'Regenerierraten', 1743);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('temp', 'Temperatur', 1744);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('note', 'Notiz', 1745);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('stufenwerte', 'Stufenwerte', 1746);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('wert', 'Wert', 1747);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('target', 'Bezugswert', 1748);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('messwert', 'Messwert', 1749);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('emulsion', 'Emulsion', 1750);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('expire', 'Verfallsdatum', 1751);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('tolplus', 'Tol. +', 1752);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('tolminus', 'Tol. -', 1753);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('stufen', 'Stufen', 1754);
