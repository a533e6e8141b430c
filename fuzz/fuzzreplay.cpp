// Runs stored inputs through the fuzz entry points, in three modes:
//   fuzz_replay FOLDER
//     Replays every file under FOLDER/<target>/ through its target; a crash,
//     leak or sanitizer report fails the run, a refused input does not. The
//     inputs of a read-only target go through its reader's round trip too.
//   fuzz_replay --seeds LIST ROOT [TARGET]
//     Every seed of LIST (see seeds.txt; paths under ROOT), or of TARGET
//     only, must be read by its read-only target and read, written and read
//     again by its round-trip target, and stay within the target's size.
//   fuzz_replay --corpus LIST ROOT OUT
//     Copies every seed into OUT/<target>/, converted where LIST says so:
//     the starting corpora of the fuzzers.
// Exit 0 on success, 1 with a message on stderr otherwise.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "fuzzentries.h"

using namespace zevude_2006_11_1::fuzz;
namespace fs = std::filesystem;

namespace {


bool ReadFile(const fs::path& pPath, std::vector<uint8_t>& pBytes) {
  std::ifstream lStream(pPath, std::ios::binary);
  if (!lStream) return false;
  const std::vector<char> lBytes{std::istreambuf_iterator<char>(lStream),
                                 std::istreambuf_iterator<char>()};
  // An exact-size copy, so a read past the end shows under the sanitizers.
  pBytes.assign(lBytes.begin(), lBytes.end());
  return true;
}

int ReplayFolder(const fs::path& pFolder) {
  if (!fs::is_directory(pFolder)) {
    std::fprintf(stderr, "%s: not a folder\n", pFolder.c_str());
    return 1;
  }
  for (const fs::directory_entry& lFolder : fs::directory_iterator(pFolder)) {
    if (!lFolder.is_directory()) continue;
    const std::string lName = lFolder.path().filename().string();
    const FuzzTarget* lTarget = FindFuzzTarget(lName.c_str());
    if (!lTarget) {
      std::fprintf(stderr, "%s: no fuzz target is named so\n", lFolder.path().c_str());
      return 1;
    }
    int lCount = 0;
    for (const fs::directory_entry& lInput : fs::directory_iterator(lFolder.path())) {
      if (!lInput.is_regular_file() || lInput.path().filename().string()[0] == '.') continue;
      std::vector<uint8_t> lBytes;
      if (!ReadFile(lInput.path(), lBytes)) {
        std::fprintf(stderr, "%s: cannot be read\n", lInput.path().c_str());
        return 1;
      }
      const FuzzTarget* lRoundTrip = FindRoundTripTarget(lName.c_str());
      const int lLeaks = ManagerLeakCount();
      std::printf("%s: stage %d", lInput.path().c_str(),
                  static_cast<int>(lTarget->mEntry(lBytes.data(), lBytes.size())));
      if (lRoundTrip) {
        std::printf(", round trip stage %d",
                    static_cast<int>(lRoundTrip->mEntry(lBytes.data(), lBytes.size())));
      }
      std::printf("\n");
      if (ManagerLeakCount() != lLeaks) {
        std::printf("%s: the read left objects in the manager: %s\n", lInput.path().c_str(),
                    LastManagerLeak());
      }
      ++lCount;
    }
    std::printf("%s: %d input(s) replayed\n", lName.c_str(), lCount);
  }
  return 0;
}

struct Seed {
  std::string mTarget;
  fs::path mPath;
  // How to convert the file first, or empty: through a scene, "binary",
  // "ascii", "enciphered" or "fbx5-binary" (WriteFbxSeed); field by field,
  // "fields-binary" or "fields-enciphered" (TranscodeFbxFields).
  std::string mFbxKind;
};

// The largest seed of a target: hand-made FBX seeds are small, so that the
// fuzzer's inputs (-max_len in scripts/fuzz.sh) stay small.
size_t SeedLimit(const std::string& pTarget) {
  return pTarget.compare(0, 3, "fbx") == 0 || pTarget == "fieldfile" ? 2048 : 65536;
}

bool ReadSeeds(const fs::path& pList, const fs::path& pRoot, std::vector<Seed>& pSeeds) {
  std::ifstream lStream(pList);
  if (!lStream) {
    std::fprintf(stderr, "%s: cannot be read\n", pList.c_str());
    return false;
  }
  std::string lLine;
  while (std::getline(lStream, lLine)) {
    if (lLine.empty() || lLine[0] == '#') continue;
    std::istringstream lWords(lLine);
    Seed lSeed;
    std::string lPath;
    lWords >> lSeed.mTarget >> lPath;
    const size_t lColon = lPath.find(':');
    if (lColon != std::string::npos) {
      lSeed.mFbxKind = lPath.substr(0, lColon);
      lPath.erase(0, lColon + 1);
    }
    lSeed.mPath = pRoot / lPath;
    if (!FindFuzzTarget(lSeed.mTarget.c_str()) || lSeed.mTarget.compare(0, 10, "roundtrip-") == 0 ||
        lPath.empty()) {
      std::fprintf(stderr, "%s: bad line \"%s\"\n", pList.c_str(), lLine.c_str());
      return false;
    }
    pSeeds.push_back(lSeed);
  }
  return true;
}

// The seed's bytes, converted to FBX first where asked, in pBytes.
bool SeedBytes(const Seed& pSeed, const fs::path& pScratch, std::vector<uint8_t>& pBytes) {
  fs::path lSource = pSeed.mPath;
  if (!pSeed.mFbxKind.empty()) {
    lSource = pScratch;
    const bool lFields = pSeed.mFbxKind.compare(0, 7, "fields-") == 0;
    if (lFields ? !TranscodeFbxFields(pSeed.mPath.c_str(), lSource.c_str(),
                                      pSeed.mFbxKind.c_str())
                : !WriteFbxSeed(pSeed.mPath.c_str(), lSource.c_str(), pSeed.mFbxKind.c_str())) {
      std::fprintf(stderr, "%s: cannot be written as %s FBX\n", pSeed.mPath.c_str(),
                   pSeed.mFbxKind.c_str());
      return false;
    }
  }
  if (!ReadFile(lSource, pBytes)) {
    std::fprintf(stderr, "%s: cannot be read\n", lSource.c_str());
    return false;
  }
  return true;
}

int CheckSeeds(const std::vector<Seed>& pSeeds, const fs::path& pScratch) {
  int lFailed = 0;
  for (const Seed& lSeed : pSeeds) {
    std::vector<uint8_t> lBytes;
    if (!SeedBytes(lSeed, pScratch, lBytes)) return 1;
    const std::string lKind = lSeed.mFbxKind.empty() ? "" : " (" + lSeed.mFbxKind + ")";
    if (lBytes.size() > SeedLimit(lSeed.mTarget)) {
      std::fprintf(stderr, "%s %s%s: %zu bytes, more than the %zu a seed of the target may have\n",
                   lSeed.mTarget.c_str(), lSeed.mPath.c_str(), lKind.c_str(), lBytes.size(),
                   SeedLimit(lSeed.mTarget));
      ++lFailed;
    }
    const FuzzTarget* lRead = FindFuzzTarget(lSeed.mTarget.c_str());
    const FuzzTarget* lRoundTrip = FindRoundTripTarget(lSeed.mTarget.c_str());
    for (const FuzzTarget* lTarget : {lRead, lRoundTrip}) {
      if (!lTarget) continue;
      const EFuzzStage lStage = lTarget->mEntry(lBytes.data(), lBytes.size());
      std::printf("%s %s%s: stage %d\n", lTarget->mName, lSeed.mPath.c_str(), lKind.c_str(),
                  static_cast<int>(lStage));
      if (lStage != lTarget->mFullStage) {
        std::fprintf(stderr, "%s %s%s: stopped at stage %d of %d (%s)\n", lTarget->mName,
                     lSeed.mPath.c_str(), lKind.c_str(), static_cast<int>(lStage),
                     static_cast<int>(lTarget->mFullStage), LastFuzzError());
        ++lFailed;
      }
    }
  }
  if (ManagerLeakCount() > 0) {
    std::fprintf(stderr, "%d seed read(s) left objects in the manager, the last: %s\n",
                 ManagerLeakCount(), LastManagerLeak());
    ++lFailed;
  }
  return lFailed ? 1 : 0;
}

int WriteCorpus(const std::vector<Seed>& pSeeds, const fs::path& pScratch, const fs::path& pOut) {
  for (const Seed& lSeed : pSeeds) {
    std::vector<uint8_t> lBytes;
    if (!SeedBytes(lSeed, pScratch, lBytes)) return 1;
    const fs::path lFolder = pOut / lSeed.mTarget;
    std::error_code lError;
    fs::create_directories(lFolder, lError);
    const std::string lPrefix = lSeed.mFbxKind.empty() ? "seed-" : "seed-" + lSeed.mFbxKind + "-";
    if (lBytes.size() > SeedLimit(lSeed.mTarget)) {
      std::fprintf(stderr, "%s: %zu bytes, more than a seed of %s may have\n",
                   lSeed.mPath.c_str(), lBytes.size(), lSeed.mTarget.c_str());
      return 1;
    }
    const fs::path lCopy = lFolder / (lPrefix + lSeed.mPath.filename().string());
    std::ofstream lStream(lCopy, std::ios::binary | std::ios::trunc);
    lStream.write(reinterpret_cast<const char*>(lBytes.data()),
                  static_cast<std::streamsize>(lBytes.size()));
    if (!lStream) {
      std::fprintf(stderr, "%s: cannot be written\n", lCopy.c_str());
      return 1;
    }
  }
  return 0;
}

}  // namespace

