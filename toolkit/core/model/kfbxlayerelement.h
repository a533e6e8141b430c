#ifndef ZEVUDE_CORE_KFBXLAYERELEMENT_H
#define ZEVUDE_CORE_KFBXLAYERELEMENT_H

#include <cstdint>

#include "core/model/kfbxtypehandle.h"
#include "core/base/kgevector.h"
#include "core/base/kitemarray.h"
#include "core/base/kobjectarena.h"
#include "core/base/kstring.h"

namespace zevude_2006_11_1 {

class KFbxSurfaceMaterial;
class KFbxTexture;

// The common part of every layer element: a per-layer array of values
// (normals, UVs, colours, materials, textures ...) with the rule telling what
// each value belongs to (mapping mode) and how the values are reached
// (reference mode), a name and an index array. Layer elements are not objects
// of the class system: the SDK manager makes them, keeps each in a pool of its
// kind and frees them all when it goes (KZevUdeManager::CreateLayerElement*).
// The layers of geometries count the slots that refer to each element
// (GetLayerUseCount); when a geometry is destroyed, the elements of its layers
// that no other layer refers to are freed (KZevUdeManager::
// ReleaseLayerElement), so a program that reads and destroys scene after scene
// does not pile them up.
class KFbxLayerElement {
 public:
  // Drawn from the arena of the manager reading it, when there is one.
  ZEVUDE_ARENA_ALLOCATED

  // To what each entry belongs.
  enum EMappingMode : int32_t {
    eNONE = 0,                // "NoMappingInformation"
    eBY_CONTROL_POINT = 1,    // "ByVertice"
    eBY_POLYGON_VERTEX = 2,   // "ByPolygonVertex"
    eBY_POLYGON = 3,          // "ByPolygon"
    eBY_EDGE = 4,             // "ByEdge"
    eALL_SAME = 5,            // "AllSame"
  };
  // How an entry is reached.
  enum EReferenceMode : int32_t {
    eDIRECT = 0,              // "Direct"
    eINDEX = 1,               // "Index"
    eINDEX_TO_DIRECT = 2,     // "IndexToDirect"
  };
  // The kinds of layer data; each number selects a slot of a layer. The
  // texture channels (3 and 10 to 23) have a texture slot and a UV slot.
  enum ELayerElementType : int32_t {
    eUNDEFINED = 0,                      // none (UV look-ups read it as diffuse)
    eNORMAL = 1,
    eMATERIAL = 2,
    eDIFFUSE_TEXTURES = 3,               // channel "Diffuse"
    ePOLYGON_GROUP = 4,
    eUV = 5,                             // the diffuse channel's UVs
    eVERTEX_COLOR = 6,
    eSMOOTHING = 7,
    eUSER_DATA = 8,
    eVISIBILITY = 9,
    eEMISSIVE_TEXTURES = 10,             // channel "Emissive"
    eEMISSIVE_FACTOR_TEXTURES = 11,      // "EmissiveFactor"
    eAMBIENT_TEXTURES = 12,              // "Ambient"
    eAMBIENT_FACTOR_TEXTURES = 13,       // "AmbientFactor"
    eDIFFUSE_FACTOR_TEXTURES = 14,       // "DiffuseFactor"
    eSPECULAR_TEXTURES = 15,             // "Specular"
    eNORMALMAP_TEXTURES = 16,            // "NormalMap"
    eSPECULAR_FACTOR_TEXTURES = 17,      // "SpecularFactor"
    eSHININESS_TEXTURES = 18,            // "Shininess"
    eBUMP_TEXTURES = 19,                 // "Bump"
    eTRANSPARENT_TEXTURES = 20,          // "Transparent"
    eTRANSPARENCY_FACTOR_TEXTURES = 21,  // "TransparencyFactor"
    eREFLECTION_TEXTURES = 22,           // "Reflection"
    eREFLECTION_FACTOR_TEXTURES = 23,    // "ReflectionFactor"
    eLAST_ELEMENT_TYPE = 23,
  };

  KFbxLayerElement(const KFbxLayerElement&) = delete;
  KFbxLayerElement& operator=(const KFbxLayerElement&) = delete;

