/*
 * Writes the fields of a cluster and the entries of a pose into a block the caller has already
 * opened. A cluster's transforms are turned from absolute to link-relative on the way out, while
 * the link itself is written absolute so that a reader can undo the step; pose matrices go out
 * unchanged. Neither function returns a result or looks at the file's error state, so a failed
 * write has to be noticed by the caller.
 */
#include "fbx/internal/kfbxwriterdeformerfields.h"

#include "core/base/kgematrixops.h"
#include "core/model/kzevudemanager.h"
#include "fbx/internal/kfbxmatrixfields.h"
#include "fbx/internal/kfbxwriterfbx6fields.h"
#include "geometry/deformers/kfbxcluster.h"
#include "scene/document/kfbxpose.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/passes/kfbxfilenames.h"

namespace zevude_2006_11_1 {

void WriteClusterFields(KFbx& pFile, KFbxCluster& pCluster, const char* pAssociateModelName) {
  if (pCluster.GetLinkMode() == KFbxCluster::eADDITIVE) pFile.FieldWriteStringField("Mode", "Additive");
  if (pCluster.GetLinkMode() == KFbxCluster::eTOTAL1) pFile.FieldWriteStringField("Mode", "Total1");
  pFile.FieldWriteBegin("UserData");
  pFile.FieldWriteString(pCluster.GetUserDataID());
  pFile.FieldWriteString(pCluster.GetUserData());
  pFile.FieldWriteEnd();
  // One count drives both loops, so weight i belongs to index i; a count of 0 still writes both
  // fields, empty.
  const int lCount = pCluster.GetControlPointIndicesCount();
  pFile.FieldWriteBegin("Indexes");
  for (int i = 0; i < lCount; ++i) pFile.FieldWriteInt(pCluster.GetControlPointIndices()[i]);
  pFile.FieldWriteEnd();
  pFile.FieldWriteBegin("Weights");
  for (int i = 0; i < lCount; ++i) pFile.FieldWriteDouble(pCluster.GetControlPointWeights()[i]);
  pFile.FieldWriteEnd();

  // The file holds the transforms relative to the link; the readers make
  // them absolute again. Both as they stand: rebuilt from translation,
  // rotation and scaling they would lose a shear and move at every pass.
  KgeMatrix lMatrix;
  // A copy, not a reference: lMatrix is handed to the later getters as well, and lLink is needed
  // after them.
  const KgeMatrix lLink = pCluster.GetTransformLinkMatrix(lMatrix);
  KgeMatrix lRelative;
  // With pure translations, a link at x = 10 and a transform at x = 4 give -6, and 10 + (-6)
  // restores 4.
  KgeMatrixMultiplyByAffineInverse(lRelative, lLink, pCluster.GetTransformMatrix(lMatrix));
  WriteMatrixField(pFile, "Transform", KgeMatrixRoundedForFile(lRelative));
  WriteMatrixField(pFile, "TransformLink", lLink);
  if (pCluster.GetAssociateModel()) {
    BeginBlockField(pFile, "AssociateModel", pAssociateModelName);
    KgeMatrix lAssociate;
    KgeMatrixMultiplyByAffineInverse(
        lAssociate, lLink, pCluster.GetTransformAssociateModelMatrix(lMatrix));
    WriteMatrixField(pFile, "Transform", KgeMatrixRoundedForFile(lAssociate));
    EndBlockField(pFile);
  }
  // Unlike the two transforms above, this one is written as it is, not relative to the link.
  if (pCluster.IsTransformParentSet()) {
    WriteMatrixField(pFile, "TransformParent",
                     pCluster.GetTransformParentMatrix(lMatrix));
  }
}

void WritePoseNodeFields(KFbx& pFile, const KFbxFileNames& pNames, const KFbxPose& pPose,
                         bool pVerbatimNames) {
  WriteIntField(pFile, "NbPoseNodes", pPose.GetCount());
  for (int i = 0; i < pPose.GetCount(); ++i) {
    BeginBlockField(pFile, "PoseNode");
    KString lNode;
    const KFbxNode* lPoseNode = pPose.GetNode(i);
    // An entry without a node passes an empty name and still gets its block, so the blocks match
    // NbPoseNodes.
    ReplaceNameSpacePrefix(lNode, lPoseNode ? pNames.NameOf(*lPoseNode) : "", "Model::");
    if (pVerbatimNames) {
      pFile.FieldWriteVerbatimStringField("Node", lNode.Buffer());
    } else {
      pFile.FieldWriteStringField("Node", lNode.Buffer());
    }
    WriteMatrixField(pFile, "Matrix", pPose.GetMatrix(i));
    if (!pPose.IsBindPose()) WriteIntField(pFile, "Local", pPose.IsLocalMatrix(i) ? 1 : 0);
    EndBlockField(pFile);
  }
}

}  // namespace zevude_2006_11_1
