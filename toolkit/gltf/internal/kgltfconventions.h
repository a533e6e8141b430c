// The choices the glTF writer makes where glTF and the toolkit's scene model
// differ, in one place, so that the reader undoes exactly what the writer
// did. Private to the glTF subsystem.
#ifndef ZEVUDE_GLTF_INTERNAL_KGLTFCONVENTIONS_H
#define ZEVUDE_GLTF_INTERNAL_KGLTFCONVENTIONS_H

#include "gltf/internal/kgltfmath.h"

namespace zevude_2006_11_1 {

// The key of the toolkit's own object in an object's "extras": what glTF
// cannot say but a read of our own file wants back.
constexpr const char kGltfExtrasKey[] = "zevude";
// Its members.
constexpr const char kGltfExtrasRole[] = "role";          // on helper nodes, below
constexpr const char kGltfExtrasNode[] = "node";          // the toolkit node a helper belongs to
constexpr const char kGltfExtrasProperties[] = "properties";  // user properties of a node
constexpr const char kGltfExtrasFrameRate[] = "frameRate";    // on an animation
constexpr const char kGltfExtrasStart[] = "start";            // take start, seconds
constexpr const char kGltfExtrasStop[] = "stop";              // take stop, seconds
constexpr const char kGltfExtrasShininess[] = "shininess";    // Phong exponent
constexpr const char kGltfExtrasIntensity[] = "intensity";    // a light's own intensity
constexpr const char kGltfExtrasDecay[] = "decayType";        // a light's decay type
constexpr const char kGltfExtrasApertureMode[] = "apertureMode";
constexpr const char kGltfExtrasUnit[] = "centimetresPerUnit";

// The roles of the glTF nodes the writer adds around a toolkit node (the
// value of "role" in their extras). A toolkit node is written as its own
// glTF node; where glTF's one T * R * S per node cannot hold its placement
// (a parent's uneven scale reaching a turned child, which the toolkit keeps
// free of shear), it is two: the first ("scaleCompensation") undoes the
// parent's scale, the second, named as the node, holds the rest and carries
// the children. Attributes hang on nodes of their own where they need a
// transform of their own.
constexpr const char kGltfRoleConversion[] = "axisAndUnitConversion";  // the root: axes and unit
constexpr const char kGltfRoleCompensation[] = "scaleCompensation";
constexpr const char kGltfRoleGeometric[] = "geometricTransform";  // a mesh's geometric offset
constexpr const char kGltfRoleView[] = "viewTurn";                 // camera or light turned to -Z
constexpr const char kGltfRoleSkinnedMesh[] = "skinnedMesh";       // a skinned mesh, at the root

// Roughness from a Phong specular exponent n: the Beckmann slope
// m = sqrt(2 / (n + 2)) taken as glTF's roughness (n = 0 gives 1, n = 20
// about 0.30, n = 100 about 0.14). Its inverse for the reader:
// n = 2 / r^2 - 2, with r kept away from 0.
double GltfRoughnessFromShininess(double pShininess);
double GltfShininessFromRoughness(double pRoughness);

// Light intensity: the toolkit's percentage (100 is full) divided by 100 is
// glTF's intensity (candela for point and spot lights, lux for directional
// ones), and the reverse.
constexpr double kGltfLightIntensityScale = 0.01;

// The unit of glTF: metres; the toolkit's factor is centimetres per unit.
constexpr double kGltfCentimetresPerMetre = 100.0;

// The turns between the toolkit's attributes and glTF's, which look down -Z:
// a toolkit camera looks along +X (a quarter turn about Y backwards brings
// -Z there), a toolkit light shines along -Y (a quarter turn about X
// backwards). The writer hangs the camera or light on a child node with this
// rotation (role kGltfRoleView); the reader takes it off again.
GltfQuaternion GltfCameraTurn();
GltfQuaternion GltfLightTurn();

// A texture's placement in glTF's KHR_texture_transform: offset, rotation
// (radians) and scale of the UVs, in glTF's frame (v down).
struct GltfTextureTransform {
  double mOffset[2] = {0.0, 0.0};
  double mRotation = 0.0;
  double mScale[2] = {1.0, 1.0};
};
// The toolkit's placement (UV translation, scaling and turn in radians, v
// up, scale then turn then translation) as glTF's: scale and rotation kept,
// offset (u - sv sin r, 1 - v - sv cos r), as the UVs are turned over too.
GltfTextureTransform GltfTextureTransformOf(const double pTranslation[2], const double pScale[2], double pTurn);
// Its inverse.
void GltfToolkitPlacementOf(const GltfTextureTransform& pTransform, double pTranslation[2], double pScale[2],
                            double& pTurn);

// The extensions the reader reads: a file that requires another one is
// refused, naming it.
constexpr const char kGltfLightsExtension[] = "KHR_lights_punctual";
constexpr const char kGltfTextureTransformExtension[] = "KHR_texture_transform";
constexpr const char kGltfSpecularExtension[] = "KHR_materials_specular";
constexpr const char kGltfEmissiveStrengthExtension[] = "KHR_materials_emissive_strength";

}  // namespace zevude_2006_11_1

#endif
