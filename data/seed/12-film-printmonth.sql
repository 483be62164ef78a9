-- SPDX-License-Identifier: LicenseRef-Proprietary
-- Named texts of the monthly form and the trend-chart printout: the key a
-- page asks for, its German text and the number of its language text
-- (data/lang/film-printmonth.tsv). A key that is already there keeps its row.
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('konstanzpruefung', 'Konstanzprüfung', 1600);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('derfilmverarbeitung', 'der Filmverarbeitung', 1601);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('entsprechenddin', 'entsprechend DIN', 1602);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('ort', 'Ort', 1603);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('entwmaschinelong', 'Entwicklungsmaschine', 1604);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('typ', 'Typ', 1605);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('emulsion', 'Emulsion', 1606);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('expire', 'Verfallsdatum', 1607);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('entwicklertyp', 'Entwicklertyp', 1608);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('regenerierrate', 'Regenerierrate', 1609);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('fixierertyp', 'Fixierertyp', 1610);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('densitometer', 'Densitometer', 1611);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('sensitometer', 'Sensitometer', 1612);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('pruefer', 'Prüfer', 1613);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('von', 'von', 1614);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('bis', 'bis', 1615);
