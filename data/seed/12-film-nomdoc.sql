-- SPDX-License-Identifier: LicenseRef-Proprietary
-- Named texts of the reference-value documentation printout: the key the
-- page asks for, its German text and the number of its language text
-- (data/lang/film-intake.tsv). A key that is already there keeps its row.
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('bezugswertermittlung', 'Ermittlung der Bezugswerte', 1861);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('bisherige', 'bisherige Filmpackung', 1865);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('neue', 'neue Filmpackung', 1866);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('stufe', 'Stufe', 1868);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('messung', 'Messung', 1869);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('bisheremulsion', 'Bisherige Emulsion', 1870);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('neueemulsion', 'Neue Emulsion', 1871);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('summe', 'Summe', 1873);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('mittelwert', 'Mittelwert', 1874);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('bisherbezug', 'Bisheriger Bezugswert', 1875);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('plusneumittel', '+ Mittelwert neue Packung', 1876);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('minusaltmittel', '- Mittelwert bisherige Packung', 1877);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('neuebezug', 'Neuer Bezugswert', 1878);

