/*
 * Stores polygons as runs in one shared corner array: a polygon record holds the start and length
 * of its run, and the runs follow one another in order. Corners arrive singly through BeginPolygon
 * and AddPolygon, or in bulk through GrowPolygonVertices followed by MakePolygonsFromValues.
 * Material, texture and UV indices sit in layer 0's elements and are matched to polygons or
 * corners by position alone, so their arrays are sized along with the mesh. The Init calls choose
 * the mapping modes and should come before the polygons, since index values are written only under
 * matching modes.
 */
#include "geometry/mesh/kfbxmesh.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <new>
#include <vector>

#include "core/base/kcompilersettings.h"
#include "core/base/kobjectarena.h"
#include "core/engine/kplugtype.h"
#include "core/model/kfbxclassregistry.h"
#include "core/model/kzevudemanager.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {

namespace {

int32_t gMeshInternalTypeId = 0;

// The initialiser exists for its side effect: the plug type is registered while this source's
// globals are being initialised, before any mesh body needs it from ordinary code.
const bool gKFbxMeshRegistered = [] {
  RegisterPlugType(&KFbxMesh_internal::ClassTypeInfo());
  return true;
}();

// Whether pElement's index array takes one entry per polygon.
bool IndexedByPolygon(const KFbxLayerElement* pElement) {
  return pElement && pElement->GetMappingMode() == KFbxLayerElement::eBY_POLYGON &&
         (pElement->GetReferenceMode() == KFbxLayerElement::eINDEX ||
          pElement->GetReferenceMode() == KFbxLayerElement::eINDEX_TO_DIRECT);
}

// Makes room for pCount items in pArray (count and items unchanged). The
// arrays grow by whole blocks; polygons are added one at a time, so the room
// grows by half of what it was at least, which keeps building a mesh linear
// in its size.
void ReserveItems(KItemArray& pArray, int pCount) {
  // With blocks of 16 and 16 items held, a request for 17 gives a room of 16 and a wanted size of
  // max(17, 16 + 8) = 24, which whole blocks turn into 32.
  const int64_t lRoom = static_cast<int64_t>(pArray.GetBlockCount()) * pArray.GetItemPerBlock();
  if (pCount <= lRoom) return;
  const int lCount = pArray.GetCount();
  const int64_t lWanted = std::max<int64_t>(pCount, lRoom + lRoom / 2);
  // Raising the count is what allocates; the second SetCount puts the old count back and leaves
  // the room. When the first one fails, the caller's own Add or SetCount decides the outcome.
  if (!pArray.SetCount(static_cast<int>(std::min<int64_t>(lWanted, INT_MAX / 2)))) return;
  pArray.SetCount(lCount);
}

// Sizes pIndices to pCount and writes pValue last.
void SetLastIndex(KTypedArray<int32_t>& pIndices, int pCount, int pValue) {
  // Sizing to pCount instead of appending keeps entry positions tied to polygon or corner numbers.
  // If corners 0 to 2 brought no UV index and corner 3 brings 7, the array goes straight to four
  // entries with 7 at position 3.
  ReserveItems(pIndices, pCount);
  if (pIndices.SetCount(pCount) && pCount > 0) pIndices.SetAt(pCount - 1, pValue);
}

// The index array of pElement in reference mode "Index" or
// "IndexToDirect"; null otherwise.
KTypedArray<int32_t>* IndicesOf(KFbxLayerElement* pElement) {
  // Accepting a null element lets the getters pass on whatever the layer returned without a test
  // of their own.
  if (!pElement) return nullptr;
  if (pElement->GetReferenceMode() != KFbxLayerElement::eINDEX &&
      pElement->GetReferenceMode() != KFbxLayerElement::eINDEX_TO_DIRECT) {
    return nullptr;
  }
  return &pElement->GetIndexArray();
}

// Reference mode "IndexToDirect", an emptied index array, then mode 3
// "ByPolygon" or, for any mode other than those handled by the caller,
// "AllSame" with one index 0.
void InitPolygonIndices(KFbxLayerElement* pElement, int pMode) {
  // Old indices are dropped in both branches, because entries made under another mapping would be
  // read against the wrong positions.
  pElement->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
  pElement->GetIndexArray().Clear();
  if (pMode == KFbxLayerElement::eBY_POLYGON) {
    pElement->SetMappingMode(KFbxLayerElement::eBY_POLYGON);
  } else {
    pElement->SetMappingMode(KFbxLayerElement::eALL_SAME);
    // The single entry serves the whole mesh, so this array must stay at one item while the
    // mapping is eALL_SAME.
    pElement->GetIndexArray().Add(0);
  }
}

}  // namespace

// --- the core body ------------------------------------------------------------------------

