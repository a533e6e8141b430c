// The choices the glTF writer makes where glTF and the toolkit's scene model
// differ, in one place, so that the reader undoes exactly what the writer
// did. Private to the glTF subsystem.
#ifndef ZEVUDE_GLTF_INTERNAL_KGLTFCONVENTIONS_H
#define ZEVUDE_GLTF_INTERNAL_KGLTFCONVENTIONS_H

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

}  // namespace zevude_2006_11_1

#endif