  // Sets the name (null reads as "").
  void SetName(const char* pName) { mName = pName ? pName : ""; }
  const char* GetName() const { return mName.Buffer(); }
  EMappingMode GetMappingMode() const { return static_cast<EMappingMode>(mMappingMode); }
  void SetMappingMode(EMappingMode pMode) { mMappingMode = pMode; }
  EReferenceMode GetReferenceMode() const { return static_cast<EReferenceMode>(mReferenceMode); }
  void SetReferenceMode(EReferenceMode pMode) { mReferenceMode = pMode; }
  KTypedArray<int32_t>& GetIndexArray() { return mIndexArray; }
  const KTypedArray<int32_t>& GetIndexArray() const { return mIndexArray; }

  // How many layer slots refer to the element; KFbxLayer counts them as its
  // slots are set and cleared.
  int GetLayerUseCount() const { return mLayerUses; }
  void AddLayerUse() { ++mLayerUses; }
  void RemoveLayerUse() {
    if (mLayerUses > 0) --mLayerUses;
  }

  int32_t mMappingMode;
  int32_t mReferenceMode;
  KString mName;
  KTypedArray<int32_t> mIndexArray;

 protected:
  // Mapping mode 0, reference mode "Direct", empty name and arrays.
  KFbxLayerElement();
  ~KFbxLayerElement() = default;

  // Copies pSource's mapping mode, reference mode, name and index array;
  // false when memory ran out (the index array then holds what fitted).
  bool CopyCommon(const KFbxLayerElement& pSource);

 private:
  friend class KZevUdeManager;
  int mLayerUses = 0;
  // The manager's pool (1 to 9 in the manager's field order, 0 for none)
  // and the element's position in it.
  int mPool = 0;
  int mPoolIndex = -1;
};

// A layer element whose direct array holds values of type T (16 per block).
template <typename T>
class KFbxLayerElementTemplate : public KFbxLayerElement {
 public:
  KTypedArray<T>& GetDirectArray() { return mDirectArray; }
  const KTypedArray<T>& GetDirectArray() const { return mDirectArray; }

  // Copies pSource's mapping mode, reference mode, name, direct array and
  // index array into new storage of this element; false when memory ran out
  // (the arrays then hold what fitted).
  bool Copy(const KFbxLayerElementTemplate& pSource) {
    if (this == &pSource) return true;
    bool lOk = CopyCommon(pSource);
    mDirectArray = pSource.mDirectArray;
    return lOk && mDirectArray.GetCount() == pSource.mDirectArray.GetCount();
  }

  KTypedArray<T> mDirectArray;

 protected:
  KFbxLayerElementTemplate() : mDirectArray(16) {}
  ~KFbxLayerElementTemplate() = default;
};

// The kinds of layer element. Each is made by its manager's create function
// (the constructors are for the manager) and freed with the manager.
class KFbxLayerElementNormal : public KFbxLayerElementTemplate<KgeTVector> {
 public:
  KFbxLayerElementNormal() = default;
};
class KFbxLayerElementMaterial : public KFbxLayerElementTemplate<KFbxSurfaceMaterial*> {
 public:
  KFbxLayerElementMaterial() = default;
};
class KFbxLayerElementPolygonGroup : public KFbxLayerElementTemplate<int32_t> {
 public:
  KFbxLayerElementPolygonGroup() = default;
};
class KFbxLayerElementUV : public KFbxLayerElementTemplate<KgeVector2> {
 public:
  KFbxLayerElementUV() = default;
};
// A vertex colour as the colour element stores it: the four doubles of a
// KgeRGBAVector, copied as they are (KgeRGBAVector's clamping copy cannot live
// in an array copied by bytes).
struct KFbxLayerElementColorValue {
  double red;
  double green;
  double blue;
  double alpha;
};
class KFbxLayerElementColor : public KFbxLayerElementTemplate<KFbxLayerElementColorValue> {
 public:
  KFbxLayerElementColor() = default;
};
class KFbxLayerElementSmoothing : public KFbxLayerElementTemplate<bool> {
 public:
  KFbxLayerElementSmoothing() = default;
};
class KFbxLayerElementVisibility : public KFbxLayerElementTemplate<bool> {
 public:
  KFbxLayerElementVisibility() = default;
};

// Textures of one material channel: reference mode "IndexToDirect", blend
// mode 0 ("Translucent") and alpha 1.0 at creation; the channel's data type
// is set when the element is stored in a texture slot of a layer.
class KFbxLayerElementTexture : public KFbxLayerElementTemplate<KFbxTexture*> {
 public:
  // Blend modes.
  enum EBlendMode : int32_t {
    eTRANSLUCENT = 0,
    eADD = 1,
    eMODULATE = 2,
    eMODULATE2 = 3,
    eMAXBLEND = 4,
  };

