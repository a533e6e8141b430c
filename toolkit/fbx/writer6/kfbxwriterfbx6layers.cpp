// The FBX 6 writer's geometry tail: "GeometryVersion", the layer-element
// blocks and the "Layer" blocks naming them.
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "core/model/kfbxclassregistry.h"
#include "core/model/kfbxlayerelement.h"
#include "fbx/internal/kfbxarrayfields.h"
#include "fbx/internal/kfbxwriterfbx6fields.h"
#include "fbx/internal/kfbxwriterfiles.h"
#include "fbx/writer6/kfbxwriterfbx6.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/mesh/kfbxgeometry.h"
#include "io/plugins/kfbxlayerindices.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodeattribute.h"
#include "scene/surface/kfbxsurfacematerial.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {

namespace {

// The texture and UV channels in the order the blocks are written.
const int kChannels[] = {3, 10, 11, 12, 13, 14, 15, 17, 18, 19, 16, 20, 21, 22, 23};

// The default branch serves channel 23, but it would also catch an unknown number, so callers must
// keep to the values in kChannels. WriteLayers uses these names as the Type of its entries, and
// they have to match the field names of the blocks.
const char* UVFieldName(int pType) {
  switch (pType) {
    case 3: return "LayerElementUV";
    case 10: return "LayerElementEmissiveUV";
    case 11: return "LayerElementEmissiveFactorUV";
    case 12: return "LayerElementAmbientUV";
    case 13: return "LayerElementAmbientFactorUV";
    case 14: return "LayerElementDiffuseFactorUV";
    case 15: return "LayerElementSpecularUV";
    case 16: return "LayerElementNormalMapUV";
    case 17: return "LayerElementSpecularFactorUV";
    case 18: return "LayerElementShininessUV";
    case 19: return "LayerElementBumpUV";
    case 20: return "LayerElementTransparentUV";
    case 21: return "LayerElementTransparencyFactorUV";
    case 22: return "LayerElementReflectionUV";
    default: return "LayerElementReflectionFactorUV";
  }
}

// Pairs with UVFieldName channel by channel. The name serves as the field of the texture block and
// as the Type that a Layer block refers to, so both come from this one table.
const char* TextureFieldName(int pType) {
  switch (pType) {
    case 3: return "LayerElementTexture";
    case 10: return "LayerElementEmissive_Textures";
    case 11: return "LayerElementEmissiveFactorTextures";
    case 12: return "LayerElementAmbientTextures";
    case 13: return "LayerElementAmbientFactorTextures";
    case 14: return "LayerElementDiffuseFactorTextures";
    case 15: return "LayerElementSpecularTextures";
    case 16: return "LayerElementNormalMapTextures";
    case 17: return "LayerElementSpecularFactorTextures";
    case 18: return "LayerElementShininessTextures";
    case 19: return "LayerElementBumpTextures";
    case 20: return "LayerElementTransparentTextures";
    case 21: return "LayerElementTransparencyFactorTextures";
    case 22: return "LayerElementReflectionTextures";
    default: return "LayerElementReflectionFactorTextures";
  }
}

const char* GetMappingModeName(int pMode) {
  // The table is indexed by the mapping mode's number, so its order must follow the enumerators. A
  // mode outside 0 to 5 is written as NoMappingInformation.
  static const char* const kNames[] = {"NoMappingInformation", "ByVertice", "ByPolygonVertex",
                                       "ByPolygon",            "ByEdge",    "AllSame"};
  return pMode >= 0 && pMode <= 5 ? kNames[pMode] : "NoMappingInformation";
}

const char* GetReferenceModeName(int pMode) {
  // A mode other than 1 or 2 falls back to Direct.
  return pMode == 1 ? "Index" : pMode == 2 ? "IndexToDirect" : "Direct";
}

const char* GetBlendModeName(int pMode) {
  static const char* const kNames[] = {"Translucent", "Add", "Modulate", "Modulate2", "MaxBlend"};
  // Mode 0 and numbers past 4 both end as Translucent; mode 3, for example, gives Modulate2.
  return pMode >= 1 && pMode <= 4 ? kNames[pMode] : "Translucent";
}

// The key is the element's address, so it stands for that very object and not for equal contents.
// It holds as long as the element stays alive and in place, which covers the single WriteGeometry
// call that uses the map.
uintptr_t KeyOf(const KFbxLayerElement& pElement) {
  return reinterpret_cast<uintptr_t>(&pElement);
}

// Opens an element block (field, typed index, "Version", "Name", modes) and
// records the typed index of pElement.
void BeginElement(KFbx& pFile, KFbxWriterFbx6::TypedIndexMap& pMap, const char* pField,
                  int pTypedIndex, const KFbxLayerElement& pElement) {
  // Recording happens together with opening the block. An element that a writer skips before
  // calling this function has no entry in the map, and that is how WriteLayers tells which blocks
  // exist. The block is left open for the caller's values and its EndBlockField.
  pMap.Add(KeyOf(pElement), static_cast<uintptr_t>(pTypedIndex));
  pFile.FieldWriteBegin(pField);
  pFile.FieldWriteInt(pTypedIndex);
  pFile.FieldWriteBlockBegin();
  WriteIntField(pFile, "Version", 101);
  pFile.FieldWriteStringField("Name", pElement.GetName());
  pFile.FieldWriteStringField("MappingInformationType",
                              GetMappingModeName(pElement.GetMappingMode()));
  pFile.FieldWriteStringField("ReferenceInformationType",
                              GetReferenceModeName(pElement.GetReferenceMode()));
}

void WriteIndexArray(KFbx& pFile, const char* pField, const KFbxLayerElement& pElement) {
  const KTypedArray<int32_t>& lIndices = pElement.GetIndexArray();
  pFile.FieldWriteBegin(pField);
  pFile.FieldWriteIntArray(lIndices.GetArray(), lIndices.GetCount());
  pFile.FieldWriteEnd();
}

void WriteBools(KFbx& pFile, const char* pField, const KTypedArray<bool>& pValues) {
  pFile.FieldWriteBegin(pField);
  const bool* lValues = pValues.GetArray();
  // Booleans are stored as the integers 1 and 0, converted one at a time as the array is written.
  fbxfields::WriteInts(pFile, pValues.GetCount(),
                       [lValues](int pAt) { return lValues[pAt] ? 1 : 0; });
  pFile.FieldWriteEnd();
}

// Calls pVisit(element, typed index) for each element pGet finds in a layer,
// in layer order; the typed index is the position of the element's layer
// among the layers holding that kind.
template <typename Get, typename Visit>
void ForEachElement(KFbxGeometry& pGeometry, Get pGet, Visit pVisit) {
  int lPosition = 0;
  for (int l = 0; l < pGeometry.GetLayerCount(); ++l) {
    const KFbxLayer* lLayer = pGeometry.GetLayer(l);
    // The position advances for each element found, even if pVisit then declines to write it. With
    // normals on layers 0 and 2 the typed indices are 0 and 1; if the first were declined, the
    // second would still be 1. A null layer counts as one without the element.
    if (const auto* lElement = lLayer ? pGet(*lLayer) : nullptr) pVisit(*lElement, lPosition++);
  }
}

// The position, among the sources of class pClass connected to pNode, of
// the object pElement's direct array holds at pEntry; -1 when pEntry is
// outside the array, the object is not connected or pNode is null. Only
// sources of the node's own scene count: the file holds no other, so the
// reader's list of the node's objects has none.
template <typename Element>
int NodeSourceIndex(const KFbxNode* pNode, const Element& pElement, int pEntry,
                    EFbxBuiltInClass pClass) {
  const auto& lDirect = pElement.GetDirectArray();
  if (!pNode || pEntry < 0 || pEntry >= lDirect.GetCount()) return -1;
  const KFbxObject* lObject = lDirect.GetAt(pEntry);
  const KFbxObject* lScene = pNode->GetScene();
  // An object from another scene is refused before the search, since the loop could find it among
  // the node's sources and return a position the file does not have.
  if (!lObject || lObject->GetScene() != lScene) return -1;
  const KFbxClassId lClass = GetFbxBuiltInClassId(pClass);
  const int lCount = pNode->GetSrcObjectCount(lClass);
  int lPosition = 0;
  for (int i = 0; i < lCount; ++i) {
    const KFbxObject* lSource = static_cast<const KFbxObject*>(pNode->GetSrcObject(lClass, i));
    if (lSource == lObject) return lPosition;
    // Sources of other scenes and null slots do not advance the position. If the node's sources
    // are A from another scene, then B and C from this one, C is at position 1 and not 2.
    if (lSource && lSource->GetScene() == lScene) ++lPosition;
  }
  return -1;
}

// Writes field pField with pCount entries of pElement's index array (0 past
// its end). Through an "IndexToDirect" element, an index other than -1
// names a direct-array entry and is written as pNodeIndex(entry), found
// once per entry; -1 for an index outside the direct array.
template <typename Element, typename NodeIndex>
void WriteNodeIndices(KFbx& pFile, const char* pField, const Element& pElement, int pCount,
                      NodeIndex pNodeIndex) {
  // The marker for an entry not yet looked up must differ from -1, because -1 is a valid answer
  // worth keeping. Otherwise an entry whose object is not connected would be searched for again at
  // each use.
  constexpr int kNotFound = std::numeric_limits<int>::min();
  const KTypedArray<int32_t>& lIndices = pElement.GetIndexArray();
  const int32_t* lValues = lIndices.GetArray();
  const int lStored = lIndices.GetCount();
  const bool lToDirect = pElement.GetReferenceMode() == KFbxLayerElement::eINDEX_TO_DIRECT;
  // Without IndexToDirect there is nothing to translate; the cache then has size zero and the
  // callback returns before touching it.
  const int lEntries = lToDirect ? pElement.GetDirectArray().GetCount() : 0;
  std::vector<int> lFound(static_cast<size_t>(lEntries), kNotFound);
  pFile.FieldWriteBegin(pField);
  fbxfields::WriteInts(pFile, pCount, [&](int pAt) {
    // The 0 used past the end of the index array is then treated like a stored 0: through an
    // IndexToDirect element it is translated as direct entry 0, and if the direct array is empty
    // it becomes -1.
    const int lValue = pAt < lStored ? lValues[pAt] : 0;
    if (!lToDirect || lValue == -1) return lValue;
    if (lValue < 0 || lValue >= lEntries) return -1;
    int& lIndex = lFound[static_cast<size_t>(lValue)];
    // The search through the node's sources runs once per distinct entry, however many polygons
    // use it. Indices 2, 2, 0 cause two searches, and the second 2 is answered from lFound. The
    // reference stays valid because lFound is not resized after its construction.
    if (lIndex == kNotFound) lIndex = pNodeIndex(lValue);
    return lIndex;
  });
  pFile.FieldWriteEnd();
}

}  // namespace

