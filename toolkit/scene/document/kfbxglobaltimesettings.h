#ifndef ZEVUDE_SCENE_KFBXGLOBALTIMESETTINGS_H
#define ZEVUDE_SCENE_KFBXGLOBALTIMESETTINGS_H

#include "core/base/kstring.h"
#include "core/base/ktime.h"
#include "scene/document/ktimespan.h"

namespace zevude_2006_11_1 {

// A named mark on the timeline.
struct KFbxTimeMarker {
  KString mName;
  KTime mTime;
  bool mLoop = false;
};

// The scene-wide time settings: time mode, time display protocol, snapping,
// time markers and the default timeline span. Made with the defaults
// (RestoreDefaultSettings) and a timeline span of 0 to one second; not
// copyable.
class KFbxGlobalTimeSettings {
 public:
  KFbxGlobalTimeSettings();
  ~KFbxGlobalTimeSettings();
  KFbxGlobalTimeSettings(const KFbxGlobalTimeSettings&) = delete;
  KFbxGlobalTimeSettings& operator=(const KFbxGlobalTimeSettings&) = delete;

  // A time mode of the core's table (6, 30 frames per second, by default);
  // 0 stands for the toolkit-wide mode.
  void SetTimeMode(int pTimeMode);
  // The stored mode unless it is 0; then the toolkit-wide mode unless that
  // is 0; then 6.
  int GetTimeMode() const;
  // The display protocol of time values (1 by default); 2 stands for the
  // toolkit-wide protocol.
  void SetTimeProtocol(int pTimeProtocol);
  // The stored protocol unless it is 2; then the toolkit-wide protocol, 1
  // when that is 2 too.
  int GetTimeProtocol() const;
  void SetSnapOnFrameMode(int pSnapOnFrameMode);
  int GetSnapOnFrameMode() const;

  // 0 to one second (46186158000 ticks) at construction; not reset by
  // RestoreDefaultSettings.
  void SetTimelineDefaultTimeSpan(const KTimeSpan& pTimeSpan);
  void GetTimelineDefaultTimeSpan(KTimeSpan& pTimeSpan) const;

  int GetTimeMarkerCount() const;
  // The current marker's index, -1 when none.
  int GetCurrentTimeMarker() const;
  // False and error 0 ("Index out of range.") outside 0 .. count - 1; the
  // current marker is then unchanged.
  bool SetCurrentTimeMarker(int pIndex);
  // The stored marker at pIndex, which stays valid while the markers are not
  // removed (adding markers does not move it); null and error 0 outside
  // 0 .. count - 1.
  KFbxTimeMarker* GetTimeMarker(int pIndex);
  // Appends a new marker copied from pTimeMarker.
  void AddTimeMarker(const KFbxTimeMarker& pTimeMarker);
  // Deletes every marker; the current marker becomes -1.
  void RemoveAllTimeMarkers();

  // Time mode 6, protocol 1, snap mode 0, markers removed; the timeline span
  // is kept.
  void RestoreDefaultSettings();

  // The last error: id -1 and "" when none.
  int GetLastErrorID() const;
  const char* GetLastErrorString() const;

 private:
  struct Record;
  Record* mRecord;
};

}  // namespace zevude_2006_11_1

#endif
