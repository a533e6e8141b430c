#include "io/plugins/kfbxdefaultconvention.h"

#include <cmath>

#include "core/base/kgematrixops.h"
#include "scene/document/kfbxglobalsettings.h"
#include "scene/document/kfbxscene.h"

namespace zevude_2006_11_1 {

namespace {

// Relative difference under which a unit counts as the centimetre.
constexpr double kUnitTolerance = 1e-12;

}  // namespace

KFbxDefaultConvention::KFbxDefaultConvention(KFbxScene& pScene)
    : mRotation(0.0, 0.0, 0.0, 0.0), mScaling(1.0, 1.0, 1.0, 0.0) {
  KFbxGlobalSettings* lSettings = pScene.GetGlobalSettings();
  if (!lSettings) return;
  const double lUnit = lSettings->GetSystemUnit().GetScaleFactor();
  if (std::isfinite(lUnit) && lUnit > 0.0) mUnit = lUnit;
  mUnitChange = std::fabs(mUnit - 1.0) > kUnitTolerance;

  const KFbxAxisSystem lAxes = lSettings->GetAxisSystem();
  const int lAxis[3] = {lAxes.GetUpAxisIndex(), lAxes.GetFrontAxisIndex(),
                        lAxes.GetCoordAxisIndex()};
  const int lSign[3] = {lAxes.GetUpSign(), lAxes.GetFrontSign(), lAxes.GetCoordSign()};
  mAxisValid = lAxes.IsValid();
  // The default system: up along +Y, front along +Z, coord along +X.
  static const int kDefaultAxis[3] = {1, 2, 0};
  mAxisChange = false;
  if (mAxisValid) {
    for (int i = 0; i < 3; ++i) {
      if (lAxis[i] != kDefaultAxis[i] || lSign[i] != 1) mAxisChange = true;
    }
  }

  // Row i of the matrix is the image of the scene's axis i: the scene's up
  // direction goes to +Y, its front to +Z, its coord axis to +X.
  for (int i = 0; i < 16; ++i) mMatrix.m[i] = 0.0;
  mMatrix.m[15] = 1.0;
  if (mAxisChange) {
    for (int i = 0; i < 3; ++i) mMatrix.m[lAxis[i] * 4 + kDefaultAxis[i]] = lSign[i];
  } else {
    mMatrix.m[0] = mMatrix.m[5] = mMatrix.m[10] = 1.0;
  }
  // A left-handed scene is mirrored on Z first (a node scales before it
  // turns): the rest is a rotation.
  const double* m = mMatrix.m;
  const double lDeterminant = m[0] * (m[5] * m[10] - m[6] * m[9]) -
                              m[1] * (m[4] * m[10] - m[6] * m[8]) +
                              m[2] * (m[4] * m[9] - m[5] * m[8]);
  KgeMatrix lRotation(mMatrix);
  if (lDeterminant < 0.0) {
    for (int c = 0; c < 3; ++c) lRotation.m[8 + c] = -lRotation.m[8 + c];
  }
  KgeMatrixToEuler(mRotation, lRotation);
  mScaling = KgeTVector(mUnit, mUnit, lDeterminant < 0.0 ? -mUnit : mUnit, 0.0);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) mMatrix.m[r * 4 + c] *= mUnit;
  }
}

void KFbxDefaultConvention::ReportInvalidAxes(KString& pMessage, const char* pFormat) const {
  if (mAxisValid) return;
  pMessage += "The scene's axis system is not valid: ";
  pMessage += pFormat;
  pMessage += " file written without turning the scene to Y up\n";
}

void KFbxDefaultConvention::ReportAxesNotWritten(KString& pMessage, const char* pFormat) const {
  if (!mAxisChange) return;
  pMessage += "The scene's axis system is not written: ";
  pMessage += pFormat;
  pMessage += " holds no axis system, the scene's Y axis is written as up\n";
}

}  // namespace zevude_2006_11_1
