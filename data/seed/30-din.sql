-- SPDX-License-Identifier: LicenseRef-Proprietary
-- Rows of a new database for the DIN mammography module.

-- Every level hands out ids from 1.
INSERT INTO dinum (ntgid, ntmid, ntnid, ntdid, ntwid, ntmoid, nteid) VALUES (1, 1, 1, 1, 1, 1, 1);

-- The one tolerance row. Kinds: 0 percent, 1 absolute, 2 relative; limits
-- x 100. Densities at the reference point and of the exposure compensation
-- may drift by 0,20 either way, base plus fog may rise by 0,03 and never
-- counts as too low (-1 = limit not in use), the maximum density by 0,15;
-- the speed and contrast figures (LE, LK, indexes, gradients) by 0,15 or 15 %.
INSERT INTO dit (DtID,
    DtODRefT, DtODRefM, DtODRefP, DtOD20T, DtOD20M, DtOD20P,
    DtOD40T, DtOD40M, DtOD40P, DtOD60T, DtOD60M, DtOD60P,
    DtDminT, DtDminM, DtDminP, DtD21T, DtD21M, DtD21P,
    DtLET, DtLEM, DtLEP, DtLKT, DtLKM, DtLKP,
    DtEmpfIdxT, DtEmpfIdxM, DtEmpfIdxP, DtKontrastIdxT, DtKontrastIdxM, DtKontrastIdxP,
    DtrelEmpfT, DtrelEmpfM, DtrelEmpfP, DtGradientT, DtGradientM, DtGradientP,
    DtSpeedT, DtSpeedM, DtSpeedP, DtMgradT, DtMgradM, DtMgradP, DtGrad12T, DtGrad12M, DtGrad12P)
VALUES (1,
    2, 20, 20, 2, 20, 20,
    2, 20, 20, 2, 20, 20,
    2, -100, 3, 2, 15, 15,
    2, 15, 15, 2, 15, 15,
    2, 15, 15, 2, 15, 15,
    0, 15, 15, 0, 15, 15,
    2, 15, 15, 0, 15, 15, 0, 15, 15);

-- Feature configuration 1: the twelve features of the wedge calculation by
-- number, named as the reference page and the options dialog show them
-- (pairs "LE / LK", "Empfindlichkeitsindex / Kontrastindex",
-- "relative Empfindlichkeit / mittlerer Gradient", "Speed / Mgrad / Grad 1,2").
INSERT INTO dicconf (CfID, CfNumFeatures,
    CfID1, CfName1, CfFS1, CfID2, CfName2, CfFS2, CfID3, CfName3, CfFS3,
    CfID4, CfName4, CfFS4, CfID5, CfName5, CfFS5, CfID6, CfName6, CfFS6,
    CfID7, CfName7, CfFS7, CfID8, CfName8, CfFS8, CfID9, CfName9, CfFS9,
    CfID10, CfName10, CfFS10, CfID11, CfName11, CfFS11, CfID12, CfName12, CfFS12)
VALUES (1, 12,
    1, 'Dmin', 0, 2, 'Dmax', 0, 3, 'LE', 0,
    4, 'LK', 0, 5, 'relative Empfindlichkeit', 0, 6, 'mittlerer Gradient', 0,
    7, 'Fußgradient', 0, 8, 'Empfindlichkeitsindex', 0, 9, 'Kontrastindex', 0,
    10, 'Speed', 0, 11, 'Mgrad', 0, 12, 'Grad 1,2', 0);

-- Displayed feature pair 0 ("LE / LK") until the user chooses another.
INSERT INTO diconf (dname, dintval) VALUES ('actfeat', 0);