KPlugTypeInfo& KFbxMesh_internal::ClassTypeInfo() {
  // A function-local static is built on the first call, so the registration above can use it
  // during global initialisation in whatever order the sources are initialised. The parent's
  // record is obtained the same way, before this one is built.
  static KPlugTypeInfo sInfo(&gMeshInternalTypeId, "KFbxMesh_internal",
                             &KFbxGeometry_internal::ClassTypeInfo());
  return sInfo;
}

KFbxMesh_internal::KFbxMesh_internal(KFbxObject* pOwner) : KFbxGeometry_internal(pOwner) {
  (void)gKFbxMeshRegistered;
}

KFbxMesh_internal::~KFbxMesh_internal() = default;

const KPlugTypeInfo* KFbxMesh_internal::GetPlugTypeInfo() const { return &ClassTypeInfo(); }

// --- construction ---------------------------------------------------------------------------

// The polygon arrays grow by half their room at a time (ReserveItems) or take
// the size a reader reserves; small blocks keep that size from being rounded
// up by hundreds of entries in every small mesh.
KFbxMesh::KFbxMesh(KZevUdeManager* pManager, const char* pName)
    : KFbxGeometry(pManager, pName), mPolygons(16), mPolygonVertices(16), mEdges(16) {
  // The arena is set while the three arrays are still empty, before any item needs storage.
  // Without a manager, or with one that has no arena, the arrays keep their default storage.
  if (KObjectArena* lArena = pManager ? pManager->GetObjectArena() : nullptr) {
    mPolygons.SetArena(lArena);
    mPolygonVertices.SetArena(lArena);
    mEdges.SetArena(lArena);
  }
}

KFbxMesh::~KFbxMesh() = default;

ZEVUDE_DEFINE_CLASS_ID(KFbxMesh, eFbxClassMesh);

// Goes through the manager's class factory, unlike CreateInstance, which allocates the object
// directly.
KFbxMesh* KFbxMesh::Create(KZevUdeManager* pManager, const char* pName) {
  if (!pManager) return nullptr;
  return static_cast<KFbxMesh*>(pManager->CreateClass(ClassId, pName));
}

// The body is attached only once the constructor has finished. A failed allocation comes back as
// null.
KFbxPlug* KFbxMesh::CreateInstance(KZevUdeManager* pManager, const char* pName) {
  KFbxMesh* lMesh = new (std::nothrow) KFbxMesh(pManager, pName);
  if (lMesh) lMesh->CreateKObject();
  return lMesh;
}

KFbxClassId KFbxMesh::GetClassId() const { return ClassId; }

void KFbxMesh::CreateKObject() {
  // The test keeps a body that was adopted earlier, so a repeated call does not replace it. The
  // mesh's own body type is put in place before the geometry's step runs.
  if (!GetKObject()) AdoptKObject(new (std::nothrow) KFbxMesh_internal(this));
  KFbxGeometry::CreateKObject();
}

// The class id comes from the virtual GetClassId, so the cast holds as long as that id's class is
// KFbxMesh or derives from it.
KFbxObject* KFbxMesh::Clone(int pCloneType) {
  if (pCloneType != 2) return nullptr;
  KZevUdeManager* lManager = GetZevUdeManager();
  KFbxMesh* lClone =
      lManager ? static_cast<KFbxMesh*>(lManager->CreateClass(GetClassId(), GetName())) : nullptr;
  if (lClone) lClone->Copy(*this);
  return lClone;
}

KString KFbxMesh::GetTypeName() const { return KString("Mesh"); }

int KFbxMesh::GetAttributeType() const { return eMESH; }

// The grid description is not touched here; a caller that reuses the mesh for other data has to
// set it separately.
void KFbxMesh::Reset() {
  mPolygons.Clear();
  mPolygonVertices.Clear();
  mEdges.Clear();
  InitControlPoints(0);
  ClearLayers();
}

// The corner array is copied whole, which keeps the start positions in the copied polygon records
// valid. Those corners refer to control points, which the geometry's copy brings over first.
KFbxMesh& KFbxMesh::Copy(const KFbxMesh& pOther) {
  if (this == &pOther) return *this;
  KFbxGeometry::Copy(pOther);
  mPolygons = pOther.mPolygons;
  mPolygonVertices = pOther.mPolygonVertices;
  mEdges = pOther.mEdges;
  mGrid = pOther.mGrid;
  return *this;
}

// --- polygons ---------------------------------------------------------------------------------

int KFbxMesh::GetPolygonCount() const { return mPolygons.GetCount(); }

int KFbxMesh::GetPolygonVertexCount() const { return mPolygonVertices.GetCount(); }

// Gives writable access to the corners even from a const mesh. The pointer should not be kept
// across calls that add corners, since growing the array can move its storage.
int* KFbxMesh::GetPolygonVertices() const {
  if (mPolygonVertices.GetCount() == 0) return nullptr;
  return const_cast<KTypedArray<int32_t>&>(mPolygonVertices).GetArray();
}

