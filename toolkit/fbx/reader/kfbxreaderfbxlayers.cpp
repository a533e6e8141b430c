// Geometry blocks both FBX readers share: control points, polygons and the
// layer-element blocks (the "Layer" blocks that place them: kfbxreaderfbxlayerassign.cpp).

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/base/kasciitext.h"
#include "core/base/kcompilersettings.h"
#include "core/base/kgevector.h"
#include "core/model/kfbxlayerelement.h"
#include "core/model/kzevudemanager.h"
#include "fbx/fields/ifbxobject.h"
#include "fbx/fields/kfbxconstants.h"
#include "fbx/internal/kfbxarrayfields.h"
#include "fbx/internal/kfbxfieldsection.h"
#include "fbx/internal/kfbxlayerelementlists.h"
#include "fbx/reader/kfbxreaderfbxcommon.h"
#include "geometry/layers/kfbxgeometrybase.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/layers/kfbxlayercontainer.h"
#include "geometry/mesh/kfbxmesh.h"

namespace zevude_2006_11_1 {

namespace {

using fbxlayers::FieldName;
using fbxlayers::kChannelCount;
using fbxlayers::kChannels;
using fbxlayers::SmallBlock;

// Every channel's field names start with the element prefix.
constexpr char kElementPrefix[] = "LayerElement";
constexpr size_t kElementPrefixLength = sizeof(kElementPrefix) - 1;
// The field of the blocks that place the elements in layers.
constexpr char kLayerField[] = "Layer";

// The length of an element field's name after the prefix.
constexpr size_t LengthAfterPrefix(const char* pName) {
  size_t lLength = 0;
  while (pName[lLength]) ++lLength;
  return lLength - kElementPrefixLength;
}

// The position of the pLength bytes at pText in pNames (whole, exact); 0
// when absent or empty (the first entry stands for "none").
int IndexOfText(const char* pText, size_t pLength, const char* const* pNames, int pCount) {
  if (pLength == 0) return 0;
  for (int i = 1; i < pCount; ++i) {
    if (fbxlayers::SameText(pText, pLength, pNames[i])) return i;
  }
  return 0;
}

// The same for a C string (null like empty).
int IndexOfName(const char* pName, const char* const* pNames, int pCount) {
  return pName ? IndexOfText(pName, std::strlen(pName), pNames, pCount) : 0;
}

// The mapping and reference modes by name, by position.
constexpr int kMappingModes = 6;
constexpr const char* kMappingNames[kMappingModes] = {
    "", "ByVertice", "ByPolygonVertex", "ByPolygon", "ByEdge", "AllSame"};
constexpr int kReferenceModes = 3;
constexpr const char* kReferenceNames[kReferenceModes] = {"", "Index", "IndexToDirect"};

// FBX 5 files have no mapping by edge.
int Fbx5MappingMode(int pMode) { return pMode == KFbxLayerElement::eBY_EDGE ? 0 : pMode; }

// The element lists a block may hold besides the texture channels', in the
// order they are read; their bits come first in ElementsInBlock.
enum ElementList { kMaterials, kNormals, kColors, kGroups, kSmoothing, kUserData, kVisibility, kLists };

constexpr const char* kListFields[kLists] = {
    "LayerElementMaterial",     "LayerElementNormal",    "LayerElementColor",
    "LayerElementPolygonGroup", "LayerElementSmoothing", "LayerElementUserData",
    "LayerElementVisibility",
};

// The bits of ElementsInBlock for channel c's texture and UV fields.
constexpr int TextureBit(int pChannel) { return kLists + pChannel; }
constexpr int UVBit(int pChannel) { return kLists + kChannelCount + pChannel; }
constexpr int kElementBits = kLists + 2 * kChannelCount;
static_assert(kElementBits <= 64, "one bit per element field");

// The name of the field of bit pBit.
constexpr const char* ElementName(int pBit) {
  return pBit < kLists ? kListFields[pBit]
                       : (pBit < UVBit(0) ? kChannels[pBit - kLists].mTextures
                                          : kChannels[pBit - UVBit(0)].mUVs);
}

// The element bits by the length of their names after the prefix, so that
// a field name is compared only with those it could be.
constexpr size_t kLongestRest = 40;
struct BitsByLength {
  uint64_t mBits[kLongestRest + 1];
};

constexpr BitsByLength MakeBitsByLength() {
  BitsByLength lTable{};
  for (int b = 0; b < kElementBits; ++b) {
    lTable.mBits[LengthAfterPrefix(ElementName(b))] |= uint64_t(1) << b;
  }
  return lTable;
}

constexpr BitsByLength kBitsByLength = MakeBitsByLength();

// The element fields the current block may hold, a bit each (the lists,
// then the channels' texture fields, then their UV fields; channels from
// pChannels on are not looked for): those named among the block's fields,
// read once, instead of a search per element kind, which would only look
// for a field that is not there (and clear a selection that no read uses
// after it). Every bit when the block does not list its fields.
// pFields (kElementBits entries) gets the position of each field found
// once, so that its instances are read by position; -1 for the others.
// pLayerField gets the position of the "Layer" field the same way (-1
// when there is none, kLayerByName when it is to be looked up by name).
// The names are looked at where the file holds them, not copied.
uint64_t ElementsInBlock(IFbxObject& pFbx, int pChannels, int* pFields, int& pLayerField) {
  std::fill(pFields, pFields + kElementBits, -1);
  pLayerField = fbxlayers::kLayerByName;
  KFbxFieldSection* lLevel = pFbx.FieldReadLevel();
  const int lFields = lLevel ? lLevel->GetFieldCount() : 0;
  if (lFields <= 0) return ~uint64_t(0);
  // The lists, and the channels below pChannels.
  const uint64_t lWanted =
      ((uint64_t(1) << kLists) - 1) | (((uint64_t(1) << pChannels) - 1) << TextureBit(0)) |
      (((uint64_t(1) << pChannels) - 1) << UVBit(0));
  // Every element field's name starts with the prefix: only the rest is
  // compared, and only with names of the same length.
  constexpr size_t kPrefixLength = kElementPrefixLength;
  uint64_t lPresent = 0;
  uint64_t lTwice = 0;  // found at more than one position: read by name
  int lLayerField = -1;
  bool lLayerTwice = false;
  constexpr size_t kLayerLength = sizeof(kLayerField) - 1;
  for (int f = 0; f < lFields; ++f) {
    const KFbxFieldInstance& lFirst = lLevel->GetInstance(lLevel->GetField(f), 0);
    const char* lName = reinterpret_cast<const char*>(lLevel->mData + lFirst.mNameOffset);
    size_t lLength = lFirst.mNameLength;
    if (lLength == 0 || *lName == 0) {  // a name that could not be given
      std::fill(pFields, pFields + kElementBits, -1);
      return ~uint64_t(0);
    }
    if (lLength == kLayerLength && EqualNoCase(lName, kLayerField, kLayerLength)) {
      lLayerTwice = lLayerTwice || lLayerField >= 0;
      lLayerField = f;
      continue;
    }
    if (lLength <= kPrefixLength) continue;
    // An element field's name as far as a NUL in it, as a copy of it
    // would end there (a look-up by name compares the whole name).
    if (const void* lNul = std::memchr(lName, 0, lLength)) {
      lLength = static_cast<size_t>(static_cast<const char*>(lNul) - lName);
      if (lLength <= kPrefixLength) continue;
    }
    if (lLength - kPrefixLength > kLongestRest) continue;
    if (!EqualNoCase(lName, kElementPrefix, kPrefixLength)) {
      continue;
    }
    const char* lRest = lName + kPrefixLength;
    for (uint64_t lBits = kBitsByLength.mBits[lLength - kPrefixLength] & lWanted; lBits != 0;
         lBits &= lBits - 1) {
      const int lBit = __builtin_ctzll(lBits);
      // Names of one length: most are written alike, compared whole at once.
      const char* lExpected = ElementName(lBit) + kPrefixLength;
      if (!EqualNoCase(lRest, lExpected, lLength - kPrefixLength)) {
        continue;
      }
      const uint64_t lMask = uint64_t(1) << lBit;
      if (lPresent & lMask) lTwice |= lMask;
      lPresent |= lMask;
      pFields[lBit] = f;
    }
  }
  for (; lTwice != 0; lTwice &= lTwice - 1) pFields[__builtin_ctzll(lTwice)] = -1;
  pLayerField = lLayerTwice ? fbxlayers::kLayerByName : lLayerField;
  return lPresent;
}

// Every entry of pIndices lies in [pLowest, pCount).
bool IndicesInRange(const KTypedArray<int32_t>& pIndices, int pLowest, int pCount) {
  return fbxlayers::AllInRange(pIndices.GetArray(), pIndices.GetCount(), pLowest, pCount);
}

// Whether the index array of pElement stays inside its direct array when the
// element indexes it (pLowest -1: a corner may be marked as having no entry,
// as the OBJ reader makes and our writer writes).
template <typename T>
bool IndicesFit(const T& pElement, int pLowest) {
  return pElement.GetReferenceMode() == KFbxLayerElement::eDIRECT ||
         IndicesInRange(pElement.GetIndexArray(), pLowest, pElement.GetDirectArray().GetCount());
}

// Sizes the array of a new element to pCount items, each written by the
// read that follows (not cleared first); false when memory runs out.
template <typename T>
bool SizeToRead(KTypedArray<T>& pArray, int pCount) {
  return pArray.GetCount() == 0 ? pArray.GrowUncleared(pCount) : pArray.SetCount(pCount);
}

// Reads the values of the open field into pArray (its size the value count).
void ReadInts(KFbx& pFbx, KTypedArray<int32_t>& pArray) {
  const int lCount = pFbx.FieldReadGetCount();
  if (!SizeToRead(pArray, lCount) || lCount == 0) return;
  pFbx.FieldReadIntArray(pArray.GetArray(), lCount);
}

bool ReadIntField(KFbx& pFbx, const SmallBlock& pBlock, const KFbxFieldName& pField,
                  KTypedArray<int32_t>& pArray) {
  if (!pBlock.Begin(pField)) return false;
  ReadInts(pFbx, pArray);
  pFbx.FieldReadEnd();
  return true;
}

void ReadBools(KFbx& pFbx, const SmallBlock& pBlock, const KFbxFieldName& pField,
               KTypedArray<bool>& pArray) {
  if (!pBlock.Begin(pField)) return;
  const int lCount = pFbx.FieldReadGetCount();
  if (pArray.SetCount(lCount)) {
    bool* lValues = pArray.GetArray();
    fbxfields::ReadInts(pFbx, lCount, [lValues](int pAt, int pValue) { lValues[pAt] = pValue != 0; });
  }
  pFbx.FieldReadEnd();
}

// The header of an element block: "Version", "Name" (after its first "::"),
// the two modes (mapping names as FBX 5 or FBX 6 files give them).
// pApplyReference false keeps the element's reference mode.
void ReadElementHeader(const SmallBlock& pBlock, KFbxLayerElement& pElement, bool pFbx5,
                       bool pApplyReference = true) {
  if (pBlock.ReadInt(FieldName("Version"), 0) > 100) {
    const char* lName = pBlock.ReadString(FieldName("Name"), "");
    const char* lSeparator = std::strstr(lName, "::");
    pElement.SetName(lSeparator ? lSeparator + 2 : lName);
  }
  // The two modes' names are compared where the file holds them.
  size_t lLength = 0;
  const char* lMapping = pBlock.ReadText(FieldName("MappingInformationType"), lLength);
  const int lMode = IndexOfText(lMapping, lLength, kMappingNames, kMappingModes);
  pElement.SetMappingMode(
      static_cast<KFbxLayerElement::EMappingMode>(pFbx5 ? Fbx5MappingMode(lMode) : lMode));
  const char* lReferenceName = pBlock.ReadText(FieldName("ReferenceInformationType"), lLength);
  const int lReference = IndexOfText(lReferenceName, lLength, kReferenceNames, kReferenceModes);
  if (pApplyReference) {
    pElement.SetReferenceMode(static_cast<KFbxLayerElement::EReferenceMode>(lReference));
  }
}

// Runs pRead (whether the field has a block) inside every field pField of
// the current block, in file order, after its typed index: the list
// position counts instead. pFieldIndex, when not -1, is the field's
// position among the block's fields (none of its instances read yet): the
// instances are taken by position, without a look-up by name each.
template <typename F>
void EachElementField(KFbx& pFbx, const char* pField, int pFieldIndex, F pRead) {
  for (int i = 0; pFieldIndex >= 0 ? pFbx.FieldReadBeginIndex(pFieldIndex, i)
                                   : pFbx.FieldReadBegin(pField);
       ++i) {
    pFbx.FieldReadInt();
    const bool lBlock = pFbx.FieldReadBlockBegin();
    pRead(lBlock);
    if (lBlock) pFbx.FieldReadBlockEnd();
    pFbx.FieldReadEnd();
  }
}

// Every field pField of the current block as a new element from pCreate
// (skipped when null), appended to pList: in its block the header (the
// reference mode applied unless pKeepReference), then pRead (element, the
// block's fields).
template <typename T, typename Create, typename Read>
void ReadElementList(IFbxObject& pFbx, const char* pField, int pFieldIndex, bool pFbx5,
                     fbxlayers::ElementList<T>& pList, Create pCreate, Read pRead,
                     bool pKeepReference = false) {
  EachElementField(pFbx, pField, pFieldIndex, [&](bool pBlock) {
    T* lElement = pCreate();
    if (!lElement) return;
    if (pBlock) {
      const SmallBlock lBlock(pFbx);
      ReadElementHeader(lBlock, *lElement, pFbx5, !pKeepReference);
      pRead(*lElement, lBlock);
    }
    pList.push_back(lElement);
  });
}

// The longest element name a block read in place may have (a longer one is
// read through the block's level).
constexpr uint32_t kLongestInPlaceName = 255;

// An element's block as a binary file holds it (see ReadElementInPlace):
// the header's values, then the array's mCount 32-bit integers where they
// lie (each after its letter 'I'), loaded through mBlock.
struct ElementInPlace {
  KFbxRecordCursor mBlock;
  int mVersion;
  const char* mTexts[3];  // name, mapping and reference: mLengths[t] bytes, no NUL
  uint32_t mLengths[3];
  const unsigned char* mValues;
  uint32_t mCount;
};

// Whether the pCount values at pValues are all 32-bit integers (letter 'I',
// 5 bytes each). One pass, no early exit (a block as written has nothing
// else).
bool AllInts(const unsigned char* pValues, uint32_t pCount) {
  unsigned lOther = 0;
  for (uint32_t i = 0; i < pCount; ++i) lOther |= pValues[5 * size_t(i)] ^ 'I';
  return lOther == 0;
}

// Reads the block of pElement.mBlock where it lies when it is exactly an
// element as written: "Version" of one 32-bit integer, "Name",
// "MappingInformationType" and "ReferenceInformationType" of one text each
// without a NUL in it (the name of at most kLongestInPlaceName bytes), then
// pArray of 32-bit integers only, in this order, no nested blocks, then the
// null record that closes the block, every offset and length agreeing (a
// block a level would parse and read alike). False for any other block,
// damaged or not, which is then read through its level (which says what is
// wrong).
bool ReadElementInPlace(const char* pArray, ElementInPlace& pElement) {
  constexpr int kRecords = 5;
  const char* const lNames[kRecords] = {"Version", "Name", "MappingInformationType",
                                        "ReferenceInformationType", pArray};
  KFbxRecordCursor lBlock = pElement.mBlock;
  KFbxRecord lRecord;
  for (int r = 0; r < kRecords; ++r) {
    // The values fill the record (no nested block).
    if (lBlock.Next(lRecord) != KFbxRecordStep::eRecord || lRecord.HasBlock() ||
        !lRecord.IsNamed(lNames[r], static_cast<uint32_t>(std::strlen(lNames[r])))) {
      return false;
    }
    const uint32_t lValueCount = lRecord.mValueCount;
    const uint32_t lListLength = lRecord.mValuesEnd - lRecord.mValues;
    const unsigned char* const lValues = lBlock.At(lRecord.mValues);
    if (r == kRecords - 1) {
      if (uint64_t(lValueCount) * 5 != lListLength || lValueCount > 0x7fffffffu ||
          !AllInts(lValues, lValueCount)) {
        return false;
      }
      pElement.mValues = lValues;
      pElement.mCount = lValueCount;
    } else if (r == 0) {
      if (!lBlock.OneInt(lRecord, pElement.mVersion)) return false;
    } else {
      size_t lLength = 0;
      const char* const lText = lBlock.OneText(lRecord, lLength);
      if (!lText || std::memchr(lText, 0, lLength) || (r == 1 && lLength > kLongestInPlaceName)) {
        return false;
      }
      pElement.mTexts[r - 1] = lText;
      pElement.mLengths[r - 1] = static_cast<uint32_t>(lLength);
    }
  }
  // The null record closes the block.
  return lBlock.Next(lRecord) == KFbxRecordStep::eClosed;
}

// Sets pElement as ReadElementHeader would from a block ReadElementInPlace
// read.
void TakeElementHeader(const ElementInPlace& pBlock, bool pFbx5, KFbxLayerElement& pElement) {
  if (pBlock.mVersion > 100) {
    char lName[kLongestInPlaceName + 1];
    std::memcpy(lName, pBlock.mTexts[0], pBlock.mLengths[0]);
    lName[pBlock.mLengths[0]] = 0;
    const char* lSeparator = std::strstr(lName, "::");
    pElement.SetName(lSeparator ? lSeparator + 2 : lName);
  }
  const int lMode = IndexOfText(pBlock.mTexts[1], pBlock.mLengths[1], kMappingNames, kMappingModes);
  pElement.SetMappingMode(
      static_cast<KFbxLayerElement::EMappingMode>(pFbx5 ? Fbx5MappingMode(lMode) : lMode));
  pElement.SetReferenceMode(static_cast<KFbxLayerElement::EReferenceMode>(
      IndexOfText(pBlock.mTexts[2], pBlock.mLengths[2], kReferenceNames, kReferenceModes)));
}

// The array of a block ReadElementInPlace read into pArray (its size the
// value count), as ReadInts reads it through a level.
void TakeInts(const ElementInPlace& pBlock, KTypedArray<int32_t>& pArray) {
  const int lCount = static_cast<int>(pBlock.mCount);
  if (!SizeToRead(pArray, lCount) || lCount == 0) return;
  int32_t* const lValues = pArray.GetArray();
  const unsigned char* const lAt = pBlock.mValues + 1;
  // Numbers in the machine's own order are copied as they lie.
  if (pBlock.mBlock.IsSwapped() == kHostIsBigEndian) {
    for (int i = 0; i < lCount; ++i) std::memcpy(&lValues[i], lAt + 5 * size_t(i), 4);
    return;
  }
  for (int i = 0; i < lCount; ++i) lValues[i] = pBlock.mBlock.Int(lAt + 5 * size_t(i));
}

// Runs pInPlace (the block read) for every field pField of the current
// binary block whose block ReadElementInPlace reads with pArray, no level
// made of it; pFromLevel (whether the field has a block) for any other,
// inside it, as EachElementField does.
template <typename InPlace, typename FromLevel>
void EachElementInPlace(IFbxObject& pFbx, const char* pField, int pFieldIndex, const char* pArray,
                        InPlace pInPlace, FromLevel pFromLevel) {
  for (int i = 0; pFieldIndex >= 0 ? pFbx.FieldReadBeginIndex(pFieldIndex, i)
                                   : pFbx.FieldReadBegin(pField);
       ++i) {
    pFbx.FieldReadInt();
    ElementInPlace lElement{};
    if (pFbx.FieldReadBlockInPlace(lElement.mBlock) && ReadElementInPlace(pArray, lElement)) {
      pInPlace(lElement);
      pFbx.FieldEndBlockInPlace(lElement.mBlock);
    } else {
      const bool lHasBlock = pFbx.FieldReadBlockBegin();
      pFromLevel(lHasBlock);
      if (lHasBlock) pFbx.FieldReadBlockEnd();
    }
    pFbx.FieldReadEnd();
  }
}

// The material elements of the current binary block, as
// ReadLayerElementMaterials reads them, into pList: each block as written
// read where it lies (EachElementInPlace), any other entered. pCreate makes
// an element (null when it cannot). Apart from the ASCII path, which it
// leaves as it was.
template <typename Create>
ZEVUDE_NOINLINE
void ReadMaterialsInPlace(IFbxObject& pFbx, int pFieldIndex, bool pFbx5,
                          fbxlayers::ElementList<KFbxLayerElementMaterial>& pList, Create pCreate) {
  EachElementInPlace(
      pFbx, "LayerElementMaterial", pFieldIndex, "Materials",
      [&](const ElementInPlace& pBlock) {
        KFbxLayerElementMaterial* lElement = pCreate();
        if (!lElement) return;
        TakeElementHeader(pBlock, pFbx5, *lElement);
        TakeInts(pBlock, lElement->GetIndexArray());
        pList.push_back(lElement);
      },
      [&](bool pBlock) {
        KFbxLayerElementMaterial* lElement = pCreate();
        if (!lElement) return;
        if (pBlock) {
          const SmallBlock lBlock(pFbx);
          ReadElementHeader(lBlock, *lElement, pFbx5);
          ReadIntField(pFbx, lBlock, FieldName("Materials"), lElement->GetIndexArray());
        }
        pList.push_back(lElement);
      });
}

}  // namespace

int GetMappingModeFromName(const char* pName) {
  return IndexOfName(pName, kMappingNames, kMappingModes);
}

int GetFbx5MappingModeFromName(const char* pName) {
  return Fbx5MappingMode(GetMappingModeFromName(pName));
}

int GetReferenceModeFromName(const char* pName) {
  return IndexOfName(pName, kReferenceNames, kReferenceModes);
}

int GetBlendModeFromName(const char* pName) {
  static const char* const kNames[] = {"", "Add", "Modulate", "Modulate2", "MaxBlend"};
  return IndexOfName(pName, kNames, 5);
}

void ReadDoubleTriples(KFbx& pFbx, KgeTVector* pVectors, int pCount) {
  fbxfields::ReadVectors(pFbx, pVectors, pCount);
}

void ReadMeshVertices(IFbxObject& pFbx, KFbxGeometryBase& pGeometry) {
  if (!pFbx.FieldReadBegin("Vertices")) return;
  const int lCount = pFbx.FieldReadGetCount() / 3;
  // Every point is written by the read: the storage is not cleared first.
  KgeTVector* const lPoints = pGeometry.InitControlPointsToOverwrite(lCount);
  // Binary doubles go from the file's bytes into the points at once.
  KFbxFieldSection* const lLevel = pFbx.FieldReadLevel();
  KFbxFieldInstance* const lInstance = lLevel ? lLevel->Selected() : nullptr;
  if (!lPoints || lCount <= 0 || !lInstance ||
      !lInstance->TakeVectorsInPlace(*lLevel, &lPoints[0].x, static_cast<uint32_t>(lCount))) {
    fbxfields::ReadVectors(pFbx, lPoints, lCount);
  }
  pFbx.FieldReadEnd();
}

bool KFbxReaderFbxCommon::ReadPolygonVertexIndex(KFbxMesh& pMesh, const char* pName,
                                                 const std::vector<int>* pGroups, int pOtherGroup) {
  // The first field of the name, also when a count has read it before.
  if (!mFbx->FieldReadBeginInstance("PolygonVertexIndex", 0)) return true;
  const int lCount = mFbx->FieldReadGetCount();
  KFbx& lFbx = *mFbx;
  // The values are read whole into the mesh's corner array, which checks
  // them and makes the polygons in one pass.
  auto lRead = [&lFbx](int32_t* pValues, int pValueCount) {
    lFbx.FieldReadIntArray(pValues, pValueCount);
  };
  const int lTaken =
      pMesh.AddPolygonsFromValues(lCount, lRead, pGroups ? pGroups->data() : nullptr,
                                  pGroups ? static_cast<int>(pGroups->size()) : 0, pOtherGroup);
  mFbx->FieldReadEnd();
  if (lTaken == lCount) return true;
  if (lTaken >= 0) {
    SetCorrupt(pName, "PolygonVertexIndex");  // an index past the control points
    return false;
  }
  // No memory for the polygons: said so, rather than a mesh without them.
  KString lText("Out of memory: ");
  lText += pName ? pName : "";
  lText += ", field \"PolygonVertexIndex\"";
  mError.SetLastError(eUnidentifiedError, lText.Buffer());
  return false;
}

// Layer elements ------------------------------------------------------------------

// The lists' record: fbx/internal/kfbxlayerelementlists.h.


bool KFbxReaderFbxCommon::ReadLayerBlocks(KFbxLayerContainer& pGeometry, const char* pName,
                                          bool pFbx5) {
  static_assert(kElementBits == LayerElementLists::kElementFields,
                "a field position per element field");
  LayerElementLists lLists;
  lLists.mFbx5 = pFbx5;
  const int lChannels = pFbx5 ? 1 : kChannelCount;
  // Only the element fields the block holds are read.
  const uint64_t lPresent = ElementsInBlock(*mFbx, lChannels, lLists.mFields, lLists.mLayerField);
  auto lHas = [lPresent](int pBit) { return ((lPresent >> pBit) & 1) != 0; };
  // The lists in this order; the first bad index ends the read.
  bool lOk = (!lHas(kMaterials) || ReadLayerElementMaterials(lLists, pName)) &&
             (!lHas(kNormals) || ReadLayerElementNormals(lLists)) &&
             (!lHas(kColors) || ReadLayerElementColors(lLists, pName)) &&
             (!lHas(kGroups) || ReadLayerElementPolygonGroups(lLists));
  // The channels, low to high, of those the block holds.
  const uint64_t lChannelMask = (uint64_t(1) << lChannels) - 1;
  for (uint64_t lBits = (lPresent >> TextureBit(0)) & lChannelMask; lOk && lBits != 0;
       lBits &= lBits - 1) {
    lOk = ReadLayerElementTextures(lLists, __builtin_ctzll(lBits), pName);
  }
  for (uint64_t lBits = (lPresent >> UVBit(0)) & lChannelMask; lOk && lBits != 0;
       lBits &= lBits - 1) {
    lOk = ReadLayerElementUVs(lLists, __builtin_ctzll(lBits), pName);
  }
  if (lOk && !pFbx5) {
    lOk = (!lHas(kSmoothing) || ReadLayerElementSmoothing(lLists)) &&
          (!lHas(kUserData) || ReadLayerElementUserData(lLists, pName)) &&
          (!lHas(kVisibility) || ReadLayerElementVisibility(lLists));
  }
  lOk = lOk && AssignLayers(pGeometry, lLists, pName);
  // The elements no "Layer" block placed (all of them after a failure) and
  // those the blocks took out of a slot go back, each once. Only the lists
  // of the element fields the block holds can have any.
  const uint64_t lFilled = lPresent & ((uint64_t(1) << kElementBits) - 1);
  auto EachList = [&lLists, lFilled](auto pTake) {
    pTake(lLists.mReplaced);
    for (uint64_t lBits = lFilled; lBits != 0; lBits &= lBits - 1) {
      const int lBit = __builtin_ctzll(lBits);
      if (lBit >= UVBit(0)) {
        pTake(lLists.mUVs[lBit - UVBit(0)]);
      } else if (lBit >= TextureBit(0)) {
        pTake(lLists.mTextures[lBit - TextureBit(0)]);
      } else {
        switch (lBit) {
          case kMaterials: pTake(lLists.mMaterials); break;
          case kNormals: pTake(lLists.mNormals); break;
          case kColors: pTake(lLists.mColors); break;
          case kGroups: pTake(lLists.mGroups); break;
          case kSmoothing: pTake(lLists.mSmoothing); break;
          case kUserData: pTake(lLists.mUserData); break;
          default: pTake(lLists.mVisibility); break;
        }
      }
    }
  };
  // Counted, then gathered into room on the stack, or made once when many.
  size_t lTotal = 0;
  EachList([&lTotal](const auto& pList) { lTotal += pList.size(); });
  constexpr size_t kFewLeft = 16;
  KFbxLayerElement* lFewLeft[kFewLeft];
  std::vector<KFbxLayerElement*> lManyLeft;
  if (lTotal > kFewLeft) lManyLeft.resize(lTotal);
  KFbxLayerElement** lLeft = lTotal > kFewLeft ? lManyLeft.data() : lFewLeft;
  size_t lCount = 0;
  EachList([lLeft, &lCount](const auto& pList) {
    for (KFbxLayerElement* lElement : pList) lLeft[lCount++] = lElement;
  });
  std::sort(lLeft, lLeft + lCount);
  KFbxLayerElement** const lEnd = std::unique(lLeft, lLeft + lCount);
  for (KFbxLayerElement** lAt = lLeft; lAt != lEnd; ++lAt) {
    if (*lAt && (*lAt)->GetLayerUseCount() == 0) mManager.ReleaseLayerElement(*lAt);
  }
  return lOk;
}

bool KFbxReaderFbxCommon::ReadLayerElementMaterials(LayerElementLists& pLists, const char* /*pName*/) {
  // The indices are checked against the node's list once it is known
  // (DropMissingNodeIndices): one naming none of its materials is dropped.
  const int lField = pLists.mFields[kMaterials];
  if (__builtin_expect(mFbx->IsBinary(), 1)) {
    ReadMaterialsInPlace(*mFbx, lField, pLists.mFbx5, pLists.mMaterials,
                         [this] { return mManager.CreateLayerElementMaterial(""); });
    return true;
  }
  ReadElementList(*mFbx, "LayerElementMaterial", lField, pLists.mFbx5, pLists.mMaterials,
                  [this] { return mManager.CreateLayerElementMaterial(""); },
                  [&](KFbxLayerElementMaterial& pElement, const SmallBlock& pBlock) {
                    ReadIntField(*mFbx, pBlock, FieldName("Materials"), pElement.GetIndexArray());
                  });
  return true;
}

bool KFbxReaderFbxCommon::ReadLayerElementNormals(LayerElementLists& pLists) {
  IFbxObject& lFbx = *mFbx;
  const int lField = pLists.mFields[kNormals];
  ReadElementList(lFbx, "LayerElementNormal", lField, pLists.mFbx5, pLists.mNormals,
                  [this] { return mManager.CreateLayerElementNormal(""); },
                  [&lFbx](KFbxLayerElementNormal& pElement, const SmallBlock& pBlock) {
                    if (!pBlock.Begin(FieldName("Normals"))) return;
                    const int lCount = lFbx.FieldReadGetCount() / 3;
                    KTypedArray<KgeTVector>& lArray = pElement.GetDirectArray();
                    if (SizeToRead(lArray, lCount)) ReadDoubleTriples(lFbx, lArray.GetArray(), lCount);
                    lFbx.FieldReadEnd();
                  });
  return true;
}

bool KFbxReaderFbxCommon::ReadLayerElementColors(LayerElementLists& pLists, const char* pName) {
  IFbxObject& lFbx = *mFbx;
  bool lOk = true;
  const int lField = pLists.mFields[kColors];
  ReadElementList(lFbx, "LayerElementColor", lField, pLists.mFbx5, pLists.mColors,
                  [this] { return mManager.CreateLayerElementColor(""); },
                  [&](KFbxLayerElementColor& pElement, const SmallBlock& pBlock) {
                    if (pBlock.Begin(FieldName("Colors"))) {
                      const int lCount = lFbx.FieldReadGetCount() / 4;
                      KTypedArray<KFbxLayerElementColorValue>& lArray = pElement.GetDirectArray();
                      if (SizeToRead(lArray, lCount)) {
                        fbxfields::ReadColors(lFbx, lArray.GetArray(), lCount);
                      }
                      lFbx.FieldReadEnd();
                    }
                    if (pElement.GetReferenceMode() != KFbxLayerElement::eINDEX_TO_DIRECT) return;
                    ReadIntField(lFbx, pBlock, FieldName("ColorIndex"), pElement.GetIndexArray());
                    if (lOk && !IndicesFit(pElement, 0)) {
                      SetCorrupt(pName, "ColorIndex");
                      lOk = false;
                    }
                  });
  return lOk;
}

bool KFbxReaderFbxCommon::ReadLayerElementPolygonGroups(LayerElementLists& pLists) {
  IFbxObject& lFbx = *mFbx;
  const int lField = pLists.mFields[kGroups];
  ReadElementList(lFbx, "LayerElementPolygonGroup", lField, pLists.mFbx5, pLists.mGroups,
                  [this] { return mManager.CreateLayerElementPolygonGroup(""); },
                  [&lFbx](KFbxLayerElementPolygonGroup& pElement, const SmallBlock& pBlock) {
                    ReadIntField(lFbx, pBlock, FieldName("PolygonGroup"), pElement.GetIndexArray());
                  });
  return true;
}

bool KFbxReaderFbxCommon::ReadLayerElementTextures(LayerElementLists& pLists, int pChannel,
                                                   const char* /*pName*/) {
  IFbxObject& lFbx = *mFbx;
  const int lField = pLists.mFields[TextureBit(pChannel)];
  EachElementField(lFbx, kChannels[pChannel].mTextures, lField, [&](bool pBlock) {
    KFbxLayerElementTexture* lElement = mManager.CreateLayerElementTexture("");
    if (!lElement) return;
    int lCount = 0;
    if (pBlock) {
      const SmallBlock lBlock(lFbx);
      ReadElementHeader(lBlock, *lElement, pLists.mFbx5);
      lElement->mBlendMode = GetBlendModeFromName(lBlock.ReadString(FieldName("BlendMode"), ""));
      double lAlpha = lBlock.ReadDouble(FieldName("TextureAlpha"), 0.0);
      lAlpha = lAlpha < 0.0 ? 0.0 : (lAlpha > 1.0 ? 1.0 : lAlpha);
      if (!(lAlpha == lAlpha)) lAlpha = 0.0;  // not a number
      lElement->mAlpha = lAlpha;
      if (lElement->GetReferenceMode() != KFbxLayerElement::eDIRECT &&
          lBlock.Begin(FieldName("TextureId"))) {
        KTypedArray<int32_t>& lIndices = lElement->GetIndexArray();
        lCount = lFbx.FieldReadGetCount();
        fbxfields::AppendInts(lFbx, lIndices, lCount);
        lFbx.FieldReadEnd();
        // -1 is "no texture"; the rest is checked against the node's list
        // (DropMissingNodeIndices).
      }
    }
    // Only an element with texture indices is listed; any other goes back.
    if (lCount > 0) {
      pLists.mTextures[pChannel].push_back(lElement);
    } else {
      mManager.ReleaseLayerElement(lElement);
    }
  });
  return true;
}

bool KFbxReaderFbxCommon::ReadLayerElementUVs(LayerElementLists& pLists, int pChannel,
                                              const char* pName) {
  IFbxObject& lFbx = *mFbx;
  bool lOk = true;
  const int lField = pLists.mFields[UVBit(pChannel)];
  ReadElementList(lFbx, kChannels[pChannel].mUVs, lField, pLists.mFbx5, pLists.mUVs[pChannel],
                  [this] { return mManager.CreateLayerElementUV(""); },
                  [&](KFbxLayerElementUV& pElement, const SmallBlock& pBlock) {
                    if (pBlock.Begin(FieldName("UV"))) {
                      const int lCount = lFbx.FieldReadGetCount() / 2;
                      KTypedArray<KgeVector2>& lArray = pElement.GetDirectArray();
                      if (SizeToRead(lArray, lCount)) {
                        fbxfields::ReadUVs(lFbx, lArray.GetArray(), lCount);
                      }
                      lFbx.FieldReadEnd();
                    }
                    if (pElement.GetReferenceMode() != KFbxLayerElement::eINDEX_TO_DIRECT) return;
                    ReadIntField(lFbx, pBlock, FieldName("UVIndex"), pElement.GetIndexArray());
                    if (lOk && !IndicesFit(pElement, -1)) {
                      SetCorrupt(pName, "UVIndex");
                      lOk = false;
                    }
                  });
  return lOk;
}

bool KFbxReaderFbxCommon::ReadLayerElementSmoothing(LayerElementLists& pLists) {
  IFbxObject& lFbx = *mFbx;
  // The reference mode of a smoothing element is not read.
  ReadElementList(
      lFbx, "LayerElementSmoothing", pLists.mFields[kSmoothing], pLists.mFbx5, pLists.mSmoothing,
      [this] { return mManager.CreateLayerElementSmoothing(""); },
      [&lFbx](KFbxLayerElementSmoothing& pElement, const SmallBlock& pBlock) {
        ReadBools(lFbx, pBlock, FieldName("Smoothing"), pElement.GetDirectArray());
      },
      true);
  return true;
}

bool KFbxReaderFbxCommon::ReadLayerElementUserData(LayerElementLists& pLists, const char* pName) {
  IFbxObject& lFbx = *mFbx;
  bool lOk = true;
  EachElementField(lFbx, "LayerElementUserData", pLists.mFields[kUserData], [&](bool pBlock) {
    if (!pBlock) {
      pLists.mUserData.push_back(nullptr);
      return;
    }
    // First pass: the arrays' names and types.
    const int lId = lFbx.FieldReadInt("UserDataId", 0);
    KTypedArray<KFbxTypeHandle> lTypes;
    std::vector<KString> lNames;
    bool lSupported = true;
    while (lFbx.FieldReadBegin("UserDataArray")) {
      if (lFbx.FieldReadBlockBegin()) {
        lNames.emplace_back(lFbx.FieldReadString("UserDataName", ""));
        const KFbxTypeHandle lType =
            mManager.GetDataTypeByName(lFbx.FieldReadString("UserDataType", ""));
        lSupported = lSupported && lType.GetType() >= eFbxBool && lType.GetType() <= eFbxDouble;
        lTypes.Add(lType);
        lFbx.FieldReadBlockEnd();
      }
      lFbx.FieldReadEnd();
    }
    if (!lSupported) return;
    KTypedArray<const char*> lNamePointers;
    for (const KString& lText : lNames) lNamePointers.Add(lText.Buffer());
    KFbxLayerElementUserData* lElement =
        mManager.CreateLayerElementUserData("", lId, lTypes, lNamePointers);
    if (!lElement) return;
    ReadElementHeader(SmallBlock(lFbx), *lElement, pLists.mFbx5);
    // Second pass: the values.
    lFbx.FieldReadResetPosition();
    for (int a = 0; lFbx.FieldReadBegin("UserDataArray"); ++a) {
      if (a < lTypes.GetCount() && lFbx.FieldReadBlockBegin()) {
        if (lFbx.FieldReadBegin("UserData")) {
          const int lCount = lFbx.FieldReadGetCount();
          lElement->ResizeAllDirectArrays(lCount);
          KItemArray* lArray = lElement->GetDataArray(a);
          const int lType = lTypes.GetAt(a).GetType();
          for (int i = 0; lArray && i < lCount && i < lArray->GetCount(); ++i) {
            void* lItem = lArray->GetItem(i);
            if (lType == eFbxBool) {
              *static_cast<bool*>(lItem) = lFbx.FieldReadInt() != 0;
            } else if (lType == eFbxInt) {
              const int32_t lValue = lFbx.FieldReadInt();
              std::memcpy(lItem, &lValue, sizeof(lValue));
            } else if (lType == eFbxFloat) {
              const float lValue = lFbx.FieldReadFloat();
              std::memcpy(lItem, &lValue, sizeof(lValue));
            } else {
              const double lValue = lFbx.FieldReadDouble();
              std::memcpy(lItem, &lValue, sizeof(lValue));
            }
          }
          lFbx.FieldReadEnd();
        }
        lFbx.FieldReadBlockEnd();
      }
      lFbx.FieldReadEnd();
    }
    if (lElement->GetReferenceMode() == KFbxLayerElement::eINDEX_TO_DIRECT) {
      ReadIntField(lFbx, SmallBlock(lFbx), FieldName("UserDataIndex"), lElement->GetIndexArray());
      const int lDirect = lTypes.GetCount() > 0 ? lElement->GetDirectArrayCount(0) : 0;
      if (lOk && !IndicesInRange(lElement->GetIndexArray(), 0, lDirect)) {
        SetCorrupt(pName, "UserDataIndex");
        lOk = false;
      }
    }
    pLists.mUserData.push_back(lElement);
  });
  return lOk;
}

bool KFbxReaderFbxCommon::ReadLayerElementVisibility(LayerElementLists& pLists) {
  IFbxObject& lFbx = *mFbx;
  const int lField = pLists.mFields[kVisibility];
  ReadElementList(lFbx, "LayerElementVisibility", lField, pLists.mFbx5, pLists.mVisibility,
                  [this] { return mManager.CreateLayerElementVisibility(""); },
                  [&lFbx](KFbxLayerElementVisibility& pElement, const SmallBlock& pBlock) {
                    ReadBools(lFbx, pBlock, FieldName("Visibility"), pElement.GetDirectArray());
                  });
  return true;
}

}  // namespace zevude_2006_11_1
