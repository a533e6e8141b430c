#ifndef ZEVUDE_FBX_KFBXREADERFBXCOMMON_H
#define ZEVUDE_FBX_KFBXREADERFBXCOMMON_H

#include "core/base/kstring.h"
#include "io/kfbxreader.h"

namespace zevude_2006_11_1 {

class IFbxObject;
class KFCurveNode;
class KFbx;
class KFbxImporter;
class KSortedPointerMap;
class KFbxStreamOptionsFbxReader;

// What both FBX readers share: the field file they own, the importer that
// made them, the options of the read in progress and the camera resolution
// of the file header. The reader slots here have one body for both readers;
// each reader supplies GetReadOptionsFromFile and ReadFromFile.
class KFbxReaderFbxCommon : public KFbxReader {
 public:
  KFbxReaderFbxCommon(KZevUdeManager& pManager, KFbxImporter& pImporter);
  // Closes the field file when one is open.
  ~KFbxReaderFbxCommon() override;

  // The file's version: 6100 gives 6, 1, 0. Zeros without a field file.
  void GetVersion(int& pMajor, int& pMinor, int& pRevision) override;
  // Joins pFileName to the current folder and opens it (header, version
  // check, sections listed; no section open). The header's camera
  // resolution is kept when width and height are non-zero and its mode is
  // not empty. A file of major version 7 or more gives true with nothing
  // open but its version, for the importer to refuse. False with the field
  // file's error 0-4 (any other becomes 7
  // "Unidentified error") and its text as the message.
  bool FileOpen(const char* pFileName) override;
  // Closes and destroys the field file. True.
  bool FileClose() override;
  bool IsFileOpen() override;
  // GetReadOptionsFromFile / ReadFromFile on the reader's own field file.
  KFbxStreamOptions* GetReadOptions(bool pParseFile = true) override;
  bool Read(KFbxScene& pScene, KFbxStreamOptions* pOptions) override;
  // Copies the header's camera resolution out when the file had one.
  bool GetCurrentCameraResolution(KString& pCameraName, KString& pResolutionMode, double& pWidth,
                                  double& pHeight) override;

  // The field file (null when none is open).
  IFbxObject* GetFieldFile() const { return mFbx; }
  KFbxImporter& GetImporter() const { return mImporter; }

 protected:
  // The password check of a read on the reader's own file: the "PASSWORD"
  // option against the stored password; on a mismatch event 16 goes to the
  // object callbacks and, when the file stays protected, error 5 "Wrong
  // password" and false.
  bool CheckFilePassword(const KFbxStreamOptionsFbxReader& pOptions);
  // Whether the bool option pKey of the read in progress is on.
  bool IsOptionOn(const char* pKey) const;
  // Records error 0 "File is corrupted" with a detail naming what is wrong.
  void SetCorrupt(const char* pObject, const char* pField);

  IFbxObject* mFbx;
  KFbxImporter& mImporter;
  KFbxStreamOptionsFbxReader* mOptions;

  bool mResolutionValid;
  KString mCameraName;
  KString mResolutionMode;
  double mResolutionW;
  double mResolutionH;
};

// Curve reading both FBX readers share.
//
// The "TimeWarps" block of the current take block: each "TW" field's curve
// node goes into pTimeWarps under the field's id (an int widened with its
// sign, as FindTimeWarpById compares it; the caller owns the nodes).
// Nothing without the field.
void ReadTimeWarps(KFbx& pFbx, KSortedPointerMap& pTimeWarps);
// Resamples pNode's curves, every layer through its time warp, into its
// base layer at the global resampling period over the animation interval of
// pReference (pNode when null). False (nothing changed) for a null node, a
// period that is not positive or an interval without keys.
bool ResampleCurveNodeOverInterval(KFCurveNode* pNode, KFCurveNode* pReference);
// Bakes the time warp pTimeWarp into pNode's curve: when both curves have
// more than one key, the curve is re-keyed every resampling period over the
// warp's interval with pNode's value at the warped time. pNode's time warp
// is removed in every case. True when a curve was baked; false for a null
// node, a period that is not positive or an interval of more than 2^20
// samples (the curve is then left as it was).
bool ApplyTimeWarpToCurveNode(KFCurveNode* pNode, KFCurveNode* pTimeWarp);

}  // namespace zevude_2006_11_1

#endif
