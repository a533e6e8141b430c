// Take blocks, scene information and the summary, shared by the FBX writers.
#include "fbx/internal/kfbxwritertakes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curvenodes/kfbxtakenodecontainer.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "animation/curves/kfcurve.h"
#include "animation/curves/kfcurveoptions.h"
#include "character/constraints/kfbxconstraint.h"
#include "core/base/ksortedmap.h"
#include "core/base/ktime.h"
#include "core/files/kprogress.h"
#include "core/model/kfbxclassregistry.h"
#include "core/model/kzevudemanager.h"
#include "fbx/fields/ifbxobject.h"
#include "fbx/internal/kfbxwriterfbx6fields.h"
#include "fbx/internal/kfbxwriterfiles.h"
#include "fbx/writer6/kfbxwriterfbx6.h"
#include "io/plugins/kfbxexporter.h"
#include "io/options/kfbxstreamoptionsfbx.h"
#include "scene/document/kfbxscene.h"
#include "scene/document/kfbxsceneinfo.h"
#include "scene/document/kfbxtakelookup.h"
#include "scene/document/kfbxtakestart.h"
#include "scene/document/kfbxthumbnail.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/passes/kfbxfilenames.h"

namespace zevude_2006_11_1 {

// Both early returns come before the first field is written, so false means pFile is unchanged.
// Once the take is found the block is written and the result is true, even if no channel follows.
bool WriteObjectTakeBlock(KFbx& pFile, const KFbxFileNames& pNames, KFbxObject& pObject,
                          const char* pTakeName, const char* pFieldName, bool pShininess,
                          const TakeChannelsForFile& pFileChannels,
                          const TakeChannelLeftOut& pLeftOut) {
  KFbxObject* lAnimated = pObject.GetTakeNodeContainer();
  if (!lAnimated) return false;
  KFbxTakeNodeContainer& lContainer = static_cast<KFbxTakeNodeContainer&>(*lAnimated);
  KFbxTakeNode* lTake = FindTakeNode(lContainer, pTakeName);
  if (!lTake) return false;
  pFile.FieldWriteBegin(pFieldName);
  pFile.FieldWriteString(pNames.PrefixedNameOf(pObject).Buffer());
  pFile.FieldWriteBlockBegin();
  pFile.FieldWriteBegin("Version");
  pFile.FieldWriteDouble(1.1);
  pFile.FieldWriteEnd();
  // The default take gets a block with just its "Version"; its curve nodes are not stored.
  if (lTake != lContainer.GetDefaultTakeNode()) {
    if (KFCurveNode* lRoot = lTake->GetKFCurveNode()) {
      // A tree returned by pFileChannels is treated as a copy owned here: it may be scaled below
      // and is deleted after the write. Without the callback, or when it returns null, the take's
      // own tree is used.
      KFCurveNode* lCopy = pFileChannels ? pFileChannels(pObject, *lRoot) : nullptr;
      // The shininess curve goes to the file times 100, from a copy.
      KFCurveNode* lShininess = pShininess ? lRoot->FindByName("Shininess") : nullptr;
      // The tree is copied just when there is a curve to scale and no copy exists yet, so the
      // scene's own values are never multiplied.
      if (lShininess && lShininess->GetKFCurve() && !lCopy) lCopy = lRoot->Copy();
      if (lShininess && lCopy) {
        // Looked up again because lShininess points into the take's own tree. A key of 0.2 becomes
        // 20 in the copy.
        KFCurveNode* lScaled = lCopy->FindByName("Shininess");
        if (lScaled && lScaled->GetKFCurve()) lScaled->GetKFCurve()->ScaleValues(false, 100.0f);
      }
      KFCurveNode* lWritten = lCopy ? lCopy : lRoot;
      const bool lDerivativeForm = UsesDerivativeForm(pFile);
      for (int i = 0; i < lWritten->GetCount(); ++i) {
        KFCurveNode* lChild = lWritten->Get(i);
        // The filter is given the child about to be written, which belongs to the copy when there
        // is one, not to the take's tree.
        if (!lChild || (pLeftOut && pLeftOut(pObject, *lChild))) continue;
        lChild->FbxStore(&pFile, false, true, false, "Channel", true, lDerivativeForm);
      }
      // Only the copy is deleted; lRoot still belongs to the take.
      if (lCopy) DeleteCurveObject(lCopy);
    }
  }
  EndBlockField(pFile);
  return true;
}

// The take "Walk Fast" gives "Walk_Fast.tak". Just spaces and tabs are replaced; other characters
// pass through unchanged.
KString TakeFileName(const KString& pTakeName) {
  KString lFileName(pTakeName);
  lFileName += ".tak";
  char* lText = lFileName.Buffer();
  for (int c = 0; c < lFileName.GetLen(); ++c) {
    if (lText[c] == ' ' || lText[c] == '\t') lText[c] = '_';
  }
  return lFileName;
}

// A take whose stored information is deselected returns false and leaves pInfo untouched. A take
// without stored information is still written, with default values and its name. The caller gets
// its own object, so spans it fills in later do not change those of the scene.
bool GetTakeInfoToWrite(KFbxScene& pScene, const KString& pName, KFbxTakeInfo& pInfo) {
  if (const KFbxTakeInfo* lStored = pScene.GetTakeInfo(pName)) {
    if (!lStored->mSelect) return false;
    pInfo = *lStored;
  } else {
    pInfo = KFbxTakeInfo();
    pInfo.mName = pName;
    pInfo.mImportName = pName;
  }
  return true;
}

// Leaves the "Take" block open: the caller writes the time warps and channels into it and then
// ends it with EndBlockField.
void BeginTakeBlock(KFbx& pFile, const KFbxTakeInfo& pInfo) {
  BeginBlockField(pFile, "Take", pInfo.mName.Buffer());
  pFile.FieldWriteStringField("FileName", TakeFileName(pInfo.mName).Buffer());
  pFile.FieldWriteBegin("LocalTime");
  pFile.FieldWriteTimeSpan(pInfo.mLocalTimeSpan.GetStart(), pInfo.mLocalTimeSpan.GetStop());
  pFile.FieldWriteEnd();
  pFile.FieldWriteBegin("ReferenceTime");
  pFile.FieldWriteTimeSpan(pInfo.mReferenceTimeSpan.GetStart(), pInfo.mReferenceTimeSpan.GetStop());
  pFile.FieldWriteEnd();
  if (!pInfo.mDescription.IsEmpty()) {
    pFile.FieldWriteStringField("Comments", pInfo.mDescription.Buffer());
  }
  if (pInfo.GetTakeThumbnail()) KFbxWriterFbx6::WriteThumbnail(pFile, *pInfo.GetTakeThumbnail());
}

namespace {

// A span from 0 to 0 counts as not set, which makes the caller compute one from the keys; a span
// from 0 to 1 second does not.
bool IsZero(const KTimeSpan& pSpan) {
  return pSpan.GetStart() == KTime() && pSpan.GetStop() == KTime();
}

// Growth step of a take's time-warp set.
constexpr int kTimeWarpSetStep = 8;

// The time warps the channels of one take use, numbered from 1 in the order
// they are met. Once written they are the current time-warp set, so that
// every channel that uses one writes its id ("TimeWarpID"); the set that
// was current before comes back when the object goes.
class TakeTimeWarps {
 public:
  TakeTimeWarps() : mSet(kTimeWarpSetStep) {}
  // Restores only what Write replaced. A take without warps never installs its set, so there is
  // nothing to put back.
  ~TakeTimeWarps() {
    if (mInstalled) SetCurrentTimeWarpSet(mPrevious);
  }
  // Once installed, the current set is the address of this object's mSet, and a copy would restore
  // the previous set a second time.
  TakeTimeWarps(const TakeTimeWarps&) = delete;
  TakeTimeWarps& operator=(const TakeTimeWarps&) = delete;

