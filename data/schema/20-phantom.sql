-- SPDX-License-Identifier: LicenseRef-Proprietary
-- Tables of the phantom mammography module (schema version 6). Dates are day
-- numbers in TIMESTAMP columns; temperatures and correction ranges REAL.
-- Densities and optical densities are integer hundredths, -1 = no value; mAs
-- integer hundredths of mAs. Binary columns hold little-endian signed 16-bit
-- values in index order:
--   21-step wedge (MaRef21, MdFVSteps)              44 bytes = 22 values
--   aluminium wedge (MaRef10, MdAlSteps, MwAlSteps) 20 bytes = 10 values
--   features (MnFVTarget, MnFVPlus, MnFVMinus)      40 bytes = 20 values
--   fixed steps (MnFVFSteps)                        48 bytes = 24 values
--   correction table (MaKorrAnlage, MaKorrRelOD)    20 bytes = steps -4..+5,
--                                                   -32001 = no value
-- Every level table carries a deletion flag (0 = live, 1 = marked deleted).
-- Each NavIdx begins with the deletion flag and the parent key, so that a
-- range over it shows the live rows of one parent.

-- Groups.
CREATE TABLE mag (
    MgID      INTEGER PRIMARY KEY,
    MgName    TEXT,
    MgNote    TEXT,
    MgDeleted INTEGER DEFAULT 0
);
CREATE INDEX mag_NavIdx ON mag (MgDeleted, MgName COLLATE NOCASE);

-- Mammography units of a group.
CREATE TABLE maanl (
    MaID           INTEGER PRIMARY KEY,
    MaFkmgID       INTEGER,
    MaName         TEXT,
    MaNote         TEXT,
    MaStdEntw      INTEGER,
    MaAufnahmeSys  INTEGER,
    MaTaeglich     INTEGER,
    MaAEC          INTEGER,
    MaBetreiber    TEXT,
    MaBelKorr      TEXT,
    MaHersteller   TEXT,
    MaSN           TEXT,
    MaKV           TEXT,
    MaModell       TEXT,
    MaPruefkoerper TEXT,
    MaRef21        BLOB,
    MaRef10        BLOB,
    MaASysFolie    TEXT,
    MaASysKassette TEXT,
    MaASysFilm     TEXT,
    MaKorrVon      REAL,
    MaKorrBis      REAL,
    MaKorrODVon    INTEGER,
    MaKorrODBis    INTEGER,
    MaKorrAnlage   BLOB,
    MaKorrRelOD    BLOB,
    MaDeleted      INTEGER DEFAULT 0
);
CREATE INDEX maanl_NavIdx ON maanl (MaDeleted, MaFkmgID, MaName COLLATE NOCASE);

-- Film processors of a unit; MeFVConfID links a film-processing
-- configuration (null = none).
CREATE TABLE maem (
    MeID           INTEGER PRIMARY KEY,
    MeFkmaid       INTEGER,
    MeName         TEXT,
    MeNote         TEXT,
    MeDate         TIMESTAMP,
    MeFilmkind     INTEGER,
    MeFilmType     TEXT,
    MeManufacturer TEXT,
    MeDeveloper    TEXT,
    MeFixer        TEXT,
    MeMachine      TEXT,
    MeLocation     TEXT,
    MeDevTime      TEXT,
    MeRegDev       TEXT,
    MeRegFix       TEXT,
    MeDensitometer TEXT,
    MeSensitometer TEXT,
    MeFVConfID     INTEGER,
    MeDeleted      INTEGER DEFAULT 0
);
CREATE INDEX maem_NavIdx ON maem (MeDeleted, MeFkmaid, MeName COLLATE NOCASE);

-- Reference values of a unit, valid from MnDate.
CREATE TABLE man (
    MnID           INTEGER PRIMARY KEY,
    MnFkmaID       INTEGER,
    MnNote         TEXT,
    MnDate         TIMESTAMP,
    MnFVTarget     BLOB,
    MnFVPlus       BLOB,
    MnFVMinus      BLOB,
    MnEmulsion     TEXT,
    MnExpire       TIMESTAMP,
    MnTemp         REAL,
    MnOD45         INTEGER,
    MnOD65         INTEGER,
    MnmAs          INTEGER,
    MnOD20         INTEGER,
    MnOD           INTEGER,
    MnBildkontrast INTEGER,
    MnLKVert       INTEGER,
    MnLKHorz       INTEGER,
    MnHK           INTEGER,
    MnHKvert       INTEGER,
    MnLKPunkte     INTEGER,
    MnNutzfeld     INTEGER,
    MnNKDetails    INTEGER,
    MnFVFSteps     BLOB,
    MnDeleted      INTEGER DEFAULT 0
);
CREATE INDEX man_NavIdx ON man (MnDeleted, MnFkmaID, MnDate);

-- Daily tests of a reference value; MdDate holds date and time.
CREATE TABLE mad (
    MdID         INTEGER PRIMARY KEY,
    MdFkMnID     INTEGER,
    MdFkMeID     INTEGER,
    MdNote       TEXT,
    MdDate       TIMESTAMP,
    MdFVSteps    BLOB,
    MdAlSteps    BLOB,
    MdFVTemp     REAL,
    MdOD         INTEGER,
    MdmAs        INTEGER,
    MdKorrStufe  INTEGER,
    MdConditions TEXT,
    MdArtefakte  TEXT,
    MdDeleted    INTEGER DEFAULT 0
);
CREATE INDEX mad_NavIdx ON mad (MdDeleted, MdFkMnID, MdDate);

