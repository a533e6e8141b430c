#ifndef ZEVUDE_ANIMATION_KFCURVEFILTERMATRIXCONVERTER_H
#define ZEVUDE_ANIMATION_KFCURVEFILTERMATRIXCONVERTER_H

#include "animation/filters/kfcurvefilter.h"
#include "core/base/kgematrix.h"

namespace zevude_2006_11_1 {

// "FCurve Matrix Converter": re-expresses a node's "T", "R", "S" animation
// under other transform matrices: the curves are sampled every period; each
// sample's translation, rotation (source order) and scaling are composed with
// the source set of 13 matrices into a global matrix, decomposed with the
// destination set into new values (destination order) that become the keys.
// Afterwards the rotation can be unrolled and re-keyed, and constant keys
// removed.
class KFCurveFilterMatrixConverter : public KFCurveFilter {
  ZEVUDE_CURVE_FILTER_TYPE()

 public:
  // Thirteen matrices, each flagged when it equals the identity (1e-6).
  struct MatrixSet {
    KgeMatrix mMatrices[13];
    bool mIdentity[13];
    bool mAllIdentity;

    MatrixSet();
    // Identity values and flags.
    void SetAllIdentity();
    // Flags only.
    void MarkAllIdentity();
    // Stores the rows and translation of pMatrix at pIndex and its flags.
    void Set(int pIndex, const KgeMatrix& pMatrix);
    // Each matrix not flagged identity becomes its affine inverse.
    void InvertNonIdentity();
  };

  KFCurveFilterMatrixConverter();
  ~KFCurveFilterMatrixConverter() override;

  // Refused: error 2 "MatrixConverter, invalid apply method.".
  bool Apply(KFCurve* pCurve) override;
  bool Apply(KFCurve** pCurves, int pCount) override;
  // Converts the node's nine transform curves (error 3 "MatrixConverter,
  // Missing curve." when one is missing); equal sets and orders without
  // force: error 1 "MatrixConverter, No key were changed by filter.", false.
  // A period that is not positive (or a span of more samples than a curve
  // takes) is refused before sampling: error 1, false, nothing written.
  // Then, as enabled, the unroll and resample of "R" and the constant key
  // reduction run, and the node's evaluation caches are reset.
  bool Apply(KFCurveNode* pNode, bool pRecursive = true) override;
  // The five flags on, every matrix marked identity, the infinite span.
  void Reset() override;

  // pIndex 0 .. 12; others are ignored.
  void SetSourceMatrix(int pIndex, const KgeMatrix& pMatrix);
  void SetDestinationMatrix(int pIndex, const KgeMatrix& pMatrix);
  void SetResamplingPeriod(KTime pPeriod) { mPeriod = pPeriod; }
  KTime GetResamplingPeriod() const { return mPeriod; }
  void SetAlignStart(bool pAlign) { mAlignStart = pAlign; }
  void SetKeyAtStop(bool pKeyAtStop) { mKeyAtStop = pKeyAtStop; }
  void SetApplyUnroll(bool pApply) { mApplyUnroll = pApply; }
  void SetApplyConstantKeyReducer(bool pApply) { mApplyConstantKeyReducer = pApply; }
  void SetWriteTranslation(bool pWrite) { mWriteTranslation = pWrite; }
  bool GetWriteTranslation() const { return mWriteTranslation; }

  // Set directly by callers: the rotation orders of the source angles and of
  // the written angles, and a conversion even between equal settings.
  int mSourceRotationOrder = 0;
  int mDestinationRotationOrder = 0;
  bool mForceApply = false;

 private:
  bool ConvertNode(KFCurveNode* pNode);
  // The global matrix of the translation, rotation (source order) and
  // scaling under the source set.
  KgeMatrix ComposeTransform(const double pT[3], const double pR[3], const double pS[3]);
  // The translation, rotation (XYZ angles) and scaling of pGlobal under the
  // inverted destination set.
  void DecomposeTransform(const KgeMatrix& pGlobal, double pT[3], double pR[3], double pS[3]) const;
  // Compose, decompose and turn the rotation into the destination order.
  void Convert(const double pIn[9], double pOut[9]);

  MatrixSet mSource;
  MatrixSet mDestination;
  KTime mPeriod;
  bool mAlignStart = true;
  bool mApplyUnroll = true;
  bool mApplyConstantKeyReducer = true;
  bool mKeyAtStop = true;
  bool mWriteTranslation = true;
};

}  // namespace zevude_2006_11_1

#endif
