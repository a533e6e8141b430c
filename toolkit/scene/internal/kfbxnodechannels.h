#ifndef ZEVUDE_SCENE_INTERNAL_KFBXNODECHANNELS_H
#define ZEVUDE_SCENE_INTERNAL_KFBXNODECHANNELS_H

namespace zevude_2006_11_1 {
namespace kfbxnode_internal {

// What a node's transform and visibility channels are made of in a take:
// the axis children of "T", "R" and "S", the colours of their curves, the
// colour of the "Visibility" curve and the layer types of the three.
inline const char* const kAxes[3] = {"X", "Y", "Z"};
inline constexpr float kAxisColors[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
inline constexpr float kVisibilityColor[3] = {0.75f, 0.0f, 0.0f};
enum { kTranslationLayer = 1, kRotationLayer = 2, kScalingLayer = 3 };

}  // namespace kfbxnode_internal
}  // namespace zevude_2006_11_1

#endif