// The result counts the node's materials and is not a position in the element's direct array; the
// two differ whenever the lists are ordered differently.
int KFbxWriterFbx6::GetNodeMaterialIndex(const KFbxNode* pNode,
                                         const KFbxLayerElementMaterial& pElement, int pEntry) {
  return NodeSourceIndex(pNode, pElement, pEntry, eFbxClassSurfaceMaterial);
}

int KFbxWriterFbx6::GetNodeTextureIndex(const KFbxNode* pNode,
                                        const KFbxLayerElementTexture& pElement, int pEntry) {
  return NodeSourceIndex(pNode, pElement, pEntry, eFbxClassTexture);
}

// Shows the pattern of the element writers below: ForEachElement finds the elements and numbers
// them, BeginElement opens the block and records the number, the values follow, and EndBlockField
// closes it.
void KFbxWriterFbx6::WriteLayerElementNormals(KFbxGeometry& pGeometry, TypedIndexMap& pMap) {
  KFbx& lFile = *mCurrent;
  ForEachElement(
      pGeometry, [](const KFbxLayer& pLayer) { return pLayer.GetNormals(); },
      [&](const KFbxLayerElementNormal& pElement, int pTypedIndex) {
        BeginElement(lFile, pMap, "LayerElementNormal", pTypedIndex, pElement);
        const KTypedArray<KgeTVector>& lValues = pElement.GetDirectArray();
        lFile.FieldWriteBegin("Normals");
        fbxfields::WriteVectors(lFile, lValues.GetArray(), lValues.GetCount());
        lFile.FieldWriteEnd();
        EndBlockField(lFile);
      });
}

