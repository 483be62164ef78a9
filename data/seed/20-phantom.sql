-- SPDX-License-Identifier: LicenseRef-Proprietary
-- Rows of a new database for the phantom mammography module.

-- Every level hands out ids from 1.
INSERT INTO manum (ntgid, ntmid, ntnid, ntdid, ntwid, nteid) VALUES (1, 1, 1, 1, 1, 1);

-- The one tolerance row. Kinds: 0 percent, 1 absolute, 2 relative; limits
-- x 100. The tolerance dialog shows the kinds without letting the user choose
-- them, so they are set here: every quantity may drift by 0,15 either way
-- from its target (the dialog's own default), the optical densities, base
-- plus fog, the density of step 21, the speed and contrast figures (LE, LK,
-- indexes, gradients, Speed, Mgrad, Grad 1,2) and the image contrast alike.
INSERT INTO mat (MtID, MtName,
    MtODRefT, MtODRefM, MtODRefP, MtOD65T, MtOD65M, MtOD65P,
    MtOD45T, MtOD45M, MtOD45P, MtOD20T, MtOD20M, MtOD20P,
    MtDminT, MtDminM, MtDminP, MtLET, MtLEM, MtLEP,
    MtEmpfIdxT, MtEmpfIdxM, MtEmpfIdxP, MtKontrastIdxT, MtKontrastIdxM, MtKontrastIdxP,
    MtrelEmpfT, MtrelEmpfM, MtrelEmpfP, MtLKT, MtLKM, MtLKP,
    MtGradientT, MtGradientM, MtGradientP, MtD21T, MtD21M, MtD21P,
    MtSpeedT, MtSpeedM, MtSpeedP, MtGrad12T, MtGrad12M, MtGrad12P,
    MtMgradT, MtMgradM, MtMgradP, MtBildKontrastT, MtBildKontrastM, MtBildKontrastP)
VALUES (1, 'Toleranz',
    2, 15, 15, 2, 15, 15,
    2, 15, 15, 2, 15, 15,
    2, 15, 15, 2, 15, 15,
    2, 15, 15, 2, 15, 15,
    2, 15, 15, 2, 15, 15,
    2, 15, 15, 2, 15, 15,
    2, 15, 15, 2, 15, 15,
    2, 15, 15, 2, 15, 15);

-- Feature configuration 1, the one the navigator loads: the twelve features
-- of the wedge calculation by number, named as the pages and the options
-- dialog show them (pairs "LE / LK", "Empfindlichkeitsindex / Kontrastindex",
-- "relative Empfindlichkeit / mittlerer Gradient", "Speed / Mgrad / Grad 1,2").
-- The last column counts the key steps a feature reads from the reference
-- record's fixed steps when they are set: the sensitivity index its speed
-- step, the contrast index its contrast and speed steps.
INSERT INTO macconf (CfID, CfNumFeatures,
    CfID1, CfName1, CfFS1, CfID2, CfName2, CfFS2, CfID3, CfName3, CfFS3,
    CfID4, CfName4, CfFS4, CfID5, CfName5, CfFS5, CfID6, CfName6, CfFS6,
    CfID7, CfName7, CfFS7, CfID8, CfName8, CfFS8, CfID9, CfName9, CfFS9,
    CfID10, CfName10, CfFS10, CfID11, CfName11, CfFS11, CfID12, CfName12, CfFS12)
VALUES (1, 12,
    1, 'Dmin', 0, 2, 'Dmax', 0, 3, 'LE', 0,
    4, 'LK', 0, 5, 'relative Empfindlichkeit', 0, 6, 'mittlerer Gradient', 0,
    7, 'Fußgradient', 0, 8, 'Empfindlichkeitsindex', 1, 9, 'Kontrastindex', 2,
    10, 'Speed', 0, 11, 'Mgrad', 0, 12, 'Grad 1,2', 0);

-- Displayed feature set 0 until the user chooses another.
INSERT INTO maconf (mname, mintval) VALUES ('actfeat', 0);
