// Read and write speed of every format, beside this machine's limits, and
// optionally beside another build of the toolkit.
//
// For each format and size it builds a scene of many meshes (positions,
// normals, UVs, polygons of 3 to 6 corners, one material per ten meshes,
// translation curves on a third of the nodes), writes it with the toolkit's
// own writer and reads the file back into a fresh scene (the file is then in
// the page cache). It prints one table: write and read MB/s, each with its
// ratio to the matching limit (memcpy bandwidth for binary formats,
// from_chars throughput on number text for text formats), the peak resident
// memory the read added as a multiple of the file size, and the growth of the
// read time from the smallest to the largest size (linear is the ratio of the
// sizes). "% lim" is the percentage of the limit; "target" says whether the
// figure meets the speed asked of that format. Under each row are the node,
// mesh, polygon and control-point totals of the scene the read built. Before
// the table come the fixed costs of a small read: creating a manager and a
// scene and reading an FBX file of about 30 KB (the benchmark's scene of one
// mesh, without the producer cameras our writer adds) or the smallest file
// our writer makes, destroying the manager, and creating and destroying a
// scene or a manager alone.
//
// Each measure runs in a process of its own, three times (--runs); the table
// gives the shortest times and the highest peak. Times are the processor time
// (user and system) of the measuring process, which a busy machine stretches
// far less than elapsed time; on an idle machine they are the same. With --baseline, the same
// benchmark built against another revision of the toolkit (./bench.sh
// --baseline REV builds it) runs each measure right after this one's, A B A B,
// reading the same files this build wrote, and the table gives both figures
// and their ratio: "speed-up" is the baseline's time over this build's. The
// two measures of a run are held on one processor, the one the benchmark runs
// on when the run starts, so that the processors of a machine whose virtual
// processors differ in speed weigh on both builds alike.
// Each measure reads on one thread; run it from an optimised build (./bench.sh
// builds RelWithDebInfo and Release).
//
// Under each size's row, the same file read by two threads at once, each
// with a manager and a scene of its own, against one thread reading it: the
// elapsed times (the best of the runs) and the reading speed of the two
// together as a multiple of one's (2 when the two threads do not slow each
// other down). This build only: a baseline need not allow threads.
//
// Under each row too: the read after a pause (a cold read: a machine that
// idled gives memory back to its host, and the first read after costs more
// than the warm ones above), and, with --instructions, the instructions of
// the write and of the read: a count that the load of a shared machine does
// not change, from the processor's counters where the system gives them,
// else under callgrind (one run each; slow, so only when asked).
//
// With --results FILE the table of figures also goes to FILE in Markdown,
// as the section of the build type the benchmark was built in (Release,
// RelWithDebInfo ...): a section of that type already in FILE is replaced,
// the others are kept (bench/RESULTS.md holds the current ones).
//
// toolkit_bench [--sizes MB,MB,...] [--formats NAME,NAME,...] [--runs N]
//               [--folder DIR] [--baseline EXECUTABLE [--baseline-name NAME]]
//               [--instructions] [--pause SECONDS] [--results FILE]
//   --formats       the formats measured (default every format but those
//                   measured only when named)
//   --runs N        runs of each measure (default 3)
//   --folder DIR    where the generated files go; they are kept there (by
//                   default a temporary folder, removed at the end)
//   --instructions  counts the instructions of each write and read
//   --pause SECONDS the idle time before a cold read (default 5; 0 leaves
//                   the cold read out)
//   --results FILE  writes the table in Markdown to FILE
// toolkit_bench --read FORMAT FILE
//   reads FILE once with FORMAT's reader, prints its figures and ends without
//   undoing the scene (to run under a profiler on a file a run with --folder
//   kept)
// toolkit_bench --threaded-read FORMAT FILE THREADS
//   reads FILE on THREADS threads at once and prints the elapsed time
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "benchmeasure.h"

using namespace zevude_2006_11_1;
using namespace zevude_2006_11_1::bench;
namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// Runs per format and size unless --runs says otherwise; the table gives
// the shortest times. The fixed cost, quick to measure and short enough to
// suffer most from a busy machine, takes twice as many and one more.
const int kDefaultRuns = 3;
// Reads per process in a fixed-cost measure, per run asked for (--runs);
// it gives the median.
const int kFixedCostRepeatsPerRun = 8;

double SecondsSince(Clock::time_point pStart) {
  return std::chrono::duration<double>(Clock::now() - pStart).count();
}

// ---- The machine's limits ---------------------------------------------------

// memcpy over a buffer larger than the caches; MB/s (1 MB = 2^20 bytes).
double MemcpyLimit() {
  const size_t lBytes = size_t(256) << 20;
  std::vector<char> lFrom(lBytes, 1), lTo(lBytes, 0);
  double lBest = 0.0;
  for (int lRound = 0; lRound < 4; ++lRound) {
    const Clock::time_point lStart = Clock::now();
    std::memcpy(lTo.data(), lFrom.data(), lBytes);
    const double lSeconds = SecondsSince(lStart);
    lBest = std::max(lBest, (lBytes >> 20) / lSeconds);
    lFrom[lRound] = lTo[lBytes - 1 - lRound];  // keeps the copies observable
  }
  return lBest;
}

// from_chars over comma-separated number text like the ASCII formats hold
// ("-12.3456,0.5,..."); MB/s of text.
double FromCharsLimit() {
  std::string lText;
  lText.reserve(size_t(64) << 20);
  unsigned lSeed = 12345;
  while (lText.size() < (size_t(64) << 20)) {
    lSeed = lSeed * 1103515245u + 12345u;
    char lNumber[32];
    const double lValue = (static_cast<int>(lSeed >> 8) % 2000000 - 1000000) / 1000.0;
    const std::to_chars_result lEnd = std::to_chars(lNumber, lNumber + sizeof lNumber, lValue);
    lText.append(lNumber, lEnd.ptr);
    lText += ',';
  }
  double lBest = 0.0, lSum = 0.0;
  for (int lRound = 0; lRound < 3; ++lRound) {
    const Clock::time_point lStart = Clock::now();
    const char* lAt = lText.data();
    const char* const lEnd = lAt + lText.size();
    while (lAt < lEnd) {
      double lValue = 0.0;
      const std::from_chars_result lRead = std::from_chars(lAt, lEnd, lValue);
      lSum += lValue;
      lAt = lRead.ptr + 1;
    }
    lBest = std::max(lBest, (lText.size() / 1048576.0) / SecondsSince(lStart));
  }
  if (lSum == 0.123) std::printf(" ");  // keeps the sum observable
  return lBest;
}