int KFbxMesh::GetPolygonSize(int pPolygon) const {
  if (pPolygon < 0 || pPolygon >= mPolygons.GetCount()) return -1;
  return mPolygons.GetArray()[pPolygon].mSize;
}

int KFbxMesh::GetPolygonGroup(int pPolygon) const {
  if (pPolygon < 0 || pPolygon >= mPolygons.GetCount()) return -1;
  return mPolygons.GetArray()[pPolygon].mGroup;
}

KFbxLayerElementMaterial* KFbxMesh::GetOrCreateMaterials() {
  KFbxLayer* lLayer = GetOrCreateLayer(0);
  KZevUdeManager* lManager = GetZevUdeManager();
  if (!lLayer || !lManager) return nullptr;
  // The element is read back from the layer instead of being returned directly, so a creation that
  // failed shows up as null to the caller.
  if (!lLayer->GetMaterials()) lLayer->SetMaterials(lManager->CreateLayerElementMaterial(""));
  return lLayer->GetMaterials();
}

KFbxLayerElementTexture* KFbxMesh::GetOrCreateDiffuseTextures() {
  KFbxLayer* lLayer = GetOrCreateLayer(0);
  KZevUdeManager* lManager = GetZevUdeManager();
  if (!lLayer || !lManager) return nullptr;
  if (!lLayer->GetDiffuseTextures()) {
    lLayer->SetDiffuseTextures(lManager->CreateLayerElementTexture(""));
  }
  return lLayer->GetDiffuseTextures();
}

void KFbxMesh::BeginPolygon(int pMaterial, int pTexture, int pGroup, bool pTextureFlag) {
  // The new polygon starts where the corner array currently ends and has size 0; AddPolygon then
  // extends both together. With 7 corners stored, the record is {7, 0, pGroup}.
  const KFbxMeshPolygon lPolygon = {mPolygonVertices.GetCount(), 0, pGroup};
  ReserveItems(mPolygons, mPolygons.GetCount() + 1);
  if (mPolygons.Add(lPolygon) < 0) return;
  KFbxLayer* lLayer = GetOrCreateLayer(0);
  if (!lLayer) return;
  const int lCount = mPolygons.GetCount();
  const bool lFirst = lCount == 1;

  KFbxLayerElementMaterial* lMaterials = lLayer->GetMaterials();
  // Creation is tied to the first polygon. If that one passes -1 and the second passes 3, no
  // element is made and the 3 is dropped, unless an element was set up beforehand.
  if (!lMaterials && lFirst && pMaterial != -1) lMaterials = GetOrCreateMaterials();
  // An index of -1 is written too, because the array needs an entry for this polygon to keep later
  // ones aligned.
  if (IndexedByPolygon(lMaterials)) SetLastIndex(lMaterials->GetIndexArray(), lCount, pMaterial);

  // Without the flag the texture indices keep their old length; the next polygon added with the
  // flag brings them up to the full count through SetLastIndex.
  if (!pTextureFlag) return;
  KFbxLayerElementTexture* lTextures = lLayer->GetDiffuseTextures();
  if (!lTextures && lFirst && pTexture != -1) lTextures = GetOrCreateDiffuseTextures();
  if (IndexedByPolygon(lTextures)) SetLastIndex(lTextures->GetIndexArray(), lCount, pTexture);
}

// Corners can only join the last polygon, because its run is the one that ends at the end of the
// corner array.
void KFbxMesh::AddPolygonCorner(int pIndex, int pTextureUVIndex) {
  const int lLast = mPolygons.GetCount() - 1;
  if (lLast < 0) return;
  ReserveItems(mPolygonVertices, mPolygonVertices.GetCount() + 1);
  // Leaving before mSize is raised keeps the sum of the polygon sizes equal to the corner count
  // when the array cannot grow.
  if (mPolygonVertices.Add(pIndex) < 0) return;
  if (pTextureUVIndex != -1) {
    KFbxLayerElementUV* lUVs = GetOrCreateUVElement(KFbxLayerElement::eDIFFUSE_TEXTURES);
    if (lUVs && lUVs->GetMappingMode() == KFbxLayerElement::eBY_POLYGON_VERTEX &&
        lUVs->GetReferenceMode() == KFbxLayerElement::eINDEX_TO_DIRECT) {
      // The size used is the total corner count, not the polygon's, so the UV index lands at the
      // corner's own position, where GetTextureUVIndex looks for it.
      SetLastIndex(lUVs->GetIndexArray(), mPolygonVertices.GetCount(), pTextureUVIndex);
    }
  }
  mPolygons.GetArray()[lLast].mSize += 1;
}

