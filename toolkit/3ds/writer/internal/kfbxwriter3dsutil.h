#ifndef ZEVUDE_3DS_WRITER_INTERNAL_KFBXWRITER3DSUTIL_H
#define ZEVUDE_3DS_WRITER_INTERNAL_KFBXWRITER3DSUTIL_H

#include <cstddef>
#include <cstring>

#include "3ds/ftk/3dsprim.h"
#include "3ds/ftk/chunk3dsrecords.h"
#include "core/base/kgevector.h"

namespace zevude_2006_11_1 {

// Helpers shared by the 3DS writer's source files.

// Copies the first characters of pName (null: none) that fit into pSize
// bytes, a 0 byte included, into pOut.
inline void CopyName3ds(char* pOut, size_t pSize, const char* pName) {
  size_t lLength = pName ? std::strlen(pName) : 0;
  if (lLength > pSize - 1) lLength = pSize - 1;
  if (lLength) std::memcpy(pOut, pName, lLength);
  pOut[lLength] = '\0';
}

// The room of an object, node or instance name as the writer writes it: the
// records hold longer names read from other programs' files, the files the
// writer makes keep to 3D Studio's 10 characters.
constexpr size_t kObjectNameSize3ds = kFtkWrittenObjectNameLength + 1;

// Whether pName starts with "Fbx_Roo", the (shortened) name of the node that
// holds a 3DS file's contents.
inline bool IsReferenceNodeName3ds(const char* pName) {
  return pName && std::strncmp(pName, "Fbx_Roo", 7) == 0;
}

inline FtkPoint ToFtkPoint(const KgeTVector& pValue) {
  return FtkPoint{static_cast<float>(pValue.x), static_cast<float>(pValue.y),
                  static_cast<float>(pValue.z)};
}

inline FtkColor ToFtkColor(const KgeTVector& pValue) {
  return FtkColor{static_cast<float>(pValue.x), static_cast<float>(pValue.y),
                  static_cast<float>(pValue.z)};
}

}  // namespace zevude_2006_11_1

#endif
