#ifndef ZEVUDE_3DS_WRITER_KRENAMINGSTRATEGY3DS_H
#define ZEVUDE_3DS_WRITER_KRENAMINGSTRATEGY3DS_H

#include <string>
#include <unordered_map>
#include <vector>

#include "core/base/kobjectname.h"
#include "core/base/kstring.h"
#include "scene/passes/krenamingstrategy.h"

namespace zevude_2006_11_1 {

// Shortens names to the limits of 3D Studio files (10 characters for objects,
// 16 for materials) and keeps them unique by numbering repeats. A name keeps
// the text after its first "::" only. A name that then fits the limit and is
// not taken stays as it is. Any other name is cut to (limit - 3) characters,
// so that a number of up to three digits still fits: the first holder of a
// cut name keeps it, later holders get it followed by 1, 2, 3 ...
// Every name handed out is remembered, numbered ones included, so no two
// results are ever equal. Reserve, called for every name before any is
// shortened, keeps the names that already fit from being taken by the
// numbered names of others.
class KRenamingStrategy3DS : public KNumberRenamingStrategy {
 public:
  KRenamingStrategy3DS();
  ~KRenamingStrategy3DS() override;

  // Forgets every name (reserved ones too): each name is new again.
  void Clear() override;
  // Applies MakeUniqueName with limit 10 to pName's current name; true when
  // a number was appended.
  bool Rename(KObjectName& pName) override;
  // A new, empty 3DS strategy owned by the caller.
  KRenamingStrategy* Clone() override;

  // Reserves pName (after its first "::") for its first holder when it fits
  // pLimit characters and is neither reserved nor handed out: numbered names
  // then pass it over, and MakeUniqueName gives it, unchanged, to the first
  // holder that asks. True when it was reserved.
  bool Reserve(const KString& pName, unsigned pLimit);
  // Shortens pName in place as described above; true when a number was
  // appended. A limit below 4 is treated as 4.
  bool MakeUniqueName(KString& pName, unsigned pLimit);

  // The text after the first "::" of pName; pName itself without one.
  static KString StripNamespace(const KString& pName);
  // The first pLength characters of pName (all of it when shorter).
  static KString Truncate(const KString& pName, unsigned pLength);

 private:
  struct Entry {
    KString mName;
    int mCount;
    // Reserved and not yet handed out.
    bool mReserved;
  };
  // The entry named pName; null when none.
  Entry* FindEntry(const char* pName);
  Entry& AddEntry(const KString& pName, bool pReserved);

  std::vector<Entry> mEntries;
  std::unordered_map<std::string, size_t> mIndex;  // name to position in mEntries
};

}  // namespace zevude_2006_11_1

#endif
