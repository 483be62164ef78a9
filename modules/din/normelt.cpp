// SPDX-License-Identifier: LicenseRef-Proprietary
// Normelt: makes the DIN mammography module (NormeltCore, nvmodule.h) a
// plug-in by defining the entry points the host loads.
#include "normeltglobals.h"
#include "nvmodule.h"
#include "qlmoduleentrypoints.h"

// No module message of this module has an answer of its own for a failure.
QL_DEFINE_MODULE_ENTRY_POINTS(Norv::NormeltContext, Norv::ReportFailure, Norv::ModuleInit, Norv::ModuleFree,
                              Norv::FunctionDispatcher, Norv::ReceiveMsg, QlNoFailureAnswer);
