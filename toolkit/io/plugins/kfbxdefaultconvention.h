#ifndef ZEVUDE_IO_KFBXDEFAULTCONVENTION_H
#define ZEVUDE_IO_KFBXDEFAULTCONVENTION_H

#include "core/base/kgematrix.h"
#include "core/base/kgevector.h"
#include "core/base/kstring.h"

namespace zevude_2006_11_1 {

class KFbxScene;

// The change from a scene's axis system and unit (its global settings) to
// the toolkit's default ones, Y up, Z front, right-handed, in centimetres:
// what the writers of formats that store neither (FBX 5, 3DS, DXF, OBJ)
// apply to what they write, so that the file holds the model at its size and
// in its orientation. A scene already in the default convention needs
// nothing, and its files stay as they were.
class KFbxDefaultConvention {
 public:
  // The default convention itself: nothing needed.
  KFbxDefaultConvention() : mRotation(0.0, 0.0, 0.0, 0.0), mScaling(1.0, 1.0, 1.0, 0.0) {}
  // Reads pScene's settings (a scene without global settings is taken as
  // being in the default convention).
  explicit KFbxDefaultConvention(KFbxScene& pScene);

  // Whether the axes, the unit or either differ from the default ones. An
  // axis system that is not one (an axis outside X, Y, Z, two fields on one
  // axis, a sign other than 1 or -1) is not converted: see IsAxisSystemValid.
  bool IsAxisChange() const { return mAxisChange; }
  bool IsUnitChange() const { return mUnitChange; }
  bool IsNeeded() const { return mAxisChange || mUnitChange; }
  bool IsAxisSystemValid() const { return mAxisValid; }

  // Centimetres per scene unit (1 when the scene's unit is not a positive
  // finite number).
  double GetUnitFactor() const { return mUnit; }
  // The whole change as a matrix that maps a point of the scene (row vector,
  // MultT) to default coordinates: a signed permutation of the axes times the
  // unit factor; no translation. The identity when nothing is needed.
  const KgeMatrix& GetMatrix() const { return mMatrix; }
  // pGlobal (a node's global matrix) followed by the change: pGlobal itself
  // when nothing is needed.
  KgeMatrix ToDefault(const KgeMatrix& pGlobal) const {
    return IsNeeded() ? mMatrix * pGlobal : pGlobal;
  }
  // The same as a node's transform: Euler XYZ degrees and a scaling (the
  // unit factor on every axis, negative on Z for a left-handed scene).
  const KgeTVector& GetRotation() const { return mRotation; }
  const KgeTVector& GetScaling() const { return mScaling; }

  // Appends the message line of a writer that wrote a scene whose axis
  // system is not valid as it stands: "The scene's axis system is not valid:
  // <pFormat> file written without turning the scene to Y up". Nothing for a
  // valid one.
  void ReportInvalidAxes(KString& pMessage, const char* pFormat) const;
  // Appends the message line of a writer that keeps the unit but cannot
  // turn the axes: "The scene's axis system is not written: <pFormat> holds
  // no axis system, the scene's Y axis is written as up" when the axes
  // differ from the default ones; nothing otherwise.
  void ReportAxesNotWritten(KString& pMessage, const char* pFormat) const;

 private:
  bool mAxisChange = false;
  bool mUnitChange = false;
  bool mAxisValid = true;
  double mUnit = 1.0;
  KgeMatrix mMatrix;
  KgeTVector mRotation;
  KgeTVector mScaling;
};

}  // namespace zevude_2006_11_1

#endif