  KFbxLayerElementTexture();

  // The common copy, then the channel data type, blend mode and alpha; false
  // when memory ran out.
  bool Copy(const KFbxLayerElementTexture& pSource);

  KFbxTypeHandle mChannelDataType;
  int32_t mBlendMode;
  double mAlpha;
};

// User data: an id and, per data type, a name and one value array (the
// direct array holds a pointer to each, in data-type order): 1-byte values
// for value type 1 (bool), 4-byte for 2 (int) and 3 (float), 8-byte for 4
// (double); other value types get no array (a null entry). The element owns
// its value arrays and names.
class KFbxLayerElementUserData : public KFbxLayerElementTemplate<KItemArray*> {
 public:
  // The id, a copy of pDataTypes and copies of the texts of pNames (a null
  // name reads as ""), with one empty value array per data type. When memory
  // runs out part-way the element holds what could be made (IsComplete is
  // then false).
  KFbxLayerElementUserData(int32_t pId, const KTypedArray<KFbxTypeHandle>& pDataTypes,
                           const KTypedArray<const char*>& pNames);
  // A copy of pOther (see operator=).
  KFbxLayerElementUserData(const KFbxLayerElementUserData& pOther);
  // Frees the value arrays, the names and the arrays' storage.
  ~KFbxLayerElementUserData();

  // Clears this element, then copies pOther's names, data types, values (in
  // new arrays of the same items per block), id and index array. The
  // mapping mode, reference mode and name are not copied. False when memory
  // ran out part-way (the element then holds what could be copied).
  bool Assign(const KFbxLayerElementUserData& pOther);
  KFbxLayerElementUserData& operator=(const KFbxLayerElementUserData& pOther) {
    Assign(pOther);
    return *this;
  }
  // Assign, then pOther's mapping mode, reference mode and name: a whole copy
  // with values in new arrays (the pointer copy of the direct array that the
  // other kinds make would share them). False when memory ran out.
  bool Copy(const KFbxLayerElementUserData& pOther);

  int32_t GetId() const { return mId; }
  int GetDataTypeCount() const { return mDataTypes.GetCount(); }
  KFbxTypeHandle GetDataType(int pIndex) const { return mDataTypes.GetAt(pIndex); }
  // The name of data type pIndex; null outside the list.
  const char* GetDataName(int pIndex) const;
  // The value array of data type pIndex; null outside the list and for types
  // without values.
  KItemArray* GetDataArray(int pIndex) const { return mDirectArray.GetAt(pIndex); }
  // Resizes every bool, int, float and double value array to pCount items
  // (new ones zero); arrays of other data types stay. False when memory ran
  // out.
  bool ResizeAllDirectArrays(int pCount);
  // The number of items of array pIndex when its data type is bool, int,
  // float or double; -1 for any other data type or an index outside the
  // arrays.
  int GetDirectArrayCount(int pIndex) const;
  // False when a copy or construction ran out of memory.
  bool IsComplete() const { return mComplete; }

  // The item size of the value arrays of value type pType: 1, 4, 4, 8 for
  // 1 to 4, else 0 (no array).
  static int GetValueSize(int32_t pType);

 private:
  // Frees the value arrays and the names, empties every array.
  void ClearData();
  // One empty value array per data type, of 16 items per block unless
  // pItemsPerBlock gives each one's; false when memory runs out.
  bool BuildValueArrays(const KTypedArray<KItemArray*>* pItemsPerBlock);

  int32_t mId;
  KTypedArray<KFbxTypeHandle> mDataTypes;
  KTypedArray<KString*> mNames;
  bool mComplete;
};

}  // namespace zevude_2006_11_1

#endif
