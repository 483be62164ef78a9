-- SPDX-License-Identifier: LicenseRef-Proprietary
-- Tables shared by the host and every module. Date-time columns are declared
-- TIMESTAMP (or DATE/TIME) and hold day numbers; fixed binary columns are
-- BLOB; memos are TEXT.

-- Configuration values, one row per key ("DBVersion", "login", ...).
CREATE TABLE config (
    Key   TEXT PRIMARY KEY,
    Value TEXT
);

-- Language texts: module (0 = host), language (ldef.ldid), text number.
-- A text longer than 255 characters is kept in llongtext with lislong = 1.
CREATE TABLE lang (
    lfkmodid  INTEGER,
    llang     INTEGER,
    lid       INTEGER,
    ltext     TEXT,
    llongtext TEXT,
    lislong   INTEGER,
    PRIMARY KEY (lfkmodid, llang, lid)
);

-- The languages.
CREATE TABLE ldef (
    ldid           INTEGER PRIMARY KEY,
    ldISO          TEXT,
    ldBeschreibung TEXT
);

-- The modules the host loads (ModInstalled > 0).
CREATE TABLE modules (
    modID           INTEGER PRIMARY KEY,
    modName         TEXT,
    modDLLName      TEXT,
    ModInstalled    INTEGER,
    modVersion      INTEGER,
    modUnterVersion INTEGER,
    modPatchstufe   INTEGER,
    modReleaselevel INTEGER
);
