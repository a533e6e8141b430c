/*
 * Turns one command line into an exit code: a parse error, a help request and a version request
 * each return early, and the rest goes to Convert.
 */
#include "program.h"

#include <memory>
#include <string>

#include "commandline.h"
#include "conversion.h"
#include "progressline.h"

namespace zevude_2006_11_1 {
namespace convert {

int RunCommandLine(int argc, const char* const* argv, std::FILE* pOut, std::FILE* pErrors,
                   bool pProgressShown) {
  ConvertRequest lRequest;
  std::string lError;
  if (!ParseCommandLine(argc, argv, lRequest, lError)) {
    std::fprintf(pErrors, "zevude-convert: %s (see zevude-convert --help)\n", lError.c_str());
    return kExitUsage;
  }
  if (lRequest.mHelp) {
    PrintUsage(pOut);
    return kExitDone;
  }
  if (lRequest.mVersion) {
    std::fputs(VersionText().c_str(), pOut);
    return kExitDone;
  }
  std::unique_ptr<ProgressLine> lProgress;
  // Without it the pointer stays null, which Convert takes as no progress line.
  if (pProgressShown) lProgress.reset(new ProgressLine(pErrors));
  return Convert(lRequest, pErrors, lProgress.get());
}

}  // namespace convert
}  // namespace zevude_2006_11_1
