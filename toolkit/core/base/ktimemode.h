#ifndef ZEVUDE_CORE_KTIMEMODE_H
#define ZEVUDE_CORE_KTIMEMODE_H

namespace zevude_2006_11_1 {

// Time modes are small integers naming a frame rate and a way of numbering
// frames. Mode 0 stands for the global default mode (GetGlobalTimeMode).
// Modes 1 to 13 are known to the time conversions of KTime; mode 12 (1,000
// frames a second) has no row in the mode table, so the name, file-code and
// rate look-ups below do not know it.

// One row of the table of named time modes.
struct KTimeModeRow {
  double mFrameRate;        // frames per second
  const char* mShortName;   // the frame-rate name stored in scene files ("30")
  int mMode;                // the time mode
  int mFileCode;            // the code stored as the time mode in scene files
  const char* mLongName;    // the display name ("30 fps")
  bool mAnswersFileCode;    // whether a file-code look-up may return this row
};

// The table of named time modes: 12 rows in a fixed order. A table is empty
// until Init fills it; the process-wide table (GetGlobalTimeModeTable) is
// filled before first use and never changes.
class KTimeModeTable {
 public:
  KTimeModeTable() = default;

  // Fills the table with its 12 rows (again, if already filled).
  void Init();

  // Number of rows: 12 once filled, 0 before.
  int GetCount() const { return mCount; }
  // The row at pIndex, or null when pIndex is not below GetCount.
  const KTimeModeRow* GetRow(int pIndex) const;
  // The first row whose mode is pMode, or null.
  const KTimeModeRow* FindByMode(int pMode) const;

  // The mode of the first row whose short or long name equals pName byte for
  // byte; 6 when none does or pName is null.
  int FindByName(const char* pName) const;
  // The mode of the first row with file code pCode that answers file-code
  // look-ups; 6 when none.
  int FindByFileCode(int pCode) const;

 private:
  const KTimeModeRow* mRows = nullptr;
  int mCount = 0;
};

// The process-wide mode table, filled before its first use.
const KTimeModeTable& GetGlobalTimeModeTable();

// The global default time mode: 6 (30 frames a second).
int GetGlobalTimeMode();
// The global default time text protocol: 1 (frame count). Protocol 0 is the
// time code, any other value the frame count; 2 stands for this default.
int GetGlobalTimeProtocol();

// Mode of a frame-rate name or display name; 6 when unknown or null.
int TimeModeFromName(const char* pName);
// File code of a mode; 3 when the table has no row for the mode.
int TimeModeToFileCode(int pMode);
// Mode of a file code; 6 when no answering row has the code.
int TimeModeFromFileCode(int pCode);
// Frame-rate name of a mode; "" (never null) when the table has no row for it.
const char* TimeModeToFrameRateName(int pMode);
// Frames per second of a mode (0: the global mode); 30.0 when the table has
// no row for it, mode 12 included.
double GetFrameRate(int pMode);
// The first mode m from 1 to 13 with |GetFrameRate(m) - pRate| within
// pTolerance (bounds included); 0 when none.
int TimeModeFromFrameRate(double pRate, double pTolerance);

}  // namespace zevude_2006_11_1

#endif
