#ifndef ZEVUDE_ANIMATION_INTERNAL_KFBXBLOCKNAMES_H
#define ZEVUDE_ANIMATION_INTERNAL_KFBXBLOCKNAMES_H

#include <cstddef>

#include "core/model/kfbxfieldinterface.h"

namespace zevude_2006_11_1 {

namespace kfcurvefbx_internal {

// A field name of pLength bytes known when compiled.
template <size_t pLength>
constexpr KFbxFieldName FieldName(const char (&pName)[pLength]) {
  return KFbxFieldName{pName, static_cast<int>(pLength - 1)};
}

// Reads of named fields of the current block through names found before:
// pIndices[i] is the field of pNames[i] (-1 when the block lacks it), and
// when pFound is false each read looks its name up instead.
class KFbxFoundNames {
 public:
  KFbxFoundNames(KFbx& pFbx, const KFbxFieldName* pNames, const int* pIndices, bool pFound)
      : mFbx(pFbx), mNames(pNames), mIndices(pIndices), mFound(pFound) {}

  // FieldReadBegin of the name at pWhich.
  bool Begin(int pWhich) const {
    if (!mFound) return mFbx.FieldReadBegin(mNames[pWhich].mName);
    return mIndices[pWhich] >= 0 && mFbx.FieldReadBeginField(mIndices[pWhich]);
  }
  // The named reads with a default of the name at pWhich.
  int ReadInt(int pWhich, int pDefault) const {
    if (!mFound) return mFbx.FieldReadInt(mNames[pWhich].mName, pDefault);
    if (!Begin(pWhich)) return pDefault;
    const int lValue = mFbx.FieldReadInt();
    mFbx.FieldReadEnd();
    return lValue;
  }
  const char* ReadString(int pWhich, const char* pDefault) const {
    if (!mFound) return mFbx.FieldReadString(mNames[pWhich].mName, pDefault);
    if (!Begin(pWhich)) return pDefault;
    const char* lValue = mFbx.FieldReadString();
    mFbx.FieldReadEnd();
    return lValue;
  }
  // The reads of the names from pFirst on, pFirst read as name 0: the part of
  // a block's names another reader of the same block takes.
  KFbxFoundNames From(int pFirst) const {
    return KFbxFoundNames(mFbx, mNames + pFirst, mIndices + pFirst, mFound);
  }

 private:
  KFbx& mFbx;
  const KFbxFieldName* mNames;
  const int* mIndices;
  bool mFound;
};

// Reads of the named fields of the block current when made. Where the file
// can, the names are found in one pass over the block's fields, and a name
// the block lacks is not looked up again; otherwise each read looks its
// name up. Used while that block is the current one.
template <int pCount>
class KFbxBlockNames {
 public:
  KFbxBlockNames(KFbx& pFbx, const KFbxFieldName (&pNames)[pCount])
      : mFound(pFbx.FieldFindIndices(pNames, pCount, mIndices)),
        mNames(pFbx, pNames, mIndices, mFound) {}
  // (mIndices is filled by the call that sets mFound.)
  KFbxBlockNames(const KFbxBlockNames&) = delete;
  KFbxBlockNames& operator=(const KFbxBlockNames&) = delete;

  bool Begin(int pWhich) const { return mNames.Begin(pWhich); }
  int ReadInt(int pWhich, int pDefault) const { return mNames.ReadInt(pWhich, pDefault); }
  const char* ReadString(int pWhich, const char* pDefault) const {
    return mNames.ReadString(pWhich, pDefault);
  }
  KFbxFoundNames From(int pFirst) const { return mNames.From(pFirst); }

 private:
  bool mFound;
  int mIndices[pCount];
  KFbxFoundNames mNames;
};

}  // namespace kfcurvefbx_internal

}  // namespace zevude_2006_11_1

#endif
