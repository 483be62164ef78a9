-- SPDX-License-Identifier: LicenseRef-Proprietary
-- Tables of the DIN mammography module (schema version 6). Dates are day
-- numbers in TIMESTAMP columns; correction ranges REAL. Densities are integer
-- hundredths, -1 = no value; mAs, dose and sphere readings integer
-- hundredths. Binary columns hold little-endian signed 16-bit values in index
-- order:
--   21-step wedge (DaRef21, DdFVSteps)              44 bytes = 22 values
--   aluminium wedge (DaRef4, DdAlSteps, DwAlSteps)    8 bytes = 4 values
--   features (DnFVTarget)                            up to 80 bytes, 13 used
--   fixed steps (DnFVFSteps)                          48 bytes = 24 values
--   correction table (DaKorrAnlage, DaKorrRelOD)     20 bytes = steps -4..+5,
--                                                    -32001 = no value
-- Every level table carries a deletion flag (0 = live, 1 = marked deleted).
-- Each NavIdx begins with the deletion flag and the parent key, so that a
-- range over it shows the live rows of one parent.

-- Groups.
CREATE TABLE dig (
    DgID      INTEGER PRIMARY KEY,
    DgName    TEXT,
    DgNote    TEXT,
    DgDeleted INTEGER DEFAULT 0
);
CREATE INDEX dig_NavIdx ON dig (DgDeleted, DgName COLLATE NOCASE);

-- Mammography units of a group.
CREATE TABLE dianl (
    DaID           INTEGER PRIMARY KEY,
    DaFkdgID       INTEGER,
    DaName         TEXT,
    DaNote         TEXT,
    DaStdEntw      INTEGER,
    DaAufnahmeSys  INTEGER,
    DaTaeglich     INTEGER,
    DaAEC          INTEGER,
    DaBetreiber    TEXT,
    DaBelKorr      TEXT,
    DaHersteller   TEXT,
    DaSN           TEXT,
    DaKV           TEXT,
    DaModell       TEXT,
    DaPruefkoerper TEXT,
    DaKorrVon      REAL,
    DaKorrBis      REAL,
    DaKorrODVon    INTEGER,
    DaKorrODBis    INTEGER,
    DaODRef        INTEGER,
    DaRef21        BLOB,
    DaRef4         BLOB,
    DaASysFolie    TEXT,
    DaASysKassette TEXT,
    DaASysFilm     TEXT,
    DaMessfeldpos  TEXT,
    DaDensitometer TEXT,
    DaFilter       TEXT,
    DaDosimeter    TEXT,
    DaAnodentarget TEXT,
    DaKorrAnlage   BLOB,
    DaKorrRelOD    BLOB,
    DaDeleted      INTEGER DEFAULT 0
);
CREATE INDEX dianl_NavIdx ON dianl (DaDeleted, DaFkdgID, DaName COLLATE NOCASE);

-- Film processors of a unit; DeFVConfID links a film-processing
-- configuration (null = none).
CREATE TABLE diem (
    DeID           INTEGER PRIMARY KEY,
    DeFkDaid       INTEGER,
    DeName         TEXT,
    DeNote         TEXT,
    DeDate         TIMESTAMP,
    DeFilmkind     INTEGER,
    DeFilmType     TEXT,
    DeManufacturer TEXT,
    DeDeveloper    TEXT,
    DeFixer        TEXT,
    DeMachine      TEXT,
    DeLocation     TEXT,
    DeDevTime      TEXT,
    DeRegDev       TEXT,
    DeRegFix       TEXT,
    DeDensitometer TEXT,
    DeSensitometer TEXT,
    DeFVConfID     INTEGER,
    DeDeleted      INTEGER DEFAULT 0
);
CREATE INDEX diem_NavIdx ON diem (DeDeleted, DeFkDaid, DeName COLLATE NOCASE);

-- Reference values of a unit, valid from DnDate.
CREATE TABLE din (
    DnID           INTEGER PRIMARY KEY,
    DnFkDaID       INTEGER,
    DnNote         TEXT,
    DnDate         TIMESTAMP,
    DnKomp20kV     INTEGER,
    DnKomp40kV     INTEGER,
    DnKomp60kV     INTEGER,
    DnKontrAufl    INTEGER,
    DnOrtsAuflSenk INTEGER,
    DnOrtsAuflPar  INTEGER,
    DnmAs          INTEGER,
    DnFVTarget     BLOB,
    DnOD           INTEGER,
    DnDiffD6D4     INTEGER,
    DnDiffD7D4     INTEGER,
    DnKorrStufe    INTEGER,
    DnKugelnAL     INTEGER,
    DnKugelnAR     INTEGER,
    DnKugelnIL     INTEGER,
    DnKugelnIR     INTEGER,
    DnMomAs        INTEGER,
    DnMoDosis      INTEGER,
    DnMoOD         INTEGER,
    DnAbkV20       INTEGER,
    DnAbkV40       INTEGER,
    DnAbkV60       INTEGER,
    DnAb2kV60      INTEGER,
    DnAbAnode20    TEXT,
    DnAbAnode40    TEXT,
    DnAbAnode60    TEXT,
    DnAb2Anode60   TEXT,
    DnAbFilter20   TEXT,
    DnAbFilter40   TEXT,
    DnAbFilter60   TEXT,
    DnAb2Filter60  TEXT,
    DnFVFSteps     BLOB,
    DnDeleted      INTEGER DEFAULT 0
);
CREATE INDEX din_NavIdx ON din (DnDeleted, DnFkDaID, DnDate);

