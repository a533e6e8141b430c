// Properties, values and plugs as exact text, for the golden-file tests of
// the object model (property census, event traces).
#ifndef ZEVUDE_TESTS_CORE_PROPERTY_TEXT_H
#define ZEVUDE_TESTS_CORE_PROPERTY_TEXT_H

#include <string>

#include "core/base/kgecolor.h"
#include "core/base/kgematrix.h"
#include "core/base/kgevector.h"
#include "core/base/kstring.h"
#include "core/base/ktime.h"
#include "core/engine/kdatatype.h"
#include "core/engine/kobject.h"
#include "core/engine/kproperty.h"
#include "core/model/kfbxobject.h"
#include "core/model/kfbxproperty.h"
#include "core/model/kfbxstreamvalue.h"
#include "golden_text.h"

namespace zevude_2006_11_1 {
namespace golden {

inline std::string Vector3(const double* pValues) { return Numbers(pValues, 3); }

// The name of an object's core body: the public object's current name when
// the body backs one, else the core name.
inline std::string CoreObjectName(KObject* pObject) {
  if (!pObject) return "null";
  if (KFbxObject_internal* lBody = KObjectToFbxObjectInternal(pObject)) {
    if (lBody->GetFbxObject()) return lBody->GetFbxObject()->GetName();
  }
  return "core " + Quoted(pObject->GetName());
}

// A plug as text: "<object>.<property>" for a core property, "pub
// <object>.<property>" for the body of a public property, the object name
// for an object's core body, "<type name>" for anything else.
inline std::string PlugName(KPlug* pPlug) {
  if (!pPlug) return "null";
  if (pPlug->IsPlugTypeOf(KProperty::ClassTypeInfo().GetTypeId())) {
    KProperty* lProperty = static_cast<KProperty*>(pPlug);
    return (lProperty->GetOwnerObject() ? CoreObjectName(lProperty->GetOwnerObject()) : "-") +
           "." + lProperty->GetName();
  }
  if (KFbxPlug* lPublic = KPlugToFbxPlug(pPlug)) {
    if (lPublic->Is(KFbxProperty::ClassId)) {
      KFbxProperty* lProperty = static_cast<KFbxProperty*>(lPublic);
      KFbxObject* lOwner = lProperty->GetFbxObject();
      return std::string("pub ") + (lOwner ? lOwner->GetName() : "-") + "." + lProperty->GetName();
    }
    if (lPublic->Is(KFbxObject::ClassId)) return static_cast<KFbxObject*>(lPublic)->GetName();
  }
  if (KObject* lObject = KPlugToKObject(pPlug)) return CoreObjectName(lObject);
  return std::string("<") + pPlug->GetPlugTypeName() +
         ((pPlug->GetFlags() & kPlugSubList) ? " sub-list>" : ">");
}

// A value of storage pStorage at pValue as text; "?" for storages whose
// value is not shown (texts) and null pointers.
inline std::string StorageValue(EKValueStorage pStorage, const void* pValue) {
  if (!pValue) return "null";
  switch (pStorage) {
    case eStorageNone:
      return "-";
    case eStorageBool:
      return *static_cast<const bool*>(pValue) ? "true" : "false";
    case eStorageInt:
      return Number(*static_cast<const int32_t*>(pValue));
    case eStorageDouble:
      return Number(*static_cast<const double*>(pValue));
    case eStorageTime:
      return Number(static_cast<const KTime*>(pValue)->Get()) + "t";
    case eStorageString:
      return Quoted(static_cast<const KString*>(pValue)->Buffer());
    case eStorageObject:
      return "obj " + CoreObjectName(*static_cast<KObject* const*>(pValue));
    case eStorageProperty:
      return "prop " + PlugName(*static_cast<KProperty* const*>(pValue));
    case eStorageVector: {
      const KgeTVector& lV = *static_cast<const KgeTVector*>(pValue);
      const double lValues[4] = {lV.x, lV.y, lV.z, lV.w};
      return Numbers(lValues, 4);
    }
    case eStorageColorRGB: {
      const KgeRGBVector& lV = *static_cast<const KgeRGBVector*>(pValue);
      const double lValues[3] = {lV.red, lV.green, lV.blue};
      return Numbers(lValues, 3);
    }
    case eStorageColorRGBA: {
      const KgeRGBAVector& lV = *static_cast<const KgeRGBAVector*>(pValue);
      const double lValues[4] = {lV.red, lV.green, lV.blue, lV.alpha};
      return Numbers(lValues, 4);
    }
    case eStorageMatrix:
      return Numbers(static_cast<const KgeMatrix*>(pValue)->m, 16);
    case eStorageText:
      return "?";
  }
  return "?";
}

// The core property's value read with GetValue; "!" when the read fails.
inline std::string CoreValue(KProperty* pProperty) {
  switch (pProperty->GetValueStorage()) {
    case eStorageNone:
      return "-";
#define ZEVUDE_CORE_VALUE(STORAGE, TYPE)                                             \
  case STORAGE: {                                                                    \
    TYPE lValue{};                                                                   \
    return pProperty->GetValue(&lValue) ? StorageValue(STORAGE, &lValue) : "!";      \
  }
      ZEVUDE_CORE_VALUE(eStorageBool, bool)
      ZEVUDE_CORE_VALUE(eStorageInt, int32_t)
      ZEVUDE_CORE_VALUE(eStorageDouble, double)
      ZEVUDE_CORE_VALUE(eStorageTime, KTime)
      ZEVUDE_CORE_VALUE(eStorageString, KString)
      ZEVUDE_CORE_VALUE(eStorageObject, KObject*)
      ZEVUDE_CORE_VALUE(eStorageProperty, KProperty*)
      ZEVUDE_CORE_VALUE(eStorageVector, KgeTVector)
      ZEVUDE_CORE_VALUE(eStorageColorRGB, KgeRGBVector)
      ZEVUDE_CORE_VALUE(eStorageColorRGBA, KgeRGBAVector)
      ZEVUDE_CORE_VALUE(eStorageMatrix, KgeMatrix)
#undef ZEVUDE_CORE_VALUE
    case eStorageText: {
      const char* lText = nullptr;
      return pProperty->GetValue(&lText) ? Quoted(lText) : "!";
    }
  }
  return "?";
}

// The public property's value read with its value type; "!" when the read
// fails, "-" for types without a value.
inline std::string PublicValue(const KFbxProperty& pProperty) {
  const EFbxType lType = static_cast<EFbxType>(pProperty.GetPropertyDataType().GetType());
  switch (lType) {
    case eFbxBool: {
      bool lValue = false;
      return pProperty.Get(&lValue, lType) ? (lValue ? "true" : "false") : "!";
    }
    case eFbxInt:
    case eFbxEnum: {
      int32_t lValue = 0;
      return pProperty.Get(&lValue, lType) ? Number(lValue) : "!";
    }
    case eFbxFloat: {
      float lValue = 0;
      return pProperty.Get(&lValue, lType) ? Number(lValue) : "!";
    }
    case eFbxDouble: {
      double lValue = 0;
      return pProperty.Get(&lValue, lType) ? Number(lValue) : "!";
    }
    case eFbxDouble3: {
      fbxDouble3 lValue;
      return pProperty.Get(&lValue, lType) ? Numbers(lValue.mData, 3) : "!";
    }
    case eFbxDouble4: {
      fbxDouble4 lValue;
      return pProperty.Get(&lValue, lType) ? Numbers(lValue.mData, 4) : "!";
    }
    case eFbxDouble44: {
      fbxDouble44 lValue;
      if (!pProperty.Get(&lValue, lType)) return "!";
      std::string lText;
      for (int r = 0; r < 4; ++r) lText += (r ? ";" : "") + Numbers(lValue[r].mData, 4);
      return lText;
    }
    case eFbxString: {
      KString lValue;
      return pProperty.Get(&lValue, lType) ? Quoted(lValue.Buffer()) : "!";
    }
    case eFbxTime: {
      KTime lValue;
      return pProperty.Get(&lValue, lType) ? Number(lValue.Get()) + "t" : "!";
    }
    case eFbxStream: {
      KFbxStreamValue lValue;
      return pProperty.Get(&lValue, lType) ? "stream " + Number(lValue.GetLength()) : "!";
    }
    case eFbxUndefined:
    case eFbxReference:
      return "-";
  }
  return "?";
}

// The public flags as one word, read bit by bit.
inline uint32_t PublicFlags(const KFbxProperty& pProperty) {
  uint32_t lFlags = 0;
  for (int i = 0; i < 32; ++i) {
    if (pProperty.GetFlag(1u << i)) lFlags |= 1u << i;
  }
  return lFlags;
}

// One line describing everything a property shows on both sides:
//   <index> "<name>" <public data type>/<value type> k<core type code>
//   s<storage> d=<core data type> pf=<public flags> cf=<core data flags>
//   kf=<second flag word> lim=<public min>,<max>/<core min>,<max>
//   [label=<public label, when not the name>] [klabel=<core label>]
//   [enum=<public names>] [kenum=<value>:<core name>...]
//   [src=<core sources>] [dst=<core destinations>] = <public value>
//   [| <core value, when its text differs>]
// A property without core property shows "unbound" in place of the core
// fields.
inline std::string DescribeProperty(const KFbxProperty& pProperty, int pIndex) {
  std::string lLine = Number(pIndex) + " " + Quoted(pProperty.GetName()) + " " +
                      pProperty.GetPropertyDataType().GetName() + "/" +
                      Number(pProperty.GetPropertyDataType().GetType());
  KProperty* lCore = pProperty.GetKProperty();
  if (lCore) {
    KDataType* lDataType = lCore->GetDataType();
    lLine += " k" + Number(lCore->GetType()) + " s" +
             Number(static_cast<int>(lCore->GetValueStorage())) +
             " d=" + (lDataType ? lDataType->GetName() : "-");
  } else {
    lLine += " unbound";
  }
  lLine += " pf=" + Hex(PublicFlags(pProperty));
  if (lCore) lLine += " cf=" + Hex(lCore->GetData().mFlags) + " kf=" + Hex(lCore->GetKFlags());
  lLine += " lim=" + Number(pProperty.GetMinLimit()) + "," + Number(pProperty.GetMaxLimit());
  if (lCore) lLine += "/" + Number(lCore->GetMin()) + "," + Number(lCore->GetMax());
  const KString lLabel = pProperty.GetLabel();
  if (lLabel != KString(pProperty.GetName())) lLine += " label=" + Quoted(lLabel.Buffer());
  if (lCore && lCore->GetLabel()) lLine += " klabel=" + Quoted(lCore->GetLabel());
  if (pProperty.GetEnumCount() > 0) {
    lLine += " enum=";
    for (int i = 0; i < pProperty.GetEnumCount(); ++i) {
      lLine += (i ? "|" : "") + Quoted(pProperty.GetEnumValue(i));
    }
  }
  if (lCore) {
    std::string lNames;
    for (int i = 0; i < 64; ++i) {
      if (const char* lName = lCore->GetEnumValue(i)) {
        lNames += (lNames.empty() ? "" : "|") + Number(i) + ":" + Quoted(lName);
      }
    }
    if (!lNames.empty()) lLine += " kenum=" + lNames;
    if (lCore->GetSrcCount()) lLine += " src=" + Number(lCore->GetSrcCount());
    if (lCore->GetDstCount()) lLine += " dst=" + Number(lCore->GetDstCount());
  }
  const std::string lPublic = PublicValue(pProperty);
  lLine += " = " + lPublic;
  if (lCore) {
    const std::string lCoreValue = CoreValue(lCore);
    if (lCoreValue != lPublic) lLine += " | " + lCoreValue;
  }
  return lLine;
}

// Every property of pObject, one DescribeProperty line each, each line
// preceded by pIndent. A core property that does not sit at the same index
// of the object's core body adds " kidx=<its index there>" (-1: not there).
inline std::string DescribeProperties(const KFbxObject& pObject, const std::string& pIndent) {
  std::string lText;
  KObject* lBody = pObject.GetKObject();
  for (int i = 0; i < pObject.GetPropertyCount(); ++i) {
    const KFbxProperty lProperty = pObject.GetProperty(i);
    lText += pIndent + DescribeProperty(lProperty, i);
    if (KProperty* lCore = lProperty.GetKProperty()) {
      if (!lBody || lBody->GetPropertyAt(i) != lCore) {
        int lAt = -1;
        for (int j = 0; lBody && j < lBody->GetPropertyCount(); ++j) {
          if (lBody->GetPropertyAt(j) == lCore) lAt = j;
        }
        lText += " kidx=" + Number(lAt);
      }
    }
    lText += "\n";
  }
  return lText;
}

}  // namespace golden
}  // namespace zevude_2006_11_1

#endif
