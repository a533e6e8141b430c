/*
 * Holds a scene's time settings in one heap record, so that the class itself carries just a
 * pointer. Time mode and protocol each reserve a value that stands for the toolkit-wide setting;
 * the setters store it unchanged and the getters resolve it on each call, so a later change of the
 * global setting is seen. The record owns the markers, which are reached by index, and index
 * failures go to its error state.
 */
#include "scene/document/kfbxglobaltimesettings.h"

#include <memory>
#include <vector>

#include "core/base/kerror.h"
#include "core/base/ktimemode.h"

namespace zevude_2006_11_1 {

namespace {

const char* const kTimeSettingsErrors[] = {"Index out of range."};

constexpr int kDefaultTimeMode = 6;
constexpr int kDefaultTimeProtocol = 1;
constexpr int kGlobalTimeProtocolCode = 2;
constexpr long long kOneSecond = 46186158000LL;

}  // namespace

struct KFbxGlobalTimeSettings::Record {
  int mTimeMode = kDefaultTimeMode;
  int mTimeProtocol = kDefaultTimeProtocol;
  int mSnapOnFrameMode = 0;
  // Markers live in blocks of their own so that pointers handed out stay
  // valid when more are added.
  std::vector<std::unique_ptr<KFbxTimeMarker>> mTimeMarkers;
  int mCurrentTimeMarker = -1;
  KTimeSpan mTimelineDefaultSpan{KTime(0), KTime(kOneSecond)};
  KErrorState mError{kTimeSettingsErrors, 1};
};

// A plain new throws when memory runs out, so a constructed object has a record and the methods
// use it without a test.
KFbxGlobalTimeSettings::KFbxGlobalTimeSettings() : mRecord(new Record) {
  RestoreDefaultSettings();
}

KFbxGlobalTimeSettings::~KFbxGlobalTimeSettings() { delete mRecord; }

void KFbxGlobalTimeSettings::SetTimeMode(int pTimeMode) { mRecord->mTimeMode = pTimeMode; }

int KFbxGlobalTimeSettings::GetTimeMode() const {
  // Stored 3 gives 3; stored 0 with a global mode of 5 gives 5; stored 0 with global 0 gives 6.
  // The result is never 0.
  if (mRecord->mTimeMode != 0) return mRecord->mTimeMode;
  const int lGlobal = GetGlobalTimeMode();
  return lGlobal != 0 ? lGlobal : kDefaultTimeMode;
}

void KFbxGlobalTimeSettings::SetTimeProtocol(int pTimeProtocol) {
  mRecord->mTimeProtocol = pTimeProtocol;
}

int KFbxGlobalTimeSettings::GetTimeProtocol() const {
  // The result is never 2: stored 2 with global 0 gives 0, and stored 2 with global 2 gives 1.
  if (mRecord->mTimeProtocol != kGlobalTimeProtocolCode) return mRecord->mTimeProtocol;
  const int lGlobal = GetGlobalTimeProtocol();
  return lGlobal != kGlobalTimeProtocolCode ? lGlobal : kDefaultTimeProtocol;
}

void KFbxGlobalTimeSettings::SetSnapOnFrameMode(int pSnapOnFrameMode) {
  mRecord->mSnapOnFrameMode = pSnapOnFrameMode;
}

int KFbxGlobalTimeSettings::GetSnapOnFrameMode() const { return mRecord->mSnapOnFrameMode; }

void KFbxGlobalTimeSettings::SetTimelineDefaultTimeSpan(const KTimeSpan& pTimeSpan) {
  mRecord->mTimelineDefaultSpan = pTimeSpan;
}

void KFbxGlobalTimeSettings::GetTimelineDefaultTimeSpan(KTimeSpan& pTimeSpan) const {
  pTimeSpan = mRecord->mTimelineDefaultSpan;
}

int KFbxGlobalTimeSettings::GetTimeMarkerCount() const {
  return static_cast<int>(mRecord->mTimeMarkers.size());
}

int KFbxGlobalTimeSettings::GetCurrentTimeMarker() const { return mRecord->mCurrentTimeMarker; }

bool KFbxGlobalTimeSettings::SetCurrentTimeMarker(int pIndex) {
  if (pIndex < 0 || pIndex >= GetTimeMarkerCount()) {
    mRecord->mError.SetLastErrorID(0);
    return false;
  }
  // Success does not touch mError, so an earlier error id remains; callers should test the
  // returned value.
  mRecord->mCurrentTimeMarker = pIndex;
  return true;
}

KFbxTimeMarker* KFbxGlobalTimeSettings::GetTimeMarker(int pIndex) {
  if (pIndex < 0 || pIndex >= GetTimeMarkerCount()) {
    mRecord->mError.SetLastErrorID(0);
    return nullptr;
  }
  return mRecord->mTimeMarkers[static_cast<size_t>(pIndex)].get();
}

void KFbxGlobalTimeSettings::AddTimeMarker(const KFbxTimeMarker& pTimeMarker) {
  // The copy is made before the vector grows, so a marker already in this list may be passed in.
  // The current marker does not change.
  mRecord->mTimeMarkers.push_back(std::make_unique<KFbxTimeMarker>(pTimeMarker));
}

void KFbxGlobalTimeSettings::RemoveAllTimeMarkers() {
  mRecord->mTimeMarkers.clear();
  // The old index would point into an emptied list.
  mRecord->mCurrentTimeMarker = -1;
}

void KFbxGlobalTimeSettings::RestoreDefaultSettings() {
  mRecord->mTimeMode = kDefaultTimeMode;
  mRecord->mTimeProtocol = kDefaultTimeProtocol;
  mRecord->mSnapOnFrameMode = 0;
  // Also resets the current marker; the last error is kept.
  RemoveAllTimeMarkers();
}

int KFbxGlobalTimeSettings::GetLastErrorID() const { return mRecord->mError.GetLastErrorID(); }

const char* KFbxGlobalTimeSettings::GetLastErrorString() const {
  return mRecord->mError.GetLastErrorString();
}

}  // namespace zevude_2006_11_1