-- Daily tests of a reference value; DdDate holds date and time.
CREATE TABLE did (
    DdID          INTEGER PRIMARY KEY,
    DdFkDnID      INTEGER,
    DdNote        TEXT,
    DdFkDeID      INTEGER,
    DdDate        TIMESTAMP,
    DdArtefakte   TEXT,
    DdFVSteps     BLOB,
    DdOD          INTEGER,
    DdmAs         INTEGER,
    DdConditions  TEXT,
    DdKorrStufe   INTEGER,
    DdAlSteps     BLOB,
    DdKassettenNr TEXT,
    DdDeleted     INTEGER DEFAULT 0
);
CREATE INDEX did_NavIdx ON did (DdDeleted, DdFkDnID, DdDate);

-- Weekly tests of a reference value.
CREATE TABLE diw (
    DwID           INTEGER PRIMARY KEY,
    DwFkDnID       INTEGER,
    DwNote         TEXT,
    DwDate         TIMESTAMP,
    DwAlSteps      BLOB,
    DwKomp20OD     INTEGER,
    DwKomp40OD     INTEGER,
    DwKomp60OD     INTEGER,
    DwKomp260OD    INTEGER,
    DwKontrAufl    INTEGER,
    DwOrtsAuflSenk INTEGER,
    DwOrtsAuflPar  INTEGER,
    DwmAs          INTEGER,
    DwOD           INTEGER,
    DwDeleted      INTEGER DEFAULT 0
);
CREATE INDEX diw_NavIdx ON diw (DwDeleted, DwFkDnID, DwDate);

-- Monthly tests of a reference value.
CREATE TABLE dimo (
    DmoID            INTEGER PRIMARY KEY,
    DmoFkDnID        INTEGER,
    DmoNote          TEXT,
    DmoDate          TIMESTAMP,
    DmomAs           INTEGER,
    DmoDosis         INTEGER,
    DmoSichtFunktion INTEGER,
    DmoOD            INTEGER,
    DmoBemerkung     TEXT,
    DmoDeleted       INTEGER DEFAULT 0
);
CREATE INDEX dimo_NavIdx ON dimo (DmoDeleted, DmoFkDnID, DmoDate);

-- The module's tolerances: one row; per quantity the kind (T: 0 percent,
-- 1 absolute, 2 relative) and the lower (M) and upper (P) limit x 100.
CREATE TABLE dit (
    DtID INTEGER PRIMARY KEY,
    DtODRefT INTEGER DEFAULT 0, DtODRefM INTEGER DEFAULT 0, DtODRefP INTEGER DEFAULT 0,
    DtOD20T INTEGER DEFAULT 0, DtOD20M INTEGER DEFAULT 0, DtOD20P INTEGER DEFAULT 0,
    DtOD40T INTEGER DEFAULT 0, DtOD40M INTEGER DEFAULT 0, DtOD40P INTEGER DEFAULT 0,
    DtOD60T INTEGER DEFAULT 0, DtOD60M INTEGER DEFAULT 0, DtOD60P INTEGER DEFAULT 0,
    DtDminT INTEGER DEFAULT 0, DtDminM INTEGER DEFAULT 0, DtDminP INTEGER DEFAULT 0,
    DtD21T INTEGER DEFAULT 0, DtD21M INTEGER DEFAULT 0, DtD21P INTEGER DEFAULT 0,
    DtLET INTEGER DEFAULT 0, DtLEM INTEGER DEFAULT 0, DtLEP INTEGER DEFAULT 0,
    DtLKT INTEGER DEFAULT 0, DtLKM INTEGER DEFAULT 0, DtLKP INTEGER DEFAULT 0,
    DtEmpfIdxT INTEGER DEFAULT 0, DtEmpfIdxM INTEGER DEFAULT 0, DtEmpfIdxP INTEGER DEFAULT 0,
    DtKontrastIdxT INTEGER DEFAULT 0, DtKontrastIdxM INTEGER DEFAULT 0, DtKontrastIdxP INTEGER DEFAULT 0,
    DtrelEmpfT INTEGER DEFAULT 0, DtrelEmpfM INTEGER DEFAULT 0, DtrelEmpfP INTEGER DEFAULT 0,
    DtGradientT INTEGER DEFAULT 0, DtGradientM INTEGER DEFAULT 0, DtGradientP INTEGER DEFAULT 0,
    DtSpeedT INTEGER DEFAULT 0, DtSpeedM INTEGER DEFAULT 0, DtSpeedP INTEGER DEFAULT 0,
    DtMgradT INTEGER DEFAULT 0, DtMgradM INTEGER DEFAULT 0, DtMgradP INTEGER DEFAULT 0,
    DtGrad12T INTEGER DEFAULT 0, DtGrad12M INTEGER DEFAULT 0, DtGrad12P INTEGER DEFAULT 0
);

-- Feature configurations: CfNumFeatures definitions, each a feature number
-- (CfID<n>), a name (CfName<n>) and a step selection (CfFS<n>).
CREATE TABLE dicconf (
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

-- Module-wide integer settings by name ("actfeat": the displayed feature pair).
CREATE TABLE diconf (
    dname   TEXT PRIMARY KEY,
    dintval INTEGER
);

-- Next id of each data level.
CREATE TABLE dinum (
    ntgid  INTEGER,
    ntmid  INTEGER,
    ntnid  INTEGER,
    ntdid  INTEGER,
    ntwid  INTEGER,
    ntmoid INTEGER,
    nteid  INTEGER
);
