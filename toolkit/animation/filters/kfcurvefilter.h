#ifndef ZEVUDE_ANIMATION_KFCURVEFILTER_H
#define ZEVUDE_ANIMATION_KFCURVEFILTER_H

#include <cstdint>

#include "core/base/kerror.h"
#include "core/base/ktime.h"
#include "core/engine/kobject.h"

namespace zevude_2006_11_1 {

class KFCurve;
class KFCurveNode;

// The base of the curve filters: operations that rewrite the keys of curves
// inside a time span [start, stop] they hold, on one curve, an array of
// curves or every curve of a curve-node tree. A filter is a core object with
// a display name and an error state over its own message table; it works on
// the curves it is given and keeps none of them.
//
// Use: construct (or Reset), set the span and the parameters, optionally ask
// NeedApply, then Apply; on false read GetLastErrorID / GetLastErrorString
// (a failing filter sets an id of its table and a detail text naming the
// filter; success does not clear the error).
class KFCurveFilter : public KObject {
 public:
  // Unselects and disposes the object unless that has happened.
  ~KFCurveFilter() override;

  static KPlugTypeInfo& ClassTypeInfo();
  const KPlugTypeInfo* GetPlugTypeInfo() const override;
  // The type id of the class's record (0 before it is registered).
  static int32_t GetTypeId();
  static const KPlugTypeInfo* GetTypeInfo();
  // Whether pId is the id of this object's class or of one of its ancestors.
  bool IsA(int32_t pId) const { return IsPlugTypeOf(pId); }

  // Whether the curves need the filter; true here for every curve. The
  // array form asks each curve; the node form asks the node's own curve and,
  // with pRecursive, every child's tree. Both return true.
  virtual bool NeedApply(KFCurve* pCurve);
  virtual bool NeedApply(KFCurve** pCurves, int pCount);
  virtual bool NeedApply(KFCurveNode* pNode, bool pRecursive = true);
  // Filters one curve.
  virtual bool Apply(KFCurve* pCurve) = 0;
  // Filters each curve (the curve form, whatever it returns); true.
  virtual bool Apply(KFCurve** pCurves, int pCount);
  // With pRecursive, each child's tree first (through this virtual form, so
  // a subclass sees every node); then the node's own curve. True.
  virtual bool Apply(KFCurveNode* pNode, bool pRecursive = true);
  // The infinite span: start minus infinity, stop plus infinity.
  virtual void Reset();
  // Called by the key reducer after refining a sub-interval; nothing here.
  virtual void OnIntervalReduced(int64_t pFirst, int64_t pLast);

  const char* GetFilterName() const { return mName; }
  KTime& GetStartTime() { return mStart; }
  KTime& GetStopTime() { return mStop; }
  void SetStartTime(KTime pTime) { mStart = pTime; }
  void SetStopTime(KTime pTime) { mStop = pTime; }
  // The index of the curve's key at or before the later of the start and the
  // first key (0 at least); -1 without keys or for null.
  int GetStartKeyIndex(KFCurve* pCurve);
  // The index of the curve's key at or before the earlier of the stop and
  // the last key (0 at least, count - 1 at most); -1 without keys or null.
  int GetStopKeyIndex(KFCurve* pCurve);

  KErrorState& GetError() { return mError; }
  int GetLastErrorID() const { return mError.GetLastErrorID(); }
  const char* GetLastErrorString() const { return mError.GetLastErrorString(); }

 protected:
  // pName: a static display name; pMessages: the static message table of
  // pMessageCount texts. Start and stop 0.
  KFCurveFilter(const char* pName, const char* const* pMessages, int pMessageCount);
  // Sets error pId with the detail pText; false, for the callers' returns.
  bool Fail(int pId, const char* pText);
  // The base bodies of the array and node applies, for subclasses that
  // override them and call them.
  bool ApplyEach(KFCurve** pCurves, int pCount);
  bool ApplyTree(KFCurveNode* pNode, bool pRecursive);
  // The node apply on a temporary rotation node "R" (order XYZ) whose
  // children "X", "Y", "Z" borrow the three curves; the curves stay the
  // caller's.
  bool ApplyAsRotationNode(KFCurve* const pCurves[3]);

 private:
  const char* mName;
  KTime mStart;
  KTime mStop;
  KErrorState mError;
};

// The type-record plumbing every filter class shares: its record under its
// parent's, registered at start-up, and the type queries.
#define ZEVUDE_CURVE_FILTER_TYPE()                              \
 public:                                                        \
  static KPlugTypeInfo& ClassTypeInfo();                        \
  const KPlugTypeInfo* GetPlugTypeInfo() const override;        \
  static int32_t GetTypeId() { return ClassTypeInfo().GetTypeId(); } \
  static const KPlugTypeInfo* GetTypeInfo() { return &ClassTypeInfo(); }

// out[i] = a[i] - b[i] for pCount doubles.
void SubtractDoubleArrays(double* pOut, const double* pA, const double* pB, int pCount);

}  // namespace zevude_2006_11_1

#endif