void KFbxMesh::ReservePolygons(int pPolygons, int pCorners) {
  // Empty arrays without storage take the reserved size as their block:
  // exactly the room asked for, not rounded up in every mesh.
  if (pPolygons > 0 && mPolygons.GetCount() == 0 && !mPolygons.GetData()) {
    // Replacing the array is limited to one with neither items nor storage, so nothing can be
    // lost. The minimum of 16 is the block size the constructor uses.
    mPolygons = KTypedArray<KFbxMeshPolygon>(std::max(pPolygons, 16));
  }
  if (pCorners > 0 && mPolygonVertices.GetCount() == 0 && !mPolygonVertices.GetData()) {
    mPolygonVertices = KTypedArray<int32_t>(std::max(pCorners, 16));
  }
  // The sum is formed in 64 bits and capped, since the present count plus a very large request
  // would overflow an int.
  if (pPolygons > 0) mPolygons.Reserve(static_cast<int>(
      std::min<int64_t>(static_cast<int64_t>(mPolygons.GetCount()) + pPolygons, INT_MAX)));
  if (pCorners > 0) mPolygonVertices.Reserve(static_cast<int>(
      std::min<int64_t>(static_cast<int64_t>(mPolygonVertices.GetCount()) + pCorners, INT_MAX)));
}

int32_t* KFbxMesh::GrowPolygonVertices(int pCount) {
  const int lFirst = mPolygonVertices.GetCount();
  // Written as a subtraction so that the check itself cannot overflow.
  if (pCount <= 0 || pCount > INT_MAX - lFirst) return nullptr;
  // The new entries hold no defined values and belong to no polygon until the caller fills them
  // and MakePolygonsFromValues has run.
  if (!mPolygonVertices.GrowUncleared(lFirst + pCount)) return nullptr;
  return mPolygonVertices.GetArray() + lFirst;
}

// Works in two passes so that nothing is rewritten until the number of polygons is known and their
// records have room. With 7 points in an empty mesh, the values 0, 1, 2, -4, 4, 5, -7 hold two end
// markers; they become the corners 0 to 6 and the polygons {0, 4} and {4, 3}.
int KFbxMesh::MakePolygonsFromValues(int pCount, const int* pGroups, int pGroupCount,
                                     int pOtherGroup) {
  // The values already sit at the end of the array, so pCount must be the count given to
  // GrowPolygonVertices and no corner may have been added since.
  const int lFirst = mPolygonVertices.GetCount() - pCount;
  int32_t* lValues = mPolygonVertices.GetArray() + lFirst;
  // First pass: the largest index and the end markers, in a loop without
  // exits the compiler can run several values at a time. An end marker's
  // index is its one's complement, never negative.
  const uint32_t lPoints = static_cast<uint32_t>(GetControlPointsCount());
  // The complement, unlike a plain minus sign, can also mark index 0: ~0 is -1, while -0 would
  // look like an ordinary corner.
  auto lIndexOf = [](int32_t pValue) {
    return static_cast<uint32_t>(pValue < 0 ? ~pValue : pValue);
  };
  bool lOutside = false;
  int lEnds = 0;
  int lChecked = 0;
#if ZEVUDE_SSE2
  // Eight values a step: an index (the value, or the complement of an end
  // marker: never negative) compared with the last point as signed numbers,
  // the end markers counted by their sign (-1 each) lane by lane.
  {
    // With no control points this is -1, so any index compares as past the last one and no value
    // is accepted.
    const __m128i lLast = _mm_set1_epi32(static_cast<int32_t>(lPoints) - 1);
    __m128i lPast = _mm_setzero_si128();
    __m128i lMarkers = _mm_setzero_si128();
    for (; lChecked + 8 <= pCount; lChecked += 8) {
      const __m128i* lEight = reinterpret_cast<const __m128i*>(lValues + lChecked);
      const __m128i lA = _mm_loadu_si128(lEight);
      const __m128i lB = _mm_loadu_si128(lEight + 1);
      // The arithmetic shift gives 0 for a plain index and -1 for an end marker. Exclusive-or with
      // that leaves the first alone and complements the second: -4 with -1 gives 3.
      const __m128i lSignA = _mm_srai_epi32(lA, 31);
      const __m128i lSignB = _mm_srai_epi32(lB, 31);
      lPast = _mm_or_si128(lPast, _mm_cmpgt_epi32(_mm_xor_si128(lA, lSignA), lLast));
      lPast = _mm_or_si128(lPast, _mm_cmpgt_epi32(_mm_xor_si128(lB, lSignB), lLast));
      lMarkers = _mm_add_epi32(lMarkers, _mm_add_epi32(lSignA, lSignB));
    }
    int32_t lLanes[4];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lLanes), lMarkers);
    // The lanes added -1 for each marker, so the negated sum is their number.
    lEnds = -(lLanes[0] + lLanes[1] + lLanes[2] + lLanes[3]);
    lOutside = _mm_movemask_epi8(lPast) != 0;
  }