void KFbxWriterFbx6::WriteLayerElementPolygonGroups(KFbxGeometry& pGeometry, TypedIndexMap& pMap) {
  KFbx& lFile = *mCurrent;
  ForEachElement(
      pGeometry, [](const KFbxLayer& pLayer) { return pLayer.GetPolygonGroups(); },
      [&](const KFbxLayerElementPolygonGroup& pElement, int pTypedIndex) {
        // What this block stores is the index array, so a direct element is skipped. It is then
        // missing from pMap, and WriteLayers does not name it.
        if (pElement.GetReferenceMode() == KFbxLayerElement::eDIRECT) return;
        BeginElement(lFile, pMap, "LayerElementPolygonGroup", pTypedIndex, pElement);
        WriteIndexArray(lFile, "PolygonGroup", pElement);
        EndBlockField(lFile);
      });
}

void KFbxWriterFbx6::WriteLayerElementColors(KFbxGeometry& pGeometry, TypedIndexMap& pMap) {
  KFbx& lFile = *mCurrent;
  ForEachElement(
      pGeometry, [](const KFbxLayer& pLayer) { return pLayer.GetVertexColors(); },
      [&](const KFbxLayerElementColor& pElement, int pTypedIndex) {
        // An element in Index mode is left out, so no layer names it either.
        if (pElement.GetReferenceMode() == KFbxLayerElement::eINDEX) return;
        const KTypedArray<KFbxLayerElementColorValue>& lValues = pElement.GetDirectArray();
        const int lColorCount = lValues.GetCount();
        // Every index names a colour (the block holds no corner without
        // one): an index that names none is written as the set's first
        // colour, and a set without colours is left out.
        const int lOutside = CountColorIndicesOutside(pElement, 0);
        if (lOutside > 0) {
          // The warning names the node of the original geometry, because pGeometry may be a copy
          // written in its place. Without a node, the geometry's own name is used.
          const KFbxNode* lNode = Original(pGeometry).GetNode();
          ReportWriterWarning(*this, ColorIndicesOutsideText(
                                         lNode ? mFileNames.NameOf(*lNode) : mFileNames.NameOf(Original(pGeometry)),
                                         pElement, lOutside,
                                         lColorCount == 0 ? "the set is not written"
                                                          : "those corners are written with the set's first colour"));
          // Returning before BeginElement keeps the set out of pMap, so no Layer block refers to a
          // block that was not written.
          if (lColorCount == 0) return;
        }
        BeginElement(lFile, pMap, "LayerElementColor", pTypedIndex, pElement);
        lFile.FieldWriteBegin("Colors");
        fbxfields::WriteColors(lFile, lValues.GetArray(), lColorCount);
        lFile.FieldWriteEnd();
        if (lOutside > 0) {
          const KTypedArray<int32_t>& lIndices = pElement.GetIndexArray();
          const int32_t* lIndexValues = lIndices.GetArray();
          lFile.FieldWriteBegin("ColorIndex");
          // The index array keeps its length and the bad entries alone are replaced. With three
          // colours, the indices 0, 5, -1, 2 are written as 0, 0, 0, 2. The element itself is not
          // changed.
          fbxfields::WriteInts(lFile, lIndices.GetCount(), [&](int pAt) {
            return lIndexValues[pAt] >= 0 && lIndexValues[pAt] < lColorCount ? lIndexValues[pAt] : 0;
          });
          lFile.FieldWriteEnd();
        } else if (pElement.GetReferenceMode() == KFbxLayerElement::eINDEX_TO_DIRECT) {
          WriteIndexArray(lFile, "ColorIndex", pElement);
        }
        EndBlockField(lFile);
      });
}

