#ifndef ZEVUDE_CORE_KPLUGHANDLE_H
#define ZEVUDE_CORE_KPLUGHANDLE_H

#include <cstdint>

namespace zevude_2006_11_1 {

class KPlug;

// One entry of the global plug handle table: the serial it was handed out
// with and the plug it stands for. A free entry carries kFreeHandleSerial.
struct KPlugHandleEntry {
  int32_t mSerial;
  KPlug* mPlug;
};

enum : int32_t { kFreeHandleSerial = 0x5A5A5A5A };

// A weak handle on a plug: {serial, handle-table entry}. It resolves to the
// plug only while the handle table exists and the entry still carries the
// handle's serial, so it stops resolving once the plug is destroyed, also when
// the entry has been handed to another plug since (serials are never reused).
struct HdlKObject {
  int32_t mSerial = 0;
  KPlugHandleEntry* mEntry = nullptr;

  HdlKObject() = default;
  HdlKObject(int32_t pSerial, KPlugHandleEntry* pEntry) : mSerial(pSerial), mEntry(pEntry) {}
  // A handle on pPlug, taking a table entry for it when it has none. An empty
  // handle for null or when no entry can be had (no table, no memory).
  explicit HdlKObject(KPlug* pPlug);

  // The plug, or null when the handle does not resolve. An empty handle
  // (most objects' event target) answers without a call.
  KPlug* Get() const { return mEntry ? Resolve() : nullptr; }
  bool IsValid() const { return Get() != nullptr; }

  bool operator==(const HdlKObject& pOther) const {
    return mSerial == pOther.mSerial && mEntry == pOther.mEntry;
  }
  bool operator!=(const HdlKObject& pOther) const { return !(*this == pOther); }

 private:
  // Get for a handle with an entry.
  KPlug* Resolve() const;
};

// Start-up and shut-down of the object system. The first AddRef creates the
// plug handle table; each call counts one user. The last Release frees the
// dynamic type records and destroys the handle table, after which every
// handle is invalid and no plug can get an entry until the next AddRef.
// Release without a matching AddRef does nothing.
void KObjectSystemAddRef();
void KObjectSystemRelease();

}  // namespace zevude_2006_11_1

#endif
