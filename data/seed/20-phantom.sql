-- SPDX-License-Identifier: LicenseRef-Proprietary
-- Rows of a new database for the phantom mammography module.

-- Every level hands out ids from 1.
INSERT INTO manum (ntgid, ntmid, ntnid, ntdid, ntwid, nteid) VALUES (1, 1, 1, 1, 1, 1);

-- The one tolerance row: no tolerances set yet (percent, 0 and 0).
INSERT INTO mat (MtID, MtName) VALUES (1, 'Toleranz');

-- Displayed feature set 0 until the user chooses another.
INSERT INTO maconf (mname, mintval) VALUES ('actfeat', 0);
