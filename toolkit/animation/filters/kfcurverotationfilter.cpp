// The rotation filter choice of the curve options.
#include "animation/filters/kfcurvefiltergimblekiller.h"
#include "animation/filters/kfcurvefilterunroll.h"
#include "animation/curves/kfcurveoptions.h"

namespace zevude_2006_11_1 {

// Mode 1 runs the gimble killer and mode 2 the unroll filter; with other values the node is left
// alone. The filter's result is dropped, so callers do not learn that a node was refused.
void ApplyRotationFilter(KFCurveNode* pNode, KTime pStart, KTime pStop, int pMode) {
  if (pMode == 1) {
    KFCurveFilterGimbleKiller lFilter;
    lFilter.SetStartTime(pStart);
    lFilter.SetStopTime(pStop);
    lFilter.Apply(pNode, true);
  } else if (pMode == 2) {
    KFCurveFilterUnroll lFilter;
    lFilter.SetStartTime(pStart);
    lFilter.SetStopTime(pStop);
    lFilter.Apply(pNode, true);
  }
}

// The mode is fetched anew on each call.
void ApplyRotationFilter(KFCurveNode* pNode, KTime pStart, KTime pStop) {
  ApplyRotationFilter(pNode, pStart, pStop, GetRotationFilterMode());
}

}  // namespace zevude_2006_11_1
