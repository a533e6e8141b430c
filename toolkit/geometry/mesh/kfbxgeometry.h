#ifndef ZEVUDE_GEOMETRY_KFBXGEOMETRY_H
#define ZEVUDE_GEOMETRY_KFBXGEOMETRY_H

#include <vector>

#include "core/base/kerror.h"
#include "core/base/kgematrix.h"
#include "core/base/kstring.h"
#include "geometry/deformers/kfbxdeformer.h"
#include "geometry/layers/kfbxgeometrybase.h"
#include "geometry/layers/kfbxshape.h"

namespace zevude_2006_11_1 {

class KFCurve;
class KFCurveNode;
class KFbxCluster;
class KFbxTakeNode;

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

  // The class's own id (its built-in class variable).
  static KFbxClassId& ClassId;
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
  int AddDeformer(KFbxDeformer* pDeformer);
  int GetDeformerCount() const;
  // Null outside 0 .. count - 1.
  KFbxDeformer* GetDeformer(int pIndex) const;
  // With type 0 every deformer, otherwise those of that deformer type.
  int GetDeformerCountOfType(int pType) const;
  // With type 0 GetDeformer(pIndex), otherwise the pIndex-th deformer of
  // that type; when there is none, error 0 and null.
  KFbxDeformer* GetDeformerOfType(int pIndex, int pType);
  // Disconnects deformer pIndex and returns it (it is not destroyed); error
  // 0 and null outside the list.
  KFbxDeformer* RemoveDeformer(int pIndex);
  // The type of pDeformer: 1 for a skin, 2 for a vertex-cache deformer, 0
  // for any other object.
  static int GetDeformerType(const KFbxObject* pDeformer);
  // Adds pCluster to the geometry's skin (its first source skin; a skin
  // named "" is created and connected when there is none): connects the
  // cluster as a source of the skin and returns the skin's cluster count
  // before the call; -1 for a null cluster, a refused connection or when no
  // skin could be made.
  int AddCluster(KFbxCluster* pCluster);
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
  // (CopyDeformers), the shapes (CopyShapes) and the pivot. Returns this
  // geometry.
  KFbxGeometry& Copy(const KFbxGeometry& pOther);

  // Shapes ------------------------------------------------------------------------
  // A shape's channel in a take node is the curve node below the take's root
  // named after the shape; while the geometry is attached to a node, each
  // shape also has an animatable property of data type "Shape" named after
  // it on the geometry.

  // Appends pShape under pName stripped of blanks at both ends; when the
  // geometry is attached to a node, makes the shape's property and its
  // channel in every take node of the node; passes the shape the geometry's
  // scene. The new index, or -1 with error 1 (null shape), 6 (already
  // added), 7 (empty name) or 8 (name used), the list unchanged.
  virtual int AddShape(KFbxShape* pShape, const char* pName);
  // Removes every shape's channel from the node's take nodes (the geometry
  // stays attached), then empties the list. The shapes are not destroyed
  // and their properties stay.
  virtual void ClearShape();
  virtual int GetShapeCount() const;
  // Null with error 0 outside the list.
  virtual KFbxShape* GetShape(int pIndex);
  virtual const KFbxShape* GetShape(int pIndex) const;
  // Null with error 0 outside the list.
  virtual const char* GetShapeName(int pIndex);
  // The curve of shape pIndex's channel in pTakeNode; null with error 9 when
  // the channel or its curve is missing.
  virtual KFCurve* GetShapeChannel(KFbxTakeNode* pTakeNode, int pIndex);
  // The channel: the node below pTakeNode's root found by the shape's name
  // (ignoring case). Null with error 0 for a negative index, error 1 for a
  // null take node; null when the name is empty or not found.
  KFCurveNode* GetShapeChannelCurveNode(KFbxTakeNode* pTakeNode, int pIndex);
  // The default value of shape pIndex's channel curve in the node's first
  // take node; 0 without node, take node or curve.
  double GetShapeChannelDefaultValue(int pIndex);
  // The shape's channel (with a curve given palette colour pIndex mod 20)
  // below pTakeNode's root; false when the shape has no name or there is no
  // root.
  bool CreateShapeChannel(KFbxTakeNode* pTakeNode, int pIndex);
  // Deletes the direct child of pTakeNode's root named after the shape;
  // false when there is none.
  bool RemoveShapeChannel(KFbxTakeNode* pTakeNode, int pIndex);
  // When attached to a node and no property is named pName: a property of
  // data type "Shape", animatable, value 0.
  void CreateShapeProperty(const char* pName);
  // Destroys this geometry's shapes, ClearShape, then adds a copy (empty
  // object name) of each of pOther's shapes under pOther's names.
  void CopyShapes(const KFbxGeometry& pOther);