-- Weekly tests of a reference value.
CREATE TABLE maw (
    MwID               INTEGER PRIMARY KEY,
    MwFkMnID           INTEGER,
    MwNote             TEXT,
    MwDate             TIMESTAMP,
    MwLKHorz           INTEGER,
    MwHKAufl           INTEGER,
    MwHKVert           INTEGER,
    MwLKVert           INTEGER,
    MwNutzstrahlenfeld INTEGER,
    MwNKSichtbarkeit   INTEGER,
    MwBildkontrast     INTEGER,
    MwLKPunkte         INTEGER,
    MwOD20             INTEGER,
    MwOD45             INTEGER,
    MwOD65             INTEGER,
    MwmAs20            INTEGER,
    MwmAs45            INTEGER,
    MwmAs65            INTEGER,
    MwKorrStufe        INTEGER,
    MwAlSteps          BLOB,
    MwDeleted          INTEGER DEFAULT 0
);
CREATE INDEX maw_NavIdx ON maw (MwDeleted, MwFkMnID, MwDate);

-- The module's tolerances: one row; per quantity the kind (T: 0 percent,
-- 1 absolute, 2 relative) and the lower (M) and upper (P) limit x 100.
CREATE TABLE mat (
    MtID INTEGER PRIMARY KEY,
    MtName TEXT,
    MtODRefT INTEGER DEFAULT 0, MtODRefM INTEGER DEFAULT 0, MtODRefP INTEGER DEFAULT 0,
    MtOD20T INTEGER DEFAULT 0, MtOD20M INTEGER DEFAULT 0, MtOD20P INTEGER DEFAULT 0,
    MtOD45T INTEGER DEFAULT 0, MtOD45M INTEGER DEFAULT 0, MtOD45P INTEGER DEFAULT 0,
    MtOD65T INTEGER DEFAULT 0, MtOD65M INTEGER DEFAULT 0, MtOD65P INTEGER DEFAULT 0,
    MtDminT INTEGER DEFAULT 0, MtDminM INTEGER DEFAULT 0, MtDminP INTEGER DEFAULT 0,
    MtD21T INTEGER DEFAULT 0, MtD21M INTEGER DEFAULT 0, MtD21P INTEGER DEFAULT 0,
    MtLET INTEGER DEFAULT 0, MtLEM INTEGER DEFAULT 0, MtLEP INTEGER DEFAULT 0,
    MtLKT INTEGER DEFAULT 0, MtLKM INTEGER DEFAULT 0, MtLKP INTEGER DEFAULT 0,
    MtEmpfIdxT INTEGER DEFAULT 0, MtEmpfIdxM INTEGER DEFAULT 0, MtEmpfIdxP INTEGER DEFAULT 0,
    MtKontrastIdxT INTEGER DEFAULT 0, MtKontrastIdxM INTEGER DEFAULT 0, MtKontrastIdxP INTEGER DEFAULT 0,
    MtrelEmpfT INTEGER DEFAULT 0, MtrelEmpfM INTEGER DEFAULT 0, MtrelEmpfP INTEGER DEFAULT 0,
    MtGradientT INTEGER DEFAULT 0, MtGradientM INTEGER DEFAULT 0, MtGradientP INTEGER DEFAULT 0,
    MtSpeedT INTEGER DEFAULT 0, MtSpeedM INTEGER DEFAULT 0, MtSpeedP INTEGER DEFAULT 0,
    MtMgradT INTEGER DEFAULT 0, MtMgradM INTEGER DEFAULT 0, MtMgradP INTEGER DEFAULT 0,
    MtGrad12T INTEGER DEFAULT 0, MtGrad12M INTEGER DEFAULT 0, MtGrad12P INTEGER DEFAULT 0,
    MtBildKontrastT INTEGER DEFAULT 0, MtBildKontrastM INTEGER DEFAULT 0, MtBildKontrastP INTEGER DEFAULT 0
);

-- Feature configurations: CfNumFeatures definitions, each a feature number
-- (CfID<n>), a name (CfName<n>) and the number of fixed steps it needs
-- (CfFS<n>).
CREATE TABLE macconf (
    CfID          INTEGER PRIMARY KEY,
    CfNumFeatures INTEGER,
    CfID1 INTEGER, CfName1 TEXT, CfFS1 INTEGER,
    CfID2 INTEGER, CfName2 TEXT, CfFS2 INTEGER,
    CfID3 INTEGER, CfName3 TEXT, CfFS3 INTEGER,
    CfID4 INTEGER, CfName4 TEXT, CfFS4 INTEGER,
    CfID5 INTEGER, CfName5 TEXT, CfFS5 INTEGER,
    CfID6 INTEGER, CfName6 TEXT, CfFS6 INTEGER,
    CfID7 INTEGER, CfName7 TEXT, CfFS7 INTEGER,
    CfID8 INTEGER, CfName8 TEXT, CfFS8 INTEGER,
    CfID9 INTEGER, CfName9 TEXT, CfFS9 INTEGER,
    CfID10 INTEGER, CfName10 TEXT, CfFS10 INTEGER,
    CfID11 INTEGER, CfName11 TEXT, CfFS11 INTEGER,
    CfID12 INTEGER, CfName12 TEXT, CfFS12 INTEGER,
    CfID13 INTEGER, CfName13 TEXT, CfFS13 INTEGER
);

-- Module-wide integer settings by name ("actfeat": the displayed feature set).
CREATE TABLE maconf (
    mname   TEXT PRIMARY KEY,
    mintval INTEGER
);

-- Next id of each data level.
CREATE TABLE manum (
    ntgid INTEGER,
    ntmid INTEGER,
    ntnid INTEGER,
    ntdid INTEGER,
    ntwid INTEGER,
    nteid INTEGER
);
