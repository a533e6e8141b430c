// The mappings between the toolkit's scene model and glTF that the writer
// applies and the reader undoes (kgltfconventions.h).
#include "gltf/internal/kgltfconventions.h"

#include <algorithm>
#include <cmath>

namespace zevude_2006_11_1 {

double GltfRoughnessFromShininess(double pShininess) {
  // Written as a negated test so that NaN also gives full roughness.
  if (!(pShininess > 0.0) || !std::isfinite(pShininess)) return 1.0;
  // Shininess 30 gives sqrt(2/32) = 0.25, and the inverse below turns 0.25 back into 30.
  return std::sqrt(2.0 / (pShininess + 2.0));
}

double GltfShininessFromRoughness(double pRoughness) {
  // The floor of 0.01 keeps the division finite and caps the shininess at 19998.
  const double lRoughness = std::isfinite(pRoughness) ? std::max(pRoughness, 0.01) : 1.0;
  return std::max(0.0, 2.0 / (lRoughness * lRoughness) - 2.0);
}

// -90 degrees about Y, which takes glTF's viewing direction -Z to +X.
GltfQuaternion GltfCameraTurn() { return {0.0, -std::sqrt(0.5), 0.0, std::sqrt(0.5)}; }

// -90 degrees about X, which takes -Z to -Y.
GltfQuaternion GltfLightTurn() { return {-std::sqrt(0.5), 0.0, 0.0, std::sqrt(0.5)}; }

GltfTextureTransform GltfTextureTransformOf(const double pTranslation[2], const double pScale[2], double pTurn) {
  GltfTextureTransform lTransform;
  const double lSine = std::sin(pTurn), lCosine = std::cos(pTurn);
  lTransform.mOffset[0] = pTranslation[0] - pScale[1] * lSine;
  // With no turn or translation, a vertical scale of 2 gives 1 - 0 - 2 = -1.
  lTransform.mOffset[1] = 1.0 - pTranslation[1] - pScale[1] * lCosine;
  lTransform.mRotation = pTurn;
  lTransform.mScale[0] = pScale[0];
  lTransform.mScale[1] = pScale[1];
  return lTransform;
}

void GltfToolkitPlacementOf(const GltfTextureTransform& pTransform, double pTranslation[2], double pScale[2],
                            double& pTurn) {
  pTurn = pTransform.mRotation;
  pScale[0] = pTransform.mScale[0];
  pScale[1] = pTransform.mScale[1];
  const double lSine = std::sin(pTurn), lCosine = std::cos(pTurn);
  // Solves the offset equations above for the translation, so turn and scale must be read first.
  pTranslation[0] = pTransform.mOffset[0] + pScale[1] * lSine;
  pTranslation[1] = 1.0 - pTransform.mOffset[1] - pScale[1] * lCosine;
}

}  // namespace zevude_2006_11_1
