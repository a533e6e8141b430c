#ifndef ZEVUDE_GEOMETRY_KFBXGEOMETRY_H
#define ZEVUDE_GEOMETRY_KFBXGEOMETRY_H

#include "core/base/kerror.h"
#include "core/base/kgematrix.h"
#include "geometry/layers/kfbxgeometrybase.h"

namespace zevude_2006_11_1 {

// The core body of every geometry; its plug type "KFbxGeometry_internal" sits
// under the node attribute's. No properties of its own.
class KFbxGeometry_internal : public KFbxNodeAttribute_internal {
 public:
  explicit KFbxGeometry_internal(KFbxObject* pOwner);
  ~KFbxGeometry_internal() override;

  static KPlugTypeInfo& ClassTypeInfo();
  const KPlugTypeInfo* GetPlugTypeInfo() const override;
};

// A geometry base with deformers and a pivot: the base of meshes, NURBS,
// patches and the other geometries. Its deformers are its source objects of
// class KFbxDeformer, in connection order (deformer types: 1 a skin, 2 a
// vertex-cache deformer, 0 any other deformer). Failures are reported by
// the result and the last error (GetLastErrorID / GetLastErrorString);
// successful operations leave the last error as it was.
class KFbxGeometry : public KFbxGeometryBase {
 public:
  // The errors of a geometry (the error table; entry 10 has no text).
  enum EError {
    eERROR_PARAMETER_OUT_OF_RANGE = 0,  // "Parameter out of range."
    eERROR_NULL_PARAMETER = 1,          // "Parameter is NULL."
    eERROR_MATERIAL_NOT_FOUND = 2,      // "Material not found."
    eERROR_MATERIAL_ALREADY_ADDED = 3,  // "Material already added."
    eERROR_TEXTURE_NOT_FOUND = 4,       // "Texture not found."
    eERROR_TEXTURE_ALREADY_ADDED = 5,   // "Texture already added."
    eERROR_SHAPE_ALREADY_ADDED = 6,     // "Shape already added."
    eERROR_INVALID_SHAPE_NAME = 7,      // "Shape name is invalid."
    eERROR_SHAPE_NAME_ALREADY_USED = 8, // "Shape name is already used."
    eERROR_NO_SHAPE_CURVE_FOUND = 9,    // "No shape curve found."
    eERROR_COUNT = 11,
  };
  // The deformer types.
  enum EDeformerType { eDEFORMER_OTHER = 0, eDEFORMER_SKIN = 1, eDEFORMER_VERTEX_CACHE = 2 };

  // A new geometry made by pManager's class factory; null for a null
  // manager or while the class cannot be created.
  static KFbxGeometry* Create(KZevUdeManager* pManager, const char* pName);
  static KFbxPlug* CreateInstance(KZevUdeManager* pManager, const char* pName);

  KFbxClassId GetClassId() const override;
  // Makes a KFbxGeometry_internal body when there is none, then the node
  // attribute's behaviour.
  void CreateKObject() override;

  // Deformers.
  // Connects pDeformer (an object of class KFbxDeformer) as a source; the
  // deformer count before the call, or -1 for null, an object of another
  // class or a refused connection.
  int AddDeformer(KFbxObject* pDeformer);
  int GetDeformerCount() const;
  // Null outside 0 .. count - 1.
  KFbxObject* GetDeformer(int pIndex) const;
  // With type 0 every deformer, otherwise those of that deformer type.
  int GetDeformerCountOfType(int pType) const;
  // With type 0 GetDeformer(pIndex), otherwise the pIndex-th deformer of
  // that type; when there is none, error 0 and null.
  KFbxObject* GetDeformerOfType(int pIndex, int pType);
  // Disconnects deformer pIndex and returns it (it is not destroyed); error
  // 0 and null outside the list.
  KFbxObject* RemoveDeformer(int pIndex);
  // The type of pDeformer: 1 for a skin, 2 for a vertex-cache deformer, 0
  // for any other object.
  static int GetDeformerType(const KFbxObject* pDeformer);
  // Adds pCluster to the geometry's skin (its first source skin; a skin
  // named "" is created and connected when there is none): connects the
  // cluster as a source of the skin and returns the skin's cluster count
  // before the call; -1 for a null cluster, a refused connection or when no
  // skin could be made.
  int AddCluster(KFbxObject* pCluster);
  // Removes and destroys every deformer of this geometry, then connects the
  // clone (clone type 2) of each of pOther's deformers, in order, that can
  // be cloned.
  void CopyDeformers(const KFbxGeometry& pOther);

  // The pivot: a matrix applied to the geometry by ApplyPivot; the identity
  // at first.
  void ResetPivot();
  void GetPivot(KgeMatrix& pPivot) const;
  void SetPivot(const KgeMatrix& pPivot);
  void CopyPivot(const KFbxGeometry& pOther);
  // Transforms every control point (x, y, z; w unchanged) by the pivot, and
  // every normal of layer 0's normals element by the pivot's rotation alone
  // (its scaling divided out, not renormalised; a pivot without a rotation
  // to extract leaves the normals as they are).
  void ApplyPivot();

  // The base copy (layers and control points), then the deformers
  // (CopyDeformers) and the pivot. Returns this geometry.
  KFbxGeometry& Copy(const KFbxGeometry& pOther);

  // The last error: its id (-1 when none) and text.
  int GetLastErrorID() const { return mError.GetLastErrorID(); }
  const char* GetLastErrorString() const { return mError.GetLastErrorString(); }

 protected:
  KFbxGeometry(KZevUdeManager* pManager, const char* pName);
  ~KFbxGeometry() override;

  KErrorState& GetError() { return mError; }

 private:
  KgeMatrix mPivot;
  KErrorState mError;
};

}  // namespace zevude_2006_11_1

#endif
