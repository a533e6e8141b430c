#ifndef ZEVUDE_GEOMETRY_KFBXMESH_H
#define ZEVUDE_GEOMETRY_KFBXMESH_H

#include <cstdint>

#include "core/base/kgevector.h"
#include "core/base/kitemarray.h"
#include "geometry/mesh/kfbxgeometry.h"

namespace zevude_2006_11_1 {

// The core body of a mesh; its plug type "KFbxMesh_internal" sits under the
// geometry's. No properties of its own.
class KFbxMesh_internal : public KFbxGeometry_internal {
 public:
  explicit KFbxMesh_internal(KFbxObject* pOwner);
  ~KFbxMesh_internal() override;

  static KPlugTypeInfo& ClassTypeInfo();
  const KPlugTypeInfo* GetPlugTypeInfo() const override;
};

// One polygon of a mesh: where its corners start in the polygon-vertex
// array, how many there are, and a group number of the caller's.
struct KFbxMeshPolygon {
  int32_t mIndex;
  int32_t mSize;
  int32_t mGroup;
};

// The grid a mesh was made from (a patch or NURBS surface seen as a grid of
// points), as the files store it: counts, extended counts and steps in U and
// V, and the closed and top-cap flags. All 0 and false until set.
struct KFbxMeshGridInfo {
  int32_t mUCount = 0;
  int32_t mVCount = 0;
  int32_t mUExtendedCount = 0;
  int32_t mVExtendedCount = 0;
  int32_t mUStep = 0;
  int32_t mVStep = 0;
  bool mUClosed = false;
  bool mVClosed = false;
  bool mUTopCap = false;
  bool mVTopCap = false;
};

// A polygon mesh: a geometry whose polygons are runs of control-point indices
// (corners) in one polygon-vertex array, polygon after polygon, with a group
// per polygon, an optional array of edges (each a position in the
// polygon-vertex array) and the layer data of its layers (normals, UVs,
// materials and textures on layer 0 in the common case). Node attribute type
// 4, type name "Mesh".
//
// Polygons are built with BeginPolygon and AddPolygon and only appended.
// Texture channels are layer-element types 3 and 10 to 23; the UV calls
// also accept 0 for the diffuse channel. The mapping modes below are
// KFbxLayerElement::EMappingMode values (core/model/kfbxlayerelement.h):
// eBY_CONTROL_POINT (1, "ByVertice": one entry per control point),
// eBY_POLYGON_VERTEX (2, "ByPolygonVertex": one per polygon corner),
// eBY_POLYGON (3, "ByPolygon"), eBY_EDGE (4), eALL_SAME (5, one entry for
// the whole mesh), eNONE (0); the reference modes EReferenceMode values
// eDIRECT, eINDEX and eINDEX_TO_DIRECT. Out-of-range polygon, corner and
// edge indices give -1 or do nothing; missing layers or elements give null,
// 0 or -1 from the getters, and the initialisers create them.
class KFbxMesh : public KFbxGeometry {
 public:
  // The class's own id (its built-in class variable).
  static KFbxClassId& ClassId;
  // A new mesh made by pManager's class factory; null for a null manager or
  // while the class cannot be created.
  static KFbxMesh* Create(KZevUdeManager* pManager, const char* pName);
  static KFbxPlug* CreateInstance(KZevUdeManager* pManager, const char* pName);

  KFbxClassId GetClassId() const override;
  // Makes a KFbxMesh_internal body when there is none, then the geometry's
  // behaviour.
  void CreateKObject() override;
  // Clone type 2: a new mesh made by the same manager under this one's
  // current name and filled by Copy; null for any other type.
  KFbxObject* Clone(int pCloneType) override;
  // "Mesh".
  KString GetTypeName() const override;
  // 4.
  int GetAttributeType() const override;

  // Empties the polygons, polygon vertices, edges, control points and layers.
  void Reset();
  // The geometry copy (layers, control points, deformers, pivot), then the
  // polygons, polygon vertices, edges and grid description. Returns this
  // mesh.
  KFbxMesh& Copy(const KFbxMesh& pOther);

