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
// the text after its first "::" only and is cut to (limit - 3) characters, so
// that a number of up to three digits still fits. The first holder of a
// shortened name keeps it; later holders get the name followed by 1, 2, 3 ...
// Every name handed out is remembered, numbered ones included, so an object
// really named like an earlier numbered result is numbered again and no two
// results are ever equal.
class KRenamingStrategy3DS : public KNumberRenamingStrategy {
 public:
  KRenamingStrategy3DS();
  ~KRenamingStrategy3DS() override;

  // Forgets every name: each name is new again.
  void Clear() override;
  // Applies MakeUniqueName with limit 10 to pName's current name; true when
  // a number was appended.
  bool Rename(KObjectName& pName) override;
  // A new, empty 3DS strategy owned by the caller.
  KRenamingStrategy* Clone() override;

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
  };
  // The entry named pName; null when none.
  Entry* FindEntry(const char* pName);
  void AddEntry(const KString& pName);

  std::vector<Entry> mEntries;
  std::unordered_map<std::string, size_t> mIndex;  // name to position in mEntries
};

}  // namespace zevude_2006_11_1

#endif
