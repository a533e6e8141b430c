// zevude-convert's run of one command line, apart from what belongs to the
// process (its signals: main.cpp), so that the converter's tests can run
// most command lines in their own process.
#ifndef ZEVUDE_TOOLS_CONVERT_PROGRAM_H
#define ZEVUDE_TOOLS_CONVERT_PROGRAM_H

#include <cstdio>

namespace zevude_2006_11_1 {
namespace convert {

// Runs the command line argv[1] to argv[argc - 1] as zevude-convert does:
// the --help and --version texts go to pOut, every message and the failure
// line to pErrors, with the progress line when pProgressShown (pErrors a
// terminal). Returns the exit code (ExitCode, conversion.h). Neither stream
// may be null; both stay open.
int RunCommandLine(int argc, const char* const* argv, std::FILE* pOut, std::FILE* pErrors,
                   bool pProgressShown);

}  // namespace convert
}  // namespace zevude_2006_11_1

#endif