// ---- Runs -------------------------------------------------------------------------

// The benchmark executables: this build's and, when given, the baseline's;
// the runs of each measure.
struct Builds {
  std::string mThis, mBaseline, mBaselineName;
  int mRuns = kDefaultRuns;
  bool mInstructions = false;
  double mPauseSeconds = 5;
  bool HasBaseline() const { return !mBaseline.empty(); }
};

// The figures of one format and size for the results table: this build's
// and the baseline's (when there is one).
struct ResultRow {
  std::string mFormat;
  double mMB = 0;
  struct Side {
    double mWriteSeconds = -1, mReadSeconds = -1, mColdSeconds = -1, mPeakRatio = -1;
    Instructions mInstructions;
  } mThis, mBase;
};

// A format held to the FBX 6 binary write (Format::mWriteOnly): its write
// and the FBX 6 binary write of the same scene, in the same run and build
// (instructions -1 when not counted).
struct FbxComparison {
  std::string mFormat;
  int mMeshes = 0;
  double mMB = 0, mFbxMB = 0;
  double mWriteSeconds = 0, mFbxWriteSeconds = 0;
  double mWritePeakMB = -1, mFbxWritePeakMB = -1;
  double mWriteInstructions = -1, mFbxWriteInstructions = -1;
  // A format with a reader (Format::mBesideFbx6): its read beside the FBX 6
  // binary read; -1 when not measured.
  double mReadPeakMB = -1, mFbxReadPeakMB = -1;
  double mReadInstructions = -1, mFbxReadInstructions = -1;
};

// The best of pRuns measures: shortest times, highest peak; not ok when one
// failed. A measure whose scene totals differ from the first's is not ok.
struct Best {
  Measure mMeasure;
  int mCount = 0;
  void Add(const Measure& pMeasure) {
    if (mCount++ == 0 || (mMeasure.mOk && !pMeasure.mOk)) {
      mMeasure = pMeasure;
    } else if (mMeasure.mOk && !(pMeasure.mTotals == mMeasure.mTotals)) {
      std::fprintf(stderr, "the same read built different scenes in two runs\n");
      mMeasure.mOk = false;
    } else if (mMeasure.mOk) {
      mMeasure.mWriteSeconds = std::min(mMeasure.mWriteSeconds, pMeasure.mWriteSeconds);
      mMeasure.mReadSeconds = std::min(mMeasure.mReadSeconds, pMeasure.mReadSeconds);
      mMeasure.mPeakRatio = std::max(mMeasure.mPeakRatio, pMeasure.mPeakRatio);
    }
  }
};

std::string SizeLabel(double pMB) {
  char lText[32];
  std::snprintf(lText, sizeof lText, "%gMB", pMB);
  return lText;
}

void PrintTotals(const SceneTotals& pTotals) {
  std::printf("  read scene: %ld nodes, %ld meshes, %ld polygons, %ld control points", pTotals.mNodes,
              pTotals.mMeshes, pTotals.mPolygons, pTotals.mControlPoints);
}

// Prints the fixed costs; false when a measure failed.
bool ReportFixedCost(const Builds& pBuilds, const std::string& pFolder) {
  // A small file as other programs write it, and the smallest our writer
  // makes from the benchmark's scene.
  const std::string lSmallPath = pFolder + "/fixed-cost-small.fbx";
  const std::string lWriterPath = pFolder + "/fixed-cost-writer.fbx";
  const Measure lSmall = RunMeasure(pBuilds.mThis, *FindFormat("fbx6-ascii"), 1, lSmallPath, "");
  const Measure lWriter = RunMeasure(pBuilds.mThis, *FindFormat("fbx6-binary"), 1, lWriterPath, "");
  std::error_code lError;
  const double lSmallKB = lSmall.mOk && DropProducerCameras(lSmallPath)
                              ? fs::file_size(lSmallPath, lError) / 1024.0
                              : 0;
  if (!lSmall.mOk || !lWriter.mOk || lSmallKB <= 0 || lError) {
    std::printf("Fixed cost: failed to write its files\n\n");
    return false;
  }
  FixedCost lThis, lBase;
  bool lOk = true;
  const int lRuns = 2 * pBuilds.mRuns + 1;
  const int lRepeats = kFixedCostRepeatsPerRun * pBuilds.mRuns + 1;
  for (int r = 0; r < lRuns && lOk; ++r) {
    const int lProcessor = PairProcessor();
    for (int lSide = 0; lSide < (pBuilds.HasBaseline() ? 2 : 1); ++lSide) {
      FixedCost& lBest = lSide == 0 ? lThis : lBase;
      const FixedCost lCost = RunFixedCost(lSide == 0 ? pBuilds.mThis : pBuilds.mBaseline,
                                           lSmallPath, lWriterPath, lRepeats, lProcessor);
      lOk = lOk && lCost.mOk;
      if (r == 0) {
        lBest = lCost;
      } else {
        lBest.mFirstReadMs = std::min(lBest.mFirstReadMs, lCost.mFirstReadMs);
        lBest.mReadMs = std::min(lBest.mReadMs, lCost.mReadMs);
        lBest.mWriterFileReadMs = std::min(lBest.mWriterFileReadMs, lCost.mWriterFileReadMs);
        lBest.mDestroyMs = std::min(lBest.mDestroyMs, lCost.mDestroyMs);
        lBest.mSceneMs = std::min(lBest.mSceneMs, lCost.mSceneMs);
        lBest.mManagerMs = std::min(lBest.mManagerMs, lCost.mManagerMs);
      }
    }
  }
  std::printf("Fixed cost, ms of processor time (the median of %d in one process, the best of %d "
              "processes):\n",
              lRepeats, lRuns);
  if (!lOk) {
    std::printf("  failed\n\n");
    return false;
  }
  char lSmallRow[96], lWriterRow[96];
  std::snprintf(lSmallRow, sizeof lSmallRow, "new manager and scene, read %.0f KB FBX 6 ASCII", lSmallKB);
  std::snprintf(lWriterRow, sizeof lWriterRow, "  the same, %.0f KB FBX 6 binary of our writer",
                lWriter.mWriteMB * 1024);
  if (pBuilds.HasBaseline()) std::printf("  %-48s %8s %8s %8s\n", "", "this", "base", "speed-up");
  struct Row {
    const char* mName;
    double FixedCost::*mField;
  };
  const Row kRows[] = {
      {lSmallRow, &FixedCost::mReadMs},
      {"  the same, first in its process", &FixedCost::mFirstReadMs},
      {lWriterRow, &FixedCost::mWriterFileReadMs},
      {"destroy the manager after the read", &FixedCost::mDestroyMs},
      {"new scene, destroyed", &FixedCost::mSceneMs},
      {"new manager, destroyed", &FixedCost::mManagerMs},
  };
  for (const Row& lRow : kRows) {
    std::printf("  %-48s %8.3f", lRow.mName, lThis.*lRow.mField);
    if (pBuilds.HasBaseline())
      std::printf(" %8.3f %8.2f", lBase.*lRow.mField, lBase.*lRow.mField / lThis.*lRow.mField);
    if (lRow.mField == &FixedCost::mReadMs)
      std::printf("   target < 1 ms: %s", lThis.mReadMs < 1.0 ? "met" : "MISSED");
    std::printf("\n");
  }
  std::printf("  (the ASCII file is the benchmark's scene of one mesh without the producer cameras "
              "our writer adds, as other programs write it)\n\n");
  return true;
}

