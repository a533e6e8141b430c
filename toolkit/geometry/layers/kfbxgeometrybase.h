#ifndef ZEVUDE_GEOMETRY_KFBXGEOMETRYBASE_H
#define ZEVUDE_GEOMETRY_KFBXGEOMETRYBASE_H

#include "core/base/kgevector.h"
#include "core/base/kitemarray.h"
#include "geometry/layers/kfbxlayercontainer.h"

namespace zevude_2006_11_1 {

// A layer container with control points (x, y, z and a weight w, 1.0 for
// meshes). Its normals are not kept apart: they are the direct array of the
// normals element of layer 0.
class KFbxGeometryBase : public KFbxLayerContainer {
 public:
  // The class's own id (its built-in class variable).
  static KFbxClassId& ClassId;
  // A new geometry base made by pManager's class factory; null for a null
  // manager or while the class cannot be created.
  static KFbxGeometryBase* Create(KZevUdeManager* pManager, const char* pName);
  static KFbxPlug* CreateInstance(KZevUdeManager* pManager, const char* pName);

  KFbxClassId GetClassId() const override;

  // Empties the control points, then sizes them to pCount (new points zero).
  // A negative count leaves them empty.
  virtual void InitControlPoints(int pCount);
  // InitControlPoints for a caller that writes every point right after (a
  // reader): the points are not zeroed first, and what they hold until
  // written is undefined. Returns the first point; null for a count of 0 or
  // less, and when memory runs out (the points are then empty).
  KgeTVector* InitControlPointsToOverwrite(int pCount);
  // Stores pPoint at pIndex, growing the control points to pIndex + 1 when
  // they are shorter; when layer 0 has a normals element, stores pNormal at
  // pIndex of its direct array too, growing it the same way. Nothing for a
  // negative index.
  virtual void SetControlPointAt(const KgeTVector& pPoint, const KgeTVector& pNormal,
                                 int pIndex);
  virtual int GetControlPointsCount() const;
  // The first control point (null while there are none); callers may change
  // the points in place.
  virtual KgeTVector* GetControlPoints() const;

  // Makes layer 0 (and its normals element, named "", when missing) hold
  // "Direct" normals: with pCount 0 or less, or equal to the control-point
  // count, one per control point mapped "ByVertice"; otherwise pCount of
  // them mapped "ByPolygonVertex". The normals start at zero.
  void InitNormals(int pCount = 0);
  // The first normal of layer 0's normals element; null without layer 0,
  // its normals element or any normal.
  KgeTVector* GetNormals() const;

  // The layers (CopyLayers), then the control points. Returns this geometry.
  KFbxGeometryBase& Copy(const KFbxGeometryBase& pOther);

 protected:
  KFbxGeometryBase(KZevUdeManager* pManager, const char* pName);
  ~KFbxGeometryBase() override;

  KTypedArray<KgeTVector>& ControlPoints() { return mControlPoints; }

 private:
  // Empties the control points (storage released) for pCount points to come.
  void ClearControlPointsFor(int pCount);

  KTypedArray<KgeTVector> mControlPoints;
};

}  // namespace zevude_2006_11_1

#endif
