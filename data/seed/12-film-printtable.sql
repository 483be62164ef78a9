-- SPDX-License-Identifier: LicenseRef-Proprietary
-- Named texts of the table printout and the single-measurement printout.
-- Keys that other printouts use as well carry the same text number as
-- there, so that whichever seed file comes first the row is the same.
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('feat1short', 'D min', 1550);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('feat2short', 'D 21', 1551);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('feat3short', 'LE', 1552);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('feat4short', 'LK', 1553);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('feat5short', 'rel. E.', 1554);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('feat6short', 'm. Grad.', 1555);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('feat7short', 'Fußgrad.', 1556);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('feat8short', 'E-Index', 1557);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('feat9short', 'K-Index', 1558);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('stufe', 'Stufe', 1868);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('name', 'Name', 1740);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('temp', 'Temperatur', 1744);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('note', 'Notiz', 1745);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('stufenwerte', 'Stufenwerte', 1746);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('wert', 'Wert', 1747);
