#include "io/plugins/kfbxdeformationbaking.h"

#include <cmath>
#include <vector>

#include "core/base/kgematrixops.h"
#include "geometry/deformers/kfbxcluster.h"
#include "geometry/deformers/kfbxskin.h"
#include "geometry/layers/kfbxshape.h"
#include "geometry/mesh/kfbxgeometry.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {

namespace {

KgeTVector ToVector(const fbxDouble3& pValue) {
  return KgeTVector(pValue[0], pValue[1], pValue[2], 0.0);
}

// The global matrix evaluation gives pNode at pTime of the current take,
// affine part kept, computed in this call's storage (the scene keeps
// nothing of it).
KgeMatrix EvaluatedGlobal(KFbxNode* pNode, KTime pTime) {
  KgeMatrix lEvaluated;
  pNode->GetGlobalMatricesAtTimes(&pTime, 1, &lEvaluated);
  KgeMatrix lAffine;
  lAffine.CopyAffine(lEvaluated);
  return lAffine;
}

// The inverse of pMatrix's affine part, exact also where it is sheared.
KgeMatrix InverseOfAny(const KgeMatrix& pMatrix) {
  KgeMatrix lInverse;
  KgeMatrixInverseAnyAffine(lInverse, pMatrix);
  return lInverse;
}

// The length of x, y, z.
double Length3(const KgeTVector& pVector) {
  return std::sqrt(pVector.x * pVector.x + pVector.y * pVector.y + pVector.z * pVector.z);
}

// Shape weights are percentages.
const double kShapeWeightScale = 0.01;

}  // namespace

double ShapeWeightInScene(KFbxNode* pNode, KFbxGeometry* pGeometry, int pIndex) {
  if (!pGeometry) return 0.0;
  KFbxGeometry* lOwn = pNode ? pNode->GetGeometry() : nullptr;
  if (lOwn && lOwn != pGeometry && lOwn->GetShapeCount() == pGeometry->GetShapeCount()) {
    return lOwn->GetShapeChannelDefaultValue(pIndex);
  }
  return pGeometry->GetShapeChannelDefaultValue(pIndex);
}

void ApplyShapeDeformation(KFbxNode* pNode, KFbxGeometry* pGeometry, KgeTVector* pPoints) {
  if (!pGeometry || !pPoints) return;
  const int lCount = pGeometry->GetControlPointsCount();
  std::vector<KgeTVector> lResult(pPoints, pPoints + lCount);
  for (int i = 0; i < pGeometry->GetShapeCount(); ++i) {
    const KFbxShape* lShape = pGeometry->GetShape(i);
    if (!lShape) continue;
    const double lWeight = ShapeWeightInScene(pNode, pGeometry, i) * kShapeWeightScale;
    const KgeTVector* lTargets = lShape->GetControlPoints();
    const int lShared =
        lShape->GetControlPointsCount() < lCount ? lShape->GetControlPointsCount() : lCount;
    for (int j = 0; j < lShared; ++j) {
      for (int c = 0; c < 4; ++c) lResult[j][c] += (lTargets[j][c] - pPoints[j][c]) * lWeight;
    }
  }
  for (int j = 0; j < lCount; ++j) pPoints[j] = lResult[j];
}

