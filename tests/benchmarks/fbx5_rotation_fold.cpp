// fbx5_rotation_fold_benchmark [COUNT...]: times the FBX 5 writer's folding of
// one node's rotation into the XYZ angles the file holds: a node turned by a
// pre-rotation of (45, 0, 0), its Z angle keyed linearly at every frame (30
// frames a second), COUNT keys (default: 40000, 80000 and 160000), its X
// angle keyed half a frame after every other Z key (so that the key times
// of the curves interleave). Prints
// each time, how the fold kept the rotation and the ratio of the last time
// to the first, which stays near the ratio of the counts when the fold is
// linear in the keys.
//
// A program run by hand (best from a Release build), not a test: its figures
// depend on the machine.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "animation/curves/kfcurve.h"
#include "core/base/ktime.h"
#include "core/model/kzevudemanager.h"
#include "fbx/writer5/kfbxwriterfbx.h"
#include "scene/nodes/kfbxnode.h"

using namespace zevude_2006_11_1;

namespace {

double SecondsSince(std::chrono::steady_clock::time_point pStart) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - pStart).count();
}

const char* ResultName(KFbxWriterFbx::FoldResult pResult) {
  switch (pResult) {
    case KFbxWriterFbx::eFoldedExactly: return "folded exactly";
    case KFbxWriterFbx::eResampled: return "resampled";
    default: return "folded at its keys";
  }
}

// Folds a node of pCount keys; the time taken in pSeconds, the keys of the
// folded Z curve in pKeys. False when the fold gave nothing.
bool Run(KZevUdeManager& pManager, int pCount, double& pSeconds, int& pKeys,
         KFbxWriterFbx::FoldResult& pResult) {
  KFbxNode* lNode = KFbxNode::Create(&pManager, "turned");
  if (!lNode) return false;
  lNode->SetRotationActive(true);
  lNode->SetPivotState(0, 0);
  lNode->SetPreRotation(0, KgeTVector(45.0, 0.0, 0.0, 0.0));
  lNode->AddTakeNode("turn");
  lNode->SetCurrentTakeNode("turn");
  KFbxTakeNode* lTake = lNode->GetCurrentTakeNode();
  KFCurve* lCurve = lTake ? lTake->GetTransformRotationZ() : nullptr;
  KFCurve* lOther = lTake ? lTake->GetTransformRotationX() : nullptr;
  if (!lCurve || !lOther) return false;
  KTime lFrame;
  lFrame.SetSecondDouble(1.0 / 30.0);
  KTime lHalf;
  lHalf.SetSecondDouble(1.0 / 60.0);
  lCurve->KeyModifyBegin();
  lOther->KeyModifyBegin();
  for (int k = 0; k < pCount; ++k) {
    const int lKey = lCurve->KeyAppendFast(lFrame * k, static_cast<float>(k % 3600) * 0.1f);
    if (lKey >= 0) lCurve->KeySetInterpolation(lKey, KFCURVE_INTERPOLATION_LINEAR);
    if (k % 2 == 0) lOther->KeyAppendFast(lFrame * k + lHalf, static_cast<float>(k % 7));
  }
  lOther->KeyModifyEnd();
  lCurve->KeyModifyEnd();
  KFCurveNode* lRoot = lTake->GetKFCurveNode();
  if (!lRoot) return false;

  const auto lStart = std::chrono::steady_clock::now();
  KFCurveNode* lFolded = KFbxWriterFbx::FoldedChannels(*lNode, *lRoot, lFrame, &pResult);
  pSeconds = SecondsSince(lStart);
  if (!lFolded) return false;
  KFCurveNode* lRotation = lFolded->FindByName("R");
  KFCurveNode* lZ = lRotation ? lRotation->FindByName("Z") : nullptr;
  pKeys = lZ && lZ->GetKFCurve() ? lZ->GetKFCurve()->KeyGetCount() : 0;
  DeleteCurveObject(lFolded);
  lNode->Destroy();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> lCounts;
  for (int i = 1; i < argc; ++i) lCounts.push_back(std::atoi(argv[i]));
  if (lCounts.empty()) lCounts = {40000, 80000, 160000};
  KZevUdeManager* lManager = CreateKZevUdeManager();
  if (!lManager) return 1;
  std::vector<double> lTimes;
  int lStatus = 0;
  for (int lCount : lCounts) {
    double lSeconds = 0.0;
    int lKeys = 0;
    KFbxWriterFbx::FoldResult lResult = KFbxWriterFbx::eFoldedExactly;
    if (lCount <= 0 || !Run(*lManager, lCount, lSeconds, lKeys, lResult)) {
      std::printf("%d keys: failed\n", lCount);
      lStatus = 1;
      continue;
    }
    lTimes.push_back(lSeconds);
    std::printf("%8d Z keys: %.3f s, %s, %d keys written a curve\n", lCount, lSeconds,
                ResultName(lResult), lKeys);
  }
  if (lTimes.size() >= 2 && lTimes.front() > 0.0) {
    std::printf("ratio last / first: %.2f\n", lTimes.back() / lTimes.front());
  }
  lManager->Destroy();
  return lStatus;
}
