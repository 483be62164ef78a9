-- SPDX-License-Identifier: LicenseRef-Proprietary
-- Named texts of the film module's printouts: the key a page asks for, its
-- German text and the number of its language text (data/lang/film-print.tsv).
-- Other printouts ask for some of the same keys ("page", "apptitle" ...):
-- a key that is already there keeps its row.
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('page', 'Seite', 1510);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('institut', 'Institut:', 1511);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('date', 'Datum:', 1512);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('apptitle', 'Quillane 3 Filmverarbeitung', 1513);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('copyright', '© Tarnvik', 1514);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('actualpage', 'Drucke Seite {1} von {2}', 1515);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('comb', 'Konfiguration:', 1516);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('filmtyp', 'Filmtyp:', 1517);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('film', 'Film:', 1518);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('hersteller', 'Hersteller:', 1519);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('entwickler', 'Entwickler:', 1520);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('fixierer', 'Fixierer:', 1521);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('entwmaschine', 'Maschine:', 1522);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('standort', 'Standort:', 1523);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('durchlaufzeit', 'Durchlaufzeit:', 1524);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('regentwickler', 'Reg. Entwickler:', 1525);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('regfixierer', 'Reg. Fixierer:', 1526);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('istwertvom', 'Istwert vom:', 1527);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('entwtemp', 'Entw.-Temp.:', 1528);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('merkmal', 'Merkmal', 1529);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('feat1', 'D min', 1530);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('feat2', 'Dichte Stufe 21', 1531);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('feat3', 'LE', 1532);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('feat4', 'LK', 1533);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('feat5', 'rel. Empfindl.', 1534);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('feat6', 'mittl. Gradient', 1535);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('feat7', 'Fußgradient', 1536);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('feat8', 'Empf.-Index', 1537);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('feat9', 'Kontrastindex', 1538);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('einzelmessung', 'Einzelmessung', 1539);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('refsteps', 'Referenzmessung', 1540);