namespace {

// What the first skin of a geometry does to each control point: point i
// goes to mMatrices[i] times it, then, by the link mode (0 normalise, 1
// "Additive", 2 "Total1"), divided by mTotals[i] or given the missing
// weight of its own position; points whose total is 0 stay.
struct SkinMoves {
  int mMode = 0;
  std::vector<KgeMatrix> mMatrices;
  std::vector<double> mTotals;
};

// False when pGeometry has no skin or its first skin no cluster.
bool ComputeSkinMoves(const KgeMatrix& pGlobal, KFbxGeometry* pGeometry, KTime pTime,
                      SkinMoves& pMoves) {
  if (!pGeometry) return false;
  if (pGeometry->GetDeformerCountOfType(KFbxGeometry::eDEFORMER_SKIN) < 1) return false;
  KFbxSkin* lSkin =
      static_cast<KFbxSkin*>(pGeometry->GetDeformerOfType(0, KFbxGeometry::eDEFORMER_SKIN));
  if (!lSkin || lSkin->GetClusterCount() == 0) return false;
  const int lMode = lSkin->GetCluster(0)->GetLinkMode();
  const int lCount = pGeometry->GetControlPointsCount();

  KgeMatrix lZero;
  ScaleMatrix(lZero, 0.0);
  pMoves.mMode = lMode;
  std::vector<KgeMatrix>& lMatrices = pMoves.mMatrices;
  std::vector<double>& lTotals = pMoves.mTotals;
  lMatrices.assign(static_cast<size_t>(lCount), lMode == 1 ? KgeMatrix() : lZero);
  lTotals.assign(static_cast<size_t>(lCount), 0.0);

  for (int c = 0; c < lSkin->GetClusterCount(); ++c) {
    KFbxCluster* lCluster = lSkin->GetCluster(c);
    if (!lCluster || !lCluster->GetLink()) continue;
    KgeMatrix lA1, lA2, lL1, lL2;
    if (lMode == 1 && lCluster->GetAssociateModel()) {
      lCluster->GetTransformAssociateModelMatrix(lA1);
      lA2 = EvaluatedGlobal(lCluster->GetAssociateModel(), pTime);
    } else {
      lCluster->GetTransformMatrix(lA1);
      lA2.CopyAffine(pGlobal);
    }
    lCluster->GetTransformLinkMatrix(lL1);
    lL2 = EvaluatedGlobal(lCluster->GetLink(), pTime);
    // The move: the point's bind place in the link's space carried to
    // where the link is now, back in the geometry's space. Only placements
    // of single nodes are inverted, never a product of two (one turned and
    // scaled unevenly makes a product whose rows are not at right angles),
    // and with the inverse that holds for any affine matrix: a node under
    // a parent scaled unevenly is sheared itself.
    const KgeMatrix lV = InverseOfAny(lA2) * (lL2 * (InverseOfAny(lL1) * lA1));

    const int lIndexCount = lCluster->GetControlPointIndicesCount();
    const int* lIndices = lCluster->GetControlPointIndices();
    const double* lWeights = lCluster->GetControlPointWeights();
    for (int k = 0; k < lIndexCount; ++k) {
      const int lIndex = lIndices[k];
      const double lWeight = lWeights[k];
      if (lWeight == 0.0 || lIndex < 0 || lIndex >= lCount) continue;
      KgeMatrix lT;
      lT.SetAffine(lV);
      ScaleMatrix(lT, lWeight);
      if (lMode == 1) {
        AddToDiagonal(lT, 1.0 - lWeight);
        KgeMatrix lProduct;
        lProduct.SetAffine(lT * lMatrices[lIndex]);
        lMatrices[lIndex] = lProduct;
        lTotals[lIndex] = 1.0;
      } else {
        AddMatrix(lMatrices[lIndex], lT);
        lTotals[lIndex] += lWeight;
      }
    }
  }
  return true;
}

}  // namespace

void ApplySkinDeformation(const KgeMatrix& pGlobal, KFbxGeometry* pGeometry, KgeTVector* pPoints,
                          KTime pTime) {
  SkinMoves lMoves;
  if (!pPoints || !ComputeSkinMoves(pGlobal, pGeometry, pTime, lMoves)) return;
  const int lMode = lMoves.mMode;
  for (size_t i = 0; i < lMoves.mTotals.size(); ++i) {
    const double lTotal = lMoves.mTotals[i];
    if (lTotal == 0.0) continue;
    KgeTVector lPoint = lMoves.mMatrices[i].MultT(pPoints[i]);
    if (lMode == 0) {
      for (int c = 0; c < 4; ++c) lPoint[c] /= lTotal;
    } else if (lMode == 2) {
      for (int c = 0; c < 4; ++c) lPoint[c] += pPoints[i][c] * (1.0 - lTotal);
    }
    pPoints[i] = lPoint;
  }
}

