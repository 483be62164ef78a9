-- SPDX-License-Identifier: LicenseRef-Proprietary
-- Rows of a new database for the shared tables.

INSERT INTO config (Key, Value) VALUES ('DBVersion', '6');

INSERT INTO ldef (ldid, ldISO, ldBeschreibung) VALUES (1, 'de', 'Deutsch');
INSERT INTO ldef (ldid, ldISO, ldBeschreibung) VALUES (2, 'en', 'English');

-- A module stays uninstalled (ModInstalled 0) until its plug-in exists; the
-- film-processing and the phantom modules are complete enough to be
-- installed.
INSERT INTO modules (modID, modName, modDLLName, ModInstalled, modVersion, modUnterVersion, modPatchstufe, modReleaselevel)
    VALUES (1, 'Filmverarbeitung', 'Korvelt.so', 1, 3, 0, 0, 0);
INSERT INTO modules (modID, modName, modDLLName, ModInstalled, modVersion, modUnterVersion, modPatchstufe, modReleaselevel)
    VALUES (3, 'Mammographie Phantom', 'Varmelt.so', 1, 3, 0, 0, 0);
INSERT INTO modules (modID, modName, modDLLName, ModInstalled, modVersion, modUnterVersion, modPatchstufe, modReleaselevel)
    VALUES (4, 'Mammographie DIN 6868-7', 'Normelt.so', 0, 3, 0, 0, 0);
