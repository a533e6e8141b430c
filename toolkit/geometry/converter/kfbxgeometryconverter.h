#ifndef ZEVUDE_GEOMETRY_CONVERTER_KFBXGEOMETRYCONVERTER_H
#define ZEVUDE_GEOMETRY_CONVERTER_KFBXGEOMETRYCONVERTER_H

#include <vector>

#include "core/model/kfbxobject.h"

namespace zevude_2006_11_1 {

class KFBXSurfaceEvaluator;
class KFbxCluster;
class KFbxGeometry;
class KFbxMesh;
class KFbxNode;
class KFbxNurb;
class KFbxNurbsSurface;
class KFbxPatch;
class KFbxWeightedMapping;
class KZevUdeManager;

// Turns one kind of geometry into another and swaps a node's geometry
// attribute for the converted one. It keeps no state between calls beyond
// the SDK manager that made it, through which every new geometry, cluster
// and layer element is created. Callers make one with Create(manager, ""),
// call an operation and destroy it.
//
// The geometries returned by NurbsSurfaceToNurb, FlipNurb, FlipNurbsSurface
// and the Triangulate* operations belong to the caller, who attaches them to
// a node or destroys them. No operation reports an error or throws.
class KFbxGeometryConverter : public KFbxObject {
 public:
  // The class's own id (its built-in class variable).
  static KFbxClassId& ClassId;
  // A new converter made by pManager's class factory; null for a null
  // manager or while the class cannot be created.
  static KFbxGeometryConverter* Create(KZevUdeManager* pManager, const char* pName);
  // The create function of the class, handed to the manager by the geometry
  // subsystem's registration.
  static KFbxPlug* CreateInstance(KZevUdeManager* pManager, const char* pName);

  KFbxClassId GetClassId() const override;

  // Node-level replacement -----------------------------------------------------

  // Replaces the node's mesh, NURB, patch or NURBS-surface attribute by a
  // triangle mesh (a NURBS surface first becomes a NURB in place), keeping
  // the shape animation of every take but the default one. False, nothing
  // changed, for a null node, a node without geometry attribute or with a
  // geometry of another type (curves, trimmed surfaces, boundaries).
  bool TriangulateInPlace(KFbxNode* pNode);
  // Replaces the node's NURBS-surface attribute by NurbsSurfaceToNurb's
  // NURB; false, nothing changed, when the node's geometry is no NURBS
  // surface.
  bool NurbsSurfaceToNurbInPlace(KFbxNode* pNode);
  // Swaps the node's geometry attribute for pNewGeometry: the shape-channel
  // curves of every take but the first are saved from the old geometry, the
  // new one is attached (the node's other attributes stay; the new one
  // becomes the default), takes its shapes' curves from the saved copies
  // (a take that had no channel for a shape gives an empty curve), and the
  // old geometry is destroyed. False, nothing changed, for a null node or
  // geometry or when the node has no geometry attribute.
  bool ReplaceNodeAttribute(KFbxNode* pNode, KFbxGeometry* pNewGeometry);

  // Surface to surface ----------------------------------------------------------

  // A new NURB named like pSurface: its grid, knots, steps, flip requests,
  // deformers, shapes, layers and pivot, with U and V exchanged (through
  // FlipNurbsSurface with both flags) unless the surface's flip-normals flag
  // is set; every weight 1.0. Null for a null surface.
  KFbxNurb* NurbsSurfaceToNurb(KFbxNurbsSurface* pSurface);
  // A copy of pNurb (empty name) or pSurface (its name). With pSwapUV the U
  // and V orders, counts, steps, forms, knots (and multiplicities) are
  // exchanged and the control points transposed; with pSwapClusters every
  // control-point index c of the copy's first skin becomes
  // c / U + V * (c mod U). With either flag the shapes' points are
  // transposed to the copy's counts and, for a NURBS surface, the
  // two-dimensional curves of its curve nodes get x and y exchanged. Null
  // for a null source.
  KFbxNurb* FlipNurb(KFbxNurb* pNurb, bool pSwapUV, bool pSwapClusters);
  KFbxNurbsSurface* FlipNurbsSurface(KFbxNurbsSurface* pSurface, bool pSwapUV,
                                     bool pSwapClusters);

  // Mesh building ---------------------------------------------------------------

  // A new mesh (empty name) in which every polygon of pMesh of n >= 3
  // corners is split into the n - 2 triangles of the zig-zag pattern
  // (BuildZigZagTriangles), carrying the per-polygon and per-polygon-vertex
  // layer data, the material of each polygon and the edges (every source
  // edge mapped to its new position, one diagonal appended per inner
  // triangle edge). A polygon of fewer corners is copied unsplit. Entries
  // that fall outside their arrays give -1 (indices, edges, materials) or a
  // zero value (direct values). Null for a null mesh.
  KFbxMesh* TriangulateMesh(KFbxMesh* pMesh);
  // A new triangle mesh (empty name) sampling the surface on the grid of its
  // steps: one control point and one layer-0 normal per sample, two
  // triangles per grid cell with their own UVs running from 0 to 1, the
  // shapes sampled the same way and the first skin's clusters carried over.
  // Null for a null source or one that cannot be sampled (too few control
  // points for the order, knot vectors that do not match, a type or order
  // the evaluators do not know).
  KFbxMesh* TriangulatePatch(KFbxPatch* pPatch);
  KFbxMesh* TriangulateNurb(KFbxNurb* pNurb);
  // The same, sampling a direction whose step is 0 or less (a surface
  // without tessellation step, which the forms above do not sample) with
  // pNoStep steps per span; pNoStep 0 or less samples no such surface.
  KFbxMesh* TriangulatePatch(KFbxPatch* pPatch, int pNoStep);
  KFbxMesh* TriangulateNurb(KFbxNurb* pNurb, int pNoStep);