void KFbxWriterFbx6::WriteLayerElementUVs(KFbxGeometry& pGeometry, TypedIndexMap& pMap) {
  // The typed index starts again at 0 for each channel. Blocks of different channels can share a
  // number because their field names tell them apart.
  for (int lChannel : kChannels) {
    WriteLayerElementUVsOfChannel(pGeometry, pMap, lChannel, UVFieldName(lChannel));
  }
}

void KFbxWriterFbx6::WriteLayerElementUVsOfChannel(KFbxGeometry& pGeometry, TypedIndexMap& pMap,
                                                   int pType, const char* pFieldName) {
  KFbx& lFile = *mCurrent;
  // The typed index of a UV block counts the blocks of its channel written
  // before it.
  int lWritten = 0;
  for (int l = 0; l < pGeometry.GetLayerCount(); ++l) {
    const KFbxLayerElementUV* lUVs = pGeometry.GetLayer(l)->GetUVs(pType);
    // A skipped set does not use up a number here, unlike in ForEachElement. If the first of two
    // sets is in Index mode, the second one gets typed index 0, not 1.
    if (!lUVs || lUVs->GetReferenceMode() == KFbxLayerElement::eINDEX) continue;
    BeginElement(lFile, pMap, pFieldName, lWritten++, *lUVs);
    const KTypedArray<KgeVector2>& lValues = lUVs->GetDirectArray();
    lFile.FieldWriteBegin("UV");
    fbxfields::WriteUVs(lFile, lValues.GetArray(), lValues.GetCount());
    lFile.FieldWriteEnd();
    if (lUVs->GetReferenceMode() == KFbxLayerElement::eINDEX_TO_DIRECT) {
      // An index that names no UV is written as a corner without UV (-1).
      const int lOutside = CountUVIndicesOutside(*lUVs, -1);
      // When nothing has to be replaced, the stored array goes out as it is, without a test per
      // index.
      if (lOutside == 0) {
        WriteIndexArray(lFile, "UVIndex", *lUVs);
      } else {
        const KTypedArray<int32_t>& lIndices = lUVs->GetIndexArray();
        const int32_t* lIndexValues = lIndices.GetArray();
        const int lUVCount = lValues.GetCount();
        lFile.FieldWriteBegin("UVIndex");
        // With four UVs, the indices 0, 9, 3 are written as 0, -1, 3. The number of entries does
        // not change, so the corners after a bad one keep their place.
        fbxfields::WriteInts(lFile, lIndices.GetCount(), [&](int pAt) {
          return NamesUV(lIndexValues[pAt], lUVCount) ? lIndexValues[pAt] : -1;
        });
        lFile.FieldWriteEnd();
        const KFbxNode* lNode = Original(pGeometry).GetNode();
        // Reported once per UV set with the number of affected indices, not once per corner.
        ReportWriterWarning(*this, UVIndicesOutsideText(lNode ? mFileNames.NameOf(*lNode)
                                                              : mFileNames.NameOf(Original(pGeometry)),
                                                        *lUVs, lOutside,
                                                        "those corners are written without UV"));
      }
    }
    EndBlockField(lFile);
  }
}

