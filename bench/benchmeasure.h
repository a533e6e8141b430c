// One measure of the benchmark, each run in a process of its own.
//
// The parent starts a benchmark executable (its own, or one built from
// another revision of the toolkit) with a measure's arguments; the child does
// the work, prints its figures on one line of its standard output and ends.
// Running each measure in a fresh process keeps the peak resident size of a
// read free of memory that an earlier measure left to the allocator, and lets
// two builds be measured one after the other on the same files.
#ifndef ZEVUDE_BENCH_BENCHMEASURE_H
#define ZEVUDE_BENCH_BENCHMEASURE_H

#include <string>

#include "benchscene.h"

namespace zevude_2006_11_1 {
namespace bench {

// A write and a read: the write's file (MB, seconds), the read's file (MB,
// seconds), the peak resident memory the read added as a multiple of its
// file's size (-1 when unknown) and what the read built. Times are the
// processor time (user and system) of the measuring process. The
// instructions the write and the read ran (user mode), counted by the
// processor's counters where the system gives them, -1 otherwise.
struct Measure {
  bool mOk = false;
  double mWriteMB = 0, mWriteSeconds = 0;
  double mReadMB = 0, mReadSeconds = 0, mPeakRatio = -1;
  double mWriteInstructions = -1, mReadInstructions = -1;
  SceneTotals mTotals;
  // The resident memory the write added at its peak, MB (-1 when unknown).
  double mWritePeakMB = -1;
};

// The instructions of one write and one read, -1 for each not counted.
struct Instructions {
  double mWrite = -1, mRead = -1;
};

// The fixed cost of a small read, in milliseconds of processor time:
// creating a manager and a scene and reading a small FBX file (its first time
// in the process and the median of the repeats), the same with a file of our
// writer's, destroying the manager after a read, creating and destroying a
// scene alone, and creating and destroying a manager alone.
struct FixedCost {
  bool mOk = false;
  double mFirstReadMs = 0, mReadMs = 0, mWriterFileReadMs = 0, mDestroyMs = 0, mSceneMs = 0,
         mManagerMs = 0;
};

// Reads on several threads at once, each with a manager and a scene of its
// own: the elapsed (wall) time from their common start until the last read
// ended; ok when every read succeeded and all built the same scene.
struct ThreadedRead {
  bool mOk = false;
  double mSeconds = 0;
};

// ---- In the child -------------------------------------------------------------

// Builds a scene of pMeshes meshes and writes it to pWritePath, then reads
// pReadPath into a fresh scene; an empty path skips its step. Prints the
// measure's line; 0 when every step that ran succeeded. Without
// pTearDown the process ends right after the line, the read scene left as it
// is, so that a profile of the process holds the read and not its undoing.
int MeasureInChild(const Format& pFormat, int pMeshes, const std::string& pWritePath,
                   const std::string& pReadPath, bool pTearDown = true);

// Measures the fixed cost with the small FBX file pSmallPath and the FBX file
// of our writer pWriterPath, pRepeats times. Prints the figures' line; 0 on
// success.
int FixedCostInChild(const std::string& pSmallPath, const std::string& pWriterPath, int pRepeats);

// Reads pReadPath with pFormat's reader on pThreads threads at once (each
// makes its manager and scene before the common start, and destroys them
// after the clock stopped). Prints the figures' line; 0 on success.
int ThreadedReadInChild(const Format& pFormat, const std::string& pReadPath, int pThreads);

// ---- In the parent ------------------------------------------------------------

// The processor the calling process runs on now, one it may run on; -1 when
// the system cannot tell. A pair of measures of the two builds runs on it, both
// children held there: on a machine whose processors differ in speed (virtual
// processors that share a core with other work), two builds left to the
// scheduler may each land on a different one for a whole series of runs, and
// their ratio then measures the processors rather than the builds.
int PairProcessor();

// Runs pExecutable's MeasureInChild in a child process, held on the processor
// pProcessor (-1: wherever the scheduler puts it); a measure that is not ok
// when the child fails or prints no figures.
Measure RunMeasure(const std::string& pExecutable, const Format& pFormat, int pMeshes,
                   const std::string& pWritePath, const std::string& pReadPath,
                   int pProcessor = -1);

// Counts under callgrind (valgrind, when installed) the instructions of
// pExecutable's write of pMeshes meshes to pWritePath and of its read of
// pReadPath, each in a child process of its own (the counts are the same at
// every run, so one does); the count files go to pScratch, removed after.
// -1 for a count that could not be made.
Instructions CountInstructions(const std::string& pExecutable, const Format& pFormat,
                               int pMeshes, const std::string& pWritePath,
                               const std::string& pReadPath, const std::string& pScratch);

// Whether callgrind can count instructions here.
bool HasCallgrind();

// Runs pExecutable's ThreadedReadInChild in a child process.
ThreadedRead RunThreadedRead(const std::string& pExecutable, const Format& pFormat,
                             const std::string& pReadPath, int pThreads);

// Runs pExecutable's FixedCostInChild in a child process, held on the
// processor pProcessor (-1: wherever the scheduler puts it).
FixedCost RunFixedCost(const std::string& pExecutable, const std::string& pSmallPath,
                       const std::string& pWriterPath, int pRepeats, int pProcessor = -1);

}  // namespace bench
}  // namespace zevude_2006_11_1

#endif
