#include "benchmeasure.h"

#include <linux/perf_event.h>
#include <malloc.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

namespace zevude_2006_11_1 {
namespace bench {

namespace {

// Processor time (user and system) of this process, in seconds. Measures
// use it rather than elapsed time: on a busy machine a measure may wait for
// a processor for part of its time, which elapsed time counts and this does
// not. The work measured is single-threaded and reads files from the page
// cache, so on an idle machine the two agree.
double ProcessSeconds() {
  timespec lTime{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &lTime);
  return static_cast<double>(lTime.tv_sec) + lTime.tv_nsec * 1e-9;
}

// The instructions this process runs in user mode between Start and Stop,
// from the processor's counters; -1 when the system gives none (a virtual
// machine without them, or a kernel that forbids them).
class InstructionCounter {
 public:
  InstructionCounter() {
    perf_event_attr lAttributes{};
    lAttributes.type = PERF_TYPE_HARDWARE;
    lAttributes.size = sizeof lAttributes;
    lAttributes.config = PERF_COUNT_HW_INSTRUCTIONS;
    lAttributes.disabled = 1;
    lAttributes.exclude_kernel = 1;
    lAttributes.exclude_hv = 1;
    mFile = static_cast<int>(syscall(SYS_perf_event_open, &lAttributes, 0, -1, -1, 0));
  }
  ~InstructionCounter() {
    if (mFile >= 0) close(mFile);
  }
  InstructionCounter(const InstructionCounter&) = delete;
  InstructionCounter& operator=(const InstructionCounter&) = delete;
  void Start() {
    if (mFile < 0) return;
    ioctl(mFile, PERF_EVENT_IOC_RESET, 0);
    ioctl(mFile, PERF_EVENT_IOC_ENABLE, 0);
  }
  double Stop() {
    if (mFile < 0) return -1;
    ioctl(mFile, PERF_EVENT_IOC_DISABLE, 0);
    long long lCount = 0;
    if (read(mFile, &lCount, sizeof lCount) != static_cast<ssize_t>(sizeof lCount)) return -1;
    return static_cast<double>(lCount);
  }

