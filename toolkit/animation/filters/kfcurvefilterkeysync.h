#ifndef ZEVUDE_ANIMATION_KFCURVEFILTERKEYSYNC_H
#define ZEVUDE_ANIMATION_KFCURVEFILTERKEYSYNC_H

#include "animation/filters/kfcurvefilter.h"

namespace zevude_2006_11_1 {

// "FCurve Key Synchronizer": gives every curve of a set a key at every time,
// inside the span, at which any of them has one, each inserted keeping its
// curve's shape. Works on arrays of curves and on the curves of a node's
// direct children (at most 19); a single curve is refused.
class KFCurveFilterKeySync : public KFCurveFilter {
  ZEVUDE_CURVE_FILTER_TYPE()

 public:
  // The infinite span.
  KFCurveFilterKeySync();
  ~KFCurveFilterKeySync() override;

  // Refused: error 1 "KeySyncFilter, No key were changed by filter.", false.
  bool NeedApply(KFCurve* pCurve) override;
  bool Apply(KFCurve* pCurve) override;
  // Whether the curves' keys differ in count (error 2, true) or in time
  // (error 3, true); false when they are in step (or have no keys). Null
  // curves are refused (error 1, false).
  bool NeedApply(KFCurve** pCurves, int pCount) override;
  // The curves of the node's direct children; more than 19 children: error
  // 4, false. pRecursive is not used.
  bool NeedApply(KFCurveNode* pNode, bool pRecursive = true) override;
  // Synchronises the curves; fewer than two, or a null curve: error 1,
  // false.
  bool Apply(KFCurve** pCurves, int pCount) override;
  bool Apply(KFCurveNode* pNode, bool pRecursive = true) override;

 private:
  // The children's curves; false (with the error set) past 19 children or
  // for a child without curve.
  bool ChildCurves(KFCurveNode* pNode, KFCurve** pCurves, int& pCount);
};

}  // namespace zevude_2006_11_1

#endif
