/*
 * Samples a node's translation, rotation and scaling curves and rewrites them as values for
 * another set of transform matrices. Apply checks the settings, inverts the destination set, runs
 * ConvertNode and then inverts the set back. For each sample, Convert chains ComposeTransform,
 * which builds a global matrix from the source set, and DecomposeTransform, which splits that
 * matrix using the inverted destination set. New keys collect in separate curves and replace the
 * source curves only after the last sample. ComposeTransform can also switch on the translation
 * flag that ConvertNode reads at the end.
 */
#include "animation/filters/kfcurvefiltermatrixconverter.h"

#include <memory>

#include "animation/internal/kfcurvefiltertype.h"
#include "animation/internal/kfcurvemath.h"
#include "animation/curves/kfcurve.h"
#include "animation/filters/kfcurvefilterconstantkeyreducer.h"
#include "animation/filters/kfcurvefilterresample.h"
#include "animation/filters/kfcurvefilterunroll.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "core/base/kgematrixops.h"
#include "core/base/kgevector.h"
#include "core/base/krotation.h"

namespace zevude_2006_11_1 {

ZEVUDE_DEFINE_CURVE_FILTER_TYPE(KFCurveFilterMatrixConverter, "KFCurveFilterMatrixConverter",
                                KFCurveFilter)

namespace {

// Positions match the error numbers passed to Fail in this filter: 1 for nothing changed, 2 for
// the curve overloads, 3 for missing curves.
const char* const kMatrixConverterMessages[] = {
    "No key", "Left unchanged",
    "Invalid Apply method.  Use KFCurveFilterMatrixConverter::Apply(KFCurveNode&, bool)",
    ("Missing at least a transform KFCurve.  pCurveNode must possess T(x, y, z), R(x, y, z), S(x, "
     "y, z) KFCurves")};
// The most samples a conversion takes.
constexpr int64_t kMaxConvertedSamples = int64_t(1) << 20;
constexpr float kOneThird = 1.0f / 3.0f;

// The tolerance of 1e-6 decides which factors ComposeTransform and DecomposeTransform skip, so a
// matrix this close to the identity has no effect there.
bool IsIdentity(const KgeMatrix& pMatrix) {
  return KgeMatrixCompare(pMatrix, KgeMatrix(), 1e-6) == 0;
}

// a * b: the affine product.
KgeMatrix Mul(const KgeMatrix& pA, const KgeMatrix& pB) {
  KgeMatrix lResult;
  KgeMatrixMultiplyAffine(lResult, pA, pB);
  return lResult;
}

KgeMatrix Inverse(const KgeMatrix& pMatrix) {
  KgeMatrix lResult;
  KgeMatrixInverseAffine(lResult, pMatrix);
  return lResult;
}

// Only the diagonal is written: a default KgeMatrix is already the identity, which IsIdentity
// relies on too.
KgeMatrix Diagonal(double pX, double pY, double pZ) {
  KgeMatrix lMatrix;
  lMatrix.m[0] = pX;
  lMatrix.m[5] = pY;
  lMatrix.m[10] = pZ;
  return lMatrix;
}

KgeMatrix XYZRotation(const double pAngles[3]) {
  KgeMatrix lMatrix;
  EulerXYZToMatrix(lMatrix, pAngles[0], pAngles[1], pAngles[2]);
  return lMatrix;
}

KgeTVector Scaling(const KgeMatrix& pMatrix) {
  KgeTVector lScale;
  KgeMatrixGetScaling(lScale, pMatrix);
  return lScale;
}

// The key types of three source curves at pTime: the key at or before the
// time, cubic auto when there is none or its tangent mode is unusual.
void GetKeyTypesAt(KFCurve* const pCurves[3], KTime pTime, uint32_t pInterpolations[3],
                   uint32_t pTangents[3]) {
  for (int c = 0; c < 3; ++c) {
    pInterpolations[c] = KFCURVE_INTERPOLATION_CUBIC;
    pTangents[c] = KFCURVE_TANGENT_AUTO;
    // An index outside the key range, which is any index on a curve without keys, leaves the cubic
    // auto defaults set just above.
    const int lIndex = static_cast<int>(pCurves[c]->KeyFind(pTime));
    if (lIndex < 0 || lIndex >= pCurves[c]->KeyGetCount()) continue;
    pInterpolations[c] = pCurves[c]->KeyGetInterpolation(lIndex);
    const uint32_t lMode = pCurves[c]->KeyGetTangentMode(lIndex);
    pTangents[c] = lMode == KFCURVE_TANGENT_AUTO || lMode == KFCURVE_TANGENT_TCB ||
                           lMode == KFCURVE_TANGENT_USER || lMode == KFCURVE_TANGENT_AUTO_BREAK ||
                           lMode == KFCURVE_TANGENT_USER_BREAK
                       ? lMode
                       : KFCURVE_TANGENT_AUTO;
  }
}

void SetTRSKeys(KFCurve* const pCurves[3], int pIndex, KTime pTime, const double pValues[3],
                const uint32_t pInterpolations[3], const uint32_t pTangents[3]) {
  for (int c = 0; c < 3; ++c) {
    pCurves[c]->KeySet(pIndex, pTime, static_cast<float>(pValues[c]), pInterpolations[c],
                       pTangents[c], 0.0f, 0.0f, KFCURVE_WEIGHTED_NONE, kOneThird, kOneThird);
  }
}

}  // namespace

// --- matrix sets ----------------------------------------------------------------------------

KFCurveFilterMatrixConverter::MatrixSet::MatrixSet() { SetAllIdentity(); }

void KFCurveFilterMatrixConverter::MatrixSet::SetAllIdentity() {
  for (KgeMatrix& lMatrix : mMatrices) lMatrix.SetIdentity();
  MarkAllIdentity();
}

void KFCurveFilterMatrixConverter::MatrixSet::MarkAllIdentity() {
  for (bool& lFlag : mIdentity) lFlag = true;
  mAllIdentity = true;
}

// The index is checked first because the arrays hold 13 entries. The overall flag is rebuilt from
// all the entry flags, so replacing the only non-identity matrix by an identity turns mAllIdentity
// on again.
void KFCurveFilterMatrixConverter::MatrixSet::Set(int pIndex, const KgeMatrix& pMatrix) {
  if (pIndex < 0 || pIndex > 12) return;
  mMatrices[pIndex].CopyAffine(pMatrix);
  mIdentity[pIndex] = IsIdentity(mMatrices[pIndex]);
  mAllIdentity = true;
  for (bool lFlag : mIdentity) mAllIdentity = mAllIdentity && lFlag;
}

// The flags stay as they are, so a second call picks the same entries and brings the matrices
// back, up to rounding. Apply depends on this pairing.
void KFCurveFilterMatrixConverter::MatrixSet::InvertNonIdentity() {
  if (mAllIdentity) return;
  for (int i = 0; i < 13; ++i) {
    if (!mIdentity[i]) mMatrices[i] = Inverse(mMatrices[i]);
  }
}

namespace {

// Compares the stored values within 1e-6; the identity flags play no part.
bool MatrixSetsEqual(const KFCurveFilterMatrixConverter::MatrixSet& pA,
                     const KFCurveFilterMatrixConverter::MatrixSet& pB) {
  for (int i = 0; i < 13; ++i) {
    if (KgeMatrixCompare(pA.mMatrices[i], pB.mMatrices[i], 1e-6) != 0) return false;
  }
  return true;
}

}  // namespace

// --- the filter --------------------------------------------------------------------------------

KFCurveFilterMatrixConverter::KFCurveFilterMatrixConverter()
    : KFCurveFilter("FCurve Matrix Converter", kMatrixConverterMessages, 4), mPeriod(0) {
  Reset();
}

KFCurveFilterMatrixConverter::~KFCurveFilterMatrixConverter() = default;

// The resampling period, both rotation orders and mForceApply are left alone. The period starts at
// 0, so a caller has to set one before Apply will convert anything.
void KFCurveFilterMatrixConverter::Reset() {
  mAlignStart = true;
  mApplyUnroll = true;
  mApplyConstantKeyReducer = true;
  mKeyAtStop = true;
  mWriteTranslation = true;
  mSource.MarkAllIdentity();
  mDestination.MarkAllIdentity();
  KFCurveFilter::Reset();
}

void KFCurveFilterMatrixConverter::SetSourceMatrix(int pIndex, const KgeMatrix& pMatrix) {
  mSource.Set(pIndex, pMatrix);
}

void KFCurveFilterMatrixConverter::SetDestinationMatrix(int pIndex, const KgeMatrix& pMatrix) {
  mDestination.Set(pIndex, pMatrix);
}

bool KFCurveFilterMatrixConverter::Apply(KFCurve*) {
  return Fail(2, "MatrixConverter, invalid apply method.");
}

bool KFCurveFilterMatrixConverter::Apply(KFCurve**, int) {
  return Fail(2, "MatrixConverter, invalid apply method.");
}

bool KFCurveFilterMatrixConverter::Apply(KFCurveNode* pNode, bool) {
  // A null node returns false without setting an error.
  if (!pNode) return false;
  bool lResult = false;
  // Equal sets and orders skip the conversion, but the unroll and the key reduction below still
  // run. The result stays false even if those steps change keys.
  if (MatrixSetsEqual(mSource, mDestination) && !mForceApply &&
      mSourceRotationOrder == mDestinationRotationOrder) {
    Fail(1, "MatrixConverter, No key were changed by filter.");
  } else {
    // Sampling at a step that is not positive would never end.
    if (mPeriod <= KTime(0)) {
      GetError().SetLastErrorID(1);
      return false;
    }
    // DecomposeTransform expects inverses. ConvertNode's result is kept in a variable rather than
    // returned at once, so that the second inversion also happens after a failure.
    mDestination.InvertNonIdentity();
    lResult = ConvertNode(pNode);
    mDestination.InvertNonIdentity();
  }
  if (mApplyUnroll) {
    if (KFCurveNode* lR = pNode->Get(pNode->FindChildIndexByName("R"))) {
      KFCurveFilterUnroll lUnroll;
      lUnroll.Apply(lR, true);
      // Runs after the unroll with the same period as the conversion and keeps the key types, so
      // the rotation ends up keyed at that spacing again. The results of these helper filters do
      // not affect the return value.
      KFCurveFilterResample lResample;
      lResample.SetKeepKeyTypes(true);
      lResample.SetPeriod(mPeriod);
      lResample.SetAlignToPeriod(mAlignStart);
      lResample.Apply(lR, true);
    }
  }
  if (mApplyConstantKeyReducer) {
    KFCurveFilterConstantKeyReducer lReducer;
    lReducer.Apply(pNode, true);
  }
  pNode->ResetEvaluationCache(0, true);
  return lResult;
}

// Multiplies, from left to right, entries 0, 1, T, 2, the offset from 8, then 11, 3, R, 4, inverse
// 11, 12, 5, S, 6, inverse 12 and 7. The rightmost factor acts first on a point. Not const,
// because some entries force mWriteTranslation on.
KgeMatrix KFCurveFilterMatrixConverter::ComposeTransform(const double pT[3], const double pR[3],
                                                         const double pS[3]) {
  const KgeMatrix* lA = mSource.mMatrices;
  const bool* lId = mSource.mIdentity;
  KgeMatrix lT;
  lT.m[12] = pT[0];
  lT.m[13] = pT[1];
  lT.m[14] = pT[2];
  KgeMatrix lR;
  KFbxEulerOrder(mSourceRotationOrder).EulerToMatrix(lR, pR);
  const KgeMatrix lS = Diagonal(pS[0], pS[1], pS[2]);

  KgeMatrix lG;
  lG.CopyAffine(lA[0]);
  if (!lId[1]) lG = Mul(lG, lA[1]);
  lG = Mul(lG, lT);
  if (!lId[2]) lG = Mul(lG, lA[2]);
  // Entry 8 contributes only an offset: it is carried through the rotation and its neighbours, and
  // just the translation of that product enters the chain. Entries 9 and 10 stand in for 3 and 4
  // here when those are identity. The offset changes with the rotation, so the translation curves
  // must be written.
  if (!lId[8]) {
    KgeMatrix lP;
    if (!lId[3]) {
      lP = lA[3];
    } else if (!lId[9]) {
      lP = lA[9];
    }
    lP = Mul(lP, lR);
    if (!lId[4]) {
      lP = Mul(lP, lA[4]);
    } else if (!lId[10]) {
      lP = Mul(lP, lA[10]);
    }
    lP = Mul(lP, lA[8]);
    KgeMatrix lTranslationOnly;
    lTranslationOnly.m[12] = lP.m[12];
    lTranslationOnly.m[13] = lP.m[13];
    lTranslationOnly.m[14] = lP.m[14];
    lG = Mul(lG, lTranslationOnly);
    mWriteTranslation = true;
  }
  // Entry 11 and its inverse enclose the rotation, making it turn about a pivot. With 3 and 4
  // identity, a pivot at (1, 0, 0) and 90 degrees about z, the point (1, 0, 0) stays put and the
  // origin moves to (1, -1, 0). That offset lands in the translation, hence the forced flag.
  if (!lId[11]) lG = Mul(lG, lA[11]);
  if (!lId[3]) lG = Mul(lG, lA[3]);
  lG = Mul(lG, lR);
  if (!lId[4]) lG = Mul(lG, lA[4]);
  if (!lId[11]) {
    lG = Mul(lG, Inverse(lA[11]));
    mWriteTranslation = true;
  }
  if (!lId[12]) lG = Mul(lG, lA[12]);
  if (!lId[5]) lG = Mul(lG, lA[5]);
  lG = Mul(lG, lS);
  if (!lId[6]) lG = Mul(lG, lA[6]);
  // Closes the bracket opened by entry 12 around the scaling, in the same way as entry 11 around
  // the rotation.
  if (!lId[12]) {
    lG = Mul(lG, Inverse(lA[12]));
    mWriteTranslation = true;
  }
  if (!lId[7]) lG = Mul(lG, lA[7]);
  return lG;
}

// Requires the destination set to be inverted already, so multiplying by an entry undoes it. Reads
// entries 0 to 7 only. Scaling is found first, then rotation, then translation, since each step
// uses the one before.
void KFCurveFilterMatrixConverter::DecomposeTransform(const KgeMatrix& pGlobal, double pT[3],
                                                      double pR[3], double pS[3]) const {
  const KgeMatrix* lB = mDestination.mMatrices;
  const bool* lId = mDestination.mIdentity;
  if (mDestination.mAllIdentity) {
    // Without destination matrices the global matrix is just T * R * S. Multiplying on the right
    // by the reciprocal scales clears the scaling but leaves the translation alone: a matrix with
    // scale 2 and m[12] = 5 yields scaling 2 and translation 5.
    const KgeTVector lScale = Scaling(pGlobal);
    const KgeMatrix lW = Mul(pGlobal, Diagonal(1.0 / lScale.x, 1.0 / lScale.y, 1.0 / lScale.z));
    MatrixToEulerNoScale(pR, lW);
    for (int i = 0; i < 3; ++i) {
      pS[i] = lScale[i];
      pT[i] = lW.m[12 + i];
    }
    return;
  }
  // Entry 7 is the last factor of the chain, so its inverse must come directly after pGlobal,
  // followed by that of entry 6.
  KgeMatrix lW = lId[6] ? KgeMatrix() : lB[6];
  if (!lId[7]) lW = Mul(lB[7], lW);
  lW = Mul(pGlobal, lW);
  if (!lId[1]) lW = Mul(lB[1], lW);
  if (!lId[0]) lW = Mul(lB[0], lW);

  KgeTVector lK(1, 1, 1, 1);
  for (int lIndex : {5, 4, 3, 2}) {
    if (lId[lIndex]) continue;
    const KgeTVector lScale = Scaling(lB[lIndex]);
    for (int c = 0; c < 3; ++c) lK[c] *= lScale[c];
  }
  const KgeTVector lWScale = Scaling(lW);
  const KgeMatrix lD = Diagonal(lWScale.x / lK.x, lWScale.y / lK.y, lWScale.z / lK.z);
  const KgeTVector lScale = Scaling(lD);
  for (int c = 0; c < 3; ++c) pS[c] = lScale[c];

  // Built to be multiplied onto the right of lW: the inverse scaling comes first, then inverted
  // entry 5, then 4, mirroring the order 4, 5, S in the chain.
  KgeMatrix lV = lId[4] ? KgeMatrix() : lB[4];
  if (!lId[5]) lV = Mul(lB[5], lV);
  lV = Mul(Inverse(lD), lV);
  lW = Mul(lW, lV);

  KgeMatrix lQ;
  double lAngles[3];
  if (!lId[3]) {
    MatrixToEulerNoScale(lAngles, lB[3]);
    lQ = XYZRotation(lAngles);
  }
  if (!lId[2]) {
    MatrixToEulerNoScale(lAngles, lB[2]);
    lQ = XYZRotation(lAngles);
  }
  KgeMatrix lQt;
  KgeMatrixTranspose3x3(lQt, lQ);
  MatrixToEulerNoScale(lAngles, lW);
  KgeMatrix lProduct;
  KgeMatrixMultiplyRotation(lProduct, lQt, XYZRotation(lAngles));
  KgeTVector lEuler;
  KgeMatrixToEuler(lEuler, lProduct);
  for (int c = 0; c < 3; ++c) pR[c] = lEuler[c];

  // The translation comes last because this product needs the inverse of the rotation just found,
  // placed ahead of the inverted entries 3 and 2.
  lV = lId[2] ? KgeMatrix() : lB[2];
  if (!lId[3]) lV = Mul(lB[3], lV);
  lV = Mul(Inverse(lProduct), lV);
  lW = Mul(lW, lV);
  for (int c = 0; c < 3; ++c) pT[c] = lW.m[12 + c];
}

// Both arrays hold translation, rotation and scaling, three values each. DecomposeTransform yields
// XYZ angles, which destination order 0 keeps; other orders go through a rotation matrix to get
// their own angles.
void KFCurveFilterMatrixConverter::Convert(const double pIn[9], double pOut[9]) {
  const KgeMatrix lGlobal = ComposeTransform(pIn, pIn + 3, pIn + 6);
  DecomposeTransform(lGlobal, pOut, pOut + 3, pOut + 6);
  if (mDestinationRotationOrder != 0) {
    const KgeMatrix lRotation = XYZRotation(pOut + 3);
    KFbxEulerOrder(mDestinationRotationOrder).MatrixToEuler(pOut + 3, lRotation);
  }
}

bool KFCurveFilterMatrixConverter::ConvertNode(KFCurveNode* pNode) {
  KFCurve* lSource[9] = {};
  if (!pNode->GetTransformCurves(lSource, lSource + 3, lSource + 6)) {
    return Fail(3, "MatrixConverter, Missing curve.");
  }
  KFCurveNode* lParts[3] = {pNode->FindByName("T"), pNode->FindByName("R"),
                            pNode->FindByName("S")};
  for (KFCurveNode* lPart : lParts) {
    if (!lPart) return Fail(3, "MatrixConverter, Missing curve.");
  }
  // Sampling keeps reading the source curves, so the results need curves of their own. The
  // unique_ptrs free these on every return.
  std::unique_ptr<KFCurve> lNew[9];
  KFCurve* lNewCurves[9];
  for (int i = 0; i < 9; ++i) {
    lNew[i].reset(KFCurveCreate());
    if (!lNew[i]) return false;
    lNew[i]->CopyFrom(*lSource[i], false);
    lNewCurves[i] = lNew[i].get();
  }

  double lIn[9];
  double lOut[9];
  // The curves' own values are converted as well, so a node without keys still gets new values.
  // This call also lets ComposeTransform raise mWriteTranslation before it is tested below.
  for (int i = 0; i < 9; ++i) lIn[i] = lSource[i]->GetValue();
  Convert(lIn, lOut);
  for (int i = 0; i < 9; ++i) lNew[i]->SetValue(static_cast<float>(lOut[i]));

  bool lKeys = false;
  KTime lFirst = KTIME_INFINITE;
  KTime lLast = KTIME_MINUS_INFINITE;
  // The span runs from the earliest first key to the latest last key over all nine curves; curves
  // without keys are skipped.
  for (KFCurve* lCurve : lSource) {
    if (lCurve->KeyGetCount() == 0) continue;
    lKeys = true;
    if (lCurve->KeyGetTime(0) < lFirst) lFirst = lCurve->KeyGetTime(0);
    const KTime lEnd = lCurve->KeyGetTime(lCurve->KeyGetCount() - 1);
    if (lEnd > lLast) lLast = lEnd;
  }
  if (lKeys) {
    // The conversion span.
    const KTime lStop = GetStopTime() < lLast ? GetStopTime() : lLast;
    KTime lStart = GetStartTime() > lFirst ? GetStartTime() : lFirst;
    // A filter start beyond the last key collapses the span to one point: with keys up to 4000 and
    // a start of 6000, a single key at 4000 results.
    if (lStart > lStop) lStart = lStop;
    // Integer division truncates toward zero: with a period of 1000, 2500 becomes 2000 and -2500
    // becomes -2000. Apply has already ruled out a period of 0.
    if (mAlignStart) lStart = KTime(lStart.Get() / mPeriod.Get() * mPeriod.Get());
    using kfcurve_internal::Wide;
    // Counts the whole steps plus a partial one and the closing key. From 2000 to 4500 at 1000
    // this gives 2 + 2 = 4. The difference is taken in the wide type because it can exceed 64
    // bits.
    const Wide lSamples = (static_cast<Wide>(lStop.Get()) - lStart.Get()) / mPeriod.Get() + 2;
    if (lSamples > kMaxConvertedSamples) {
      GetError().SetLastErrorID(1);
      return false;
    }
    // A fortieth of the period. A regular sample closer than this to the stop is dropped, so the
    // closing key does not get a near duplicate beside it.
    KTime lEpsilon;
    lEpsilon.SetSecondDouble(mPeriod.GetSecondDouble() * 0.025);
    // Each KeyModifyBegin is matched by the KeyModifyEnd after the last sample; a return added in
    // between would leave the curves in the modify state.
    for (KFCurve* lCurve : lNewCurves) {
      lCurve->KeyPreallocate(static_cast<int>(lSamples));
      lCurve->KeyModifyBegin();
    }
    // Writes key pIndex on all nine new curves at one time. Rotation and scaling depend on each
    // other through the matrices, so the curves always share their key times.
    auto lSample = [&](int pIndex, KTime pTime) {
      for (int p = 0; p < 3; ++p) {
        double lValues[16] = {};
        // The buffer holds 16 values, so a part with more is not evaluated; only the first three
        // values are used.
        if (lParts[p]->GetValueCount() <= 16) lParts[p]->EvaluateInternal(lValues, pTime, nullptr, true);
        for (int c = 0; c < 3; ++c) lIn[p * 3 + c] = lValues[c];
      }
      Convert(lIn, lOut);
      for (int p = 0; p < 3; ++p) {
        uint32_t lInterpolations[3];
        uint32_t lTangents[3];
        GetKeyTypesAt(lSource + p * 3, pTime, lInterpolations, lTangents);
        SetTRSKeys(lNewCurves + p * 3, pIndex, pTime, lOut + p * 3, lInterpolations, lTangents);
      }
    };
    // In 128 bits: near the ends of the time line the steps must not wrap.
    const Wide lLimit = static_cast<Wide>(lStop.Get()) - lEpsilon.Get();
    // From 2000 to 4500 at 1000, keys 0 to 2 fall at 2000, 3000 and 4000. The bound lSamples - 1
    // reserves the last slot for the closing key.
    int lIndex = 0;
    Wide lTick = lStart.Get();
    for (; lTick < lLimit && lIndex < lSamples - 1; lTick += mPeriod.Get()) {
      lSample(lIndex++, KTime(static_cast<int64_t>(lTick)));
    }
    // In that example the closing key is at 4500, or at the next full step, 5000, when mKeyAtStop
    // is off. That step can lie past the end of the time line, so it is saturated.
    lSample(lIndex, mKeyAtStop ? lStop : KTime(kfcurve_internal::Saturate(lTick)));
    for (KFCurve* lCurve : lNewCurves) lCurve->KeyModifyEnd();
  }
  // The first three curves are the translation. They are left as they were unless the caller or
  // ComposeTransform turned the flag on.
  for (int i = 0; i < 9; ++i) {
    if (i < 3 && !mWriteTranslation) continue;
    lSource[i]->CopyFrom(*lNew[i], true);
  }
  return true;
}

}  // namespace zevude_2006_11_1
