/*
 * Holds the constant rows of the named time modes and answers look-ups by mode, name, file code
 * and frame rate. The look-up functions outside the class share one table, which is built on the
 * first call that needs it and is constant from then on. A search that finds nothing ends in a
 * fixed fallback value rather than an error.
 */
#include "core/base/ktimemode.h"

#include <cstring>

#include "core/base/internal/ktimemodes.h"

namespace zevude_2006_11_1 {

namespace {

constexpr int kGlobalTimeMode = 6;
constexpr int kGlobalTimeProtocol = 1;
constexpr int kUnknownNameMode = 6;
constexpr int kUnknownFileCodeMode = 6;
// FindByFileCode turns code 3 into mode 6, so a mode without a row, such as 12, comes back as 6
// after a round trip through its file code.
constexpr int kUnknownModeFileCode = 3;
constexpr double kUnknownModeFrameRate = 30.0;
constexpr double kNtscFrameRate = 29.97002617;

// Row order matters: look-ups return the first match, so "30" (mode 6) wins
// file code 3 over mode 5, and "30 Drop" (mode 7) wins code 10 over mode 13.
constexpr KTimeModeRow kRows[] = {
    {120.0, "120", 1, 8, "120 fps", true},
    {100.0, "100", 2, 7, "100 fps", true},
    {60.0, "60", 3, 6, "60 fps", true},
    {50.0, "50", 4, 5, "50 fps", true},
    {48.0, "48", 5, 3, "48 fps", false},
    {30.0, "30", 6, 3, "30 fps", true},
    {kNtscFrameRate, "29.97 drop", 8, 4, "NTSC Drop", true},
    {kNtscFrameRate, "29.97 full", 9, 9, "NTSC Full", true},
    {25.0, "25", 10, 2, "PAL", true},
    {24.0, "24", 11, 1, "24 fps", true},
    {30.0, "30 Drop", 7, 10, "30 Drop", true},
    {23.976, "23.976", 13, 10, "23.976 fps", false},
};

KTimeModeTable MakeGlobalTable() {
  KTimeModeTable table;
  table.Init();
  return table;
}

}  // namespace

void KTimeModeTable::Init() {
  mRows = kRows;
  mCount = static_cast<int>(sizeof(kRows) / sizeof(kRows[0]));
}

const KTimeModeRow* KTimeModeTable::GetRow(int pIndex) const {
  if (pIndex < 0 || pIndex >= mCount) return nullptr;
  return &mRows[pIndex];
}

const KTimeModeRow* KTimeModeTable::FindByMode(int pMode) const {
  for (int i = 0; i < mCount; ++i) {
    if (mRows[i].mMode == pMode) return &mRows[i];
  }
  return nullptr;
}

int KTimeModeTable::FindByName(const char* pName) const {
  if (pName == nullptr) return kUnknownNameMode;
  for (int i = 0; i < mCount; ++i) {
    if (std::strcmp(mRows[i].mShortName, pName) == 0 ||
        std::strcmp(mRows[i].mLongName, pName) == 0) {
      return mRows[i].mMode;
    }
  }
  return kUnknownNameMode;
}

int KTimeModeTable::FindByFileCode(int pCode) const {
  for (int i = 0; i < mCount; ++i) {
    // Codes can repeat, so the flag decides who answers: code 3 meets the row of mode 5 first, but
    // that row does not answer, and the result is mode 6.
    if (mRows[i].mFileCode == pCode && mRows[i].mAnswersFileCode) return mRows[i].mMode;
  }
  return kUnknownFileCodeMode;
}

const KTimeModeTable& GetGlobalTimeModeTable() {
  // A function-local static is initialized once, on the first call, so code that runs during
  // static initialization also gets a filled table.
  static const KTimeModeTable sTable = MakeGlobalTable();
  return sTable;
}

int GetGlobalTimeMode() { return kGlobalTimeMode; }

int GetGlobalTimeProtocol() { return kGlobalTimeProtocol; }

int TimeModeFromName(const char* pName) { return GetGlobalTimeModeTable().FindByName(pName); }

int TimeModeToFileCode(int pMode) {
  const KTimeModeRow* row = GetGlobalTimeModeTable().FindByMode(pMode);
  return row ? row->mFileCode : kUnknownModeFileCode;
}

int TimeModeFromFileCode(int pCode) { return GetGlobalTimeModeTable().FindByFileCode(pCode); }

const char* TimeModeToFrameRateName(int pMode) {
  const KTimeModeRow* row = GetGlobalTimeModeTable().FindByMode(pMode);
  return row ? row->mShortName : "";
}

double GetFrameRate(int pMode) {
  // Mode 0 has no row, so it has to be resolved before the search.
  if (pMode == 0) pMode = GetGlobalTimeMode();
  const KTimeModeRow* row = GetGlobalTimeModeTable().FindByMode(pMode);
  return row ? row->mFrameRate : kUnknownModeFrameRate;
}

int TimeModeFromFrameRate(double pRate, double pTolerance) {
  // Goes by mode number, not row order, and the lowest match wins even if a later one is closer.
  // For 29.97, a tolerance of 0.01 gives mode 8, but 0.05 already accepts mode 6 (29.95 to 30.05).
  for (int mode = 1; mode <= internal::kLastTimeMode; ++mode) {
    const double rate = GetFrameRate(mode);
    if (rate - pTolerance <= pRate && pRate <= rate + pTolerance) return mode;
  }
  return 0;
}

}  // namespace zevude_2006_11_1