void ApplySkinDeformationToVectors(const KgeMatrix& pGlobal, KFbxGeometry* pGeometry,
                                   KgeTVector* pVectors, const int* pPointOf, int pCount,
                                   KTime pTime) {
  SkinMoves lMoves;
  if (!pVectors || !ComputeSkinMoves(pGlobal, pGeometry, pTime, lMoves)) return;
  const int lMode = lMoves.mMode;
  const size_t lPoints = lMoves.mTotals.size();
  for (int k = 0; k < pCount; ++k) {
    const int lPoint = pPointOf ? pPointOf[k] : k;
    if (lPoint < 0 || static_cast<size_t>(lPoint) >= lPoints) continue;
    const double lTotal = lMoves.mTotals[static_cast<size_t>(lPoint)];
    if (lTotal == 0.0) continue;
    // The linear part of the point's move (its translation moves no
    // direction): the weighted sum, over the total weight in mode 0, with
    // the missing weight of the identity in mode 2. A normal turns by its
    // inverse transpose, which keeps it at right angles to the moved
    // surface also where the move scales unevenly or shears, and keeps its
    // length.
    KgeMatrix lLinear;
    lLinear.CopyAffine(lMoves.mMatrices[static_cast<size_t>(lPoint)]);
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) {
        double& lValue = lLinear.m[4 * r + c];
        if (lMode == 0) {
          lValue /= lTotal;
        } else if (lMode == 2 && r == c) {
          lValue += 1.0 - lTotal;
        }
      }
    }
    KgeMatrix lNormalMatrix;
    KgeMatrixNormalMatrix(lNormalMatrix, lLinear);
    KgeTVector lTurned;
    KgeMatrixRotateVector(lTurned, lNormalMatrix, pVectors[k]);
    const double lOwnLength = Length3(pVectors[k]);
    const double lTurnedLength = Length3(lTurned);
    if (!(lTurnedLength > 0.0) || !std::isfinite(lTurnedLength)) continue;
    for (int c = 0; c < 3; ++c) pVectors[k][c] = lTurned[c] * (lOwnLength / lTurnedLength);
  }
}

void AddToDiagonal(KgeMatrix& pMatrix, double pValue) {
  pMatrix.m[0] += pValue;
  pMatrix.m[5] += pValue;
  pMatrix.m[10] += pValue;
  pMatrix.m[15] += pValue;
}

void AddMatrix(KgeMatrix& pMatrix, const KgeMatrix& pOther) {
  for (int i = 0; i < 16; ++i) pMatrix.m[i] += pOther.m[i];
}

void ScaleMatrix(KgeMatrix& pMatrix, double pWeight) {
  for (double& lValue : pMatrix.m) lValue *= pWeight;
}

KgeMatrix GetNodeLocalMatrix(KFbxNode* pNode) {
  KgeMatrix lMatrix;
  if (!pNode) return lMatrix;
  lMatrix.SetTRS(ToVector(pNode->GetLclTranslation()), ToVector(pNode->GetLclRotation()),
                 ToVector(pNode->GetLclScaling()));
  return lMatrix;
}

KgeMatrix GetNodeDefaultGlobalMatrix(KFbxNode* pNode) {
  // From the root down: each level's local matrix applied before its
  // parent's global one.
  std::vector<KFbxNode*> lChain;
  for (KFbxNode* lNode = pNode; lNode; lNode = lNode->GetParent()) lChain.push_back(lNode);
  KgeMatrix lGlobal;
  for (size_t i = lChain.size(); i-- > 0;) {
    const KgeMatrix lLocal = GetNodeLocalMatrix(lChain[i]);
    if (i + 1 == lChain.size()) {
      lGlobal = lLocal;
    } else {
      KgeMatrix lNext;
      lNext.SetAffine(lGlobal * lLocal);
      lGlobal = lNext;
    }
  }
  return lGlobal;
}

}  // namespace zevude_2006_11_1
