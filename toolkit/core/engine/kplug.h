#ifndef ZEVUDE_CORE_KPLUG_H
#define ZEVUDE_CORE_KPLUG_H

#include <cstdint>

#include "core/base/kinterfaces.h"
#include "core/base/kitemarray.h"
#include "core/base/kobjectarena.h"
#include "core/engine/kplughandle.h"
#include "core/engine/kplugtype.h"

namespace zevude_2006_11_1 {

class KFbxPlug;
class KProperty;
class KWorld;

// Plug flags.
enum : uint32_t {
  kPlugAcceptsSources = 0x01,       // may be the destination of a connection
  kPlugAcceptsDestinations = 0x02,  // may be the source of a connection
  kPlugOneWayDestination = 0x04,    // every connection made to it is one way
  kPlugSubList = 0x08,              // filtered sub-list of its owner
  kPlugAutoSubList = 0x10,          // made by GetSubList; owned by the owner;
                                    // handles its events itself
  kPlugConstructed = 0x20,          // set at construction
  kPlugDisposed = 0x40,             // Dispose has run
  kPlugInitialFlags = 0x23,
};

// Connection flag: the connection is recorded in the destination's source
// list only. Other connection flag values are stored and passed on as given.
enum : int { kConnectionOneWay = 2 };

// Connection event codes (SendConnectionEvent). For 0 to 9 the plug argument
// is the receiving plug and the other argument the plug at the other end.
enum EPlugConnectionEvent {
  eRequestSource = 0,            // to the destination; false vetoes
  eRequestDestination = 1,       // to the source; false vetoes
  eSourceAdding = 2,             // to the destination, index -1; false vetoes
  eDestinationAdding = 3,        // to the source, index -1; false vetoes
  eSourceAdded = 4,              // to the destination, with the new position
  eDestinationAdded = 5,         // to the source, with the new position
  eSourceRemoving = 6,           // to the destination, with the position
  eDestinationRemoving = 7,      // to the source, with the position
  eSourceRemoved = 8,            // to the destination, with the former position
  eDestinationRemoved = 9,       // to the source, with the former position
  eReplaceSourceSideBegin = 10,  // to the source side of a replaced connection
  eReplaceSourceSideEnd = 11,
  eReplaceDestinationSideBegin = 12,  // to the destination side
  eReplaceDestinationSideEnd = 13,
  eConnectionCode16 = 16,  // sent by SendCode16 to the plug itself
  eConnectionCode17 = 17,  // sent by SendCode17
};

// Object event announcing Dispose.
enum : int { eObjectEventDispose = 23 };

// One connection: the plug at the other end and the connection flags.
struct KPlugConnection {
  KPlug* mPlug;
  uint8_t mFlags;
};

// The plugs a connection event passed through on its way up the owner chain,
// innermost first: each forwarding plug adds {incoming chain, itself}.
struct KPlugChain {
  const KPlugChain* mPrevious;
  KPlug* mPlug;
};

// The record a plug hands its local callbacks when it dispatches an event
// itself (the sender argument is the dispatching plug). mSlot says which kind
// of event it is: 16 value event, 17 object event, 18 connection event; the
// fields that kind does not carry are null or 0.
struct KPlugEvent {
  int mSlot;
  const KPlugChain* mChain;
  int mCode;
  KPlug* mPlug;
  int mIndex;
  KPlug* mOther;
  int mConnectionFlags;
  KPlug* mExtra;
  const void* mData;  // value events: the new value; object events: data
  const void* mA;     // value events: the current value
  const void* mB;
  const void* mC;
};

// The node of the core object graph: a plug has an owner, sources and
// destinations (a connection from A to B makes A a source of B and B a
// destination of A), flags, a filter on the plugs it accepts and filtered
// sub-lists that mirror the part of its connections their filter accepts.
// Every change of the graph is announced through numbered connection events,
// which a plug forwards to its owner or dispatches to its own callbacks.
//
// A plug never owns the plugs it is connected to; destroying a plug removes
// its connections (the other ends forget it). Plugs are single-threaded.
class KPlugSourceIndex;

class KPlug : public ICallback, public IKObject {
 public:
  // Drawn from the arena of the manager making or reading it, when there is one.
  ZEVUDE_ARENA_ALLOCATED