  // The FBX 5 channel names: "<name> (Shape)" (unchanged when the name ends
  // with it already) and "Shape %02d (Shape)" with pIndex + 1 ("" for a
  // negative index).
  static KString AppendShapeSuffix(const char* pName);
  static KString GetDefaultShapeName(int pIndex);
  // Reading an FBX 5 file: on a geometry other than a mesh, each shape's
  // channel takes over the content of its old-style channel, which goes.
  void ConvertShapeChannelNames(KFbxTakeNode* pTakeNode);
  // Writing an FBX 5 file: ClearShapeNameArrays, RenameShapesForFbx5 for
  // each take node, write, RestoreShapeNames for each take node,
  // ClearShapeNameArrays. The renaming gives each shape and its channel
  // their old-style names; the names of before are saved once per write, so
  // every take node's channel is found by them and restored to them.
  void RenameShapesForFbx5(KFbxTakeNode* pTakeNode);
  void RestoreShapeNames(KFbxTakeNode* pTakeNode);
  void ClearShapeNameArrays();
  // Second names of the two steps.
  void ConvertShapeChannelsToFbx5(KFbxTakeNode* pTakeNode) { RenameShapesForFbx5(pTakeNode); }
  void RestoreShapeChannels(KFbxTakeNode* pTakeNode) { RestoreShapeNames(pTakeNode); }

  // Node attribute hooks.
  void SetNode(KFbxNode& pNode) override;
  void AddDefaultTakeChannels(KFbxTakeNode* pTakeNode) override;
  void RemoveDefaultTakeChannels(KFbxTakeNode* pTakeNode) override;
  // As the layer container's, passing the scene to every shape first.
  void ConnectToScene(KFbxObject* pScene) override;
  // Empties the shape list (the shapes stay), then the base behaviour.
  void Destruct(bool pRecursive, bool pDependents) override;

  // The last error: its id (-1 when none) and text.
  int GetLastErrorID() const { return mError.GetLastErrorID(); }
  const char* GetLastErrorString() const { return mError.GetLastErrorString(); }

 protected:
  KFbxGeometry(KZevUdeManager* pManager, const char* pName);
  ~KFbxGeometry() override;

  KErrorState& GetError() { return mError; }

 private:
  const char* ShapeNameAt(int pIndex);
  void RenameShapeForFbx5(KFbxTakeNode* pTakeNode, int pIndex);
  void RestoreShapeName(KFbxTakeNode* pTakeNode, int pIndex);
  void ConvertShapeChannelName(KFbxTakeNode* pTakeNode, int pIndex);

  std::vector<KFbxShape*> mShapes;
  std::vector<KString> mShapeNames;
  // Per shape index while an FBX 5 file is written: the name of before, the
  // old-style shape name and the old-style channel name.
  std::vector<KString> mSavedShapeNames;
  std::vector<KString> mOldShapeNames;
  std::vector<KString> mOldChannelNames;
  KgeMatrix mPivot;
  KErrorState mError;
};

}  // namespace zevude_2006_11_1

#endif