// Reads pPath on one thread and on two at once, the best of the runs, and
// prints the elapsed times and the reading speed of the two as a multiple
// of one's (after the totals of the row); 1 when a read failed, else 0.
int ReportThreadedReads(const Builds& pBuilds, const Format& pFormat, const std::string& pPath) {
  double lOne = 0, lTwo = 0;
  for (int r = 0; r < pBuilds.mRuns; ++r) {
    const ThreadedRead lAlone = RunThreadedRead(pBuilds.mThis, pFormat, pPath, 1);
    const ThreadedRead lPair = RunThreadedRead(pBuilds.mThis, pFormat, pPath, 2);
    if (!lAlone.mOk || !lPair.mOk) {
      std::printf("\n  read on two threads at once: failed");
      return 1;
    }
    lOne = r == 0 ? lAlone.mSeconds : std::min(lOne, lAlone.mSeconds);
    lTwo = r == 0 ? lPair.mSeconds : std::min(lTwo, lPair.mSeconds);
  }
  std::printf("\n  two threads, each its own manager, read it at once in %.3f s against %.3f s "
              "for one: %.2f times the reading speed of one thread",
              lTwo, lOne, 2 * lOne / lTwo);
  return 0;
}

// The processor time of one read of pPath by pExecutable after pSeconds of
// idling (a cold read); -1 when the read failed.
double ColdRead(const std::string& pExecutable, const Format& pFormat, const std::string& pPath,
                double pSeconds) {
  std::this_thread::sleep_for(std::chrono::duration<double>(pSeconds));
  const Measure lRead = RunMeasure(pExecutable, pFormat, 0, "", pPath, PairProcessor());
  return lRead.mOk ? lRead.mReadSeconds : -1;
}

// Millions of instructions as text ("-" when not counted).
std::string MillionsText(double pCount) {
  if (pCount < 0) return "-";
  char lText[32];
  std::snprintf(lText, sizeof lText, "%.1f", pCount / 1e6);
  return lText;
}

// pBase over pThis as text, "-" when either is unknown.
std::string RatioText(double pThis, double pBase) {
  if (pThis <= 0 || pBase <= 0) return "-";
  char lText[32];
  std::snprintf(lText, sizeof lText, "x%.2f", pBase / pThis);
  return lText;
}

// The cold reads and the instruction counts of the row pRow (its warm
// figures already in it), measured and printed after the row's other
// lines; the number of those measures that failed.
int ReportColdAndInstructions(const Builds& pBuilds, const Format& pFormat, int pMeshes,
                              const std::string& pPath, const std::string& pFolder,
                              ResultRow& pRow) {
  int lFailed = 0;
  const int lSides = pBuilds.HasBaseline() ? 2 : 1;
  for (int lSide = 0; lSide < lSides; ++lSide) {
    const std::string& lExecutable = lSide == 0 ? pBuilds.mThis : pBuilds.mBaseline;
    ResultRow::Side& lFigures = lSide == 0 ? pRow.mThis : pRow.mBase;
    if (pBuilds.mPauseSeconds > 0) {
      lFigures.mColdSeconds = ColdRead(lExecutable, pFormat, pPath, pBuilds.mPauseSeconds);
      lFailed += lFigures.mColdSeconds < 0;
    }
    if (pBuilds.mInstructions && (lFigures.mInstructions.mWrite < 0 || lFigures.mInstructions.mRead < 0)) {
      // No processor counters: one run under callgrind, writing to a file
      // of its own.
      const std::string lScratch = pFolder + "/instructions-" + pFormat.mName + "." + pFormat.mExtension;
      lFigures.mInstructions = CountInstructions(lExecutable, pFormat, pMeshes, lScratch, pPath, pFolder);
      std::error_code lIgnored;
      fs::remove(lScratch, lIgnored);
      lFailed += lFigures.mInstructions.mWrite < 0 || lFigures.mInstructions.mRead < 0;
    }
  }
  if (pBuilds.mPauseSeconds > 0) {
    std::printf("\n  read after a %g s pause: %.3f s", pBuilds.mPauseSeconds, pRow.mThis.mColdSeconds);
    if (pBuilds.HasBaseline())
      std::printf(", baseline %.3f s, speed-up %s", pRow.mBase.mColdSeconds,
                  RatioText(pRow.mThis.mColdSeconds, pRow.mBase.mColdSeconds).c_str());
    std::printf(" (warm %.3f s)", pRow.mThis.mReadSeconds);
  }
  if (pBuilds.mInstructions) {
    const Instructions& lThis = pRow.mThis.mInstructions;
    const Instructions& lBase = pRow.mBase.mInstructions;
    std::printf("\n  millions of instructions: write %s, read %s", MillionsText(lThis.mWrite).c_str(),
                MillionsText(lThis.mRead).c_str());
    if (pBuilds.HasBaseline())
      std::printf("; baseline write %s (%s), read %s (%s)", MillionsText(lBase.mWrite).c_str(),
                  RatioText(lThis.mWrite, lBase.mWrite).c_str(), MillionsText(lBase.mRead).c_str(),
                  RatioText(lThis.mRead, lBase.mRead).c_str());
  }
  return lFailed;
}

