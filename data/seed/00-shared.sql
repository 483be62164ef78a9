-- SPDX-License-Identifier: LicenseRef-Proprietary
-- Rows of a new database for the shared tables.

INSERT INTO config (Key, Value) VALUES ('DBVersion', '6');

INSERT INTO ldef (ldid, ldISO, ldBeschreibung) VALUES (1, 'de', 'Deutsch');
INSERT INTO ldef (ldid, ldISO, ldBeschreibung) VALUES (2, 'en', 'English');

-- The three modules of a new installation, all installed.
INSERT INTO modules (modID, modName, modDLLName, ModInstalled, modVersion, modUnterVersion, modPatchstufe, modReleaselevel)
    VALUES (1, 'Filmverarbeitung', 'Korvelt.so', 1, 3, 2, 1, 0);
INSERT INTO modules (modID, modName, modDLLName, ModInstalled, modVersion, modUnterVersion, modPatchstufe, modReleaselevel)
    VALUES (3, 'Mammographie Phantom', 'Varmelt.so', 1, 3, 2, 1, 0);
INSERT INTO modules (modID, modName, modDLLName, ModInstalled, modVersion, modUnterVersion, modPatchstufe, modReleaselevel)
    VALUES (4, 'Mammographie DIN 6868-7', 'Normelt.so', 1, 3, 2, 1, 0);