void KFbxWriterFbx6::WriteLayerElementSmoothing(KFbxGeometry& pGeometry, TypedIndexMap& pMap) {
  KFbx& lFile = *mCurrent;
  ForEachElement(
      pGeometry, [](const KFbxLayer& pLayer) { return pLayer.GetSmoothing(); },
      [&](const KFbxLayerElementSmoothing& pElement, int pTypedIndex) {
        // Just smoothing stored directly per edge has a block here. Other smoothing elements are
        // passed over and, being absent from pMap, are not named by a layer.
        if (pElement.GetMappingMode() != KFbxLayerElement::eBY_EDGE ||
            pElement.GetReferenceMode() != KFbxLayerElement::eDIRECT) {
          return;
        }
        BeginElement(lFile, pMap, "LayerElementSmoothing", pTypedIndex, pElement);
        WriteBools(lFile, "Smoothing", pElement.GetDirectArray());
        EndBlockField(lFile);
      });
}

void KFbxWriterFbx6::WriteLayerElementUserData(KFbxGeometry& pGeometry, TypedIndexMap& pMap) {
  KFbx& lFile = *mCurrent;
  ForEachElement(
      pGeometry, [](const KFbxLayer& pLayer) { return pLayer.GetUserData(); },
      [&](const KFbxLayerElementUserData& pElement, int pTypedIndex) {
        BeginElement(lFile, pMap, "LayerElementUserData", pTypedIndex, pElement);
        WriteIntField(lFile, "UserDataId", pElement.GetId());
        // One element can hold several named arrays of different types; each gets a nested
        // UserDataArray block with its type, its name and its values.
        for (int a = 0; a < pElement.GetDataTypeCount(); ++a) {
          const KFbxTypeHandle lType = pElement.GetDataType(a);
          BeginBlockField(lFile, "UserDataArray");
          lFile.FieldWriteStringField("UserDataType", lType.GetName());
          const char* lName = pElement.GetDataName(a);
          lFile.FieldWriteStringField("UserDataName", lName ? lName : "");
          lFile.FieldWriteBegin("UserData");
          const KItemArray* lValues = pElement.GetDataArray(a);
          // A missing array counts as empty, so its type and name are still written, followed by a
          // UserData field without values.
          const int lCount = lValues ? lValues->GetCount() : 0;
          for (int i = 0; i < lCount; ++i) {
            const void* lItem = lValues->GetItem(i);
            // The items are untyped memory, and the type declared for the array decides how their
            // bytes are read. A new type needs its own case here with the matching size.
            switch (lType.GetType()) {
              case eFbxBool:
                lFile.FieldWriteInt(*static_cast<const bool*>(lItem) ? 1 : 0);
                break;
              case eFbxInt: {
                int32_t lValue = 0;
                // Copying the bytes into a local variable avoids any assumption about the
                // alignment of the item's storage.
                std::memcpy(&lValue, lItem, sizeof(lValue));
                lFile.FieldWriteInt(lValue);
                break;
              }
              case eFbxFloat: {
                float lValue = 0.0f;
                std::memcpy(&lValue, lItem, sizeof(lValue));
                lFile.FieldWriteFloat(lValue);
                break;
              }
              case eFbxDouble: {
                double lValue = 0.0;
                std::memcpy(&lValue, lItem, sizeof(lValue));
                lFile.FieldWriteDouble(lValue);
                break;
              }
              // An item of another type writes no value, so its array keeps its type and name but
              // has an empty UserData field.
              default:
                break;
            }
          }
          lFile.FieldWriteEnd();
          EndBlockField(lFile);
        }
        if (pElement.GetReferenceMode() == KFbxLayerElement::eINDEX_TO_DIRECT) {
          WriteIndexArray(lFile, "UserDataIndex", pElement);
        }
        EndBlockField(lFile);
      });
}