// The row of a format written and not read (pFormat.mWriteOnly), or held to
// the FBX 6 binary path (pFormat.mBesideFbx6), at each size: its write (and
// read) beside the FBX 6 binary write (and read) of the same scene (the
// measure the format is held to), time, the memory the write added and the
// read's peak and, with --instructions, the instructions of both, which
// also go to pComparisons; the number of failed measures. The scene of a
// size is the one the fbx6-binary row writes at that size (as many meshes
// as make its FBX 6 binary file that size), so that the FBX 6 figures here
// are that row's.
int ReportWriteOnly(const Builds& pBuilds, const Format& pFormat, const std::vector<double>& pSizes,
                    const std::string& pFolder, std::vector<std::string>& pWritten,
                    std::vector<FbxComparison>& pComparisons) {
  const Format& lFbx = *FindFormat("fbx6-binary");
  const std::string lStem = pFolder + "/" + pFormat.mName + "-";
  const std::string lExtension = std::string(".") + pFormat.mExtension;
  const std::string lProbePath = lStem + "probe-fbx6.fbx";
  const bool lReads = pFormat.mBesideFbx6;
  const Measure lProbe = RunMeasure(pBuilds.mThis, lFbx, 40, lProbePath, "");
  pWritten.push_back(lProbePath);
  if (!lProbe.mOk || lProbe.mWriteMB <= 0) {
    std::printf("%-16s failed to write\n", pFormat.mName);
    return 1;
  }
  int lFailed = 0;
  for (double lSize : pSizes) {
    const int lMeshes = std::max(1, static_cast<int>(std::lround(40 * lSize / lProbe.mWriteMB)));
    const std::string lPath = lStem + SizeLabel(lSize) + lExtension;
    const std::string lFbxPath = lStem + SizeLabel(lSize) + "-fbx6.fbx";
    pWritten.push_back(lPath);
    pWritten.push_back(lFbxPath);
    Best lThis, lFbxBest;
    for (int r = 0; r < pBuilds.mRuns; ++r) {
      const int lProcessor = PairProcessor();
      lThis.Add(RunMeasure(pBuilds.mThis, pFormat, lMeshes, lPath, lReads ? lPath : "", lProcessor));
      lFbxBest.Add(RunMeasure(pBuilds.mThis, lFbx, lMeshes, lFbxPath, lReads ? lFbxPath : "", lProcessor));
      if (!lThis.mMeasure.mOk || !lFbxBest.mMeasure.mOk) break;
    }
    const Measure& lA = lThis.mMeasure;
    const Measure& lB = lFbxBest.mMeasure;
    if (!lA.mOk || !lB.mOk) {
      std::printf("%-16s %7.1f | failed\n", pFormat.mName, lA.mWriteMB);
      ++lFailed;
      continue;
    }
    std::printf("%-16s %7.1f | write %.3f s, %.1f MB/s, peak +%.1f MB | FBX 6 binary of the same scene "
                "(%d meshes, %.1f MB): %.3f s, peak +%.1f MB",
                pFormat.mName, lA.mWriteMB, lA.mWriteSeconds, lA.mWriteMB / lA.mWriteSeconds, lA.mWritePeakMB,
                lMeshes, lB.mWriteMB, lB.mWriteSeconds, lB.mWritePeakMB);
    FbxComparison lComparison;
    lComparison.mFormat = pFormat.mName;
    lComparison.mMeshes = lMeshes;
    lComparison.mMB = lA.mWriteMB;
    lComparison.mFbxMB = lB.mWriteMB;
    lComparison.mWriteSeconds = lA.mWriteSeconds;
    lComparison.mFbxWriteSeconds = lB.mWriteSeconds;
    lComparison.mWritePeakMB = lA.mWritePeakMB;
    lComparison.mFbxWritePeakMB = lB.mWritePeakMB;
    if (lReads) {
      // Peaks as MB over the read's own file, and as MB.
      std::printf("\n  read %.3f s, peak +%.1f MB | FBX 6 binary read %.3f s, peak +%.1f MB", lA.mReadSeconds,
                  lA.mPeakRatio * lA.mReadMB, lB.mReadSeconds, lB.mPeakRatio * lB.mReadMB);
      // The two scenes differ as the formats do (glTF holds triangles and a
      // point per distinct vertex): their totals are shown.
      std::printf("\n  read scenes: %ld polygons, %ld control points | FBX 6 binary: %ld polygons, %ld control points",
                  lA.mTotals.mPolygons, lA.mTotals.mControlPoints, lB.mTotals.mPolygons, lB.mTotals.mControlPoints);
      lComparison.mReadPeakMB = lA.mPeakRatio * lA.mReadMB;
      lComparison.mFbxReadPeakMB = lB.mPeakRatio * lB.mReadMB;
    } else {
      std::printf(" | no reader yet");
    }
    if (pBuilds.mInstructions) {
      Instructions lOwn{lA.mWriteInstructions, lReads ? lA.mReadInstructions : 0};
      Instructions lTheirs{lB.mWriteInstructions, lReads ? lB.mReadInstructions : 0};
      if (lOwn.mWrite < 0 || lOwn.mRead < 0)
        lOwn = CountInstructions(pBuilds.mThis, pFormat, lMeshes, lPath, lReads ? lPath : "", pFolder);
      if (lTheirs.mWrite < 0 || lTheirs.mRead < 0)
        lTheirs = CountInstructions(pBuilds.mThis, lFbx, lMeshes, lFbxPath, lReads ? lFbxPath : "", pFolder);
      std::printf("\n  millions of instructions: write %s, FBX 6 binary write %s (%s)", MillionsText(lOwn.mWrite).c_str(),
                  MillionsText(lTheirs.mWrite).c_str(), RatioText(lTheirs.mWrite, lOwn.mWrite).c_str());
      if (lReads)
        std::printf("; read %s, FBX 6 binary read %s (%s)", MillionsText(lOwn.mRead).c_str(),
                    MillionsText(lTheirs.mRead).c_str(), RatioText(lTheirs.mRead, lOwn.mRead).c_str());
      lFailed += lOwn.mWrite < 0 || lTheirs.mWrite < 0 || (lReads && (lOwn.mRead < 0 || lTheirs.mRead < 0));
      lComparison.mWriteInstructions = lOwn.mWrite;
      lComparison.mFbxWriteInstructions = lTheirs.mWrite;
      if (lReads) {
        lComparison.mReadInstructions = lOwn.mRead;
        lComparison.mFbxReadInstructions = lTheirs.mRead;
      }
    }
    pComparisons.push_back(lComparison);
    std::printf("\n\n");
  }
  return lFailed;
}