#endif
  uint32_t lLargest = 0;
  for (int i = lChecked; i < pCount; ++i) {
    // Covers what the eight-value steps left over, at most seven values, or the whole run when
    // those steps are not compiled in.
    lLargest = std::max(lLargest, lIndexOf(lValues[i]));
    lEnds += static_cast<int>(static_cast<uint32_t>(lValues[i]) >> 31);
  }
  int lTaken = pCount;
  // lLargest speaks only for the values of the scalar loop, so it is consulted only if that loop
  // had any; lOutside answers for the rest.
  if (lOutside || (lChecked < pCount && lLargest >= lPoints)) {
    // A bad index: the values stop at the first one.
    lTaken = 0;
    lEnds = 0;
    // The loop needs no bound because the first pass has proved that an index out of range exists.
    // The markers are counted anew, as the earlier total includes those after the stopping point.
    for (; lIndexOf(lValues[lTaken]) < lPoints; ++lTaken) lEnds += lValues[lTaken] < 0 ? 1 : 0;
  }
  // A polygon begins with the first value and after each end marker that
  // is not the last value.
  const bool lClosed = lTaken == pCount && lValues[pCount - 1] < 0;
  // An unclosed run needs a record as well. With 5 points, the values 0, 1, -3, 9 stop at the 9:
  // three are taken, one marker is counted and two polygons result, the second of them empty.
  const int lNew = lClosed ? lEnds : lEnds + 1;
  const int lOldPolygons = mPolygons.GetCount();
  if (lNew > INT_MAX - lOldPolygons || !mPolygons.GrowUncleared(lOldPolygons + lNew)) {
    // The marked values are still at the end of the array here; cutting them off restores the
    // state before GrowPolygonVertices.
    mPolygonVertices.SetCount(lFirst);
    return -1;
  }
  // Second pass: the indices in place and the polygon table, every new
  // polygon in pOtherGroup; those pGroups lists get theirs after.
  KFbxMeshPolygon* const lNewPolygons = mPolygons.GetArray() + lOldPolygons;
  KFbxMeshPolygon* lPolygon = lNewPolygons;
  int lStart = lFirst;
  // The end marker at pAt: its index in place, and the polygon it closes.
  auto lCloseAt = [&](int pAt) {
    // pAt counts from the first new value, while lStart and lEnd are positions in the whole corner
    // array. With lFirst 10, a first marker at pAt 3 gives lEnd 14 and the record {10, 4}.
    lValues[pAt] = ~lValues[pAt];
    const int lEnd = lFirst + pAt + 1;
    *lPolygon++ = {lStart, lEnd - lStart, pOtherGroup};
    lStart = lEnd;
  };
  int i = 0;
#if ZEVUDE_SSE2
  // Eight values a step: their sign bits say where the end markers are.
  for (; i + 8 <= lTaken; i += 8) {
    const __m128i* lEight = reinterpret_cast<const __m128i*>(lValues + i);
    // The eight signs are collected before lCloseAt rewrites any of these values. Bits 0 to 3 come
    // from the first four values and bits 4 to 7 from the next four.
    unsigned lMarkers =
        static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_loadu_si128(lEight)))) |
        static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_loadu_si128(lEight + 1))))
            << 4;
    // Takes the lowest set bit, then clears it, so markers are closed in ascending order, which
    // lStart relies on. For bits 3 and 6 the calls are i + 3, then i + 6.
    for (; lMarkers != 0; lMarkers &= lMarkers - 1) lCloseAt(i + __builtin_ctz(lMarkers));
  }
#endif
  for (; i < lTaken; ++i) {
    if (lValues[i] < 0) lCloseAt(i);
  }
  // The record for a last polygon without a marker; its size is 0 when the values stopped right
  // after a marker or at the very first value.
  if (!lClosed) *lPolygon = {lStart, lFirst + lTaken - lStart, pOtherGroup};
  if (pGroups) {
    // Groups listed beyond the number of polygons made are ignored, and polygons beyond the list
    // keep pOtherGroup.
    const int lListed = std::min(pGroupCount, lNew);
    for (int p = 0; p < lListed; ++p) lNewPolygons[p].mGroup = pGroups[p];
  }
  // Drops the values from the stopping point on; when all were taken the count stays as it is.
  mPolygonVertices.SetCount(lFirst + lTaken);

  // What BeginPolygon does to layer 0: made when missing, and its materials
  // and diffuse textures, when indexed by polygon, get index -1 for each
  // new polygon.
  if (KFbxLayer* lLayer = GetOrCreateLayer(0)) {
    const int lPolygons = mPolygons.GetCount();
    KFbxLayerElement* lElements[] = {lLayer->GetMaterials(), lLayer->GetDiffuseTextures()};
    for (KFbxLayerElement* lElement : lElements) {
      if (!IndexedByPolygon(lElement)) continue;
      KTypedArray<int32_t>& lIndices = lElement->GetIndexArray();
      // The first call brings an array that was shorter or longer than the old polygon count into
      // line; the second adds the new polygons' entries, which the fill then sets.
      if (!lIndices.SetCount(lOldPolygons) || !lIndices.SetCount(lPolygons)) continue;
      std::fill(lIndices.GetArray() + lOldPolygons, lIndices.GetArray() + lPolygons, -1);
    }
  }
  return lTaken;
}

