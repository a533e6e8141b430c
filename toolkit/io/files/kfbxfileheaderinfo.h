#ifndef ZEVUDE_IO_KFBXFILEHEADERINFO_H
#define ZEVUDE_IO_KFBXFILEHEADERINFO_H

#include "core/base/kstring.h"

namespace zevude_2006_11_1 {

// The header information of an FBX file that a caller hands to the field
// file's create and open operations: what creating writes into the
// "FBXHeaderExtension" block, and what opening reads back from it.
struct KFbxFileHeaderInfo {
  // The "CurrentCameraResolution" block: written when set and the mode text
  // is not empty; set by opening when the block was read.
  bool mDefaultRenderResolutionPresent = false;
  KString mCameraName;            // "CameraName"
  KString mResolutionMode;        // "CameraResolutionMode"
  double mResolutionW = 0.0;      // "CameraResolutionW"
  double mResolutionH = 0.0;      // "CameraResolutionH"

  // Set by opening when a "CreationTimeStamp" block of version 1000 or more
  // was read; the stamp's parts follow.
  bool mCreationTimeStampPresent = false;
  int mYear = 0;
  int mMonth = 0;
  int mDay = 0;
  int mHour = 0;
  int mMinute = 0;
  int mSecond = 0;
  int mMillisecond = 0;

  // "Creator" of the header extension, as read.
  KString mCreator;

  // The version a new file is written with: 6100 or 5800 (see
  // NormalizeHeaderInfoVersion).
  int mFileVersion = 6100;

  // "FlagPLE" of "OtherFlags" read as 1.
  bool mPLE = false;
};

// Keeps 6100 and 5800 and replaces any other file version by 6100.
void NormalizeHeaderInfoVersion(KFbxFileHeaderInfo& pInfo);

}  // namespace zevude_2006_11_1

#endif