// Measures pFormat at every size and prints its rows, which also go to
// pRows; the number of failed measures.
int ReportFormat(const Builds& pBuilds, const Format& pFormat, const std::vector<double>& pSizes,
                 const std::string& pFolder, bool pKeep, double pLimit,
                 std::vector<ResultRow>& pRows, std::vector<FbxComparison>& pComparisons) {
  const std::string lStem = pFolder + "/" + pFormat.mName + "-";
  const std::string lExtension = std::string(".") + pFormat.mExtension;
  std::vector<std::string> lWritten;
  if (pFormat.mWriteOnly || pFormat.mBesideFbx6) {
    const int lFailed = ReportWriteOnly(pBuilds, pFormat, pSizes, pFolder, lWritten, pComparisons);
    if (!pKeep) {
      std::error_code lIgnored;
      for (const std::string& lPath : lWritten) fs::remove(lPath, lIgnored);
    }
    return lFailed;
  }
  // Meshes per MB of this format, from a small file.
  const std::string lProbePath = lStem + "probe" + lExtension;
  const Measure lProbe = RunMeasure(pBuilds.mThis, pFormat, 40, lProbePath, lProbePath);
  lWritten.push_back(lProbePath);
  int lFailed = 0;
  std::vector<Best> lThisRuns, lBaseRuns;
  if (!lProbe.mOk || lProbe.mWriteMB <= 0) {
    std::printf("%-16s failed to write or read\n", pFormat.mName);
    ++lFailed;
  }
  // A size whose scene differs from the baseline's is reported and counted, and
  // the other sizes are still measured.
  for (size_t s = 0; s < pSizes.size() && lProbe.mOk && lProbe.mWriteMB > 0; ++s) {
    const int lMeshes = std::max(1, static_cast<int>(std::lround(40 * pSizes[s] / lProbe.mWriteMB)));
    const std::string lPath = lStem + SizeLabel(pSizes[s]) + lExtension;
    const std::string lBasePath = lStem + SizeLabel(pSizes[s]) + "-baseline" + lExtension;
    lWritten.push_back(lPath);
    if (pBuilds.HasBaseline()) lWritten.push_back(lBasePath);
    // The best of a few runs: on a shared machine a single run may lose the
    // processor for part of its time. The baseline reads the file this build
    // wrote, right after this build did.
    Best lThis, lBase;
    for (int r = 0; r < pBuilds.mRuns; ++r) {
      // Both builds' measures of a run on one processor (PairProcessor).
      const int lProcessor = PairProcessor();
      lThis.Add(RunMeasure(pBuilds.mThis, pFormat, lMeshes, lPath, lPath, lProcessor));
      if (!lThis.mMeasure.mOk) break;
      if (!pBuilds.HasBaseline()) continue;
      lBase.Add(RunMeasure(pBuilds.mBaseline, pFormat, lMeshes, lBasePath, lPath, lProcessor));
      if (!lBase.mMeasure.mOk) break;
    }
    lThisRuns.push_back(lThis);
    lBaseRuns.push_back(lBase);
    const Measure& lA = lThis.mMeasure;
    const Measure& lB = lBase.mMeasure;
    if (!lA.mOk || (pBuilds.HasBaseline() && !lB.mOk)) {
      std::printf("%-16s %7.1f | failed%s\n", pFormat.mName, lA.mWriteMB,
                  lA.mOk ? " in the baseline" : "");
      ++lFailed;
      continue;
    }
    ResultRow lRow;
    lRow.mFormat = pFormat.mName;
    lRow.mMB = lA.mReadMB;
    const auto lWarm = [](const Measure& pMeasure, ResultRow::Side& pSide) {
      pSide.mWriteSeconds = pMeasure.mWriteSeconds;
      pSide.mReadSeconds = pMeasure.mReadSeconds;
      pSide.mPeakRatio = pMeasure.mPeakRatio;
      pSide.mInstructions.mWrite = pMeasure.mWriteInstructions;
      pSide.mInstructions.mRead = pMeasure.mReadInstructions;
    };
    lWarm(lA, lRow.mThis);
    if (pBuilds.HasBaseline()) lWarm(lB, lRow.mBase);
    const double lWrite = lA.mWriteMB / lA.mWriteSeconds;
    const double lRead = lA.mReadMB / lA.mReadSeconds;
    if (!pBuilds.HasBaseline()) {
      std::printf("%-16s %7.1f | %10.1f %7.2f %6s | %9.1f %7.2f %6s | %9.2f\n", pFormat.mName,
                  lA.mReadMB, lWrite, 100 * lWrite / pLimit,
                  lWrite >= pFormat.mWriteTarget ? "met" : "MISSED", lRead, 100 * lRead / pLimit,
                  lRead >= pFormat.mReadTarget ? "met" : "MISSED", lA.mPeakRatio);
      PrintTotals(lA.mTotals);
      lFailed += ReportThreadedReads(pBuilds, pFormat, lPath);
      lFailed += ReportColdAndInstructions(pBuilds, pFormat, lMeshes, lPath, pFolder, lRow);
      pRows.push_back(lRow);
      std::printf("\n");
      continue;
    }
    const double lBaseWrite = lB.mWriteMB / lB.mWriteSeconds;
    const double lBaseRead = lB.mReadMB / lB.mReadSeconds;
    std::printf("%-16s %7.1f | %8.1f %8.1f %8.2f | %8.1f %8.1f %8.2f %6.2f %6s | %6.2f %6.2f\n",
                pFormat.mName, lA.mReadMB, lWrite, lBaseWrite, lB.mWriteSeconds / lA.mWriteSeconds,
                lRead, lBaseRead, lB.mReadSeconds / lA.mReadSeconds, 100 * lRead / pLimit,
                lRead >= pFormat.mReadTarget ? "met" : "MISSED", lA.mPeakRatio, lB.mPeakRatio);
    PrintTotals(lA.mTotals);
    lFailed += ReportThreadedReads(pBuilds, pFormat, lPath);
    lFailed += ReportColdAndInstructions(pBuilds, pFormat, lMeshes, lPath, pFolder, lRow);
    pRows.push_back(lRow);
    if (lA.mTotals == lB.mTotals) {
      std::printf("; baseline: the same\n");
    } else {
      std::printf("\n  DIFFERENT in the baseline:");
      PrintTotals(lB.mTotals);
      std::printf("\n");
      ++lFailed;
    }
  }
  if (lThisRuns.size() >= 2 && lThisRuns.front().mMeasure.mOk && lThisRuns.back().mMeasure.mOk) {
    const Measure& lFirst = lThisRuns.front().mMeasure;
    const Measure& lLast = lThisRuns.back().mMeasure;
    std::printf("%-16s growth of the read time %.1f (linear %.1f), of the write time %.1f",
                pFormat.mName, lLast.mReadSeconds / lFirst.mReadSeconds, lLast.mReadMB / lFirst.mReadMB,
                lLast.mWriteSeconds / lFirst.mWriteSeconds);
    const Measure& lBaseFirst = lBaseRuns.front().mMeasure;
    const Measure& lBaseLast = lBaseRuns.back().mMeasure;
    if (pBuilds.HasBaseline() && lBaseFirst.mOk && lBaseLast.mOk)
      std::printf("; baseline %.1f and %.1f", lBaseLast.mReadSeconds / lBaseFirst.mReadSeconds,
                  lBaseLast.mWriteSeconds / lBaseFirst.mWriteSeconds);
    std::printf("\n");
  }
  if (!pKeep) {
    std::error_code lIgnored;
    for (const std::string& lPath : lWritten) fs::remove(lPath, lIgnored);
  }
  return lFailed;
}