  KPlug();
  // Removes every connection left, gives the handle entry back and frees the
  // plug's storage. Sub-lists it owns (flag 0x10) are destroyed with it.
  ~KPlug() override;

  KPlug(const KPlug&) = delete;
  KPlug& operator=(const KPlug&) = delete;

  // This plug for eIKObjectId, eICallbackId and eKPlugId; null otherwise.
  void* QueryInterface(uint32_t pId) override;
  // Deletes the plug (through its virtual destructor).
  void Destroy(int pLocal = 0) override;

  // Joins the plug to a world; nothing for a plain plug (objects register
  // there). pWorld may be null.
  virtual void Init(KWorld* pWorld);
  // Sends object event 23, sets flag 0x40 and releases the connections:
  // unless the plug is a sub-list, all sources and destinations are
  // disconnected; then its sub-lists are released.
  virtual void Dispose();
  // Hook for objects; nothing here.
  virtual void UnselectIfTracked();

  // Type information.
  // True for the plug's own type id and those of its ancestors.
  virtual bool IsPlugTypeOf(int32_t pId) const;
  virtual int32_t GetPlugTypeId() const;
  virtual const char* GetPlugTypeName() const;
  virtual const KPlugTypeInfo* GetPlugTypeInfo() const;
  // A per-class constant (2 for KPlug).
  virtual int32_t GetPlugClassNumber() const;
  // A per-class text ("" for KPlug); objects use it as the class prefix of
  // their full names.
  virtual const char* GetPlugClassText() const;
  // A new plug (through NewKPlug); the filter is not used here. Null when
  // memory runs out. The caller owns the result.
  virtual KPlug* CreatePlug(KPlugFilter* pFilter);
  // Asks the owner; false without owner.
  virtual bool IsConnectionPairLogged(KPlug* pA, KPlug* pB);
  // The public plug this core plug is the body of: null here; the bodies of
  // the public object layer answer with the plug they back (one call, where
  // class queries would otherwise walk the type records of each plug met).
  virtual KFbxPlug* GetBackedFbxPlug() const;

  // Events. Each is forwarded to the owner's same operation when the plug has
  // an owner and flag 0x10 is clear; otherwise the plug calls its active
  // callbacks in order with a KPlugEvent and returns true. The result of a
  // forwarded event is the owner's.
  // A value event: pNewValue and pCurrentValue point at the new and the
  // stored value (owned by the caller).
  virtual bool SendEvent(int pCode, KPlug* pPlug, const void* pNewValue,
                         const void* pCurrentValue, const void* pA = nullptr,
                         const void* pB = nullptr);
  // An object event (23 dispose, 27 to 30 names, ...); a false result of
  // some events refuses the change they announce.
  virtual bool SendObjectEvent(const KPlugChain* pChain, int pCode, KPlug* pPlug,
                               const void* pData = nullptr, const void* pA = nullptr,
                               const void* pB = nullptr);
  // A connection event (EPlugConnectionEvent). Forwarding adds
  // {pChain, this} to the chain. False vetoes requests and additions.
  virtual bool SendConnectionEvent(const KPlugChain* pChain, int pCode, KPlug* pPlug,
                                   int pIndex, KPlug* pOther, int pConnectionFlags,
                                   KPlug* pExtra);
  // Told after a connection of pPlug went away (outside replacements);
  // forwarded to the owner, nothing without owner.
  virtual void ConnectionRemoved(KPlug* pPlug);

  // Ownership.
  // Makes pOwner the owner (null detaches). False when pOwner already is the
  // owner, and when pOwner is this plug or one of the plugs it owns (an owner
  // chain that loops would forward events forever). A sub-list (flag 0x08)
  // leaves its old owner's sub-lists and joins the new owner's.
  virtual bool SetOwner(KPlug* pOwner);
  KPlug* GetOwner() const { return mOwner; }
  bool HasOwner() const { return mOwner != nullptr; }
  // Properties: none for a plain plug.
  virtual int GetPropertyCount() const;
  virtual KProperty* GetPropertyAt(int pIndex) const;
  // Makes this plug the owner of pChild; false for null, when it already is
  // or when pChild is this plug or one of its owners.
  virtual bool AdoptChild(KPlug* pChild);
  // Clears pChild's owner when this plug is its owner; true when it did.
  virtual bool ReleaseChild(KPlug* pChild);
  // SendConnectionEvent(null, 16 or 17, this, -1, null, 0, null).
  virtual bool SendCode16();
  virtual bool SendCode17();
  // Called on both plugs before and after a disconnection; nothing here.
  virtual void BeginConnectionChange();
  virtual void EndConnectionChange();