// --- edges ------------------------------------------------------------------------------------

int KFbxMesh::GetEdgeCount() const { return mEdges.GetCount(); }

void KFbxMesh::SetEdgeCount(int pEdgeCount) {
  if (pEdgeCount < 0) return;
  const int lOld = mEdges.GetCount();
  if (!mEdges.SetCount(pEdgeCount)) return;
  // Runs only when the count grew; shrinking leaves the remaining edges as they were.
  for (int i = lOld; i < pEdgeCount; ++i) mEdges.SetAt(i, 0);
}

void KFbxMesh::SetEdgeValue(int pEdge, int pValue) { mEdges.SetAt(pEdge, pValue); }

int KFbxMesh::GetEdgeValue(int pEdge) const {
  if (pEdge < 0 || pEdge >= mEdges.GetCount()) return -1;
  return mEdges.GetAt(pEdge);
}

// --- UVs --------------------------------------------------------------------------------------

KFbxLayerElementUV* KFbxMesh::GetUVElement(int pType) const {
  const KFbxLayer* lLayer = GetLayer(0);
  return lLayer ? lLayer->GetUVs(pType) : nullptr;
}

KFbxLayerElementUV* KFbxMesh::GetOrCreateUVElement(int pType) {
  // Only this creating path maps eUNDEFINED to the diffuse channel before the channel test, which
  // would otherwise decide on the undefined type itself.
  if (pType == KFbxLayerElement::eUNDEFINED) pType = KFbxLayerElement::eDIFFUSE_TEXTURES;
  if (!KFbxLayer::IsTextureChannel(pType)) return nullptr;
  KFbxLayer* lLayer = GetOrCreateLayer(0);
  KZevUdeManager* lManager = GetZevUdeManager();
  if (!lLayer || !lManager) return nullptr;
  if (!lLayer->GetUVs(pType)) lLayer->SetUVs(lManager->CreateLayerElementUV(""), pType);
  return lLayer->GetUVs(pType);
}

void KFbxMesh::InitTextureUV(int pCount, int pType) {
  KFbxLayerElementUV* lUVs = GetOrCreateUVElement(pType);
  if (!lUVs) return;
  // Emptying first means no earlier UV survives among the first pCount entries. A count of 0 or
  // less leaves the array empty.
  lUVs->GetDirectArray().Clear();
  if (pCount > 0) lUVs->GetDirectArray().Resize(pCount);
}

void KFbxMesh::AddTextureUV(const KgeVector2& pUV, int pType) {
  // Does not create the element, so InitTextureUV or InitTextureUVIndices has to come first or the
  // UV is dropped.
  if (KFbxLayerElementUV* lUVs = GetUVElement(pType)) lUVs->GetDirectArray().Add(pUV);
}

KgeVector2* KFbxMesh::GetTextureUV(int pType) const {
  KFbxLayerElementUV* lUVs = GetUVElement(pType);
  if (!lUVs || lUVs->GetDirectArray().GetCount() == 0) return nullptr;
  return lUVs->GetDirectArray().GetArray();
}

int KFbxMesh::GetTextureUVCount(int pType) const {
  const KFbxLayerElementUV* lUVs = GetUVElement(pType);
  return lUVs ? lUVs->GetDirectArray().GetCount() : 0;
}

void KFbxMesh::InitTextureUVIndices(int pMode, int pType) {
  KFbxLayerElementUV* lUVs = GetOrCreateUVElement(pType);
  if (!lUVs) return;
  // The UVs themselves go too, not just their indices, so this call belongs before InitTextureUV
  // and AddTextureUV.
  lUVs->GetDirectArray().Clear();
  lUVs->GetIndexArray().Clear();
  switch (pMode) {
    case KFbxLayerElement::eBY_CONTROL_POINT:
      lUVs->SetMappingMode(KFbxLayerElement::eBY_CONTROL_POINT);
      lUVs->SetReferenceMode(KFbxLayerElement::eDIRECT);
      break;
    // The one mode in which AddPolygonCorner stores UV indices and GetTextureUVIndex finds them.
    case KFbxLayerElement::eBY_POLYGON_VERTEX:
      lUVs->SetMappingMode(KFbxLayerElement::eBY_POLYGON_VERTEX);
      lUVs->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
      break;
    case KFbxLayerElement::eALL_SAME:
      lUVs->SetMappingMode(KFbxLayerElement::eALL_SAME);
      lUVs->SetReferenceMode(KFbxLayerElement::eDIRECT);
      break;
    // eBY_POLYGON and eBY_EDGE end here as well, which leaves the UVs without a mapping.
    default:
      lUVs->SetMappingMode(KFbxLayerElement::eNONE);
      lUVs->SetReferenceMode(KFbxLayerElement::eDIRECT);
      break;
  }
}