  // The steps of TriangulatePatch and TriangulateNurb, for an evaluator
  // already set up and evaluated into pMesh's control points and layer-0
  // normals (a grid of pUCount x pVCount samples):
  // - TriangulateTessellation adds two triangles per grid cell (and per
  //   wrap cell of a closed direction) with four UVs of their own running
  //   from 0 to 1, appended to the diffuse UVs of the first layer that has
  //   them (layer 0's, created, otherwise), mapped by polygon vertex with
  //   index-to-direct reference. pFlip reverses the triangles' winding.
  // - TessellateShapes samples each shape of pSource (a grid of
  //   pUControlPoints x pVControlPoints points, the source's own points for
  //   a shape of another size) into a clone of it added to pMesh under the
  //   source's shape name.
  // - ConvertSkin replaces pTarget's skins by one (a clone of pSource's
  //   first skin without its clusters) holding pSource's clusters carried
  //   through pMapping (ConvertClusters); only removes them when pSource
  //   has no skin.
  void TriangulateTessellation(KFbxMesh* pMesh, KFBXSurfaceEvaluator* pEvaluator, int pUCount,
                               int pVCount, bool pFlip);
  void TessellateShapes(KFbxGeometry* pSource, KFbxMesh* pMesh, KFBXSurfaceEvaluator* pEvaluator,
                        int pUControlPoints, int pVControlPoints);
  void ConvertSkin(KFbxGeometry* pSource, KFbxGeometry* pTarget, KFbxWeightedMapping& pMapping);

  // Gives every polygon vertex of pMesh its own control point (polygon
  // vertex i refers to control point i, a copy of the point it used), in
  // the mesh and in its shapes; the normals with one entry per polygon
  // vertex become mapped by control point, every other element mapped by
  // control point is expanded to one entry per new point, and the first
  // skin's clusters are remapped (ConvertClusters) to the new points. False,
  // nothing changed, unless some layer holds normals whose direct array has
  // one entry per polygon vertex, every shape has the mesh's control-point
  // count and such normals, and every polygon vertex names an existing
  // control point.
  bool SplitPointsPerPolygonVertex(KFbxMesh* pMesh);

  // Polygons whose corners name no control point ---------------------------

  // The polygon corners of pMesh that name none of its control points (an
  // index below 0 or past the control points); 0 for null.
  static int CountCornersOutsidePoints(const KFbxMesh* pMesh);
  // Leaves out of pMesh, in place, every polygon with such a corner (or
  // whose corners run past the polygon-vertex array), with its entries of
  // every layer element mapped by polygon vertex or by polygon and the
  // edges that start at its corners (with their entries of the elements
  // mapped by edge); the other edges follow their polygon vertices. The
  // control points, the other layer entries, the deformers and the shapes
  // stay. Returns the number of polygons left out; 0 changes nothing (null
  // too).
  static int RemovePolygonsOutsidePoints(KFbxMesh* pMesh);
  // A new mesh (empty name) of pMesh's control points, layers (copies of
  // their elements), pivot, polygons, edges and grid description, without
  // its deformers and shapes: the surface a writer writes, for
  // RemovePolygonsOutsidePoints to work on while pMesh stays as it is.
  // Null for null or when it cannot be made.
  KFbxMesh* CopySurface(const KFbxMesh* pMesh);

  // Fills pDestinationClusters with new clusters (empty name, connected to
  // nothing) carrying pSourceClusters through pMapping (side 0 the source
  // control points, side 1 the destination's): each destination point gets
  // the sum of |cluster weight x mapping weight| over the source points
  // reaching it, the mapping normalised per destination point first and,
  // for link mode 0, the cluster weights per source point. The link mode of
  // the first cluster governs all: 0 becomes 2, others stay. Link node,
  // associate model, user data and matrices are taken over. Nothing for an
  // empty list; null entries are passed over.
  void ConvertClusters(const std::vector<KFbxCluster*>& pSourceClusters,
                       int pSourceControlPointCount,
                       std::vector<KFbxCluster*>& pDestinationClusters,
                       int pDestinationControlPointCount, KFbxWeightedMapping& pMapping);

 protected:
  KFbxGeometryConverter(KZevUdeManager* pManager, const char* pName);
  ~KFbxGeometryConverter() override;

 private:
  // The control point of polygon vertex pAt of pMesh; -1 outside the array.
  static int CornerPoint(const KFbxMesh& pMesh, long long pAt);
  // Steps 1 and 3 to 8 of the tessellations: a mesh sampled by pEvaluator
  // (configured but for its control points and outputs) from pSource, a
  // grid of pUCount x pVCount control points; null when nothing can be
  // sampled.
  KFbxMesh* Tessellate(KFbxGeometry* pSource, KFBXSurfaceEvaluator* pEvaluator, int pUCount,
                       int pVCount);
  // The shape-preserving swap on a node whose geometry is pOld.
  bool SwapGeometry(KFbxNode* pNode, KFbxGeometry* pOld, KFbxGeometry* pNewGeometry);

  KZevUdeManager* mManager;
};

}  // namespace zevude_2006_11_1

#endif
