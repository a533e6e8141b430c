#ifndef ZEVUDE_GEOMETRY_DEFORMERS_KFBXSKIN_H
#define ZEVUDE_GEOMETRY_DEFORMERS_KFBXSKIN_H

#include "core/base/kstringlist.h"
#include "geometry/deformers/kfbxdeformer.h"

namespace zevude_2006_11_1 {

class KFbxCluster;

ZEVUDE_GEOMETRY_BODY_CLASS(KFbxSkin_internal, KFbxTakeNodeContainer_internal)

// A deformer binding the geometry's control points to bones: its clusters
// are its source objects of class KFbxCluster, in connection order.
class KFbxSkin : public KFbxDeformer {
 public:
  // The class's own id (its built-in class variable).
  static KFbxClassId& ClassId;
  // A new skin (deform accuracy 50, no clusters, the take "Default"); null
  // for a null manager or while the class cannot be created.
  static KFbxSkin* Create(KZevUdeManager* pManager, const char* pName);
  static KFbxPlug* CreateInstance(KZevUdeManager* pManager, const char* pName);

  KFbxClassId GetClassId() const override;
  void CreateKObject() override;
  // Clone type 0: a new skin with the same name and deform accuracy only;
  // clone type 2: a new skin with the same name filled by Copy; null for
  // any other clone type.
  KFbxObject* Clone(int pCloneType) override;
  // "Skin".
  KString GetTypeName() const override;
  // A list holding "Deformer".
  KStringList GetTypeFlags() const override;
  // 1.
  int GetDeformerType() const override;
  void AddDefaultTakeChannels(KFbxTakeNode* pTakeNode) override;

  void SetDeformAccuracy(double pAccuracy) { mDeformAccuracy = pAccuracy; }
  double GetDeformAccuracy() const { return mDeformAccuracy; }

  int GetClusterCount() const;
  // Null outside 0 .. count - 1.
  KFbxCluster* GetCluster(int pIndex) const;
  // Disconnects pCluster from this skin and returns it; null (nothing
  // changed) when it was not one of this skin's clusters.
  KFbxCluster* RemoveCluster(KFbxCluster* pCluster);

  // Takes pOther's deform accuracy, then connects a copy (empty name) of
  // each of pOther's clusters; clusters already here stay. Returns this.
  KFbxSkin& Copy(const KFbxSkin& pOther);

 protected:
  KFbxSkin(KZevUdeManager* pManager, const char* pName);
  ~KFbxSkin() override;

 private:
  double mDeformAccuracy;
};

}  // namespace zevude_2006_11_1

#endif