  // Connections (true on success). Connecting fails for null plugs, a plug
  // connected to itself, a refusing flag or filter, or a veto at any owner
  // level; a failed operation changes nothing. Duplicates are allowed.
  bool ConnectSrc(KPlug* pSrc, int pConnectionFlags = 0);
  bool ConnectDst(KPlug* pDst, int pConnectionFlags = 0);
  // Inserts before the source / destination at pIndex (appends when pIndex
  // is outside the list).
  bool ConnectSrcAt(int pIndex, KPlug* pSrc, int pConnectionFlags = 0);
  bool ConnectDstAt(int pIndex, KPlug* pDst, int pConnectionFlags = 0);
  bool DisconnectSrc(KPlug* pSrc);
  bool DisconnectDst(KPlug* pDst);
  // False for an index outside the list.
  bool DisconnectSrcAt(int pIndex);
  bool DisconnectDstAt(int pIndex);
  // Removes every source / destination, last first, also when event handlers
  // remove further entries meanwhile. The walk stops when a handler destroys
  // this plug (an object destroys a reference property left without
  // source): the caller must then not use the plug (see LifeGuard).
  void DisconnectAllSrc();
  void DisconnectAllDst();
  // Replaces the source pOld by pNew at the same position; this plug goes
  // into pNew's destinations before the one at pDstIndex (at the end when
  // out of range). False when pOld is not a source or the new connection is
  // refused; a refused replacement keeps the old connection.
  bool ReplaceSrc(KPlug* pOld, KPlug* pNew, int pDstIndex = -1);
  // The mirror: the destination pOld is replaced by pNew; this plug goes into
  // pNew's sources before the one at pSrcIndex.
  bool ReplaceDst(KPlug* pOld, KPlug* pNew, int pSrcIndex = -1);
  // Replaces the source / destination at pIndex by pPlug, or appends it when
  // pIndex is not below the count.
  bool SetSrcAt(int pIndex, KPlug* pPlug);
  bool SetDstAt(int pIndex, KPlug* pPlug);

  // Queries. Indexes count from 0; a filter selects the plug's sub-list for
  // it (GetSubList, which creates it on first use; not while the side asked
  // about has no connection, when the answer is 0 or null); null means all.
  // The unfiltered answers read the plug's own lists in place: they are
  // asked at every step of a connection and of its events.
  int GetSrcCount(KPlugFilter* pFilter = nullptr) {
    return pFilter ? FilteredSrcCount(pFilter) : mSrcCount;
  }
  int GetDstCount(KPlugFilter* pFilter = nullptr) {
    return pFilter ? FilteredDstCount(pFilter) : mDstCount;
  }
  // The plug at pIndex, or null when pIndex is out of range.
  KPlug* GetSrcAt(int pIndex, KPlugFilter* pFilter = nullptr) {
    if (pFilter) return FilteredSrcAt(pIndex, pFilter);
    return pIndex >= 0 && pIndex < mSrcCount ? mConnections[pIndex].mPlug : nullptr;
  }
  KPlug* GetDstAt(int pIndex, KPlugFilter* pFilter = nullptr) {
    if (pFilter) return FilteredDstAt(pIndex, pFilter);
    return pIndex >= 0 && pIndex < mDstCount ? mConnections[mSrcCount + pIndex].mPlug : nullptr;
  }
  // Connection flags of the entry at pIndex; -1 when out of range.
  int GetSrcConnectionFlags(int pIndex) const;
  int GetDstConnectionFlags(int pIndex) const;
  // Index searched from the end, -1 when absent.
  int FindSrcIndex(const KPlug* pPlug) const;
  int FindDstIndex(const KPlug* pPlug) const;
  // Whether pPlug is among the sources (one-way connections included);
  // pPlug is only compared, never read, so it may be gone already.
  bool IsConnectedSrc(const KPlug* pPlug) const { return FindSrcIndex(pPlug) >= 0; }
  // The same for a source that exists: the side with fewer connections is
  // searched.
  bool IsConnectedLiveSrc(const KPlug& pSource) const;
  bool IsConnectedDst(const KPlug* pPlug) const { return FindDstIndex(pPlug) >= 0; }

