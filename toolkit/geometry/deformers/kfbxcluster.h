#ifndef ZEVUDE_GEOMETRY_DEFORMERS_KFBXCLUSTER_H
#define ZEVUDE_GEOMETRY_DEFORMERS_KFBXCLUSTER_H

#include "core/base/kgematrix.h"
#include "core/base/kitemarray.h"
#include "core/base/kstring.h"
#include "core/base/kstringlist.h"
#include "core/engine/kpropertylist.h"
#include "geometry/deformers/kfbxdeformer.h"
#include "geometry/layers/kgeometrybodydecl.h"

namespace zevude_2006_11_1 {

class KFbxNode;

// The core body of a cluster: the object-reference properties "SrcModel" and
// "SrcModelReference" (the associate model is connected to the latter).
class KFbxCluster_internal : public KFbxTakeNodeContainer_internal {
 public:
  explicit KFbxCluster_internal(KFbxObject* pOwner);
  ~KFbxCluster_internal() override;
  static KPlugTypeInfo& ClassTypeInfo();
  const KPlugTypeInfo* GetPlugTypeInfo() const override;

  KPropertyObjectList mSrcModel;
  KPropertyObjectList mSrcModelReference;
};

// A sub-deformer of a skin binding control points of its geometry, with one
// weight each, to a link node (the first KFbxNode source of the cluster), and
// keeping the matrices the binding was made with.
class KFbxCluster : public KFbxSubDeformer {
 public:
  // The link modes (no word in files for 0, "Additive" for 1, "Total1" for 2).
  enum ELinkMode { eNORMALIZE = 0, eADDITIVE = 1, eTOTAL1 = 2 };

  ZEVUDE_GEOMETRY_CLASS_DECLARE(KFbxCluster)
  // "Cluster".
  KString GetTypeName() const override;
  // A list holding "SubDeformer".
  KStringList GetTypeFlags() const override;
  // 1.
  int GetSubDeformerType() const override;
  void AddDefaultTakeChannels(KFbxTakeNode* pTakeNode) override;

  // Connects pNode as a source of the cluster; false for null or a refused
  // connection.
  bool SetLink(KFbxNode* pNode);
  // The first KFbxNode source, or null.
  KFbxNode* GetLink() const;
  // Replaces the associate model (connected to "SrcModelReference") by
  // pNode; false for null.
  bool SetAssociateModel(KFbxNode* pNode);
  KFbxNode* GetAssociateModel() const;

  void SetLinkMode(int pMode) { mLinkMode = pMode; }
  int GetLinkMode() const { return mLinkMode; }
  void SetUserData(const char* pUserDataID, const char* pUserData);
  const char* GetUserDataID() const { return mUserDataID.Buffer(); }
  const char* GetUserData() const { return mUserData.Buffer(); }

  // Appends pIndex with pWeight; a negative index is ignored.
  void AddControlPointIndex(int pIndex, double pWeight);
  int GetControlPointIndicesCount() const { return mIndices.GetCount(); }
  // The first entries (null while empty).
  int* GetControlPointIndices() { return mIndices.GetArray(); }
  double* GetControlPointWeights() { return mWeights.GetArray(); }

  void SetTransformMatrix(const KgeMatrix& pMatrix) { mTransform = pMatrix; }
  void SetTransformLinkMatrix(const KgeMatrix& pMatrix) { mTransformLink = pMatrix; }
  void SetTransformAssociateModelMatrix(const KgeMatrix& pMatrix) { mTransformAssociate = pMatrix; }
  // Stores the matrix and sets the parent-matrix flag.
  void SetTransformParentMatrix(const KgeMatrix& pMatrix);
  bool IsTransformParentSet() const { return mParentSet; }
  // The stored matrix rebuilt from its translation, rotation and scaling
  // (shear and projective parts dropped; KgeMatrixRebuiltFromTRS: a matrix
  // its rebuild gives back to rounding comes as it is stored), into
  // pMatrix; returns pMatrix.
  KgeMatrix& GetTransformMatrix(KgeMatrix& pMatrix) const;
  KgeMatrix& GetTransformLinkMatrix(KgeMatrix& pMatrix) const;
  KgeMatrix& GetTransformAssociateModelMatrix(KgeMatrix& pMatrix) const;
  KgeMatrix& GetTransformParentMatrix(KgeMatrix& pMatrix) const;

  // The names the file readers record to connect the link and the
  // associate model after reading.
  void SetLinkName(const char* pName) { mLinkName = pName; }
  const char* GetLinkName() const { return mLinkName.Buffer(); }
  void SetAssociateModelName(const char* pName) { mAssociateModelName = pName; }
  const char* GetAssociateModelName() const { return mAssociateModelName.Buffer(); }

  // Empty user data, link mode 1, identity matrices, parent flag cleared, no
  // indices or weights, empty recorded names; disconnects the link and the
  // associate model.
  void Reset();
  // Reset, then pOther's link, associate model, user data, link mode,
  // matrices, parent flag, indices and weights (not the recorded names).
  KFbxCluster& Copy(const KFbxCluster& pOther);

 protected:
  KFbxCluster(KZevUdeManager* pManager, const char* pName);
  ~KFbxCluster() override;

 private:
  KFbxCluster_internal* GetClusterInternal() const;

  int mLinkMode;
  KString mUserDataID;
  KString mUserData;
  KTypedArray<int> mIndices;
  KTypedArray<double> mWeights;
  KgeMatrix mTransform;
  KgeMatrix mTransformLink;
  KgeMatrix mTransformAssociate;
  KgeMatrix mTransformParent;
  bool mParentSet;
  KString mLinkName;
  KString mAssociateModelName;
};

}  // namespace zevude_2006_11_1

#endif