  // Gathers the warps of take pTakeName of every take-node container of
  // pScene: of each curve node, its children and its animation layers.
  void Gather(KFbxScene& pScene, const KString& pTakeName) {
    const int lCount = pScene.GetTakeNodeContainerCount();
    for (int i = 0; i < lCount; ++i) {
      KFbxTakeNodeContainer* lContainer = pScene.GetTakeNodeContainer(i);
      const int lTakes = lContainer ? lContainer->GetTakeNodeCount() : 0;
      // Take 0 is the default take, which the "Takes" section never holds.
      for (int t = 1; t < lTakes; ++t) {
        const char* lName = lContainer->GetTakeNodeName(t);
        // Takes are matched by name in each container, since the same take can sit at a different
        // index in another one. The first match ends the search of that container.
        if (!lName || pTakeName != lName) continue;
        KFbxTakeNode* lTake = lContainer->GetTakeNode(t);
        if (KFCurveNode* lRoot = lTake ? lTake->GetKFCurveNode() : nullptr) Walk(*lRoot);
        break;
      }
    }
  }

  // With warps: the "TimeWarps" block ("Version", then one "TW" field per
  // warp with its id and its curve node as a "Channel"), after which the
  // warps are the current set. Without warps nothing is written.
  void Write(KFbx& pFile) {
    // The set that was current stays current, and mInstalled stays false for the destructor.
    if (mWarps.empty()) return;
    const bool lDerivativeForm = UsesDerivativeForm(pFile);
    BeginBlockField(pFile, "TimeWarps");
    WriteIntField(pFile, "Version", 100);
    for (size_t i = 0; i < mWarps.size(); ++i) {
      // The id is the position in mWarps plus one, so the first warp met is 1 and the second is 2.
      // The same number is the key in mSet, which ties a channel's id to its "TW" field.
      const int lId = static_cast<int>(i) + 1;
      pFile.FieldWriteBegin("TW");
      pFile.FieldWriteInt(lId);
      pFile.FieldWriteBlockBegin();
      mWarps[i]->FbxStore(&pFile, false, true, false, "Channel", true, lDerivativeForm);
      pFile.FieldWriteBlockEnd();
      pFile.FieldWriteEnd();
      mSet.Add(static_cast<uintptr_t>(lId), reinterpret_cast<uintptr_t>(mWarps[i]));
    }
    EndBlockField(pFile);
    mPrevious = GetCurrentTimeWarpSet();
    // Installed after the loop, so the earlier set is still current while the warps themselves are
    // stored. The address of a member is handed over, so this object has to live until the
    // channels are written.
    SetCurrentTimeWarpSet(&mSet);
    mInstalled = true;
  }