  // Flags and filters.
  uint32_t GetFlags() const { return mFlags; }
  // Sets (pOn) or clears the bits of pFlags. Bit 0x08 is better changed with
  // SetFilter, which also joins the owner's sub-lists.
  void ModifyFlags(uint32_t pFlags, bool pOn);
  // Stores the filter (null stands for the "None" filter, which accepts all);
  // pSubListFlag is 0 or 0x08. Turning 0x08 on while the plug has an owner
  // makes it one of the owner's sub-lists (AddSubList).
  void SetFilter(KPlugFilter* pFilter, uint32_t pSubListFlag);
  // Stores the filter and keeps the sub-list flag as it is (with
  // GetPlugTypeFilter: only plugs of one type may connect).
  void SetFilter(KPlugFilter* pFilter) { SetFilter(pFilter, mFlags & kPlugSubList); }
  KPlugFilter* GetFilter() const { return mFilter; }
  // Flag 0x01 and the filter accepts pPlug / flag 0x02 and the filter.
  bool AcceptsSource(KPlug* pPlug) const;
  bool AcceptsDestination(KPlug* pPlug) const;
  // AcceptsSource and connection event 0 answered true / AcceptsDestination
  // and event 1 answered true.
  bool RequestSource(KPlug* pPlug, int pConnectionFlags);
  bool RequestDestination(KPlug* pPlug, int pConnectionFlags);

  // Sub-lists.
  // This plug for a null filter, the "None" filter or the KPlug filter;
  // otherwise the last sub-list whose filter equals pFilter; null when none.
  KPlug* FindSubList(KPlugFilter* pFilter);
  // FindSubList, or a new sub-list owned by this plug (flags 0x08 and 0x10)
  // holding the matching connections in this plug's order. Null when it
  // cannot be made.
  KPlug* GetSubList(KPlugFilter* pFilter);
  // Appends pPlug to the sub-lists and copies into it every source and
  // destination it accepts, in order, with their flags; no events. False for
  // null or when memory runs out.
  bool AddSubList(KPlug* pPlug);
  // Removes the first matching element; false when absent.
  bool RemoveSubList(KPlug* pPlug);
  // Removes every sub-list, last first, destroying those made by GetSubList.
  void ReleaseSubLists();
  int GetSubListCount() const { return mSubLists.GetCount(); }
  KPlug* GetSubListAt(int pIndex) const { return mSubLists.GetAt(pIndex); }

  // The plug's entry in the handle table, taken on first request with the
  // next serial; null while the object system is not running or when no
  // entry can be had.
  KPlugHandleEntry* GetHandleEntry();

  // Local callbacks: called in the order added when the plug dispatches an
  // event itself (see SendEvent), with the plug as sender and a KPlugEvent.
  // pReceiver and pFunction must not be null. Adding may fail when memory
  // runs out (false).
  bool AddCallback(ICallback* pReceiver, KCallbackFunction pFunction);
  // Marks the first active pair equal to the arguments removed (it is not
  // called again, also during a running dispatch); false when none.
  bool RemoveCallback(ICallback* pReceiver, KCallbackFunction pFunction);
  // Whether any local callback was added (removed ones may still count
  // until the next dispatch prunes them).
  bool HasCallbacks() const { return mCallbacks && mCallbacks->GetCount() > 0; }

  // Tells code that calls into the plug graph whether a plug survived the
  // calls: event handlers may destroy a plug while an operation on it runs.
  // Lives on the stack; guards of one plug nest.
  class LifeGuard {
   public:
    // pPlug may be null (never alive).
    explicit LifeGuard(KPlug* pPlug) : mPlug(pPlug), mPrevious(nullptr) {
      if (!mPlug) return;
      mPrevious = mPlug->mLifeGuards;
      mPlug->mLifeGuards = this;
    }
    ~LifeGuard() {
      if (mPlug) mPlug->mLifeGuards = mPrevious;
    }
    LifeGuard(const LifeGuard&) = delete;
    LifeGuard& operator=(const LifeGuard&) = delete;
    // False once the plug's destruction has begun.
    bool IsAlive() const { return mPlug != nullptr; }