  // Polygons.
  int GetPolygonCount() const;
  // The sum of the polygon sizes.
  int GetPolygonVertexCount() const;
  // The first entry of the polygon-vertex array (null while it is empty).
  int* GetPolygonVertices() const;
  // -1 when pPolygon is out of range.
  int GetPolygonSize(int pPolygon) const;
  int GetPolygonGroup(int pPolygon) const;
  // The control-point index of a corner; -1 when the polygon or the corner
  // is out of range. Inline: writers ask it for every corner.
  int GetPolygonVertex(int pPolygon, int pCorner) const {
    if (pPolygon < 0 || pPolygon >= mPolygons.GetCount()) return -1;
    const KFbxMeshPolygon& lPolygon = mPolygons.GetArray()[pPolygon];
    if (pCorner < 0 || pCorner >= lPolygon.mSize) return -1;
    return mPolygonVertices.GetAt(lPolygon.mIndex + pCorner);
  }
  // Starts a polygon whose corners begin at the end of the polygon-vertex
  // array, with group pGroup, creating layer 0 when missing. Layer 0's
  // materials element is created (named "") for the mesh's first polygon
  // when it is missing and pMaterial is not -1. When that element is mapped
  // eBY_POLYGON ("ByPolygon") with reference mode eINDEX or eINDEX_TO_DIRECT
  // (KFbxLayerElement::EMappingMode, EReferenceMode), its index
  // array is sized to the polygon count and pMaterial written last; with
  // another mapping nothing is written. With pTextureFlag the same is done
  // with layer 0's diffuse texture element and pTexture.
  void BeginPolygon(int pMaterial = -1, int pTexture = -1, int pGroup = -1,
                    bool pTextureFlag = true);
  // Appends pIndex as the next corner of the polygon begun last. With a UV
  // index other than -1, layer 0's diffuse UV element (created, named "",
  // when missing) receives it for that corner when it is mapped
  // eBY_POLYGON_VERTEX with reference mode eINDEX_TO_DIRECT. Nothing before
  // the first BeginPolygon. Inline for the common case of a corner without
  // a UV index added where room was made (ReservePolygons).
  void AddPolygon(int pIndex, int pTextureUVIndex = -1) {
    const int lLast = mPolygons.GetCount() - 1;
    const int64_t lRoom =
        static_cast<int64_t>(mPolygonVertices.GetBlockCount()) * mPolygonVertices.GetItemPerBlock();
    if (pTextureUVIndex == -1 && lLast >= 0 && mPolygonVertices.GetCount() < lRoom) {
      mPolygonVertices.Add(pIndex);
      mPolygons.GetArray()[lLast].mSize += 1;
      return;
    }
    AddPolygonCorner(pIndex, pTextureUVIndex);
  }
  // Makes room for pPolygons more polygons and pCorners more corners, so
  // that building a large mesh does not regrow its arrays; nothing else
  // changes. Negative counts are ignored.
  void ReservePolygons(int pPolygons, int pCorners);
  // Appends the polygons of pCount corner values in the form files store
  // them: control-point indices, the last corner of each polygon stored as
  // its one's complement (-(index + 1)). pFill(values, pCount) writes the
  // values (int32_t*) straight into the polygon-vertex array, which then
  // keeps the indices. The mesh becomes what BeginPolygon(-1, -1, group)
  // before the first value and after each end marker but the last value,
  // and AddPolygon per value, make of it: a last polygon without its end
  // marker is kept as it stands; the group of the k-th new polygon is
  // pGroups[k] when k < pGroupCount (pGroups may be null with 0), else
  // pOtherGroup.
  // The values stop at the first whose index is not below the control-point
  // count: the corners before it are kept, and so is the polygon it was in.
  // Returns the number of values taken (pCount when all fit; 0, pFill not
  // called and nothing changed, for a count of 0 or less), or -1 with
  // nothing changed when memory runs out.
  template <typename Fill>
  int AddPolygonsFromValues(int pCount, Fill pFill, const int* pGroups, int pGroupCount,
                            int pOtherGroup = -1) {
    int32_t* lValues = pCount > 0 ? GrowPolygonVertices(pCount) : nullptr;
    if (!lValues) return pCount > 0 ? -1 : 0;
    pFill(lValues, pCount);
    return MakePolygonsFromValues(pCount, pGroups, pGroupCount, pOtherGroup);
  }

  // Edges.
  int GetEdgeCount() const;
  // Sets the number of edges; new entries 0. A negative count is refused.
  void SetEdgeCount(int pEdgeCount);
  // Stores pValue when 0 <= pEdge < count; nothing otherwise.
  void SetEdgeValue(int pEdge, int pValue);
  // -1 when pEdge is out of range.
  int GetEdgeValue(int pEdge) const;

  // UVs of a texture channel (layer 0).
  // Gives layer 0 (created when missing) a UV element for the channel
  // (created, named "", in the channel's UV slot when missing) whose direct
  // array is emptied and sized to pCount UVs (0, 0).
  void InitTextureUV(int pCount, int pType = KFbxLayerElement::eDIFFUSE_TEXTURES);
  // Appends pUV to the channel's UVs; nothing without layer 0 or the element.
  void AddTextureUV(const KgeVector2& pUV, int pType = KFbxLayerElement::eDIFFUSE_TEXTURES);
  // The first UV of the channel's element (null when missing or empty) and
  // their count (0 when missing).
  KgeVector2* GetTextureUV(int pType = KFbxLayerElement::eDIFFUSE_TEXTURES) const;
  int GetTextureUVCount(int pType = KFbxLayerElement::eDIFFUSE_TEXTURES) const;
  // Gives layer 0 (created when missing) the channel's UV element (created,
  // named "", when missing), empties its direct and index arrays and sets
  // its modes from pMode, a KFbxLayerElement::EMappingMode:
  // eBY_CONTROL_POINT ("ByVertice") with reference mode eDIRECT,
  // eBY_POLYGON_VERTEX ("ByPolygonVertex") with eINDEX_TO_DIRECT (then
  // AddPolygon's UV index fills the index array), eALL_SAME ("AllSame") with
  // eDIRECT; any other mode eNONE and eDIRECT.
  void InitTextureUVIndices(int pMode, int pType = KFbxLayerElement::eDIFFUSE_TEXTURES);
  // The UV index of a corner: the index array's entry at the corner's
  // position, when the channel's UVs are mapped "ByPolygonVertex" with
  // "IndexToDirect" and the polygon, corner and position exist; else -1.
  int GetTextureUVIndex(int pPolygon, int pCorner,
                        int pType = KFbxLayerElement::eDIFFUSE_TEXTURES) const;
  // The mapping of the channel's UVs (a KFbxLayerElement::EMappingMode) when
  // eBY_CONTROL_POINT or eBY_POLYGON_VERTEX, else eNONE (0).
  int GetTextureUVMappingMode(int pType = KFbxLayerElement::eDIFFUSE_TEXTURES) const;
  // The largest number, over the texture channels, of layers that hold UVs
  // for the channel.
  int GetUVLayerCount() const;

