// SPDX-License-Identifier: LicenseRef-Proprietary
// main() of a folder's shared test program: runs the test named by the first
// argument, as CTest registers it (<folder>_<name>, or <name> alone, for the
// test of tst_<name>.cpp); the remaining arguments go to Qt Test. Without a
// known name it lists the tests it holds.
#include "qltestprogram.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

std::map<std::string, QlTestProgram::Entry> &entries()
{
    static std::map<std::string, QlTestProgram::Entry> byName;
    return byName;
}

// "…/tst_qlnewid.cpp" -> "qlnewid"
std::string testName(const char *sourceFile)
{
    std::string name(sourceFile);
    const auto slash = name.find_last_of("/\\");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    if (name.rfind("tst_", 0) == 0)
        name.erase(0, 4);
    const auto dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}

} // namespace

QlTestProgram::Registration::Registration(const char *sourceFile, Entry entry)
{
    const std::string name = testName(sourceFile);
    if (!entries().emplace(name, entry).second) {
        std::fprintf(stderr, "Two tests named %s in one test program\n", name.c_str());
        std::abort();
    }
}

int main(int argc, char *argv[])
{
    std::string name = argc > 1 ? argv[1] : "";
    const std::string prefix = QL_TEST_PREFIX "_";
    if (name.rfind(prefix, 0) == 0)
        name.erase(0, prefix.size());
    const auto found = entries().find(name);
    if (found == entries().end()) {
        std::fprintf(stderr, "Usage: %s <test> [Qt Test options]\nTests:", argv[0]);
        for (const auto &entry : entries())
            std::fprintf(stderr, " %s", entry.first.c_str());
        std::fprintf(stderr, "\n");
        return 2;
    }

    // The test sees the command line its own program had: its name as the
    // program name (the application name Qt derives from it), then its options.
    std::string program(argv[0]);
    const auto slash = program.find_last_of('/');
    program = (slash == std::string::npos ? std::string() : program.substr(0, slash + 1)) + prefix + name;
    std::vector<char *> args;
    args.push_back(program.data());
    for (int i = 2; i < argc; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    return found->second(int(args.size()) - 1, args.data());
}
