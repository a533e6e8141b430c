// One libFuzzer executable per target: ZEVUDE_FUZZ_TARGET names the entry.
#include <cstdlib>

#include "fuzzentries.h"

using namespace zevude_2006_11_1::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize) {
  static const FuzzTarget* sTarget = FindFuzzTarget(ZEVUDE_FUZZ_TARGET);
  if (!sTarget) std::abort();
  sTarget->mEntry(pData, pSize);
  return 0;
}
