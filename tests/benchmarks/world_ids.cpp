// world_ids_benchmark [COUNT...]: times registering COUNT core objects with a
// world and unregistering them again (default: 250000 and 1000000), and prints
// each time and the ratio of the last to the first. Ids are handed out lowest
// first, so linear cost shows as a ratio near the ratio of the counts.
//
// A program run by hand (best from a Release build), not a test: its figures
// depend on the machine.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "core/engine/kobject.h"
#include "core/engine/ktoolkitstartup.h"
#include "core/engine/kworld.h"

using namespace zevude_2006_11_1;

namespace {

struct Timing {
  double mRegister = 0.0;
  double mFree = 0.0;
};

double SecondsSince(std::chrono::steady_clock::time_point pStart) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - pStart).count();
}

// Registers pCount objects, checks their ids are 0 .. pCount - 1, then
// unregisters them (every other one first, then the rest, so freed ids are
// scattered before the world empties). False when an id is wrong.
bool Run(int pCount, Timing& pTiming) {
  KWorld* lWorld = KWorld::Create();
  if (!lWorld) return false;
  std::vector<std::unique_ptr<KObject>> lObjects;
  lObjects.reserve(static_cast<size_t>(pCount));
  for (int i = 0; i < pCount; ++i) lObjects.push_back(std::make_unique<KObject>());

  bool lGood = true;
  auto lStart = std::chrono::steady_clock::now();
  for (int i = 0; i < pCount; ++i) {
    if (lWorld->RegisterObject(lObjects[static_cast<size_t>(i)].get()) != i) lGood = false;
  }
  pTiming.mRegister = SecondsSince(lStart);

  lStart = std::chrono::steady_clock::now();
  for (int lPass = 0; lPass < 2; ++lPass) {
    for (int i = lPass; i < pCount; i += 2) {
      lWorld->UnregisterObject(lObjects[static_cast<size_t>(i)].get());
    }
  }
  pTiming.mFree = SecondsSince(lStart);
  ReleaseWorld(lWorld);
  return lGood;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> lCounts;
  for (int i = 1; i < argc; ++i) lCounts.push_back(std::atoi(argv[i]));
  if (lCounts.empty()) lCounts = {250000, 1000000};
  KToolkitStartup();
  std::vector<double> lTotals;
  int lStatus = 0;
  for (int lCount : lCounts) {
    Timing lTiming;
    if (lCount <= 0 || !Run(lCount, lTiming)) {
      std::printf("%d ids: failed\n", lCount);
      lStatus = 1;
      continue;
    }
    lTotals.push_back(lTiming.mRegister + lTiming.mFree);
    std::printf("%8d ids: register %.3f s, free %.3f s, total %.3f s\n", lCount,
                lTiming.mRegister, lTiming.mFree, lTotals.back());
  }
  if (lTotals.size() >= 2 && lTotals.front() > 0.0) {
    std::printf("ratio last / first: %.2f\n", lTotals.back() / lTotals.front());
  }
  KToolkitShutdown();
  return lStatus;
}
