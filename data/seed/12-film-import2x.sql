-- SPDX-License-Identifier: LicenseRef-Proprietary
-- Named texts of the import of 2.x export disks: the key the import asks
-- for, its German text and the number of its language text
-- (data/lang/film-exchange.tsv). A key that is already there keeps its row.
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('disknr', 'Bitte legen Sie Diskette {1} ein.', 6190);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('wrongdisk', 'Falsche Diskette: Diskette {1} statt Diskette {2}.', 6191);
INSERT OR IGNORE INTO fvl (Key, Value, NewID) VALUES ('noquil2file', 'Die Datei ist keine Quillane-2.x-Exportdatei.', 6192);