void KFbxWriterFbx6::WriteLayerElementVisibility(KFbxGeometry& pGeometry, TypedIndexMap& pMap) {
  KFbx& lFile = *mCurrent;
  ForEachElement(
      pGeometry, [](const KFbxLayer& pLayer) { return pLayer.GetVisibility(); },
      [&](const KFbxLayerElementVisibility& pElement, int pTypedIndex) {
        BeginElement(lFile, pMap, "LayerElementVisibility", pTypedIndex, pElement);
        WriteBools(lFile, "Visibility", pElement.GetDirectArray());
        EndBlockField(lFile);
      });
}

void KFbxWriterFbx6::WriteLayerElementMaterials(KFbxGeometry& pGeometry, TypedIndexMap& pMap) {
  KFbx& lFile = *mCurrent;
  // Material indices are relative to a node, and the first node the original geometry is connected
  // to is used. pGeometry may be a copy standing in for that original. Without a node, lNode is
  // null and GetNodeMaterialIndex answers -1.
  const KFbxNode* lNode = static_cast<const KFbxNode*>(
      Original(pGeometry).GetDstObject(KFbxNode::ClassId, 0));
  ForEachElement(
      pGeometry, [](const KFbxLayer& pLayer) { return pLayer.GetMaterials(); },
      [&](const KFbxLayerElementMaterial& pElement, int pTypedIndex) {
        // A direct material element gets no block, but WriteLayers still lists it, with typed
        // index 0, because materials and textures are named there even without one.
        if (pElement.GetReferenceMode() == KFbxLayerElement::eDIRECT) return;
        BeginElement(lFile, pMap, "LayerElementMaterial", pTypedIndex, pElement);
        // "AllSame" writes one value: the first entry, 0 when there is none.
        const bool lAllSame = pElement.GetMappingMode() == KFbxLayerElement::eALL_SAME;
        // The indices stored in the scene point into the element's direct array, while the file
        // needs positions among the node's materials. If direct entry 0 is the node's third
        // material, a stored 0 is written as 2.
        WriteNodeIndices(lFile, "Materials", pElement,
                         lAllSame ? 1 : pElement.GetIndexArray().GetCount(), [&](int pEntry) {
                           return GetNodeMaterialIndex(lNode, pElement, pEntry);
                         });
        EndBlockField(lFile);
      });
}