 private:
  // Goes through the layers of the node and, in each layer, recursively through the children,
  // whose own layers are followed in turn. The order of this walk decides the ids.
  void Walk(KFCurveNode& pNode) {
    for (KFCurveNode* lLayer = &pNode; lLayer; lLayer = lLayer->GetNextLayer()) {
      KFCurveNode* lWarp = lLayer->GetTimeWarp();
      // Compared by address: two channels that share one warp lead to a single entry and thus a
      // single id.
      if (lWarp && std::find(mWarps.begin(), mWarps.end(), lWarp) == mWarps.end()) {
        mWarps.push_back(lWarp);
      }
      for (int i = 0; i < lLayer->GetCount(); ++i) {
        if (KFCurveNode* lChild = lLayer->Get(i)) Walk(*lChild);
      }
    }
  }

  // Pointers to curve nodes the scene's takes refer to; they are not deleted here.
  std::vector<KFCurveNode*> mWarps;
  KSortedPointerMap mSet;
  KSortedPointerMap* mPrevious = nullptr;
  bool mInstalled = false;
};

}  // namespace

// Each selected take goes through the same steps: settle its time spans, record it in
// pWrittenTakes, open its block, write its warps, then let pWriteContent add the channels. The
// recorded list can be given to WriteSummaryBlock, so that the summary shows the same spans.
void WriteTakesSection(KFbx& pFile, KFbxScene& pScene, KFbxExporter& pExporter,
                       int& pProgressCounter, int& pProgressTotal, bool pRunningSpan,
                       std::vector<KFbxTakeInfo>& pWrittenTakes,
                       const std::function<void(const KString& pTakeName)>& pWriteContent) {
  pFile.WriteComment("Takes and animation section");
  pFile.WriteComment(KString('-', 52).Buffer());
  pFile.WriteComment("");
  BeginBlockField(pFile, "Takes");
  pFile.FieldWriteStringField("Current", pScene.GetCurrentTakeName());

  // An inverted span stands for "no keys found": the start is later than any usual key and the
  // stop earlier, so the first key time can replace both.
  const KTime lEmptyStart = KTIME_INFINITE;
  const KTime lEmptyStop(INT64_MIN + 1);
  KTime lStart = lEmptyStart;
  KTime lStop = lEmptyStop;
  KTime lOneSecond;
  lOneSecond.SetSecondDouble(1.0);
  KFbxNode* lRoot = pScene.GetRootNode();
  // Counts nodes, textures and materials; it becomes the progress total of each take, whose
  // counter starts again from 0.
  const int lTotal = (lRoot ? lRoot->GetChildCount(true) : 0) + pScene.GetTextureCount() +
                     pScene.GetMaterialCount();

  pWrittenTakes.clear();
  KTypedArray<KString*> lNames;
  pScene.FillTakeNameArray(lNames);
  for (int i = 0; i < lNames.GetCount(); ++i) {
    const KString& lName = *lNames.GetAt(i);
    // The default take is not part of this section.
    if (lName == "Default") continue;
    KFbxTakeInfo lInfo;
    if (!GetTakeInfoToWrite(pScene, lName, lInfo)) continue;
    KString lText("Storing take ");
    lText += lName;
    pExporter.ReportProgress(0, lText.Buffer(), nullptr, 0.0f);
    pProgressCounter = 0;
    pProgressTotal = lTotal;

    // With pRunningSpan the span found so far is carried into the next take. If keys of one take
    // run from 0 to 2 seconds and those of the next from 1 to 3, the second starts from 0 to 2
    // instead of from an empty span.
    if (!pRunningSpan) {
      lStart = lEmptyStart;
      lStop = lEmptyStop;
    }
    // One unset span is enough to look at the keys, but each span is replaced below only if it is
    // itself unset. A stored local span of 1 to 5 seconds is kept while a zero reference span gets
    // the computed one.
    if (IsZero(lInfo.mLocalTimeSpan) || IsZero(lInfo.mReferenceTimeSpan)) {
      GetTakeKeySpan(pScene, lName.Buffer(), lStart, lStop);
    }
    // Still inverted means no key was found, or none was looked for; the span becomes 0 to 1
    // second. With pRunningSpan that is also where the next take starts.
    if (lStart > lStop) {
      lStart = KTime();
      lStop = lOneSecond;
    }
    const KTimeSpan lComputed(lStart, lStop);
    if (IsZero(lInfo.mLocalTimeSpan)) lInfo.mLocalTimeSpan = lComputed;
    if (IsZero(lInfo.mReferenceTimeSpan)) lInfo.mReferenceTimeSpan = lComputed;
    // Recorded after the spans are filled in, so the list holds what is written and not the zero
    // spans of the scene.
    pWrittenTakes.push_back(lInfo);

    BeginTakeBlock(pFile, lInfo);
    {
      // The order matters: the warps are gathered, written and made current before pWriteContent
      // runs, because the channels take their ids from the current set. The inner scope puts the
      // previous set back before the take's block is closed.
      TakeTimeWarps lWarps;
      lWarps.Gather(pScene, lName);
      lWarps.Write(pFile);
      pWriteContent(lName);
    }
    EndBlockField(pFile);
    KZevUdeManager* lManager = pScene.GetZevUdeManager();
    if (IProgress* lProgress = lManager ? lManager->GetProgress() : nullptr) {
      lProgress->AdvanceStep();
    }
  }
  // Frees the names, so lName must not be used beyond the loop.
  ClearStringArray(lNames);
  EndBlockField(pFile);
}

// pTypeValue only decides whether "UserData" also stands as a value on the "SceneInfo" field
// itself; the "Type" field inside the block is written either way.
void WriteSceneInfoBlock(KFbx& pFile, const KFbxSceneInfo& pInfo, bool pTypeValue) {
  BeginBlockField(pFile, "SceneInfo", "SceneInfo::GlobalInfo", pTypeValue ? "UserData" : nullptr);
  pFile.FieldWriteStringField("Type", "UserData");
  WriteIntField(pFile, "Version", 100);
  if (const KFbxThumbnail* lThumbnail = pInfo.GetSceneThumbnail()) {
    KFbxWriterFbx6::WriteThumbnail(pFile, *lThumbnail);
  }
  BeginBlockField(pFile, "MetaData");
  WriteIntField(pFile, "Version", 100);
  pFile.FieldWriteStringField("Title", pInfo.mTitle.Buffer());
  pFile.FieldWriteStringField("Subject", pInfo.mSubject.Buffer());
  pFile.FieldWriteStringField("Author", pInfo.mAuthor.Buffer());
  pFile.FieldWriteStringField("Keywords", pInfo.mKeywords.Buffer());
  pFile.FieldWriteStringField("Revision", pInfo.mRevision.Buffer());
  pFile.FieldWriteStringField("Comment", pInfo.mComment.Buffer());
  EndBlockField(pFile);
  EndBlockField(pFile);
}

namespace {

// Whether a node of the scene is named in the file (pNames), after its last
// ":", "~fbxexport~".
bool HasExportTemplateNode(KFbxScene& pScene, const KFbxFileNames& pNames) {
  const int lCount = pScene.GetSrcNodeCount();
  for (int i = 0; i < lCount; ++i) {
    KFbxObject* lNode = static_cast<KFbxObject*>(pScene.GetSrcNode(i));
    if (!lNode) continue;
    const KString lName = pNames.PrefixedNameOf(*lNode);
    const char* lText = lName.Buffer();
    // For a name such as "Model::~fbxexport~" the comparison starts after the second colon; a name
    // without a colon is compared whole.
    const char* lColon = std::strrchr(lText, ':');
    if (std::strcmp(lColon ? lColon + 1 : lText, "~fbxexport~") == 0) return true;
  }
  return false;
}

void WriteTimeSpanField(KFbx& pFile, const char* pName, const KTimeSpan& pSpan) {
  pFile.FieldWriteBegin(pName);
  pFile.FieldWriteTimeSpan(pSpan.GetStart(), pSpan.GetStop());
  pFile.FieldWriteEnd();
}

}  // namespace

void WriteSummaryBlock(KFbx& pFile, KFbxScene& pScene, const KFbxFileNames& pNames,
                       KFbxStreamOptionsFbxWriter* pOptions, int pMediaCount,
                       const std::vector<KFbxTakeInfo>* pWrittenTakes, bool pSceneInfoType) {
  BeginBlockField(pFile, "Summary");
  WriteIntField(pFile, "Version", 101);
  if (pOptions) {
    // The option is worked out from the scene each time, so a value the caller had set is
    // overwritten, and the result stays in pOptions after the call.
    pOptions->SetBoolOption("TEMPLATE", false);
    if (HasExportTemplateNode(pScene, pNames)) pOptions->SetBoolOption("TEMPLATE", true);
  }
  WriteIntField(pFile, "Template", GetWriterOption(pOptions, "TEMPLATE") ? 1 : 0);
  // Both conditions are needed: protection that is enabled with an empty password is written as 0.
  const bool lProtected = GetWriterOption(pOptions, "PASSWORD ENABLE") &&
                          !GetWriterOptionText(pOptions, "PASSWORD").IsEmpty();
  WriteIntField(pFile, "PasswordProtection", lProtected ? 1 : 0);
  BeginBlockField(pFile, "ContentCount");
  pFile.FieldWriteStringField("Version", "100");
  KFbxNode* lRoot = pScene.GetRootNode();
  // The root node itself is not counted, and a scene without a root gives 0.
  WriteIntField(pFile, "Model", lRoot ? lRoot->GetChildCount(true) : 0);
  WriteIntField(pFile, "Device", 0);
  WriteIntField(pFile, "Character", pScene.GetCharacterCount());
  WriteIntField(pFile, "Actor", 0);
  WriteIntField(pFile, "Constraint",
                pScene.GetSrcObjectCount(KFbxConstraint::ClassId));
  WriteIntField(pFile, "Media", pMediaCount);
  EndBlockField(pFile);
  if (const KFbxSceneInfo* lInfo = pScene.GetSceneInfo()) {
    WriteSceneInfoBlock(pFile, *lInfo, pSceneInfoType);
  }
  BeginBlockField(pFile, "Takes");
  WriteIntField(pFile, "Version", 101);
  pFile.FieldWriteStringField("Current", pScene.GetCurrentTakeName());
  KTypedArray<KString*> lNames;
  pScene.FillTakeNameArray(lNames);
  for (int i = 0; i < lNames.GetCount(); ++i) {
    const KString& lName = *lNames.GetAt(i);
    if (lName == "Default") continue;
    const KFbxTakeInfo* lInfo = nullptr;
    // With a list, a take missing from it is left out and the spans are the completed ones.
    // Without a list, the scene's stored information is used as it stands, so an unset span is
    // written as 0 to 0.
    if (pWrittenTakes) {
      for (const KFbxTakeInfo& lWritten : *pWrittenTakes) {
        if (lWritten.mName == lName) lInfo = &lWritten;
      }
    } else {
      lInfo = pScene.GetTakeInfo(lName);
    }
    // A take without stored information is skipped here when no list is given, although
    // WriteTakesSection would write it with default values.
    if (!lInfo || !lInfo->mSelect) continue;
    BeginBlockField(pFile, "Take", lName.Buffer());
    if (!lInfo->mDescription.IsEmpty()) {
      pFile.FieldWriteStringField("Comments", lInfo->mDescription.Buffer());
    }
    WriteTimeSpanField(pFile, "LocalTime", lInfo->mLocalTimeSpan);
    WriteTimeSpanField(pFile, "ReferenceTime", lInfo->mReferenceTimeSpan);
    if (lInfo->GetTakeThumbnail()) KFbxWriterFbx6::WriteThumbnail(pFile, *lInfo->GetTakeThumbnail());
    EndBlockField(pFile);
  }
  ClearStringArray(lNames);
  EndBlockField(pFile);
  EndBlockField(pFile);
}

// The section is closed only after it was opened. When pFbx is null or the section cannot be
// appended, no summary is written and the result is false.
bool WriteSummarySectionOf(IFbxObject* pFbx, KFbxScene& pScene, const KFbxFileNames& pNames,
                           KFbxStreamOptionsFbxWriter* pOptions, int pMediaCount,
                           const std::vector<KFbxTakeInfo>* pWrittenTakes, bool pSceneInfoType) {
  if (!pFbx || !pFbx->ProjectAppendSection(false)) return false;
  WriteSummaryBlock(*pFbx, pScene, pNames, pOptions, pMediaCount, pWrittenTakes, pSceneInfoType);
  pFbx->ProjectCloseSection();
  return true;
}

}  // namespace zevude_2006_11_1