 private:
  int mFile = -1;
};

double FileMB(const std::string& pPath) {
  std::error_code lError;
  const std::uintmax_t lBytes = std::filesystem::file_size(pPath, lError);
  return lError ? 0.0 : lBytes / 1048576.0;
}

// A field of /proc/self/status in kB ("VmRSS", "VmHWM"); -1 when unknown.
long StatusKb(const char* pField) {
  std::ifstream lStream("/proc/self/status");
  std::string lLine;
  const size_t lLength = std::strlen(pField);
  while (std::getline(lStream, lLine)) {
    if (lLine.compare(0, lLength, pField) == 0 && lLine.size() > lLength && lLine[lLength] == ':')
      return std::strtol(lLine.c_str() + lLength + 1, nullptr, 10);
  }
  return -1;
}

// Sets the peak resident size back to the current one; false when the
// system does not allow it (the peak is then that of the whole process).
bool ResetPeak() {
  std::ofstream lStream("/proc/self/clear_refs");
  lStream << "5";
  lStream.flush();
  return static_cast<bool>(lStream);
}

double Median(std::vector<double> pValues) {
  if (pValues.empty()) return 0.0;
  std::sort(pValues.begin(), pValues.end());
  return pValues[pValues.size() / 2];
}

// The tags that start the figures' lines of the children.
const char kMeasureTag[] = "measure";
// The line of the memory a write added at its peak.
const char kWritePeakTag[] = "measure-write-peak";
const char kFixedCostTag[] = "fixed-cost";
const char kThreadedReadTag[] = "threaded-read";

// Runs pArguments (the executable first) with its standard output into a
// pipe, held on the processor pProcessor when it is not -1; what it printed,
// or an empty text when it could not run or did not end with status 0.
std::string RunChild(const std::vector<std::string>& pArguments, int pProcessor = -1) {
  std::fflush(stdout);
  std::fflush(stderr);
  int lPipe[2];
  if (pipe(lPipe) != 0) return std::string();
  const pid_t lChild = fork();
  if (lChild < 0) {
    close(lPipe[0]);
    close(lPipe[1]);
    return std::string();
  }
  if (lChild == 0) {
    close(lPipe[0]);
    if (pProcessor >= 0 && pProcessor < CPU_SETSIZE) {
      cpu_set_t lSet;
      CPU_ZERO(&lSet);
      CPU_SET(pProcessor, &lSet);
      // Without the hold the measure still runs, wherever it is put.
      if (sched_setaffinity(0, sizeof lSet, &lSet) != 0)
        std::fprintf(stderr, "cannot hold the measure on processor %d: %s\n", pProcessor,
                     std::strerror(errno));
    }
    if (dup2(lPipe[1], STDOUT_FILENO) < 0) _exit(127);
    close(lPipe[1]);
    std::vector<char*> lArgv;
    for (const std::string& lArgument : pArguments) lArgv.push_back(const_cast<char*>(lArgument.c_str()));
    lArgv.push_back(nullptr);
    execv(lArgv[0], lArgv.data());
    std::fprintf(stderr, "cannot run %s: %s\n", lArgv[0], std::strerror(errno));
    _exit(127);
  }
  close(lPipe[1]);
  std::string lOutput;
  char lBuffer[4096];
  for (;;) {
    const ssize_t lRead = read(lPipe[0], lBuffer, sizeof lBuffer);
    if (lRead > 0) {
      lOutput.append(lBuffer, static_cast<size_t>(lRead));
    } else if (lRead == 0 || errno != EINTR) {
      break;
    }
  }
  close(lPipe[0]);
  int lStatus = 0;
  while (waitpid(lChild, &lStatus, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(lStatus) || WEXITSTATUS(lStatus) != 0) return std::string();
  return lOutput;
}

// The words after pTag of the line of pOutput that starts with pTag; empty
// when there is no such line.
std::istringstream FiguresLine(const std::string& pOutput, const char* pTag) {
  std::istringstream lLines(pOutput);
  std::string lLine;
  while (std::getline(lLines, lLine)) {
    std::istringstream lWords(lLine);
    std::string lFirst;
    if (lWords >> lFirst && lFirst == pTag) return lWords;
  }
  return std::istringstream();
}

void PrintMeasure(bool pOk, const Measure& pMeasure) {
  std::printf("%s %d %.9g %.9g %.9g %.9g %.9g %ld %ld %ld %ld %.0f %.0f\n", kMeasureTag,
              pOk ? 1 : 0, pMeasure.mWriteMB, pMeasure.mWriteSeconds, pMeasure.mReadMB,
              pMeasure.mReadSeconds, pMeasure.mPeakRatio, pMeasure.mTotals.mNodes,
              pMeasure.mTotals.mMeshes, pMeasure.mTotals.mPolygons,
              pMeasure.mTotals.mControlPoints, pMeasure.mWriteInstructions,
              pMeasure.mReadInstructions);
  std::printf("%s %.3f\n", kWritePeakTag, pMeasure.mWritePeakMB);
}

}  // namespace

int MeasureInChild(const Format& pFormat, int pMeshes, const std::string& pWritePath,
                   const std::string& pReadPath, bool pTearDown) {
  Measure lMeasure;
  bool lOk = true;
  InstructionCounter lCounter;
  if (!pWritePath.empty()) {
    KZevUdeManager* lManager = CreateKZevUdeManager();
    KFbxScene* lScene = KFbxScene::Create(lManager, "");
    BuildScene(*lManager, *lScene, pMeshes);
    const long lBefore = StatusKb("VmRSS");
    const bool lReset = ResetPeak();
    const double lStart = ProcessSeconds();
    lCounter.Start();
    lOk = Export(*lManager, *lScene, pWritePath, pFormat);
    lMeasure.mWriteInstructions = lCounter.Stop();
    lMeasure.mWriteSeconds = ProcessSeconds() - lStart;
    const long lPeak = StatusKb("VmHWM");
    if (lReset && lBefore >= 0 && lPeak >= 0) lMeasure.mWritePeakMB = (lPeak - lBefore) / 1024.0;
    lManager->Destroy();
    lMeasure.mWriteMB = FileMB(pWritePath);
  }
  if (lOk && !pReadPath.empty() && pFormat.mWriteOnly) lMeasure.mReadMB = FileMB(pReadPath);
  if (lOk && !pReadPath.empty() && !pFormat.mWriteOnly) {
    lMeasure.mReadMB = FileMB(pReadPath);
    KZevUdeManager* lManager = CreateKZevUdeManager();
    KFbxScene* lScene = KFbxScene::Create(lManager, "");
    // Memory the writer's scene freed would otherwise stay resident and be
    // reused by the read unseen: hand it back first.
    malloc_trim(0);
    const long lBefore = StatusKb("VmRSS");
    const bool lReset = ResetPeak();
    const double lStart = ProcessSeconds();
    lCounter.Start();
    lOk = Import(*lManager, *lScene, pReadPath, pFormat);
    lMeasure.mReadInstructions = lCounter.Stop();
    lMeasure.mReadSeconds = ProcessSeconds() - lStart;
    const long lPeak = StatusKb("VmHWM");
    if (lReset && lBefore >= 0 && lPeak >= 0 && lMeasure.mReadMB > 0)
      lMeasure.mPeakRatio = (lPeak - lBefore) / 1024.0 / lMeasure.mReadMB;
    if (lOk) lMeasure.mTotals = CountScene(*lScene);
    if (!pTearDown) {
      PrintMeasure(lOk, lMeasure);
      std::fflush(stdout);
      std::_Exit(lOk ? 0 : 1);
    }
    lManager->Destroy();
  }
  PrintMeasure(lOk, lMeasure);
  return lOk ? 0 : 1;
}

int FixedCostInChild(const std::string& pSmallPath, const std::string& pWriterPath, int pRepeats) {
  const Format& lFormat = *FindFormat("fbx6-binary");  // the FBX reader tells the kinds apart
  const int lRepeats = std::max(1, pRepeats);
  std::vector<double> lReads, lWriterFileReads, lDestroys, lScenes, lManagers;
  bool lOk = true;
  // A new manager and scene, a read, then the manager destroyed; pDestroys
  // takes the last step's time when not null.
  auto lRead = [&](const std::string& pPath, std::vector<double>& pReads, std::vector<double>* pDestroys) {
    const double lStart = ProcessSeconds();
    KZevUdeManager* lManager = CreateKZevUdeManager();
    KFbxScene* lScene = KFbxScene::Create(lManager, "");
    lOk = Import(*lManager, *lScene, pPath, lFormat) && lOk;
    pReads.push_back((ProcessSeconds() - lStart) * 1e3);
    const double lDestroy = ProcessSeconds();
    lManager->Destroy();
    if (pDestroys) pDestroys->push_back((ProcessSeconds() - lDestroy) * 1e3);
  };
  for (int r = 0; r < lRepeats && lOk; ++r) lRead(pSmallPath, lReads, &lDestroys);
  for (int r = 0; r < lRepeats && lOk; ++r) lRead(pWriterPath, lWriterFileReads, nullptr);
  KZevUdeManager* lManager = CreateKZevUdeManager();
  for (int r = 0; r < lRepeats && lOk; ++r) {
    const double lStart = ProcessSeconds();
    KFbxScene* lScene = KFbxScene::Create(lManager, "");
    lScene->Destroy();
    lScenes.push_back((ProcessSeconds() - lStart) * 1e3);
  }
  lManager->Destroy();
  for (int r = 0; r < lRepeats && lOk; ++r) {
    const double lStart = ProcessSeconds();
    CreateKZevUdeManager()->Destroy();
    lManagers.push_back((ProcessSeconds() - lStart) * 1e3);
  }
  std::printf("%s %d %.9g %.9g %.9g %.9g %.9g %.9g\n", kFixedCostTag, lOk ? 1 : 0, lReads.front(),
              Median(lReads), Median(lWriterFileReads), Median(lDestroys), Median(lScenes),
              Median(lManagers));
  return lOk ? 0 : 1;
}

int ThreadedReadInChild(const Format& pFormat, const std::string& pReadPath, int pThreads) {
  const int lThreads = std::max(1, pThreads);
  // Every thread makes its manager and scene, says it is ready and waits for
  // the start; the clock runs from the start until the last read ended.
  std::mutex lMutex;
  std::condition_variable lChanged;
  int lReady = 0, lDone = 0;
  bool lStarted = false, lFinish = false;
  std::vector<SceneTotals> lTotals(static_cast<size_t>(lThreads));
  std::vector<int> lRead(static_cast<size_t>(lThreads), 0);
  std::vector<std::thread> lWorkers;
  for (int t = 0; t < lThreads; ++t) {
    lWorkers.emplace_back([&, t] {
      KZevUdeManager* lManager = CreateKZevUdeManager();
      KFbxScene* lScene = KFbxScene::Create(lManager, "");
      std::unique_lock<std::mutex> lLock(lMutex);
      ++lReady;
      lChanged.notify_all();
      lChanged.wait(lLock, [&] { return lStarted; });
      lLock.unlock();
      const bool lOk = Import(*lManager, *lScene, pReadPath, pFormat);
      if (lOk) lTotals[static_cast<size_t>(t)] = CountScene(*lScene);
      lLock.lock();
      lRead[static_cast<size_t>(t)] = lOk ? 1 : 0;
      ++lDone;
      lChanged.notify_all();
      // The scenes go once every read is timed.
      lChanged.wait(lLock, [&] { return lFinish; });
      lLock.unlock();
      lManager->Destroy();
    });
  }
  std::unique_lock<std::mutex> lLock(lMutex);
  lChanged.wait(lLock, [&] { return lReady == lThreads; });
  const std::chrono::steady_clock::time_point lStart = std::chrono::steady_clock::now();
  lStarted = true;
  lChanged.notify_all();
  lChanged.wait(lLock, [&] { return lDone == lThreads; });
  const double lSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - lStart).count();
  lFinish = true;
  lChanged.notify_all();
  lLock.unlock();
  for (std::thread& lWorker : lWorkers) lWorker.join();
  bool lOk = true;
  for (int t = 0; t < lThreads; ++t) {
    lOk = lOk && lRead[static_cast<size_t>(t)] == 1 &&
          lTotals[static_cast<size_t>(t)] == lTotals.front();
  }
  std::printf("%s %d %.9g\n", kThreadedReadTag, lOk ? 1 : 0, lSeconds);
  return lOk ? 0 : 1;
}

int PairProcessor() { return sched_getcpu(); }

Measure RunMeasure(const std::string& pExecutable, const Format& pFormat, int pMeshes,
                   const std::string& pWritePath, const std::string& pReadPath, int pProcessor) {
  Measure lMeasure;
  // An empty argument stands for no path.
  const std::string lOutput =
      RunChild({pExecutable, "--measure", pFormat.mName, std::to_string(pMeshes),
                pWritePath.empty() ? "-" : pWritePath, pReadPath.empty() ? "-" : pReadPath},
               pProcessor);
  std::istringstream lWords = FiguresLine(lOutput, kMeasureTag);
  std::istringstream lPeak = FiguresLine(lOutput, kWritePeakTag);
  if (!(lPeak >> lMeasure.mWritePeakMB)) lMeasure.mWritePeakMB = -1;
  int lOk = 0;
  SceneTotals& lTotals = lMeasure.mTotals;
  if (lWords >> lOk >> lMeasure.mWriteMB >> lMeasure.mWriteSeconds >> lMeasure.mReadMB >>
      lMeasure.mReadSeconds >> lMeasure.mPeakRatio >> lTotals.mNodes >> lTotals.mMeshes >>
      lTotals.mPolygons >> lTotals.mControlPoints) {
    lMeasure.mOk = lOk == 1;
    // The instruction counts; a driver from before they were counted
    // prints none.
    if (!(lWords >> lMeasure.mWriteInstructions >> lMeasure.mReadInstructions)) {
      lMeasure.mWriteInstructions = lMeasure.mReadInstructions = -1;
    }
  }
  return lMeasure;
}

namespace {

// The valgrind executable on the search path; empty when there is none.
std::string FindValgrind() {
  const char* lPath = std::getenv("PATH");
  std::istringstream lFolders(lPath ? lPath : "/usr/bin");
  std::string lFolder;
  while (std::getline(lFolders, lFolder, ':')) {
    const std::string lCandidate = (lFolder.empty() ? "." : lFolder) + "/valgrind";
    if (access(lCandidate.c_str(), X_OK) == 0) return lCandidate;
  }
  return std::string();
}

// The instructions callgrind counted in the file pPath (its "totals" or
// "summary" line); -1 when it has none.
double CallgrindTotal(const std::string& pPath) {
  std::ifstream lStream(pPath);
  std::string lLine;
  double lTotal = -1;
  while (std::getline(lStream, lLine)) {
    for (const char* lTag : {"totals:", "summary:"}) {
      const size_t lLength = std::strlen(lTag);
      if (lLine.compare(0, lLength, lTag) == 0) {
        lTotal = std::strtod(lLine.c_str() + lLength, nullptr);
      }
    }
  }
  return lTotal;
}

// The instructions of pExecutable's measure pArguments spent inside the
// function pFunction (and what it calls), counted under callgrind; -1 when
// the measure failed or nothing was counted.
double CountUnderCallgrind(const std::string& pValgrind, const std::string& pExecutable,
                           const std::vector<std::string>& pArguments, const char* pFunction,
                           const std::string& pCountFile) {
  std::vector<std::string> lCommand = {pValgrind, "-q", "--tool=callgrind", "--collect-atstart=no",
                                       std::string("--toggle-collect=") + pFunction,
                                       "--callgrind-out-file=" + pCountFile, pExecutable};
  lCommand.insert(lCommand.end(), pArguments.begin(), pArguments.end());
  const bool lRan = !RunChild(lCommand).empty();
  const double lTotal = lRan ? CallgrindTotal(pCountFile) : -1;
  std::error_code lIgnored;
  std::filesystem::remove(pCountFile, lIgnored);
  return lTotal > 0 ? lTotal : -1;
}

}  // namespace

bool HasCallgrind() { return !FindValgrind().empty(); }

Instructions CountInstructions(const std::string& pExecutable, const Format& pFormat,
                               int pMeshes, const std::string& pWritePath,
                               const std::string& pReadPath, const std::string& pScratch) {
  Instructions lCount;
  const std::string lValgrind = FindValgrind();
  if (lValgrind.empty()) return lCount;
  const std::string lCountFile = pScratch + "/callgrind.count";
  // The valgrind options take the pattern whole: the benchmark's own Export
  // and Import, not the toolkit's functions of those names inside them.
  lCount.mWrite = CountUnderCallgrind(
      lValgrind, pExecutable,
      {"--measure", pFormat.mName, std::to_string(pMeshes), pWritePath, "-"},
      "zevude_2006_11_1::bench::Export*", lCountFile);
  if (pFormat.mWriteOnly || pReadPath.empty()) {
    lCount.mRead = 0;
    return lCount;
  }
  lCount.mRead = CountUnderCallgrind(lValgrind, pExecutable,
                                     {"--measure", pFormat.mName, "0", "-", pReadPath},
                                     "zevude_2006_11_1::bench::Import*", lCountFile);
  return lCount;
}

ThreadedRead RunThreadedRead(const std::string& pExecutable, const Format& pFormat,
                             const std::string& pReadPath, int pThreads) {
  ThreadedRead lRead;
  std::istringstream lWords = FiguresLine(
      RunChild({pExecutable, "--threaded-read", pFormat.mName, pReadPath, std::to_string(pThreads)}),
      kThreadedReadTag);
  int lOk = 0;
  if (lWords >> lOk >> lRead.mSeconds) lRead.mOk = lOk == 1;
  return lRead;
}

FixedCost RunFixedCost(const std::string& pExecutable, const std::string& pSmallPath,
                       const std::string& pWriterPath, int pRepeats, int pProcessor) {
  FixedCost lCost;
  std::istringstream lWords = FiguresLine(
      RunChild({pExecutable, "--fixed-cost", pSmallPath, pWriterPath, std::to_string(pRepeats)},
               pProcessor),
      kFixedCostTag);
  int lOk = 0;
  if (lWords >> lOk >> lCost.mFirstReadMs >> lCost.mReadMs >> lCost.mWriterFileReadMs >>
      lCost.mDestroyMs >> lCost.mSceneMs >> lCost.mManagerMs)
    lCost.mOk = lOk == 1;
  return lCost;
}

}  // namespace bench
}  // namespace zevude_2006_11_1