// One cell of the results table: this build's figure, and with a baseline
// the baseline's and the speed-up ("-" for a figure not measured).
std::string ResultCell(bool pBaseline, double pThis, double pBase, const char* pFormat) {
  const auto lFigure = [pFormat](double pValue) {
    if (pValue < 0) return std::string("-");
    char lText[32];
    std::snprintf(lText, sizeof lText, pFormat, pValue);
    return std::string(lText);
  };
  std::string lCell = lFigure(pThis);
  if (pBaseline) lCell += " / " + lFigure(pBase) + " " + RatioText(pThis, pBase);
  return lCell;
}

// The build type this benchmark and the toolkit it measures were built in,
// and the optimisation it stands for.
#ifndef ZEVUDE_BENCH_BUILD_TYPE
#define ZEVUDE_BENCH_BUILD_TYPE ""
#endif
std::string BuildTypeTitle() {
  const std::string lType = ZEVUDE_BENCH_BUILD_TYPE;
  if (lType == "Release") return "Release build (-O3)";
  if (lType == "RelWithDebInfo") return "RelWithDebInfo build (-O2, as distributions build)";
  if (lType == "MinSizeRel") return "MinSizeRel build (-Os)";
  if (lType == "Debug") return "Debug build (-O0)";
  return lType.empty() ? "Build of unknown type" : lType + " build";
}

// The sections of a results file (each from its "## " title line to the
// next), without the text before the first.
std::vector<std::string> ResultSections(const std::string& pPath) {
  std::vector<std::string> lSections;
  std::ifstream lStream(pPath);
  std::string lLine;
  while (std::getline(lStream, lLine)) {
    if (lLine.compare(0, 3, "## ") == 0) lSections.emplace_back();
    if (!lSections.empty()) lSections.back() += lLine + "\n";
  }
  // Each ends in one line end (the blank lines between them are written
  // anew).
  for (std::string& lSection : lSections) {
    while (!lSection.empty() && lSection.back() == '\n') lSection.pop_back();
    lSection += '\n';
  }
  return lSections;
}

// The section of this build's figures: its title, the command line pCommand
// that made it, the table of pRows and that of pComparisons (when any).
std::string ResultSection(const Builds& pBuilds, const std::string& pCommand,
                          const std::vector<ResultRow>& pRows, const std::vector<FbxComparison>& pComparisons) {
  std::string lText;
  char lLine[1024];
  const std::time_t lNow = std::time(nullptr);
  char lDate[64];
  std::strftime(lDate, sizeof lDate, "%Y-%m-%d %H:%M UTC", std::gmtime(&lNow));
  const bool lBase = pBuilds.HasBaseline();
  lText += "## " + BuildTypeTitle() + "\n\n";
  std::snprintf(lLine, sizeof lLine, "Written by the benchmark (`%s`) on %s, %u processors. ",
                pCommand.c_str(), lDate, std::thread::hardware_concurrency());
  lText += lLine;
  std::snprintf(lLine, sizeof lLine,
                "Times are the best of %d runs; the cold read is one read after %g s of idling.",
                pBuilds.mRuns, pBuilds.mPauseSeconds);
  lText += lLine;
  if (lBase) {
    lText += " Each cell gives this build / the baseline " + pBuilds.mBaselineName +
             ", built the same way, and the speed-up (the baseline's figure over this "
             "build's).";
  }
  lText += "\n";
  if (!pRows.empty()) {
    lText += "\n| format | MB | write s | read s | cold read s | write Minstr | read Minstr | "
             "peak/size |\n|---|---:|---:|---:|---:|---:|---:|---:|\n";
  }
  for (const ResultRow& lRow : pRows) {
    const ResultRow::Side& lA = lRow.mThis;
    const ResultRow::Side& lB = lRow.mBase;
    const auto lMillions = [](double pCount) { return pCount < 0 ? -1 : pCount / 1e6; };
    std::string lPeak = ResultCell(false, lA.mPeakRatio, -1, "%.2f");
    if (lBase) lPeak += " / " + ResultCell(false, lB.mPeakRatio, -1, "%.2f");
    std::snprintf(
        lLine, sizeof lLine, "| %s | %.1f | %s | %s | %s | %s | %s | %s |\n", lRow.mFormat.c_str(),
        lRow.mMB, ResultCell(lBase, lA.mWriteSeconds, lB.mWriteSeconds, "%.3f").c_str(),
        ResultCell(lBase, lA.mReadSeconds, lB.mReadSeconds, "%.3f").c_str(),
        ResultCell(lBase, lA.mColdSeconds, lB.mColdSeconds, "%.3f").c_str(),
        ResultCell(lBase, lMillions(lA.mInstructions.mWrite), lMillions(lB.mInstructions.mWrite), "%.1f")
            .c_str(),
        ResultCell(lBase, lMillions(lA.mInstructions.mRead), lMillions(lB.mInstructions.mRead), "%.1f")
            .c_str(),
        lPeak.c_str());
    lText += lLine;
  }
  if (pComparisons.empty()) return lText;
  // The formats held to the FBX 6 binary write, each beside that write of
  // the same scene.
  lText += "\nFormats held to the FBX 6 binary path: each writes (and reads back) the scene of the fbx6-binary row at that "
           "size, beside the FBX 6 binary write (and read) of the same scene in the same run (this build alone; the "
           "ratio is the FBX 6 figure over the format's: 1 or more meets it).\n\n"
           "| format | meshes | MB | FBX 6 MB | write Minstr | FBX 6 write Minstr | ratio | write peak +MB | "
           "FBX 6 write peak +MB | read Minstr | FBX 6 read Minstr | ratio | read peak +MB | FBX 6 read peak +MB |\n"
           "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
  for (const FbxComparison& lRow : pComparisons) {
    const auto lMillions = [](double pCount) { return pCount < 0 ? -1 : pCount / 1e6; };
    std::snprintf(lLine, sizeof lLine, "| %s | %d | %.1f | %.1f | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n",
                  lRow.mFormat.c_str(), lRow.mMeshes, lRow.mMB, lRow.mFbxMB,
                  ResultCell(false, lMillions(lRow.mWriteInstructions), -1, "%.1f").c_str(),
                  ResultCell(false, lMillions(lRow.mFbxWriteInstructions), -1, "%.1f").c_str(),
                  RatioText(lRow.mWriteInstructions, lRow.mFbxWriteInstructions).c_str(),
                  ResultCell(false, lRow.mWritePeakMB, -1, "%.1f").c_str(),
                  ResultCell(false, lRow.mFbxWritePeakMB, -1, "%.1f").c_str(),
                  ResultCell(false, lMillions(lRow.mReadInstructions), -1, "%.1f").c_str(),
                  ResultCell(false, lMillions(lRow.mFbxReadInstructions), -1, "%.1f").c_str(),
                  RatioText(lRow.mReadInstructions, lRow.mFbxReadInstructions).c_str(),
                  ResultCell(false, lRow.mReadPeakMB, -1, "%.1f").c_str(),
                  ResultCell(false, lRow.mFbxReadPeakMB, -1, "%.1f").c_str());
    lText += lLine;
  }
  return lText;
}