  // Materials and textures of layer 0.
  // Gives layer 0 (created when missing) a materials element (created,
  // named "", when missing), sets its reference mode to eINDEX_TO_DIRECT
  // ("IndexToDirect") and empties its index array; then pMode, a
  // KFbxLayerElement::EMappingMode: eBY_CONTROL_POINT maps "ByVertice" with
  // one index 0 per control point (no control points: the mapping is left
  // as it was), eBY_POLYGON maps "ByPolygon" (the indices come with
  // BeginPolygon's pMaterial), any other mode maps eALL_SAME ("AllSame")
  // with one index 0: the mesh's first material everywhere.
  void InitMaterialIndices(int pMode);
  // The index array of layer 0's materials element in reference mode
  // "Index" or "IndexToDirect"; null otherwise.
  KTypedArray<int32_t>* GetMaterialIndices() const;
  // The mapping of layer 0's materials element (a
  // KFbxLayerElement::EMappingMode); eNONE (0) when missing.
  int GetMaterialMappingMode() const;
  // The same for layer 0's diffuse texture element (stored with
  // SetDiffuseTextures when created): eBY_POLYGON maps "ByPolygon" (the
  // indices come with BeginPolygon's pTexture), any other mode eALL_SAME
  // ("AllSame") with one index 0.
  void InitTextureIndices(int pMode);
  KTypedArray<int32_t>* GetTextureIndices() const;
  // Its mapping when eBY_POLYGON or eALL_SAME, else eNONE (0).
  int GetTextureMappingMode() const;

  // Normals.
  // The mapping of layer 0's normals (a KFbxLayerElement::EMappingMode) when
  // eBY_CONTROL_POINT or eBY_POLYGON_VERTEX; eBY_CONTROL_POINT otherwise (no
  // layer, no element, another mapping).
  int GetNormalsMappingMode() const;
  // Layer 0 gets one eDIRECT normal per control point (eBY_CONTROL_POINT,
  // "ByVertice"): the
  // average of the cross products (next - corner) x (previous - corner) of
  // every polygon corner using the point ((previous - corner) x (next -
  // corner) with pClockwise), normalised; (0, 0, 0, 1) for a point no
  // polygon uses. Corners with an index out of range are passed over.
  void ComputeVertexNormals(bool pClockwise = false);

  // The grid description the mesh was made from.
  KFbxMeshGridInfo& GetGridInfo() { return mGrid; }
  const KFbxMeshGridInfo& GetGridInfo() const { return mGrid; }
  void SetGridInfo(const KFbxMeshGridInfo& pGrid) { mGrid = pGrid; }

 protected:
  KFbxMesh(KZevUdeManager* pManager, const char* pName);
  ~KFbxMesh() override;

 private:
  // The converter rebuilds polygon lists in place (triangulation, splitting
  // points per polygon vertex).
  friend class KFbxGeometryConverter;

  // AddPolygon when the polygon-vertex array must grow or a UV index is given.
  void AddPolygonCorner(int pIndex, int pTextureUVIndex);
  // AddPolygonsFromValues: pCount more corners at the end of the
  // polygon-vertex array, not cleared; their first, or null (nothing
  // changed) when memory runs out.
  int32_t* GrowPolygonVertices(int pCount);
  // AddPolygonsFromValues once the last pCount corners hold the values.
  int MakePolygonsFromValues(int pCount, const int* pGroups, int pGroupCount, int pOtherGroup);
  // Layer 0's UV element of channel pType; null when missing.
  KFbxLayerElementUV* GetUVElement(int pType) const;
  // Layer 0's UV element of channel pType, creating layer 0 and the element
  // when missing; null for a type that is no channel or when memory runs out.
  KFbxLayerElementUV* GetOrCreateUVElement(int pType);
  // The materials element of layer 0, created when missing (null when it
  // cannot be made).
  KFbxLayerElementMaterial* GetOrCreateMaterials();
  KFbxLayerElementTexture* GetOrCreateDiffuseTextures();

  KTypedArray<KFbxMeshPolygon> mPolygons;
  KTypedArray<int32_t> mPolygonVertices;
  KTypedArray<int32_t> mEdges;
  KFbxMeshGridInfo mGrid;
};

}  // namespace zevude_2006_11_1

#endif