void KFbxWriterFbx6::WriteLayerElementTextures(KFbxGeometry& pGeometry, TypedIndexMap& pMap) {
  for (int lChannel : kChannels) {
    WriteLayerElementTexturesOfChannel(pGeometry, pMap, lChannel, TextureFieldName(lChannel));
  }
}

void KFbxWriterFbx6::WriteLayerElementTexturesOfChannel(KFbxGeometry& pGeometry,
                                                        TypedIndexMap& pMap, int pType,
                                                        const char* pFieldName) {
  KFbx& lFile = *mCurrent;
  // As for materials, the numbers written under TextureId are positions among the sources of this
  // one node.
  const KFbxNode* lNode = static_cast<const KFbxNode*>(
      Original(pGeometry).GetDstObject(KFbxNode::ClassId, 0));
  ForEachElement(
      pGeometry, [pType](const KFbxLayer& pLayer) { return pLayer.GetTextures(pType); },
      [&](const KFbxLayerElementTexture& pElement, int pTypedIndex) {
        if (pElement.GetReferenceMode() == KFbxLayerElement::eDIRECT) return;
        BeginElement(lFile, pMap, pFieldName, pTypedIndex, pElement);
        lFile.FieldWriteStringField("BlendMode", GetBlendModeName(pElement.mBlendMode));
        lFile.FieldWriteBegin("TextureAlpha");
        lFile.FieldWriteDouble(pElement.mAlpha);
        lFile.FieldWriteEnd();
        // The whole index array is written whatever the mapping mode is; the shortening to one
        // value for AllSame applies to materials alone.
        WriteNodeIndices(lFile, "TextureId", pElement, pElement.GetIndexArray().GetCount(),
                         [&](int pEntry) { return GetNodeTextureIndex(lNode, pElement, pEntry); });
        EndBlockField(lFile);
      });
}

// Writes the part that the geometry kinds share: first the element blocks, then the Layer blocks
// that refer to them, then the shapes. The callers open the surrounding block and close it. The
// result is true in all cases.
bool KFbxWriterFbx6::WriteGeometry(KFbxGeometry& pGeometry) {
  WriteIntField(*mCurrent, "GeometryVersion", 124);
  // The map lives for this one call: the element writers fill it and WriteLayers reads it. A fresh
  // map per geometry keeps the addresses of one geometry's elements from being mistaken for those
  // of another.
  TypedIndexMap lTypedIndices(20);
  const bool lMesh = pGeometry.GetAttributeType() == KFbxNodeAttribute::eMESH;
  // Normals, polygon groups, colours, smoothing, user data and visibility are written for meshes
  // alone. On another geometry they never enter the map, so its Layer blocks do not name them.
  if (lMesh) {
    WriteLayerElementNormals(pGeometry, lTypedIndices);
    WriteLayerElementPolygonGroups(pGeometry, lTypedIndices);
    WriteLayerElementColors(pGeometry, lTypedIndices);
  }
  // Every geometry's UVs: a NURB's or a patch's texture coordinates are
  // read back as a mesh's are, and its layers name them.
  WriteLayerElementUVs(pGeometry, lTypedIndices);
  if (lMesh) {
    WriteLayerElementSmoothing(pGeometry, lTypedIndices);
    WriteLayerElementUserData(pGeometry, lTypedIndices);
    WriteLayerElementVisibility(pGeometry, lTypedIndices);
  }
  WriteLayerElementMaterials(pGeometry, lTypedIndices);
  WriteLayerElementTextures(pGeometry, lTypedIndices);
  // Must follow all the element writers. An element recorded later would be dropped from its
  // layer, or, as a material or texture, be listed with typed index 0.
  WriteLayers(pGeometry, lTypedIndices);
  // A copy written in place of a mesh carries no shapes: the mesh's are
  // written.
  WriteShapes(Original(pGeometry));
  return true;
}

