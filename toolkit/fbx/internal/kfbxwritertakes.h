#ifndef ZEVUDE_FBX_INTERNAL_KFBXWRITERTAKES_H
#define ZEVUDE_FBX_INTERNAL_KFBXWRITERTAKES_H

#include <functional>
#include <vector>

#include "core/base/kstring.h"
#include "scene/document/kfbxtakeinfo.h"

namespace zevude_2006_11_1 {

class IFbxObject;
class KFbx;
class KFbxExporter;
class KFbxFileNames;
class KFbxObject;
class KFbxScene;
class KFbxSceneInfo;
class KFbxStreamOptionsFbxWriter;
class KFCurveNode;

// Take and summary pieces both FBX writers share.

// Takes are found by name, never selected: the scene's current take and its
// objects' current takes stay as they are throughout a write.

// pObject's block pFieldName (value: its prefixed name in the file, from
// pNames) inside the take pTakeName, when the object has that take:
// "Version" 1.1 and, outside the
// default take, one "Channel" per child of the take's root curve node, its
// curves in the form the file's layout asks (UsesDerivativeForm). With
// pShininess a "Shininess" curve goes to the file times 100 (from a copy:
// the scene's curve is not touched). The name is an object name (binary files hold
// "Name", 0x00, 0x01, "Class", as files of both versions do). False (nothing
// written) without such a take.
//
// pFileChannels, when given, may hand out a copy of the take's channels
// (the object and the take's root curve node given) made for the file,
// which is written instead and then deleted; null writes the take's own.
// pLeftOut, when given, names the channels (the object and one child of the
// root) the file holds elsewhere: they are not written.
using TakeChannelsForFile = std::function<KFCurveNode*(KFbxObject& pObject, KFCurveNode& pRoot)>;
using TakeChannelLeftOut = std::function<bool(KFbxObject& pObject, const KFCurveNode& pChannel)>;
bool WriteObjectTakeBlock(KFbx& pFile, const KFbxFileNames& pNames, KFbxObject& pObject,
                          const char* pTakeName, const char* pFieldName, bool pShininess,
                          const TakeChannelsForFile& pFileChannels = {},
                          const TakeChannelLeftOut& pLeftOut = {});

// The "FileName" of a take: its name with every blank and tab made "_",
// then ".tak".
KString TakeFileName(const KString& pTakeName);

// The description the "Takes" section writes for take pName into pInfo: a
// copy of the scene's, or one made for the file (name and import name)
// when the scene has none. False when the scene's description is not
// selected: the take is not written. The scene is not changed.
bool GetTakeInfoToWrite(KFbxScene& pScene, const KString& pName, KFbxTakeInfo& pInfo);

// Opens "Take" pInfo.mName with its block, then "FileName", "LocalTime",
// "ReferenceTime", "Comments" (when not empty) and the thumbnail (when it
// has one).
void BeginTakeBlock(KFbx& pFile, const KFbxTakeInfo& pInfo);

// The "Takes" section: the comments "Takes and animation section", a dash
// line and an empty one, then "Takes" with "Current" (the scene's current
// take name) and, in the scene's take order, one "Take" block per take
// other than "Default" whose description is selected (GetTakeInfoToWrite).
// A span the description leaves zero is computed for the file: the
// animation interval of the camera switcher and the root node in that take
// (GetTakeKeySpan), 0 to 1 second when empty. Without
// pRunningSpan the interval starts empty for each take; with it the one
// interval runs on from take to take, never reset (its 0 to 1 second too).
// For each take: "Storing take " and its name go to pExporter,
// pProgressCounter becomes 0 and pProgressTotal the scene's node (root
// excluded), texture and material count, the description as written is
// appended to pWrittenTakes (emptied first), BeginTakeBlock opens the take,
// a "TimeWarps" block holds the time warps the take's channels use (none
// without warps; each channel then names its warp by "TimeWarpID"),
// pWriteContent(take name) writes the object blocks, then the block closes
// and the global progress advances one step. No take is selected.
void WriteTakesSection(KFbx& pFile, KFbxScene& pScene, KFbxExporter& pExporter,
                       int& pProgressCounter, int& pProgressTotal, bool pRunningSpan,
                       std::vector<KFbxTakeInfo>& pWrittenTakes,
                       const std::function<void(const KString& pTakeName)>& pWriteContent);

// The "SceneInfo" block of pInfo: "SceneInfo::GlobalInfo" (and "UserData"
// with pTypeValue), "Type", "Version", the thumbnail and "MetaData".
void WriteSceneInfoBlock(KFbx& pFile, const KFbxSceneInfo& pInfo, bool pTypeValue);

// The "Summary" block of pScene: template flag (the option "TEMPLATE" of
// pOptions set first when a node is named "~fbxexport~" in the file, by
// pNames), password flag,
// content counts with pMediaCount media, the scene information (as
// WriteSceneInfoBlock with pSceneInfoType) and the selected takes other
// than "Default": those of pWrittenTakes when given (the spans the "Takes"
// section wrote), else the scene's own descriptions. pOptions may be null.
void WriteSummaryBlock(KFbx& pFile, KFbxScene& pScene, const KFbxFileNames& pNames,
                       KFbxStreamOptionsFbxWriter* pOptions, int pMediaCount,
                       const std::vector<KFbxTakeInfo>* pWrittenTakes, bool pSceneInfoType);

// WriteSummaryBlock in a new extension section of pFbx, closed after it.
// False, nothing written, for a null pFbx or when the file refuses a new
// section (ASCII files).
bool WriteSummarySectionOf(IFbxObject* pFbx, KFbxScene& pScene, const KFbxFileNames& pNames,
                           KFbxStreamOptionsFbxWriter* pOptions, int pMediaCount,
                           const std::vector<KFbxTakeInfo>* pWrittenTakes, bool pSceneInfoType);

}  // namespace zevude_2006_11_1

#endif