// Writes the figures of pRows (and of pComparisons, a second table) in
// Markdown to pPath, as the section of this
// build's type: a section of that type already in the file is replaced, the
// other build types' sections are kept (in their order, this one's added
// after them when new). False when the file cannot be written.
bool WriteResults(const std::string& pPath, const Builds& pBuilds, const std::string& pCommand,
                  const std::vector<ResultRow>& pRows, const std::vector<FbxComparison>& pComparisons) {
  const std::string lTitle = "## " + BuildTypeTitle() + "\n";
  std::vector<std::string> lSections = ResultSections(pPath);
  const std::string lOurs = ResultSection(pBuilds, pCommand, pRows, pComparisons);
  bool lReplaced = false;
  for (std::string& lSection : lSections) {
    if (lSection.compare(0, lTitle.size(), lTitle) == 0) {
      lSection = lOurs;
      lReplaced = true;
    }
  }
  if (!lReplaced) lSections.push_back(lOurs);
  std::FILE* lFile = std::fopen(pPath.c_str(), "w");
  if (!lFile) return false;
  std::fprintf(lFile, "# Benchmark figures\n\n");
  std::fprintf(lFile,
               "One section per build type, each from its own run of the benchmark. Times are "
               "processor seconds of one write or read in a process of its own. Instructions "
               "(millions) are those of the write or the read alone, the same at every run: "
               "they are the figures to compare. The times swing from run to run on a shared "
               "machine (up to three times on the one these figures come from), so a ratio of "
               "times says less than the ratio of instructions beside it. Peak is the memory "
               "the read added as a multiple of the file size.\n");
  for (const std::string& lSection : lSections) std::fprintf(lFile, "\n%s", lSection.c_str());
  return std::fclose(lFile) == 0;
}

std::vector<std::string> SplitList(const char* pText) {
  std::vector<std::string> lItems;
  std::string lItem;
  for (const char* c = pText;; ++c) {
    if (*c == ',' || *c == 0) {
      if (!lItem.empty()) lItems.push_back(lItem);
      lItem.clear();
      if (!*c) break;
    } else {
      lItem += *c;
    }
  }
  return lItems;
}

int Usage(const char* pProgram) {
  std::fprintf(stderr,
               "usage: %s [--sizes MB,...] [--formats NAME,...] [--runs N] [--folder DIR]\n"
               "          [--baseline EXECUTABLE [--baseline-name NAME]]\n"
               "          [--instructions] [--pause SECONDS] [--results FILE]\n"
               "       %s --read FORMAT FILE\n"
               "       %s --threaded-read FORMAT FILE THREADS\n",
               pProgram, pProgram, pProgram);
  return 2;
}

// The child modes: one measure, one fixed-cost measure, one read, reads on
// threads. -1 when pArgs asks for none of them.
int RunChildMode(int pArgCount, char** pArgs) {
  if (pArgCount < 2) return -1;
  const std::string lMode = pArgs[1];
  auto lPath = [](const char* pText) { return std::string(std::strcmp(pText, "-") ? pText : ""); };
  if (lMode == "--measure" && pArgCount == 6) {
    const Format* lFormat = FindFormat(pArgs[2]);
    return lFormat ? MeasureInChild(*lFormat, std::atoi(pArgs[3]), lPath(pArgs[4]), lPath(pArgs[5])) : 2;
  }
  if (lMode == "--read" && pArgCount == 4) {
    const Format* lFormat = FindFormat(pArgs[2]);
    return lFormat ? MeasureInChild(*lFormat, 0, "", pArgs[3], false) : Usage(pArgs[0]);
  }
  if (lMode == "--fixed-cost" && pArgCount == 5)
    return FixedCostInChild(pArgs[2], pArgs[3], std::atoi(pArgs[4]));
  if (lMode == "--threaded-read" && pArgCount == 5) {
    const Format* lFormat = FindFormat(pArgs[2]);
    return lFormat ? ThreadedReadInChild(*lFormat, pArgs[3], std::atoi(pArgs[4])) : Usage(pArgs[0]);
  }
  if (lMode == "--measure" || lMode == "--read" || lMode == "--fixed-cost" ||
      lMode == "--threaded-read")
    return Usage(pArgs[0]);
  return -1;
}

}  // namespace