   private:
    friend class KPlug;
    KPlug* mPlug;
    LifeGuard* mPrevious;
  };

 protected:
  // Calls the active local callbacks with pEvent; prunes removed ones when no
  // dispatch is running.
  void DispatchLocally(KPlugEvent& pEvent);
  // True when the event is to be passed to the owner (owner and no 0x10).
  bool ForwardsEvents() const { return mOwner && !(mFlags & kPlugAutoSubList); }

 private:
  // The list a query with pFilter reads: this plug for a null filter, else
  // FindSubList, else GetSubList when pSideCount (this plug's count on the
  // side asked about) is above 0; null otherwise.
  KPlug* ListForQuery(KPlugFilter* pFilter, int pSideCount);
  // The filtered queries (pFilter not null).
  int FilteredSrcCount(KPlugFilter* pFilter);
  int FilteredDstCount(KPlugFilter* pFilter);
  KPlug* FilteredSrcAt(int pIndex, KPlugFilter* pFilter);
  KPlug* FilteredDstAt(int pIndex, KPlugFilter* pFilter);
  friend class KPlugConnector;

  struct CallbackRecord {
    ICallback* mReceiver;
    KCallbackFunction mFunction;
    uint8_t mState;  // 1 active, 0 removed
  };

  // Disconnects everything (sub-lists excepted, whose connections are
  // mirrors) and releases the sub-lists.
  void ReleaseConnections();
  // Drops every entry of this plug from the plugs at the other end, without
  // events; used last in the destructor so no plug keeps a dangling entry.
  void ForgetAllConnections();
  void PruneCallbacks();

  KPlugHandleEntry* mHandleEntry;
  KPlug* mOwner;
  KPlugConnection* mConnections;  // sources, then destinations
  int mSrcCount;
  int mDstCount;
  int mCapacity;    // entries of the storage, which starts mFrontRoom entries before mConnections
  int mFrontRoom;   // free entries before the first one, left by removals near the front
  KTypedArray<KPlug*> mSubLists;
  uint32_t mFlags;
  KPlugFilter* mFilter;
  KTypedArray<CallbackRecord*>* mCallbacks;
  int mDispatchDepth;
  // Destinations this plug is connected to one way (it has no destination
  // entry for them), one element per connection, so that it can still leave
  // them when it goes away.
  KTypedArray<KPlug*> mOneWayDsts;
  // The innermost LifeGuard on this plug; the destructor marks them all.
  LifeGuard* mLifeGuards;
  // Owned; the sources counted by plug once there are many of them, so that
  // a plug that is not a source is known as such without a walk of them all
  // (null: a walk answers).
  KPlugSourceIndex* mSourceIndex;
};

// Connects pSrc to pDst: pSrc goes into pDst's sources before pSrcBefore and
// pDst into pSrc's destinations before pDstBefore (null or absent markers:
// at the end). Requests are asked at every owner level of sub-lists and the
// connection is made between the topmost plugs. False, nothing changed, on
// failure. Event handlers may destroy either plug: before the insertion that
// fails the connection, after it the destruction took the connection away
// and the remaining events are not sent.
bool KPlugConnect(KPlug* pSrc, KPlug* pDstBefore, KPlug* pDst, KPlug* pSrcBefore,
                  int pConnectionFlags);
// KPlugConnect at the ends of both lists.
bool KPlugConnectAppend(KPlug* pSrc, KPlug* pDst, int pConnectionFlags);
// KPlugConnect before the plugs at those indexes (an index outside the list
// appends): pDstIndex in pSrc's destinations, pSrcIndex in pDst's sources.
bool KPlugConnectAt(KPlug* pSrc, int pDstIndex, KPlug* pDst, int pSrcIndex,
                    int pConnectionFlags);
// Removes the connection from pSrc to pDst (the last one when duplicated).
// False, nothing changed, when they are not connected or a flag or filter
// refuses. A handler that destroys either plug ends the operation (true: the
// destruction removed the connection); the remaining events are not sent.
bool KPlugDisconnect(KPlug* pSrc, KPlug* pDst);

// A new plug, initialised with a null world; null when memory runs out. The
// caller owns it (Destroy).
KPlug* NewKPlug();

}  // namespace zevude_2006_11_1

#endif
