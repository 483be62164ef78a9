// SPDX-License-Identifier: LicenseRef-Proprietary
// Read before every test source of a folder's shared test program (the build
// passes it with -include). Qt Test's QTEST_MAIN, QTEST_GUILESS_MAIN and
// QTEST_APPLESS_MAIN all expand to QTEST_MAIN_WRAPPER; here that wrapper
// registers the test's entry under its source file instead of defining
// main(), so that one program holds the tests of a folder and runs the one
// named on its command line (qltestmain.cpp). Each test still runs in a
// process of its own, with the application object its macro asks for.
#pragma once

#include <QtTest/qtest.h>

namespace QlTestProgram {

using Entry = int (*)(int argc, char *argv[]);

// Registers a test's entry under its source file (tst_<name>.cpp) at start-up.
struct Registration
{
    Registration(const char *sourceFile, Entry entry);
};

} // namespace QlTestProgram

#define QL_TEST_PROGRAM_JOIN2(a, b) a##b
#define QL_TEST_PROGRAM_JOIN(a, b) QL_TEST_PROGRAM_JOIN2(a, b)

#undef QTEST_MAIN_WRAPPER
#define QTEST_MAIN_WRAPPER(TestObject, ...)                                                        \
    static int QL_TEST_PROGRAM_JOIN(qlTestEntry_, TestObject)(int argc, char *argv[])              \
    {                                                                                              \
        TESTLIB_SELFCOVERAGE_START(#TestObject)                                                    \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                          \
        __VA_ARGS__                                                                                \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }                                                                                              \
    static const QlTestProgram::Registration QL_TEST_PROGRAM_JOIN(qlTestRegistration_, TestObject)( \
        __FILE__, QL_TEST_PROGRAM_JOIN(qlTestEntry_, TestObject));
