-- SPDX-License-Identifier: LicenseRef-Proprietary
-- Rows of a new database for the film-processing module.

-- Every level hands out ids from 1.
INSERT INTO fvnum (ntgid, ntcid, ntnid, ntaid, nteid) VALUES (1, 1, 1, 1, 1);

-- Feature configuration 1, the one the navigator loads: the nine features in
-- their calculation order. The speed index needs the speed step, the
-- contrast index the speed and the contrast step.
INSERT INTO fvconf (CfID, CfNumFeatures,
    CfID1, CfName1, CfFS1, CfID2, CfName2, CfFS2, CfID3, CfName3, CfFS3,
    CfID4, CfName4, CfFS4, CfID5, CfName5, CfFS5, CfID6, CfName6, CfFS6,
    CfID7, CfName7, CfFS7, CfID8, CfName8, CfFS8, CfID9, CfName9, CfFS9)
VALUES (1, 9,
    1, 'D min', 0, 2, 'Dichte Stufe 21', 0, 3, 'LE', 0,
    4, 'LK', 0, 5, 'relative Empfindlichkeit', 0, 6, 'mittlerer Gradient', 0,
    7, 'Fußgradient', 0, 8, 'Empfindlichkeitsindex', 1, 9, 'Kontrastindex', 2);