int KFbxMesh::GetTextureUVIndex(int pPolygon, int pCorner, int pType) const {
  const KFbxLayerElementUV* lUVs = GetUVElement(pType);
  if (!lUVs || lUVs->GetMappingMode() != KFbxLayerElement::eBY_POLYGON_VERTEX ||
      lUVs->GetReferenceMode() != KFbxLayerElement::eINDEX_TO_DIRECT) {
    return -1;
  }
  if (pPolygon < 0 || pPolygon >= mPolygons.GetCount()) return -1;
  const KFbxMeshPolygon& lPolygon = mPolygons.GetArray()[pPolygon];
  if (pCorner < 0 || pCorner >= lPolygon.mSize) return -1;
  // The corner's position in the whole mesh: corner 2 of a polygon starting at 4 is entry 6.
  const int lPosition = lPolygon.mIndex + pCorner;
  // The index array can be shorter than the corner array, for instance when the last corners were
  // added without a UV index.
  if (lPosition >= lUVs->GetIndexArray().GetCount()) return -1;
  return lUVs->GetIndexArray().GetAt(lPosition);
}

int KFbxMesh::GetTextureUVMappingMode(int pType) const {
  const KFbxLayerElementUV* lUVs = GetUVElement(pType);
  if (!lUVs) return KFbxLayerElement::eNONE;
  // eALL_SAME is also reported as eNONE, although InitTextureUVIndices can set it.
  const int lMode = lUVs->GetMappingMode();
  return lMode == KFbxLayerElement::eBY_CONTROL_POINT ||
                 lMode == KFbxLayerElement::eBY_POLYGON_VERTEX
             ? lMode
             : KFbxLayerElement::eNONE;
}

int KFbxMesh::GetUVLayerCount() const {
  int lMost = 0;
  for (int i = 0; i < KFbxLayer::kChannelCount; ++i) {
    // Takes the maximum, not the sum: two layers with diffuse UVs and one with UVs for another
    // channel give 2.
    lMost = std::max(lMost, GetLayerCountOfType(KFbxLayer::GetChannelType(i), true));
  }
  return lMost;
}

// --- materials and textures -----------------------------------------------------------------

void KFbxMesh::InitMaterialIndices(int pMode) {
  KFbxLayerElementMaterial* lMaterials = GetOrCreateMaterials();
  if (!lMaterials) return;
  // eBY_CONTROL_POINT is kept away from InitPolygonIndices, which would turn it into eALL_SAME.
  if (pMode != KFbxLayerElement::eBY_CONTROL_POINT) {
    InitPolygonIndices(lMaterials, pMode);
    return;
  }
  lMaterials->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
  lMaterials->GetIndexArray().Clear();
  const int lPoints = GetControlPointsCount();
  // The array size comes from the control points, so they have to be set before this call for the
  // mapping to take effect.
  if (lPoints == 0) return;
  lMaterials->SetMappingMode(KFbxLayerElement::eBY_CONTROL_POINT);
  lMaterials->GetIndexArray().Resize(lPoints);
}

KTypedArray<int32_t>* KFbxMesh::GetMaterialIndices() const {
  const KFbxLayer* lLayer = GetLayer(0);
  return IndicesOf(lLayer ? lLayer->GetMaterials() : nullptr);
}

int KFbxMesh::GetMaterialMappingMode() const {
  const KFbxLayer* lLayer = GetLayer(0);
  const KFbxLayerElementMaterial* lMaterials = lLayer ? lLayer->GetMaterials() : nullptr;
  return lMaterials ? lMaterials->GetMappingMode() : KFbxLayerElement::eNONE;
}

void KFbxMesh::InitTextureIndices(int pMode) {
  if (KFbxLayerElementTexture* lTextures = GetOrCreateDiffuseTextures()) {
    // Textures have no per-control-point case; asking for eBY_CONTROL_POINT gives eALL_SAME here,
    // unlike with materials.
    InitPolygonIndices(lTextures, pMode);
  }
}

KTypedArray<int32_t>* KFbxMesh::GetTextureIndices() const {
  const KFbxLayer* lLayer = GetLayer(0);
  return IndicesOf(lLayer ? lLayer->GetDiffuseTextures() : nullptr);
}

int KFbxMesh::GetTextureMappingMode() const {
  const KFbxLayer* lLayer = GetLayer(0);
  const KFbxLayerElementTexture* lTextures = lLayer ? lLayer->GetDiffuseTextures() : nullptr;
  if (!lTextures) return KFbxLayerElement::eNONE;
  const int lMode = lTextures->GetMappingMode();
  return lMode == KFbxLayerElement::eBY_POLYGON || lMode == KFbxLayerElement::eALL_SAME
             ? lMode
             : KFbxLayerElement::eNONE;
}

// --- normals ----------------------------------------------------------------------------------

