// SPDX-License-Identifier: LicenseRef-Proprietary
// Normelt: the module's entry points and windows arrive with its own work;
// until then the plug-in is an empty shared object.