int main(int pArgCount, char** pArgs) {
  if (pArgCount == 2) return ReplayFolder(pArgs[1]);
  const bool lSeeds =
      (pArgCount == 4 || pArgCount == 5) && std::strcmp(pArgs[1], "--seeds") == 0;
  const bool lCorpus = pArgCount == 5 && std::strcmp(pArgs[1], "--corpus") == 0;
  if (!lSeeds && !lCorpus) {
    std::fprintf(stderr,
                 "usage: %s FOLDER | --seeds LIST ROOT [TARGET] | --corpus LIST ROOT OUT\n", pArgs[0]);
    return 1;
  }
  std::vector<Seed> lList;
  if (!ReadSeeds(pArgs[2], pArgs[3], lList)) return 1;
  if (lSeeds && pArgCount == 5) {
    const std::string lOnly = pArgs[4];
    std::vector<Seed> lKept;
    for (const Seed& lSeed : lList) {
      if (lSeed.mTarget == lOnly) lKept.push_back(lSeed);
    }
    if (lKept.empty()) {
      std::fprintf(stderr, "%s: no seed for target \"%s\"\n", pArgs[2], lOnly.c_str());
      return 1;
    }
    lList.swap(lKept);
  }
  const fs::path lScratch =
      fs::temp_directory_path() / ("zevude-seed-" + std::to_string(getpid()) + ".fbx");
  const int lResult = lSeeds ? CheckSeeds(lList, lScratch) : WriteCorpus(lList, lScratch, pArgs[4]);
  std::error_code lIgnored;
  fs::remove(lScratch, lIgnored);
  return lResult;
}
