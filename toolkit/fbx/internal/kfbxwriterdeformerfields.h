#ifndef ZEVUDE_FBX_INTERNAL_KFBXWRITERDEFORMERFIELDS_H
#define ZEVUDE_FBX_INTERNAL_KFBXWRITERDEFORMERFIELDS_H

namespace zevude_2006_11_1 {

class KFbx;
class KFbxCluster;
class KFbxFileNames;
class KFbxPose;

// Cluster and pose fields both FBX writers write the same way.

// The fields of pCluster after its header: "Mode" ("Additive" for link
// mode 1, "Total1" for 2, none for 0), "UserData", "Indexes", "Weights",
// "Transform" and the "AssociateModel" block's "Transform" relative to the
// rebuilt transform link (the readers multiply them back), "TransformLink",
// and "TransformParent" when the parent matrix is set. The
// "AssociateModel" field gets pAssociateModelName as its value unless that
// is null.
void WriteClusterFields(KFbx& pFile, KFbxCluster& pCluster, const char* pAssociateModelName);

// "NbPoseNodes" and one "PoseNode" block per entry of pPose: "Node"
// ("Model::" + the node's name in the file, from pNames; with pVerbatimNames
// stored as it stands, as FBX 5 files hold it), "Matrix" and, for rest
// poses, "Local".
void WritePoseNodeFields(KFbx& pFile, const KFbxFileNames& pNames, const KFbxPose& pPose,
                         bool pVerbatimNames);

}  // namespace zevude_2006_11_1

#endif
