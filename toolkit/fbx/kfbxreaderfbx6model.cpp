// Model blocks: the node's own fields, its attribute and its properties.

#include <cstring>

#include "animation/kfbxtakenode.h"
#include "animation/kfcurvenode.h"
#include "core/base/kgevector.h"
#include "fbx/ifbxobject.h"
#include "fbx/kfbxreaderfbx6.h"
#include "geometry/mesh/kfbxmesh.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {

namespace {

// The oldest model version whose skeletons need no inherit-type fix.
constexpr int kCurrentModelVersion = 232;

// A vector field of three doubles. The defaults are zero, so an absent field gives the zero
// vector; the fourth component is always 0.
KgeTVector ReadDouble3(KFbx& pFbx, const char* pField) {
  double lValues[3] = {0.0, 0.0, 0.0};
  static const double kZero[3] = {0.0, 0.0, 0.0};
  pFbx.FieldReadDoubleArray(pField, lValues, kZero, 3);
  return KgeTVector(lValues[0], lValues[1], lValues[2], 0.0);
}

}  // namespace

bool KFbxReaderFbx6::ReadModel(KFbxNode& pNode, const char* pType) {
  // A block without "Version" counts as 100 and is therefore marked old.
  if (mFbx->FieldReadInt("Version", 100) < kCurrentModelVersion) pNode.OldModelVersion = true;

  pNode.SetVisibility(true);
  if (mFbx->FieldReadBegin("Hidden")) {
    if (KString(mFbx->FieldReadString()).CompareNoCase("True") == 0) pNode.SetVisibility(false);
    mFbx->FieldReadEnd();
  }
  pNode.SetShadingMode(0);
  if (mFbx->FieldReadBegin("Shading")) {
    static const char kLetters[] = "WFYTU";
    const char lLetter = mFbx->FieldReadChar();
    // The zero test matters because strchr also matches the terminator, which would turn an empty
    // character into mode 6. The position plus one is the mode: 'W' gives 1, 'U' gives 5, and an
    // unlisted letter leaves 0.
    const char* lFound = lLetter ? std::strchr(kLetters, lLetter) : nullptr;
    if (lFound) pNode.SetShadingMode(static_cast<int>(lFound - kLetters) + 1);
    mFbx->FieldReadEnd();
  }
  const char* lCulling = mFbx->FieldReadString("Culling", "");
  pNode.CullingMode = std::strcmp(lCulling, "CullingOnCCW") == 0  ? 1
                      : std::strcmp(lCulling, "CullingOnCW") == 0 ? 2
                                                                  : 0;
  pNode.SetPostTargetRotation(ReadDouble3(*mFbx, "PostTargetRotation"));
  pNode.SetUpTargetRotation(ReadDouble3(*mFbx, "UpTargetRotation"));

  ReadNodeAttribute(pNode, pType);
  // The attribute's return value cannot decide the result, since it is also false for kinds that
  // are not read. The recorded error tells real corruption apart, and the rest of the block is
  // still read after it.
  const bool lOk = mError.GetLastErrorID() != eFileCorrupted;

  ReadObjectProperties(pNode);
  pNode.ApplyNodePivotProperties();

  pNode.SetMultiLayer(mFbx->FieldReadInt("MultiLayer", 1) != 0);
  pNode.SetMultiTake(mFbx->FieldReadInt("MultiTake", 0));

  // The default take's channels of older files.
  if (KFbxTakeNode* lTake = pNode.GetDefaultTakeNode()) {
    if (KFCurveNode* lRoot = lTake->GetKFCurveNode()) {
      // The call does the work and the body stays empty: it repeats until no further channel is
      // retrieved into the root curve node.
      while (FbxRetrieveCurveNodeChannel(mFbx, lRoot)) {
      }
    }
  }
  pNode.RebuildPropertyHandles();
  return lOk;
}

bool KFbxReaderFbx6::ReadNodeAttribute(KFbxNode& pNode, const char* pType) {
  if (std::strcmp(pType, "Mesh") == 0) {
    KFbxMesh* lMesh = KFbxMesh::Create(&mManager, "");
    if (!lMesh) return false;
    // The mesh is attached whatever ReadMesh returns. ReadModel learns of corrupt data from
    // mError, not from this method's result.
    ReadMesh(*lMesh, mCorruptObject.Buffer());
    pNode.SetNodeAttribute(lMesh);
    return true;
  }
  // Nulls, markers, skeletons, cameras, lights, camera switchers, optical
  // references, NURBs and patches are read once their attributes exist.
  return false;
}

}  // namespace zevude_2006_11_1
