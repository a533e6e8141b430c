#ifndef ZEVUDE_CORE_INTERNAL_KPLUGCONNECTOR_H
#define ZEVUDE_CORE_INTERNAL_KPLUGCONNECTOR_H

#include "core/engine/kplug.h"

#include "core/engine/internal/kplugsourceindex.h"

namespace zevude_2006_11_1 {

// The connection algorithms of KPlug, with access to its connection array.
class KPlugConnector {
 public:
  // Connect: requests at every owner level, then the insertion with its
  // events.
  static bool Connect(KPlug* pSrc, KPlug* pDstBefore, KPlug* pDst, KPlug* pSrcBefore,
                      int pConnectionFlags);
  static bool Disconnect(KPlug* pSrc, KPlug* pDst);
  // pPlug's source (pReplaceSource) or destination pOld is replaced by pNew.
  static bool Replace(KPlug* pPlug, bool pReplaceSource, KPlug* pOld, KPlug* pNew,
                      int pOtherIndex);

  // Entry storage. Inserting grows a full array by half again (a small one
  // to room for two, then four entries); false when memory runs out
  // (nothing changed). pIndex is clipped
  // to the list. Removing moves the shorter side of the array: an entry near
  // the front leaves room before the first entry, used again when the array
  // is full. Inserting and removing sources keep the source index.
  static bool InsertSource(KPlug& pPlug, int pIndex, const KPlugConnection& pEntry);
  static bool InsertDestination(KPlug& pPlug, int pIndex, const KPlugConnection& pEntry);
  static void FreeConnections(KPlug& pPlug);
  // Drops, without events, every entry that refers to pPlug from the plugs
  // pPlug is connected with (and from their sub-lists).
  static void ForgetAll(KPlug& pPlug);

 private:
  // Asks the requests of a connection from pSrc to pDst, climbing from
  // sub-lists to their owners; on success pSrc and pDst are the topmost
  // plugs and pFlags holds the connection flags to use. False when a request
  // is refused or its handler destroys one of the plugs.
  static bool Resolve(KPlug*& pSrc, KPlug*& pDst, int& pFlags);
  // Inserts the connection between the resolved plugs, with its events.
  static bool Insert(KPlug* pSrc, KPlug* pDstBefore, KPlug* pDst, KPlug* pSrcBefore, int pFlags);
  // Where a new source goes in pDst's sources: before pSrcBefore, at the
  // end when it is null or not a source. The same for a destination.
  static int SourcePosition(const KPlug& pDst, const KPlug* pSrcBefore);
  static int DestinationPosition(const KPlug& pSrc, const KPlug* pDstBefore);
  // Room for one more entry at both ends of a connection (at pDst alone
  // and a one-way record at pSrc for a one-way connection); false when
  // memory runs out, the one-way record of the pair then forgotten.
  static bool ReserveEnds(KPlug& pSrc, KPlug& pDst, bool pOneWay);
  // Inserts the two entries of a connection, room reserved.
  static void InsertEnds(KPlug& pSrc, int pDstPos, KPlug& pDst, int pSrcPos, int pFlags);
  // Sends the begin (pBegin) or end notifications of a replacement; false
  // when a handler destroyed one of the two sides (the rest is not sent).
  static bool NotifyReplace(KPlug* pDstSide, KPlug* pSrcSide, KPlug* pNew, bool pBegin);
  // Room for one more entry: at once when the storage has it, else Grow.
  static bool Reserve(KPlug& pPlug) {
    return pPlug.mSrcCount + pPlug.mDstCount < pPlug.mCapacity - pPlug.mFrontRoom || Grow(pPlug);
  }
  static bool Grow(KPlug& pPlug);
  // InsertSource / InsertDestination with the room reserved.
  static void PlaceSource(KPlug& pPlug, int pIndex, const KPlugConnection& pEntry);
  static void PlaceDestination(KPlug& pPlug, int pIndex, const KPlugConnection& pEntry);
  static void RemoveSource(KPlug& pPlug, int pIndex);
  static void RemoveDestination(KPlug& pPlug, int pIndex);
  // Removes the entry at pPosition of the whole array (sources, then
  // destinations); the caller fixes the counts.
  static void RemoveEntry(KPlug& pPlug, int pPosition);
  static int SubListPosition(const KPlug& pOwner, const KPlug& pList, int pOwnerPosition,
                             bool pSources);
  static KPlug* TopOwner(KPlug* pPlug);
  static void ForgetOneWay(KPlug& pSrc, KPlug* pDst);
  static void DropSourceIndex(KPlug& pPlug);
};

}  // namespace zevude_2006_11_1

#endif