int main(int pArgCount, char** pArgs) {
  const int lChildResult = RunChildMode(pArgCount, pArgs);
  if (lChildResult >= 0) return lChildResult;

  std::vector<double> lSizes = {4, 32, 128};
  std::vector<std::string> lOnly;
  std::string lFolder, lResults;
  Builds lBuilds;
  // The command line, for the results file.
  std::string lCommand = "toolkit_bench";
  for (int i = 1; i < pArgCount; ++i) lCommand += std::string(" ") + pArgs[i];
  // --instructions takes no value: the rest go in pairs.
  std::vector<char*> lPairs = {pArgs[0]};
  for (int i = 1; i < pArgCount; ++i) {
    if (!std::strcmp(pArgs[i], "--instructions")) {
      lBuilds.mInstructions = true;
    } else {
      lPairs.push_back(pArgs[i]);
    }
  }
  pArgCount = static_cast<int>(lPairs.size());
  pArgs = lPairs.data();
  for (int i = 1; i + 1 < pArgCount; i += 2) {
    if (!std::strcmp(pArgs[i], "--sizes")) {
      lSizes.clear();
      for (const std::string& lSize : SplitList(pArgs[i + 1])) lSizes.push_back(std::atof(lSize.c_str()));
    } else if (!std::strcmp(pArgs[i], "--formats")) {
      lOnly = SplitList(pArgs[i + 1]);
    } else if (!std::strcmp(pArgs[i], "--folder")) {
      lFolder = pArgs[i + 1];
    } else if (!std::strcmp(pArgs[i], "--runs")) {
      lBuilds.mRuns = std::atoi(pArgs[i + 1]);
      if (lBuilds.mRuns < 1) return Usage(pArgs[0]);
    } else if (!std::strcmp(pArgs[i], "--baseline")) {
      lBuilds.mBaseline = pArgs[i + 1];
    } else if (!std::strcmp(pArgs[i], "--baseline-name")) {
      lBuilds.mBaselineName = pArgs[i + 1];
    } else if (!std::strcmp(pArgs[i], "--pause")) {
      lBuilds.mPauseSeconds = std::atof(pArgs[i + 1]);
      if (!(lBuilds.mPauseSeconds >= 0)) return Usage(pArgs[0]);
    } else if (!std::strcmp(pArgs[i], "--results")) {
      lResults = pArgs[i + 1];
    } else {
      return Usage(pArgs[0]);
    }
  }
  if (pArgCount % 2 == 0 || lSizes.empty()) return Usage(pArgs[0]);
  for (const std::string& lName : lOnly) {
    if (!FindFormat(lName)) {
      std::fprintf(stderr, "unknown format %s\n", lName.c_str());
      return Usage(pArgs[0]);
    }
  }
  std::error_code lError;
  lBuilds.mThis = fs::read_symlink("/proc/self/exe", lError).string();
  if (lError) lBuilds.mThis = pArgs[0];
  if (lBuilds.HasBaseline() && access(lBuilds.mBaseline.c_str(), X_OK) != 0) {
    std::fprintf(stderr, "no baseline benchmark at %s\n", lBuilds.mBaseline.c_str());
    return 2;
  }
  if (lBuilds.mBaselineName.empty()) lBuilds.mBaselineName = lBuilds.mBaseline;
  const bool lKeep = !lFolder.empty();
  if (!lKeep) lFolder = (fs::temp_directory_path() / ("zevude-bench-" + std::to_string(getpid()))).string();
  fs::create_directories(lFolder);
  std::sort(lSizes.begin(), lSizes.end());

  std::printf("%s\n\nLimits (one thread):\n", BuildTypeTitle().c_str());
  const double lMemcpy = MemcpyLimit();
  std::printf("  memcpy over 256 MB:            %8.0f MB/s\n", lMemcpy);
  const double lFromChars = FromCharsLimit();
  std::printf("  from_chars on number text:     %8.0f MB/s\n\n", lFromChars);
  if (lBuilds.HasBaseline())
    std::printf("This build beside the baseline %s: each measure runs in this build, then in the "
                "baseline, on the file this build wrote; speed-up is the baseline's processor "
                "time over this build's.\n\n",
                lBuilds.mBaselineName.c_str());

  int lFailed = ReportFixedCost(lBuilds, lFolder) ? 0 : 1;
  if (lBuilds.HasBaseline()) {
    std::printf("%-16s %7s | %8s %8s %8s | %8s %8s %8s %6s %6s | %13s\n", "", "", "write", "MB/s", "",
                "read", "MB/s", "", "", "", "peak/size");
    std::printf("%-16s %7s | %8s %8s %8s | %8s %8s %8s %6s %6s | %6s %6s\n", "format", "MB", "this",
                "base", "speed-up", "this", "base", "speed-up", "% lim", "target", "this", "base");
  } else {
    std::printf("%-16s %7s | %8s %7s %6s | %8s %7s %6s | %6s\n", "format", "MB", "write MB/s",
                "% lim", "target", "read MB/s", "% lim", "target", "peak/size");
  }
  if (lBuilds.mInstructions && !HasCallgrind())
    std::printf("(no processor counters and no valgrind: instructions are not counted where the "
                "counters are missing)\n");
  std::vector<ResultRow> lRows;
  std::vector<FbxComparison> lComparisons;
  for (int f = 0; f < kFormatCount; ++f) {
    const Format& lFormat = kFormats[f];
    const bool lNamed = std::find(lOnly.begin(), lOnly.end(), lFormat.mName) != lOnly.end();
    if ((!lOnly.empty() || lFormat.mOnRequest) && !lNamed) continue;
    lFailed += ReportFormat(lBuilds, lFormat, lSizes, lFolder, lKeep,
                            lFormat.mText ? lFromChars : lMemcpy, lRows, lComparisons);
  }
  if (!lResults.empty() && !WriteResults(lResults, lBuilds, lCommand, lRows, lComparisons)) {
    std::fprintf(stderr, "cannot write %s\n", lResults.c_str());
    ++lFailed;
  }
  std::error_code lIgnored;
  if (!lKeep) fs::remove_all(lFolder, lIgnored);
  return lFailed ? 1 : 0;
}
