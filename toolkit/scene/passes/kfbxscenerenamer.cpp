/*
 * Picks the settings a file target needs by mode number and runs one renaming over the scene with
 * them. RenameFor looks the mode up in kModes and hands the row to ApplyRenaming, which makes a
 * strategy, sends the objects through RenamePass class by class, then lets the strategy walk the
 * node hierarchy for name spaces. Names are read and written through a KFbxFileNames table: the
 * caller's, or a local one applied to the objects as the last step. The strategy remembers the
 * names met so far, so the order of objects and passes decides which object keeps its name.
 */
#include "scene/passes/kfbxscenerenamer.h"

#include "core/model/kfbxclassregistry.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/passes/kfbxfilenames.h"
#include "scene/passes/krenamingstrategy.h"

namespace zevude_2006_11_1 {

namespace {

// The classes renamed, each on its own, in this order.
const EFbxBuiltInClass kRenamedClasses[] = {
    eFbxClassNode,          eFbxClassNodeAttribute, eFbxClassPose,        eFbxClassGlobalSettings,
    eFbxClassSurfaceMaterial, eFbxClassTexture,     eFbxClassVideo,       eFbxClassDeformer,
    eFbxClassSubDeformer,   eFbxClassConstraint,
};

// The arguments of ApplyRenaming for one mode.
struct ModeSettings {
  int mMode;
  // Sets the direction of the strategy. When true, mSkipCaseClash and mPrefixLeadingDigit have no
  // effect, since restoring a name reads neither.
  bool mRestore;
  bool mSkipCaseClash;
  bool mCleanCharacters;
  bool mPrefixLeadingDigit;
  const char* mSourceSeparator;
  const char* mTargetSeparator;
  bool mResolveNameSpaceClashes;
  // Runs after the clashes are resolved and would remove the marks just made; no row below sets
  // both flags.
  bool mStripNameSpaceMarks;
};

const ModeSettings kModes[] = {
    {1, false, false, true, false, ":", ":", true, false},
    {2, false, false, true, false, ":", ":", false, false},
    {3, false, false, true, false, ":", ":", true, false},
    {4, false, true, false, false, ":", ":", true, false},
    {6, false, false, true, false, ":", ":", false, false},
    {7, true, false, true, false, ":", ":", false, true},
    {10, false, true, true, false, ".", ":", false, true},
    {11, true, false, true, false, ":", ".", true, false},
    {12, false, true, false, false, ":", ":", false, false},
    {13, true, true, false, false, ":", ":", false, true},
    {16, false, true, true, false, ":", ":", false, false},
    {17, false, true, true, true, ":", "_", false, true},
};

// One pass of pStrategy over the scene's objects of pClass, in list order,
// each named through pNames.
void RenamePass(KFbxScene* pScene, const KFbxClassId& pClass, KFbxRenamingStrategy* pStrategy,
                KFbxFileNames& pNames) {
  const int lCount = pScene->GetSrcObjectCount(pClass);
  for (int i = 0; i < lCount; ++i) {
    KFbxObject* lObject = static_cast<KFbxObject*>(pScene->GetSrcObject(pClass, i));
    if (!lObject) continue;
    // Reading through the table rather than from the object lets the second pass see the names the
    // first one gave.
    KObjectName lName(pNames.NameOf(*lObject));
    pStrategy->Rename(lName);
    pNames.SetName(*lObject, lName.GetCurrentName());
    pNames.SetNameSpace(*lObject, lName.GetNameSpace());
  }
}

}  // namespace

KFbxSceneRenamer::KFbxSceneRenamer(KFbxScene* pScene, KFbxFileNames* pNames)
    : mStrategy(nullptr), mScene(pScene), mNames(pNames) {}

KFbxSceneRenamer::~KFbxSceneRenamer() { delete mStrategy; }

void KFbxSceneRenamer::RenameFor(KFbxScene* pScene, int pMode) {
  KFbxSceneRenamer lRenamer(pScene);
  lRenamer.RenameFor(pMode);
}

void KFbxSceneRenamer::NameFor(KFbxScene& pScene, int pMode, KFbxFileNames& pNames) {
  KFbxSceneRenamer lRenamer(&pScene, &pNames);
  lRenamer.RenameFor(pMode);
}

void KFbxSceneRenamer::RenameFor(int pMode) {
  if (!mScene) return;
  for (const ModeSettings& lMode : kModes) {
    if (lMode.mMode != pMode) continue;
    ApplyRenaming(lMode.mRestore, false, lMode.mSkipCaseClash, lMode.mCleanCharacters,
                  lMode.mPrefixLeadingDigit, lMode.mSourceSeparator, lMode.mTargetSeparator,
                  lMode.mResolveNameSpaceClashes, lMode.mStripNameSpaceMarks);
    return;
  }
}

void KFbxSceneRenamer::ApplyRenaming(bool pRestore, bool pSpare, bool pSkipCaseClash,
                                     bool pCleanCharacters, bool pPrefixLeadingDigit,
                                     KString pSourceSeparator, KString pTargetSeparator,
                                     bool pResolveNameSpaceClashes, bool pStripNameSpaceMarks) {
  if (!mScene) return;
  // Without a table of the caller's, the names are worked out in one of the
  // renamer's and given to the objects at the end.
  KFbxFileNames lOwn;
  KFbxFileNames& lNames = mNames ? *mNames : lOwn;
  delete mStrategy;
  mStrategy = new KFbxRenamingStrategy(pRestore ? 1 : 0, pSpare);
  mStrategy->SetSkipCaseClash(pSkipCaseClash);
  mStrategy->SetSourceSeparator(pSourceSeparator);
  mStrategy->SetTargetSeparator(pTargetSeparator);
  mStrategy->SetCleanCharacters(pCleanCharacters);
  mStrategy->SetPrefixLeadingDigit(pPrefixLeadingDigit);
  mStrategy->SetFileNames(&lNames);

  // Going from mode 1 back to 2 empties the table between classes, so a node and a texture may
  // share a name.
  for (EFbxBuiltInClass lClass : kRenamedClasses) {
    const KFbxClassId& lClassId = GetFbxBuiltInClassId(lClass);
    if (pRestore) {
      RenamePass(mScene, lClassId, mStrategy, lNames);
    } else {
      // Each mode change empties the name table: the first pass marks
      // case-only clashes, the second numbers exact ones.
      mStrategy->SetMode(2);
      RenamePass(mScene, lClassId, mStrategy, lNames);
      mStrategy->SetMode(1);
      // With Box, box and box in one class, and case clashes not skipped, the first pass leaves
      // two objects called Box_ncl2_ul1, as it does not act on exact repeats; this pass numbers
      // the later one.
      RenamePass(mScene, lClassId, mStrategy, lNames);
    }
  }
  // Works on nodes only, and on the names the passes above have settled for them.
  if (pResolveNameSpaceClashes) mStrategy->ResolveNameSpaceClashes(mScene->GetRootNode(), true);
  if (pStripNameSpaceMarks) mStrategy->StripNameSpaceClashMarks(mScene->GetRootNode());
  // The strategy points at lNames, which may be the local lOwn, so it must not outlive this call.
  delete mStrategy;
  mStrategy = nullptr;
  if (!mNames) lOwn.ApplyToObjects();
}

}  // namespace zevude_2006_11_1
