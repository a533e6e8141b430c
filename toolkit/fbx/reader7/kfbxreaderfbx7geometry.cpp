// FBX 7 geometry: meshes with their layer elements and "Layer" blocks,
// shape geometries (kept until their blend-shape channels are known), NURBS
// curves and surfaces.

#include <cstring>
#include <vector>

#include "core/base/kgevector.h"
#include "core/model/kfbxlayerelement.h"
#include "core/model/kzevudemanager.h"
#include "fbx/fields/ifbxobject.h"
#include "fbx/internal/kfbxarrayfields.h"
#include "fbx/internal/kfbxlayerelementlists.h"
#include "fbx/internal/kfbxreadblocks.h"
#include "fbx/reader7/kfbxreaderfbx7.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/layers/kfbxlayercontainer.h"
#include "geometry/mesh/kfbxmesh.h"
#include "geometry/nurbs/kfbxnurbscurve.h"
#include "scene/document/kfbxscene.h"

namespace zevude_2006_11_1 {

namespace {

// The mapping mode of a "MappingInformationType" text (FBX 7 writes
// "ByVertice", "ByVertex" or "ByControlPoint" for one item per control
// point); -1 for an unknown text.
int MappingOf(const char* pText) {
  if (Same(pText, "ByVertice") || Same(pText, "ByVertex") || Same(pText, "ByControlPoint")) {
    return KFbxLayerElement::eBY_CONTROL_POINT;
  }
  if (Same(pText, "ByPolygonVertex")) return KFbxLayerElement::eBY_POLYGON_VERTEX;
  if (Same(pText, "ByPolygon")) return KFbxLayerElement::eBY_POLYGON;
  if (Same(pText, "ByEdge")) return KFbxLayerElement::eBY_EDGE;
  if (Same(pText, "AllSame")) return KFbxLayerElement::eALL_SAME;
  // An empty text, which is what lHeader passes on when the field is absent, counts as no mapping
  // and not as an unknown one. ItemCount then asks for 0 items, so a tuple element of this mapping
  // is kept when its arrays are empty and rejected when they hold data.
  if (Same(pText, "NoMappingInformation") || !*pText) return KFbxLayerElement::eNONE;
  // The callers must test for this before casting to EMappingMode, as lHeader does with its check
  // for a value below 0.
  return -1;
}

// The reference mode of a "ReferenceInformationType" text: "Index" is the
// old name of "IndexToDirect".
int ReferenceOf(const char* pText) {
  if (Same(pText, "IndexToDirect") || Same(pText, "Index")) {
    return KFbxLayerElement::eINDEX_TO_DIRECT;
  }
  // There is no failure value here: an empty or unknown text gives eDIRECT, so lHeader has only
  // the mapping to check.
  return KFbxLayerElement::eDIRECT;
}

// The number of items an element of mapping pMapping must have.
int ItemCount(int pMapping, const KFbxMesh& pMesh) {
  // The counts are those of the mesh as filled so far, which is why ReadMesh takes points,
  // polygons and edges before the layer elements. A cube of six quads needs 8 items by control
  // point, 24 by polygon vertex, 6 by polygon and 1 for eALL_SAME.
  switch (pMapping) {
    case KFbxLayerElement::eBY_CONTROL_POINT: return pMesh.GetControlPointsCount();
    case KFbxLayerElement::eBY_POLYGON_VERTEX: return pMesh.GetPolygonVertexCount();
    case KFbxLayerElement::eBY_POLYGON: return pMesh.GetPolygonCount();
    case KFbxLayerElement::eBY_EDGE: return pMesh.GetEdgeCount();
    case KFbxLayerElement::eALL_SAME: return 1;
    default: return 0;
  }
}

// The layer-element records FBX 7 files hold that the scene has no element
// for.
constexpr const char* kLeftOutElements[] = {
    "LayerElementBinormal",      "LayerElementTangent", "LayerElementEdgeCrease",
    "LayerElementVertexCrease",  "LayerElementHole",    "LayerElementUserData",
};

}  // namespace

// Chooses a reader by the subtype. Only the mesh branch can return false, when ReadMesh fails; a
// shape, a curve, a surface or an unknown subtype lets the file go on whatever became of it.
bool KFbxReaderFbx7::ReadGeometry(KFbxScene& pScene, Object& pObject) {
  const KString& lSub = pObject.mSubType;
  if (lSub == "Mesh") {
    KFbxMesh* lMesh = KFbxMesh::Create(&mManager, pObject.mName.Buffer());
    // Without a mesh the object is passed over with mObject left as it was, and the read of the
    // file goes on.
    if (!lMesh) return true;
    // mCurrentTemplate is state shared by the whole reader, so it is chosen anew before the
    // property block of each kind of object; otherwise the choice made for the previous object
    // would still stand.
    mCurrentTemplate = FindTemplate("Geometry", "FbxMesh");
    ReadPropertyBlock(*lMesh, kProperties70);
    lMesh->RebuildPropertyHandles();
    KString lName("Geometry::");
    lName += pObject.mName;
    const bool lOk = ReadMesh(*lMesh, lName.Buffer());
    // The mesh is registered and recorded before lOk is returned, so after a failed ReadMesh the
    // scene still has the mesh with whatever was read into it.
    Register(pScene, *lMesh);
    pObject.mObject = lMesh;
    return lOk;
  }
  if (lSub == "Shape") {
    ReadShapeGeometry(pObject);
    return true;
  }
  if (lSub == "NurbsCurve") {
    ReadNurbsCurve(pScene, pObject);
    return true;
  }
  if (lSub == "NurbsSurface") {
    ReadNurbsSurface(pScene, pObject);
    return true;
  }
  ReadGenericObject(pScene, pObject);
  return true;
}

// Fills the mesh in a fixed order: points, polygons, edges, then layer elements, whose item counts
// are measured against the first three. mReading must point to the object being read. Damaged
// points or polygons end the read with false.
bool KFbxReaderFbx7::ReadMesh(KFbxMesh& pMesh, const char* pName) {
  const Object& lObject = *mReading;
  // The points straight into the mesh's storage (three numbers a point, the
  // fourth 0 as the FBX 6 reader gives it).
  const int lVertices = ReadArrayWith("Vertices", lObject, [&](int pCount) {
    if (pCount % 3 != 0) return false;
    // The outcome of the inner read is carried out through lRead. It starts as true so that an
    // empty array, for which there is nothing to read, does not count as damaged.
    bool lRead = true;
    fbxfields::ReadVectorsWith(pMesh.InitControlPointsToOverwrite(pCount / 3), pCount / 3,
                               [&](double* pValues, int pValueCount) {
                                 lRead = mFbx->FieldReadArray(pValues, pValueCount);
                               });
    return lRead;
  });
  if (lVertices == -2) {
    // The storage may already be sized and partly written when the read fails, so the points are
    // set back to none before the error is reported.
    pMesh.InitControlPoints(0);
    return Corrupt(lObject, "Vertices");
  }
  if (mFbx->FieldReadBegin("PolygonVertexIndex")) {
    // A negative count skips the polygons and is reported as damage once the field is closed. A
    // count of 0 is sound: nothing is taken, lTaken equals lCount, and the mesh has no polygons.
    const int lCount = mFbx->FieldReadArrayCount();
    bool lRead = true;
    const int lTaken = lCount <= 0 ? 0
                       : pMesh.AddPolygonsFromValues(
                             lCount,
                             [this, &lRead](int32_t* pValues, int pValueCount) {
                               lRead = mFbx->FieldReadArray(pValues, pValueCount);
                               // A damaged array leaves no polygon.
                               if (!lRead) std::memset(pValues, 0xff, sizeof(int32_t) * pValueCount);
                             },
                             nullptr, 0);
    // The field is closed ahead of the checks because they return early, and an open field would
    // upset the reads that follow.
    mFbx->FieldReadEnd();
    if (lCount < 0 || !lRead) {
      return Corrupt(lObject, "PolygonVertexIndex");
    }
    // The number of values taken tells the failures apart: a negative one means memory ran out,
    // while any other difference, such as 20 taken out of 24, means the indexes themselves are
    // wrong.
    if (lTaken != lCount) {
      if (lTaken < 0) {
        KString lText("Out of memory: ");
        lText += pName;
        lText += ", field \"PolygonVertexIndex\"";
        mError.SetLastError(eUnidentifiedError, lText.Buffer());
        return false;
      }
      return Corrupt(lObject, "PolygonVertexIndex");
    }
  }
  std::vector<int> lEdges;
  // Edges are optional: a false result or an empty list leaves the mesh without them and is no
  // error. Elements mapped by edge are then measured against whatever edge count the mesh has.
  if (ReadArrayField("Edges", lEdges, lObject) && !lEdges.empty()) {
    pMesh.SetEdgeCount(static_cast<int>(lEdges.size()));
    for (size_t e = 0; e < lEdges.size(); ++e) pMesh.SetEdgeValue(static_cast<int>(e), lEdges[e]);
  }
  return ReadLayerElements(pMesh, pName);
}

// Works in three steps: elements are read into one list per kind, the lists are placed on layers,
// and what no layer uses is given back to the manager. The place in a list is the element's typed
// index, so a rejected element leaves a null entry. A rejected element costs a note, not the mesh;
// only AssignLayers can make the result false.
bool KFbxReaderFbx7::ReadLayerElements(KFbxMesh& pMesh, const char* pName) {
  const Object& lObject = *mReading;
  LayerElementLists lLists;
  std::fill(lLists.mFields, lLists.mFields + LayerElementLists::kElementFields, -1);
  lLists.mLayerField = fbxlayers::kLayerByName;

  // An element's header: mapping and reference modes (false, with a line,
  // for an unknown mapping) and its name.
  auto lHeader = [&](KFbxLayerElement& pElement, const char* pKind) {
    const KString lName(mFbx->FieldReadString("Name", ""));
    pElement.SetName(lName.Buffer());
    const int lMapping = MappingOf(mFbx->FieldReadString("MappingInformationType", ""));
    if (lMapping < 0) {
      NoteOnce(KString("Layer elements of an unknown mapping left out (") + pName + ", " + pKind +
               ")");
      return false;
    }
    pElement.SetMappingMode(static_cast<KFbxLayerElement::EMappingMode>(lMapping));
    pElement.SetReferenceMode(static_cast<KFbxLayerElement::EReferenceMode>(
        ReferenceOf(mFbx->FieldReadString("ReferenceInformationType", ""))));
    return true;
  };
  // Whether the element's item count (direct items, or indexes) and its
  // indexes fit the mesh; a line naming the element otherwise.
  auto lFits = [&](const KFbxLayerElement& pElement, int pDirect,
                   const KTypedArray<int32_t>* pIndexes, const char* pKind) {
    // With 24 polygon vertices, a direct element must have 24 tuples. An indexed one may have any
    // number of tuples, say 8, but needs 24 indexes, which are then checked against the range set
    // by -1 and those 8. Without pIndexes the direct count is compared, whatever the reference
    // mode says.
    const int lItems = ItemCount(pElement.GetMappingMode(), pMesh);
    const bool lIndexed = pElement.GetReferenceMode() != KFbxLayerElement::eDIRECT && pIndexes;
    const int lHave = lIndexed ? pIndexes->GetCount() : pDirect;
    bool lOk = lHave == lItems;
    // The range check waits for the count check, so the indexes of an element that is already
    // rejected are not looked at.
    if (lOk && lIndexed) {
      lOk = fbxlayers::AllInRange(pIndexes->GetArray(), pIndexes->GetCount(), -1, pDirect);
    }
    if (!lOk) {
      NoteOnce(KString("Layer elements whose items or indexes do not fit the mesh left out (") +
               pName + ", " + pKind + ")");
    }
    return lOk;
  };
  // Runs pRead once for each record of the name, with the record's block open, so the field reads
  // inside pRead see that element alone. A record without a block is closed and passed over.
  auto lEach = [&](const char* pField, auto pRead) {
    const int lCount = mFbx->FieldGetInstanceCount(pField);
    for (int i = 0; i < lCount; ++i) {
      if (!mFbx->FieldReadBegin(pField)) break;
      if (mFbx->FieldReadBlockBegin()) {
        pRead();
        mFbx->FieldReadBlockEnd();
      }
      mFbx->FieldReadEnd();
    }
  };
  std::vector<int> lIndexes;

  // The index array of field pIndex straight into pArray; false (a line
  // said) when absent or damaged.
  auto lReadIndexes = [&](KTypedArray<int32_t>& pArray, const char* pIndex) {
    // An empty array succeeds without a read, as there is no storage to read into; whether 0
    // indexes are right for the mesh is decided later by the count checks.
    return ReadArrayWith(pIndex, lObject, [&](int pCount) {
             return pArray.SetCount(pCount) &&
                    (pCount == 0 || mFbx->FieldReadArray(pArray.GetArray(), pCount));
           }) >= 0;
  };
  // An element of a direct array of tuples of pWidth doubles (field pData,
  // read by pRead(element, tuple count) straight into its direct array)
  // and, when indexed, an index array (field pIndex): checked, then listed;
  // on a mismatch a null entry keeps the typed indexes of the others.
  auto lReadTuples = [&](auto* pElement, auto& pList, const char* pKind, const char* pData,
                         const char* pIndex, int pWidth, auto pRead) {
    if (!pElement) return;
    bool lOk = lHeader(*pElement, pKind);
    // Some writers declare an element without data.
    if (lOk && mFbx->FieldGetInstanceCount(pData) == 0) {
      NoteOnce(KString("Layer elements without data left out (") + pName + ", " + pKind + ")");
      lOk = false;
    }
    int lCount = 0;
    // For a width of 3, 72 values give 24 tuples and 73 are refused before pRead sizes anything.
    // lCount is set inside the callback because lFits needs the tuple count afterwards, as the
    // item count or as the limit for the indexes.
    lOk = lOk && ReadArrayWith(pData, lObject, [&](int pValues) {
                   if (pValues % pWidth != 0) return false;
                   lCount = pValues / pWidth;
                   return pRead(*pElement, lCount);
                 }) >= 0;
    // A direct element's index array is not looked for, even if the record has one, and the null
    // pointer passed to lFits makes it compare the tuples themselves.
    const bool lIndexed = lOk && pElement->GetReferenceMode() != KFbxLayerElement::eDIRECT;
    if (lIndexed) lOk = lReadIndexes(pElement->GetIndexArray(), pIndex);
    lOk = lOk && lFits(*pElement, lCount, lIndexed ? &pElement->GetIndexArray() : nullptr, pKind);
    if (!lOk) {
      // No layer has the element yet, so it goes straight back to the manager. The null entry put
      // in its place is skipped when layers are filled and when unused elements are released.
      mManager.ReleaseLayerElement(pElement);
      pList.push_back(nullptr);
      return;
    }
    pList.push_back(pElement);
  };

  lEach("LayerElementNormal", [&] {
    lReadTuples(mManager.CreateLayerElementNormal(""), lLists.mNormals, "LayerElementNormal",
                "Normals", "NormalsIndex", 3, [&](KFbxLayerElementNormal& pElement, int pCount) {
                  KTypedArray<KgeTVector>& lArray = pElement.GetDirectArray();
                  if (!lArray.SetCount(pCount)) return false;
                  bool lRead = true;
                  // Normals go through ReadVectorsWith, like the control points, because the file
                  // has three numbers a normal while KgeTVector has a fourth component. A plain
                  // read over the array would put the numbers in the wrong components.
                  fbxfields::ReadVectorsWith(lArray.GetArray(), pCount,
                                             [&](double* pValues, int pValueCount) {
                                               lRead = mFbx->FieldReadArray(pValues, pValueCount);
                                             });
                  return lRead;
                });
  });
  lEach("LayerElementUV", [&] {
    lReadTuples(mManager.CreateLayerElementUV(""), lLists.mUVs[0], "LayerElementUV", "UV",
                "UVIndex", 2, [&](KFbxLayerElementUV& pElement, int pCount) {
                  KTypedArray<KgeVector2>& lArray = pElement.GetDirectArray();
                  // The pairs are read as one run of doubles starting at the first u, which holds
                  // only while KgeVector2 is two packed doubles. The test for 0 keeps element 0 of
                  // an empty array from being touched.
                  return lArray.SetCount(pCount) &&
                         (pCount == 0 || mFbx->FieldReadArray(&lArray.GetArray()[0].u, 2 * pCount));
                });
  });
  lEach("LayerElementColor", [&] {
    lReadTuples(mManager.CreateLayerElementColor(""), lLists.mColors, "LayerElementColor",
                "Colors", "ColorIndex", 4, [&](KFbxLayerElementColor& pElement, int pCount) {
                  KTypedArray<KFbxLayerElementColorValue>& lArray = pElement.GetDirectArray();
                  // As for the UVs, this needs the colour value to be four packed doubles with red
                  // first; a member added to it would shift every colour after the first.
                  return lArray.SetCount(pCount) &&
                         (pCount == 0 ||
                          mFbx->FieldReadArray(&lArray.GetArray()[0].red, 4 * pCount));
                });
  });

  lEach("LayerElementMaterial", [&] {
    KFbxLayerElementMaterial* lElement = mManager.CreateLayerElementMaterial("");
    if (!lElement) return;
    KTypedArray<int32_t>& lIndexArray = lElement->GetIndexArray();
    bool lOk = lHeader(*lElement, "LayerElementMaterial") && lReadIndexes(lIndexArray, "Materials");
    // The indexes name the node's materials in connection order (-1: none);
    // they are checked against the node's list once the connections are
    // made.
    lElement->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
    // Extra indexes under eALL_SAME are cut to the first, so 12 of them still match the one item
    // ItemCount asks for. An empty array is not helped by this and fails the next check.
    if (lOk && lElement->GetMappingMode() == KFbxLayerElement::eALL_SAME && lIndexArray.GetCount() > 1) {
      lIndexArray.SetCount(1);
    }
    // The upper limit is the largest int because the mesh cannot tell how many materials its node
    // will have; in practice this check is there for values below -1.
    lOk = lOk && lIndexArray.GetCount() == ItemCount(lElement->GetMappingMode(), pMesh) &&
          fbxlayers::AllInRange(lIndexArray.GetArray(), lIndexArray.GetCount(), -1, 0x7fffffff);
    if (!lOk) {
      NoteOnce(KString("Material elements that do not fit the mesh left out (") + pName + ")");
      mManager.ReleaseLayerElement(lElement);
      lLists.mMaterials.push_back(nullptr);
      return;
    }
    lLists.mMaterials.push_back(lElement);
  });

  // Elements of one flag per item (direct).
  auto lReadFlags = [&](auto* pElement, auto& pList, const char* pKind, const char* pData) {
    if (!pElement) return;
    bool lOk = lHeader(*pElement, pKind) && ReadArrayField(pData, lIndexes, lObject);
    // Set after lHeader to override the file's mode: the flags have no index array, so their own
    // number is what must match the mesh.
    pElement->SetReferenceMode(KFbxLayerElement::eDIRECT);
    lOk = lOk && lFits(*pElement, static_cast<int>(lIndexes.size()), nullptr, pKind);
    if (!lOk) {
      mManager.ReleaseLayerElement(pElement);
      pList.push_back(nullptr);
      return;
    }
    KTypedArray<bool>& lArray = pElement->GetDirectArray();
    // Any value other than 0 becomes true, so 0, 1 and 4 are stored as false, true and true.
    for (int lValue : lIndexes) lArray.Add(lValue != 0);
    pList.push_back(pElement);
  };
  lEach("LayerElementSmoothing", [&] {
    lReadFlags(mManager.CreateLayerElementSmoothing(""), lLists.mSmoothing, "LayerElementSmoothing",
               "Smoothing");
  });
  lEach("LayerElementVisibility", [&] {
    lReadFlags(mManager.CreateLayerElementVisibility(""), lLists.mVisibility,
               "LayerElementVisibility", "Visibility");
  });

  lEach("LayerElementPolygonGroup", [&] {
    KFbxLayerElementPolygonGroup* lElement = mManager.CreateLayerElementPolygonGroup("");
    if (!lElement) return;
    KTypedArray<int32_t>& lIndexArray = lElement->GetIndexArray();
    bool lOk = lHeader(*lElement, "LayerElementPolygonGroup") &&
               lReadIndexes(lIndexArray, "PolygonGroup");
    // Replaces the mode lHeader stored. The values stand for themselves with no direct array
    // behind them, so their number is checked but not their range.
    lElement->SetReferenceMode(KFbxLayerElement::eINDEX);
    lOk = lOk && lIndexArray.GetCount() == ItemCount(lElement->GetMappingMode(), pMesh);
    if (!lOk) {
      NoteOnce(KString("Polygon-group elements that do not fit the mesh left out (") + pName + ")");
      mManager.ReleaseLayerElement(lElement);
      lLists.mGroups.push_back(nullptr);
      return;
    }
    lLists.mGroups.push_back(lElement);
  });

  for (const char* lKind : kLeftOutElements) {
    // The text names the kind but not the mesh, so several meshes with the same kind of record
    // hand NoteOnce the same text.
    if (mFbx->FieldGetInstanceCount(lKind) > 0) {
      KString lText("Layer elements \"");
      lText += lKind;
      lText += "\" left out: the scene's layers hold no such element";
      NoteOnce(lText);
    }
  }

  // The "Layer" blocks place the elements; an element no layer names goes
  // to the layer of its own index (files with unlisted elements exist).
  const bool lHasLayers = mFbx->FieldGetInstanceCount("Layer") > 0;
  bool lOk = true;
  if (lHasLayers) {
    // The outcome is kept and not returned at once, because the release of unused elements below
    // has to run after a failure too.
    lOk = AssignLayers(pMesh, lLists, pName);
  } else {
    auto lPlace = [&pMesh](auto& pList, auto pSet) {
      // The list index is the layer index. For a list of A, null and B, A goes to layer 0 and B to
      // layer 2, with layer 1 created on the way if the mesh lacks it. A null entry creates no
      // layer by itself.
      for (size_t i = 0; i < pList.size(); ++i) {
        if (!pList[i]) continue;
        while (pMesh.GetLayerCount() <= static_cast<int>(i)) pMesh.CreateLayer();
        pSet(*pMesh.GetLayer(static_cast<int>(i)), pList[i]);
      }
    };
    lPlace(lLists.mNormals, [](KFbxLayer& pLayer, KFbxLayerElementNormal* p) { pLayer.SetNormals(p); });
    lPlace(lLists.mUVs[0], [](KFbxLayer& pLayer, KFbxLayerElementUV* p) { pLayer.SetUVs(p); });
    lPlace(lLists.mColors, [](KFbxLayer& pLayer, KFbxLayerElementColor* p) { pLayer.SetVertexColors(p); });
    lPlace(lLists.mMaterials, [](KFbxLayer& pLayer, KFbxLayerElementMaterial* p) { pLayer.SetMaterials(p); });
    lPlace(lLists.mSmoothing, [](KFbxLayer& pLayer, KFbxLayerElementSmoothing* p) { pLayer.SetSmoothing(p); });
    lPlace(lLists.mVisibility, [](KFbxLayer& pLayer, KFbxLayerElementVisibility* p) { pLayer.SetVisibility(p); });
    lPlace(lLists.mGroups, [](KFbxLayer& pLayer, KFbxLayerElementPolygonGroup* p) { pLayer.SetPolygonGroups(p); });
  }
  // The elements no layer took go back.
  auto lRelease = [this](auto& pList) {
    // This has to run after the placing, since until then no element has a layer using it. The use
    // count covers elements that several layers share: one use is enough to keep them.
    for (KFbxLayerElement* lElement : pList) {
      if (lElement && lElement->GetLayerUseCount() == 0) mManager.ReleaseLayerElement(lElement);
    }
  };
  lRelease(lLists.mNormals);
  lRelease(lLists.mUVs[0]);
  lRelease(lLists.mColors);
  lRelease(lLists.mMaterials);
  lRelease(lLists.mSmoothing);
  lRelease(lLists.mVisibility);
  lRelease(lLists.mGroups);
  // Nothing above fills mReplaced, so its entries can come only from AssignLayers, which is handed
  // the lists.
  lRelease(lLists.mReplaced);
  return lOk;
}

// Creates no scene object: the arrays are stored as read, and the object is marked eShape so that
// later steps can find them through mData. Their sizes are not compared here.
void KFbxReaderFbx7::ReadShapeGeometry(Object& pObject) {
  ShapeData lShape;
  pObject.mKind = eShape;
  ReadArrayField("Indexes", lShape.mIndexes, pObject);
  ReadArrayField("Vertices", lShape.mVertices, pObject);
  ReadArrayField("Normals", lShape.mNormals, pObject);
  // The index is taken before the push, so the first shape gets 0 and the third gets 2. An index
  // outlives the growth of mShapes, which a pointer would not, but entries must not be removed or
  // reordered afterwards.
  pObject.mData = static_cast<int>(mShapes.size());
  mShapes.push_back(std::move(lShape));
}

// Builds the curve first and checks it while its arrays are read; a curve that fails is destroyed
// before the scene hears of it. The order, the form and the point count must be set before the
// knots, whose expected number is asked of the curve.
void KFbxReaderFbx7::ReadNurbsCurve(KFbxScene& pScene, Object& pObject) {
  KFbxNurbsCurve* lCurve = KFbxNurbsCurve::Create(&mManager, pObject.mName.Buffer());
  if (!lCurve) return;
  mCurrentTemplate = FindTemplate("Geometry", "FbxNurbsCurve");
  ReadPropertyBlock(*lCurve, kProperties70);
  lCurve->RebuildPropertyHandles();
  // A file that leaves these fields out gets an open, non-rational curve in three dimensions of
  // order 4, that is of degree 3.
  const int lOrder = mFbx->FieldReadInt("Order", 4);
  const KString lFormText(mFbx->FieldReadString("Form", "Open"));
  KFbxNurbsCurve::EForm lForm = KFbxNurbsCurve::eOPEN;
  if (lFormText.CompareNoCase("Periodic") == 0) {
    lForm = KFbxNurbsCurve::ePERIODIC;
  } else if (lFormText.CompareNoCase("Closed") == 0) {
    lForm = KFbxNurbsCurve::eCLOSED;
  }
  const int lDimension = mFbx->FieldReadInt("Dimension", 3);
  // Any dimension other than 2 is taken as three.
  lCurve->SetDimension(lDimension == 2 ? KFbxNurbsCurve::e2D : KFbxNurbsCurve::e3D);
  lCurve->SetRational(mFbx->FieldReadInt("Rational", 0) != 0);
  // The control points (x, y, z, weight) straight into the curve, the order
  // first (it sizes the knots with the point count); weights must be above
  // 0, and the knots as many as the order and the form ask.
  bool lSound = lOrder >= 1;
  lSound = lSound && ReadArrayWith("Points", pObject, [&](int pCount) {
             // With order 4, 16 numbers give 4 points and pass, 12 give 3 points and are too few,
             // and 18 are not whole points. Refusing before SetOrder leaves the curve untouched.
             if (pCount % 4 != 0 || pCount / 4 < lOrder) return false;
             lCurve->SetOrder(lOrder);
             lCurve->InitControlPoints(pCount / 4, lForm);
             KgeTVector* lPoints = lCurve->GetControlPoints();
             // Reads the points as one run of doubles from the first x, which relies on KgeTVector
             // being x, y, z and w packed in that order.
             if (!lPoints || !mFbx->FieldReadArray(&lPoints[0].x, pCount)) return false;
             for (int i = 0; i < pCount / 4; ++i) {
               // Written as a negated comparison so that a weight that is not a number is refused
               // along with 0 and negative ones.
               if (!(lPoints[i].w > 0.0)) return false;
             }
             return true;
           }) >= 0;
  lSound = lSound && ReadArrayWith("KnotVector", pObject, [&](int pCount) {
             // An open curve commonly has as many knots as points plus order, so 4 points of order
             // 4 go with 8 knots. The count is compared before the read because the numbers go
             // straight into the curve's own storage.
             return pCount == lCurve->GetKnotCount() && pCount > 0 &&
                    mFbx->FieldReadArray(lCurve->GetKnotVector(), pCount);
           }) >= 0;
  if (!lSound) {
    NoteOnce(KString("NURBS curves whose order, points or knots do not agree left out (") +
             pObject.mName + ")");
    // Register has not been reached and mObject is not set, so nothing recorded here refers to the
    // destroyed curve.
    lCurve->Destroy();
    return;
  }
  Register(pScene, *lCurve);
  pObject.mObject = lCurve;
}

// Ends up where ReadGeometry sends unknown subtypes; having a branch of its own gives the user a
// note saying why no surface appears.
void KFbxReaderFbx7::ReadNurbsSurface(KFbxScene& pScene, Object& pObject) {
  NoteOnce("NURBS surfaces of FBX 7 files kept as generic objects (their layout is not one the "
           "reader knows for certain)");
  ReadGenericObject(pScene, pObject);
}

}  // namespace zevude_2006_11_1
