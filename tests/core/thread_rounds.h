#ifndef ZEVUDE_TESTS_CORE_THREAD_ROUNDS_H
#define ZEVUDE_TESTS_CORE_THREAD_ROUNDS_H

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "temp_folder.h"

// Runs pRound pRoundCount times on each of pThreadCount threads at once, each
// thread giving it a folder of its own under pFolder; what each thread's
// rounds gave, in thread and round order.
template <typename Round>
std::vector<std::vector<Round>> RunOnThreads(int pThreadCount, int pRoundCount, const TempFolder& pFolder,
                                             Round (*pRound)(const std::string&)) {
  std::vector<std::vector<Round>> lRounds(static_cast<size_t>(pThreadCount));
  std::vector<std::thread> lThreads;
  for (int t = 0; t < pThreadCount; ++t) {
    const std::string lThreadFolder = pFolder / (std::to_string(pThreadCount) + "-" + std::to_string(t));
    std::filesystem::create_directories(lThreadFolder);
    std::vector<Round>& lThreadRounds = lRounds[static_cast<size_t>(t)];
    lThreads.emplace_back([&lThreadRounds, pRoundCount, pRound, lThreadFolder] {
      for (int r = 0; r < pRoundCount; ++r) lThreadRounds.push_back(pRound(lThreadFolder));
    });
  }
  for (std::thread& lThread : lThreads) lThread.join();
  return lRounds;
}

#endif