// Works in two passes per layer: it collects the elements in the order they are to be listed and
// clears those without a block, then writes what is left. The first pass has to finish before the
// Layer field is opened, because a layer with nothing left is not written.
void KFbxWriterFbx6::WriteLayers(KFbxGeometry& pGeometry, TypedIndexMap& pTypedIndices) {
  KFbx& lFile = *mCurrent;
  struct Entry {
    const char* mType;
    const KFbxLayerElement* mElement;
    bool mListedWithoutBlock;  // a material or texture element: read back as all same
  };
  std::vector<Entry> lEntries;
  int lNumber = 0;
  for (int l = 0; l < pGeometry.GetLayerCount(); ++l) {
    const KFbxLayer* lLayer = pGeometry.GetLayer(l);
    lEntries.clear();
    lEntries.push_back({"LayerElementNormal", lLayer->GetNormals(), false});
    lEntries.push_back({"LayerElementMaterial", lLayer->GetMaterials(), true});
    // Textures are listed in the order of kChannels, but the UVs below go by rising channel
    // number, so 16 comes after 15 there and after 19 here.
    for (int lChannel : kChannels) {
      lEntries.push_back({TextureFieldName(lChannel), lLayer->GetTextures(lChannel), true});
    }
    lEntries.push_back({"LayerElementPolygonGroup", lLayer->GetPolygonGroups(), false});
    for (int lChannel = 3; lChannel <= 23; ++lChannel) {
      // Channels 4 to 9 are not in kChannels and have no name of their own; UVFieldName would give
      // them the name of channel 23.
      if (lChannel == 3 || lChannel >= 10) {
        lEntries.push_back({UVFieldName(lChannel), lLayer->GetUVs(lChannel), false});
      }
    }
    lEntries.push_back({"LayerElementColor", lLayer->GetVertexColors(), false});
    lEntries.push_back({"LayerElementSmoothing", lLayer->GetSmoothing(), false});
    lEntries.push_back({"LayerElementUserData", lLayer->GetUserData(), false});
    lEntries.push_back({"LayerElementVisibility", lLayer->GetVisibility(), false});
    // An element of another kind without block is not named: the file does
    // not hold it (a reader finds nothing there).
    bool lAny = false;
    for (Entry& lEntry : lEntries) {
      if (!lEntry.mElement || lEntry.mListedWithoutBlock) {
        // A material or texture element is kept as it is, without a look in the map, and is enough
        // on its own to make the layer worth writing.
        lAny |= lEntry.mElement != nullptr;
        continue;
      }
      int lAt = -1;
      // lAt starts at -1 and is read as the place of the entry in the map; a negative value after
      // the call means that no writer recorded this element. Clearing mElement makes the writing
      // loop pass over it.
      pTypedIndices.Find(KeyOf(*lEntry.mElement), &lAt);
      if (lAt < 0) lEntry.mElement = nullptr;
      lAny |= lEntry.mElement != nullptr;
    }
    // Leaving here, before lNumber is advanced, keeps the written layers numbered without gaps. If
    // the second of three layers has nothing to name, the first and third become Layer 0 and Layer
    // 1.
    if (!lAny) continue;
    lFile.FieldWriteBegin("Layer");
    lFile.FieldWriteInt(lNumber++);
    lFile.FieldWriteBlockBegin();
    WriteIntField(lFile, "Version", 100);
    for (const Entry& lEntry : lEntries) {
      if (!lEntry.mElement) continue;
      BeginBlockField(lFile, "LayerElement");
      // Type and TypedIndex work together: the number counts within one kind, so normals and
      // materials can both be 0 and still lead to different blocks.
      lFile.FieldWriteStringField("Type", lEntry.mType);
      // An element without block has no typed index: 0.
      WriteIntField(lFile, "TypedIndex",
                    static_cast<int>(pTypedIndices.Find(KeyOf(*lEntry.mElement))));
      EndBlockField(lFile);
    }
    EndBlockField(lFile);
  }
}

}  // namespace zevude_2006_11_1