int KFbxMesh::GetNormalsMappingMode() const {
  const KFbxLayer* lLayer = GetLayer(0);
  const KFbxLayerElementNormal* lNormals = lLayer ? lLayer->GetNormals() : nullptr;
  const int lMode = lNormals ? lNormals->GetMappingMode() : KFbxLayerElement::eNONE;
  // Callers cannot tell from this result whether normals exist, since having none also gives
  // eBY_CONTROL_POINT.
  return lMode == KFbxLayerElement::eBY_POLYGON_VERTEX ? lMode
                                                       : KFbxLayerElement::eBY_CONTROL_POINT;
}

void KFbxMesh::ComputeVertexNormals(bool pClockwise) {
  const int lPointCount = GetControlPointsCount();
  const KgeTVector* lPoints = GetControlPoints();
  // The sums of the corner normals of each point, four numbers a point,
  // worked out in place: each corner adds the cross product of its edges
  // (fourth number 1), each step the one KgeTVector's operators take.
  std::vector<double> lSums(static_cast<size_t>(lPointCount) * 4, 0.0);
  std::vector<int> lCounts(static_cast<size_t>(lPointCount), 0);
  // Null when the mesh has no corners; polygons then have size 0 and the inner loop reads nothing.
  const int* lCorners = GetPolygonVertices();
  auto lValid = [lPointCount](int pIndex) { return pIndex >= 0 && pIndex < lPointCount; };
  const KFbxMeshPolygon* lPolygons = mPolygons.GetArray();
  const int lPolygonCount = mPolygons.GetCount();
  for (int p = 0; p < lPolygonCount; ++p) {
    const KFbxMeshPolygon& lPolygon = lPolygons[p];
    const int n = lPolygon.mSize;
    const int* lRing = lCorners + lPolygon.mIndex;
    for (int j = 0; j < n; ++j) {
      const int lPoint = lRing[j];
      // Neighbours wrap around the ring: in a polygon of 4, corner 0 uses corners 3 and 1. With
      // one or two corners both neighbours are the same point, so the cross product is zero.
      const int lPrev = lRing[j == 0 ? n - 1 : j - 1];
      const int lNext = lRing[j == n - 1 ? 0 : j + 1];
      if (!lValid(lPoint) || !lValid(lPrev) || !lValid(lNext)) continue;
      const KgeTVector& lAt = lPoints[lPoint];
      const double lToNext[3] = {lPoints[lNext].x - lAt.x, lPoints[lNext].y - lAt.y, lPoints[lNext].z - lAt.z};
      const double lToPrev[3] = {lPoints[lPrev].x - lAt.x, lPoints[lPrev].y - lAt.y, lPoints[lPrev].z - lAt.z};
      // Swapping the operands flips the normal. At (0, 0, 0) with the next corner at (1, 0, 0) and
      // the previous at (0, 1, 0), the result is (0, 0, 1), or (0, 0, -1) with pClockwise.
      const double* lA = pClockwise ? lToPrev : lToNext;
      const double* lB = pClockwise ? lToNext : lToPrev;
      double* lSum = &lSums[static_cast<size_t>(lPoint) * 4];
      // The product is added at its full length, twice the area of the triangle formed by the
      // corner and its neighbours, so larger corners weigh more in the average.
      lSum[0] += lA[1] * lB[2] - lA[2] * lB[1];
      lSum[1] += lA[2] * lB[0] - lA[0] * lB[2];
      lSum[2] += lA[0] * lB[1] - lA[1] * lB[0];
      lSum[3] += 1.0;
      lCounts[static_cast<size_t>(lPoint)] += 1;
    }
  }
  InitNormals(0);
  KgeTVector* lNormals = GetNormals();
  // InitNormals reports nothing that is checked here, so a null array is the sign that there is
  // nowhere to write.
  if (!lNormals) return;
  for (int i = 0; i < lPointCount; ++i) {
    const size_t k = static_cast<size_t>(i);
    // Keeps unused points out of the division below, where a count of 0 would give no usable
    // numbers.
    if (lCounts[k] == 0) {
      lNormals[i] = KgeTVector(0.0, 0.0, 0.0, 1.0);
      continue;
    }
    const double lCount = static_cast<double>(lCounts[k]);
    const double* lSum = &lSums[k * 4];
    lNormals[i] = KgeTVector(lSum[0] / lCount, lSum[1] / lCount, lSum[2] / lCount, lSum[3] / lCount);
    lNormals[i].Normalize();
  }
}

// --- the node's typed getter -----------------------------------------------------------

KFbxMesh* KFbxNode::GetMesh() {
  // The downcast rests on the type code alone: whatever attribute answers eMESH has to be a
  // KFbxMesh.
  return static_cast<KFbxMesh*>(FindNodeAttributeOfType(KFbxNodeAttribute::eMESH));
}

}  // namespace zevude_2006_11_1
