#ifndef ZEVUDE_CORE_KPROPERTYLIST_H
#define ZEVUDE_CORE_KPROPERTYLIST_H

#include <cstdint>

#include "core/engine/kproperty.h"

namespace zevude_2006_11_1 {

// A property that stands for a list rather than one value (data flag 0x4).
class KPropertyList : public KProperty {
 public:
  KPropertyList();
};

// The list operations of an object-list property.
class KPropertyObjectList_Abstract {
 public:
  virtual int GetCount() = 0;
  virtual KObject* GetAt(int pIndex) = 0;
  virtual bool Add(KObject* pObject) = 0;
  virtual bool SetAt(int pIndex, KObject* pObject) = 0;
  virtual bool RemoveAt(int pIndex) = 0;
  virtual bool InsertAt(int pIndex, KObject* pObject) = 0;
  virtual bool Remove(KObject* pObject) = 0;
  virtual void Clear() = 0;
  virtual int GetChangeCount() const = 0;
  virtual void CountChange() = 0;
  virtual void SetFilter(int32_t pArgument, int32_t pTypeId) = 0;
  virtual void GetFilter(int32_t& pArgument, int32_t& pTypeId) const = 0;
  virtual int Find(KObject* pObject) = 0;

 protected:
  ~KPropertyObjectList_Abstract() = default;
};

// A property whose elements are objects connected to it (data flags 0x4 and
// 0x8): its sources while plug flag 0x1 is set (the default), otherwise its
// destinations. Every list operation counts a change, and so does every
// source connected to or disconnected from the list itself, so holders can
// tell when to refresh. The list never owns its objects.
class KPropertyObjectList : public KPropertyObjectList_Abstract, public KPropertyList {
 public:
  KPropertyObjectList();

  static KPlugTypeInfo& ClassTypeInfo();
  const KPlugTypeInfo* GetPlugTypeInfo() const override;
  // Counts a change for a source connected to (4) or disconnected from (8)
  // the list itself, then goes on as in KPlug.
  bool SendConnectionEvent(const KPlugChain* pChain, int pCode, KPlug* pPlug, int pIndex,
                           KPlug* pOther, int pConnectionFlags, KPlug* pExtra) override;

  // The number of elements.
  int GetCount() override;
  // The element at pIndex when it is an object; null otherwise or out of
  // range.
  KObject* GetAt(int pIndex) override;
  // Each counts a change, then connects or disconnects as the plug
  // operation of the same kind does (ConnectSrc / ConnectDst, SetSrcAt /
  // SetDstAt: replace or append, DisconnectSrcAt / DisconnectDstAt,
  // ConnectSrcAt / ConnectDstAt: before the element at pIndex,
  // DisconnectSrc / DisconnectDst, DisconnectAllSrc / DisconnectAllDst) and
  // returns its result. Null objects are refused (false).
  bool Add(KObject* pObject) override;
  bool SetAt(int pIndex, KObject* pObject) override;
  bool RemoveAt(int pIndex) override;
  bool InsertAt(int pIndex, KObject* pObject) override;
  bool Remove(KObject* pObject) override;
  void Clear() override;
  int GetChangeCount() const override { return mChangeCount; }
  void CountChange() override { ++mChangeCount; }
  using KPlug::SetFilter;
  using KPlug::GetFilter;
  // Stores pArgument (for the holder: a maximum number of objects, say; -1
  // for none) and pTypeId and gives the plug the filter of that plug type
  // (-1: any plug), keeping its sub-list flag.
  void SetFilter(int32_t pArgument, int32_t pTypeId) override;
  void GetFilter(int32_t& pArgument, int32_t& pTypeId) const override;
  // The index of pObject among the list's sources (also when the elements
  // are destinations); -1 when absent.
  int Find(KObject* pObject) override;

 private:
  bool UsesSources() const { return (GetFlags() & kPlugAcceptsSources) != 0; }

  int32_t mFilterTypeId;
  int32_t mFilterArgument;
  int mChangeCount;
};

}  // namespace zevude_2006_11_1

#endif
