-- SPDX-License-Identifier: LicenseRef-Proprietary
-- Tables of the film-processing module (schema version 6). Dates are day
-- numbers in TIMESTAMP columns; temperatures REAL (degrees Celsius, -1 = none).
-- Binary columns hold little-endian signed 16-bit hundredths, -1 = no value:
--   steps (CCompar, ASteps, EmSteps)         44 bytes = 22 values, index 0..21
--   features (NTarget, NPlus, NMinus)        24 bytes = 12 values, index 0..11
--   fixed steps (NFSteps), key points (FFSteps) 48 bytes = 24 values
-- Every level table carries a deletion flag (0 = live, 1 = marked deleted by
-- the navigator, removed for good by the purge). Named indexes are called
-- "<table>_<Name>" so that the program opens them by their short name
-- ("NavIdx"); every NavIdx begins with the deletion flag and the parent key,
-- so that a range over it shows the live rows of one parent. Names sort
-- without regard to case.

-- Groups.
CREATE TABLE fvgroup (
    GrpID      INTEGER PRIMARY KEY,
    GrpName    TEXT,
    GrpNote    TEXT,
    GrpDeleted INTEGER DEFAULT 0
);
CREATE INDEX fvgroup_NavIdx ON fvgroup (GrpDeleted, GrpName COLLATE NOCASE);

-- Configurations (film, processor, chemistry) of a group. CActFeat is
-- written but not read back: a configuration always offers all nine features.
CREATE TABLE fvcomb (
    CID           INTEGER PRIMARY KEY,
    CFkGroup      INTEGER,
    CName         TEXT,
    CNote         TEXT,
    CCompar       BLOB,
    CDate         TIMESTAMP,
    CFilmkind     INTEGER,
    CFilmType     TEXT,
    CManufacturer TEXT,
    CDeveloper    TEXT,
    CFixer        TEXT,
    CMachine      TEXT,
    CLocation     TEXT,
    CDevTime      TEXT,
    CRegDev       TEXT,
    CRegFix       TEXT,
    CTemp         REAL,
    CActFeat      INTEGER,
    CDensitometer TEXT,
    CSensitometer TEXT,
    CDeleted      INTEGER DEFAULT 0
);
CREATE INDEX fvcomb_NavIdx ON fvcomb (CDeleted, CFkGroup, CName COLLATE NOCASE);

-- Reference values of a configuration. NExpir is null when the film has no
-- expiry date.
CREATE TABLE fvnom (
    NID       INTEGER PRIMARY KEY,
    NFkCID    INTEGER,
    NNote     TEXT,
    NDate     TIMESTAMP,
    NFkConfID INTEGER,
    NFSteps   BLOB,
    NTarget   BLOB,
    NPlus     BLOB,
    NMinus    BLOB,
    NEmulsion TEXT,
    NExpir    TIMESTAMP,
    NTemp     REAL,
    NActfeat  INTEGER,
    NDeleted  INTEGER DEFAULT 0
);
CREATE INDEX fvnom_NavIdx ON fvnom (NDeleted, NFkCID, NDate);

-- Measurements of a reference value. ADate holds date and time; PrnIdx walks
-- all measurements of a configuration across its reference values.
CREATE TABLE fvact (
    AID      INTEGER PRIMARY KEY,
    AFkNID   INTEGER,
    AFkCID   INTEGER,
    ANote    TEXT,
    ADate    TIMESTAMP,
    ANumber  INTEGER,
    ASteps   BLOB,
    ATemp    REAL,
    Amarks   INTEGER,
    ADeleted INTEGER DEFAULT 0
);
CREATE INDEX fvact_NavIdx ON fvact (ADeleted, AFkNID, ADate, ANumber);
CREATE INDEX fvact_PrnIdx ON fvact (ADeleted, AFkCID, ADate, AFkNID);

-- Single measurements, outside any configuration. Date and time of day are
-- kept in two columns: EmDate the whole day, EmTime the fraction.
CREATE TABLE fvezm (
    EmID       INTEGER PRIMARY KEY,
    EmNote     TEXT,
    EmName     TEXT,
    EmDate     TIMESTAMP,
    EmTime     TIMESTAMP,
    EmSteps    BLOB,
    EmTemp     REAL,
    EmMarks    INTEGER,
    EmFilmkind INTEGER,
    EmDeleted  INTEGER DEFAULT 0
);
CREATE INDEX fvezm_NavIdx ON fvezm (EmDeleted, EmName COLLATE NOCASE, EmDate, EmTime);

-- One row per measurement used in a determination of reference values.
-- The key orders the rows of one determination by the date of their
-- reference value (the previous film pack before the current one), then by
-- measurement time; the measurement id keeps two measurements of the same
-- time apart.
CREATE TABLE fvnomdoc (
    NdFkNID     INTEGER,
    NdOverlap   INTEGER,
    NdFkAID     INTEGER,
    NdParentNID INTEGER,
    NdNomDate   TIMESTAMP,
    NdActDate   TIMESTAMP,
    PRIMARY KEY (NdFkNID, NdNomDate, NdActDate, NdFkAID)
);

-- Film types with their 24 key points (hundredths of density above base plus
-- fog), and their names per language (ldef.ldid).
CREATE TABLE fvfilm (
    FID       INTEGER PRIMARY KEY,
    FFilmname TEXT,
    FFSteps   BLOB
);

CREATE TABLE fvfilmd (
    FdFkFID    INTEGER,
    FdFkLangID INTEGER,
    FdFilmname TEXT,
    PRIMARY KEY (FdFkFID, FdFkLangID)
);

-- Feature configurations: CfNumFeatures definitions, definition n in the
-- columns CfID<n> (the feature's calculation), CfName<n> and CfFS<n> (the
-- number of fixed steps it needs, 0 to 2). Twelve slots, as many as a
-- feature container holds.
CREATE TABLE fvconf (
    CfID          INTEGER PRIMARY KEY,
    CfNumFeatures INTEGER,
    CfID1  INTEGER, CfName1  TEXT, CfFS1  INTEGER,
    CfID2  INTEGER, CfName2  TEXT, CfFS2  INTEGER,
    CfID3  INTEGER, CfName3  TEXT, CfFS3  INTEGER,
    CfID4  INTEGER, CfName4  TEXT, CfFS4  INTEGER,
    CfID5  INTEGER, CfName5  TEXT, CfFS5  INTEGER,
    CfID6  INTEGER, CfName6  TEXT, CfFS6  INTEGER,
    CfID7  INTEGER, CfName7  TEXT, CfFS7  INTEGER,
    CfID8  INTEGER, CfName8  TEXT, CfFS8  INTEGER,
    CfID9  INTEGER, CfName9  TEXT, CfFS9  INTEGER,
    CfID10 INTEGER, CfName10 TEXT, CfFS10 INTEGER,
    CfID11 INTEGER, CfName11 TEXT, CfFS11 INTEGER,
    CfID12 INTEGER, CfName12 TEXT, CfFS12 INTEGER
);

-- The next id of each data level (group, configuration, reference value,
-- measurement, single measurement): the stored value is handed out and the
-- value plus one written back. One row.
CREATE TABLE fvnum (
    ntgid INTEGER,
    ntcid INTEGER,
    ntnid INTEGER,
    ntaid INTEGER,
    nteid INTEGER
);

-- Texts of the module by key name: NewID is the number of the text in the
-- module's language texts (table lang, module 1); Value is the text itself
-- for readers without the language cache.
CREATE TABLE fvl (
    Key   TEXT PRIMARY KEY,
    Value TEXT,
    NewID INTEGER
);
