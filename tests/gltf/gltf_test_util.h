// Helpers of the glTF writer tests: scenes written through the exporter to
// a folder of the suite, every file written checked by the Khronos validator
// (one Node process per suite, when the suite ends), and the written files
// read with libtinygltf and evaluated by glTF's own rules (node TRS or
// matrix, animation samplers), independently of the writer's code.
#ifndef ZEVUDE_TESTS_GLTF_GLTF_TEST_UTIL_H
#define ZEVUDE_TESTS_GLTF_GLTF_TEST_UTIL_H

#include <gtest/gtest.h>
#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../core/temp_folder.h"
#include "core/base/kgematrix.h"
#include "core/model/kzevudemanager.h"
#include "io/options/kfbxstreamoptions.h"
#include "io/plugins/kfbxexporter.h"
#include "io/plugins/kfbxioregistry.h"
#include "io/plugins/kfbxwriter.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {
namespace test {

// A column-vector 4x4 matrix, column-major (glTF's layout).
struct Mat4 {
  // The default is the identity. The element at row r and column c sits at m[4 * c + r], so the
  // translation is m[12] to m[14] and the bottom row is m[3], m[7], m[11] and m[15].
  double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  Mat4 operator*(const Mat4& b) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c) {
      for (int row = 0; row < 4; ++row) {
        double s = 0;
        // Row of this matrix times column of b, so a product a * b applied to a column vector
        // applies b first. World depends on this order.
        for (int k = 0; k < 4; ++k) s += m[4 * k + row] * b.m[4 * c + k];
        r.m[4 * c + row] = s;
      }
    }
    return r;
  }
  static Mat4 FromKge(const KgeMatrix& pMatrix) {
    Mat4 r;
    // The elements go over by index with no transpose, so a comparison with a glTF matrix holds
    // only as long as KgeMatrix.m also has its translation at 12 to 14.
    for (int i = 0; i < 16; ++i) r.m[i] = pMatrix.m[i];
    return r;
  }
  static Mat4 Trs(const double t[3], const double q[4], const double s[3]) {
    // The quaternion comes as x, y, z, w, glTF's order, and must have unit length, since it is not
    // normalized here. For q = (0, 0, 0.7071, 0.7071) R[1][0] becomes 2 * 0.5 = 1 and R[0][1]
    // becomes -1: a quarter turn that takes x to y.
    const double x = q[0], y = q[1], z = q[2], w = q[3];
    Mat4 r;
    const double R[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)},
                            {2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)},
                            {2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)}};
    for (int c = 0; c < 3; ++c) {
      // Each scale factor multiplies a whole column of R, which makes the result T * R * S: scale
      // first, then rotation, then translation. The bottom row keeps the identity's 0, 0, 0, 1.
      for (int row = 0; row < 3; ++row) r.m[4 * c + row] = R[row][c] * s[c];
    }
    for (int row = 0; row < 3; ++row) r.m[12 + row] = t[row];
    return r;
  }
};

inline KTime Seconds(double pSeconds) {
  KTime lTime;
  lTime.SetSecondDouble(pSeconds);
  return lTime;
}

// The largest element difference of the affine parts over the larger
// matrix's largest element.
inline double RelativeError(const Mat4& a, const Mat4& b) {
  // One scale serves the whole matrix, so a large translation sets the measure for the rotation
  // part too. Two identity matrices whose x translations are 100 and 100.001 give 0.001 / 100.001,
  // about 1e-5.
  double lDiff = 0, lScale = 0;
  for (int c = 0; c < 4; ++c) {
    // Row 3 is left out: it is constant in an affine matrix, and its 1 would otherwise put a floor
    // under lScale.
    for (int r = 0; r < 3; ++r) {
      lDiff = std::max(lDiff, std::fabs(a.m[4 * c + r] - b.m[4 * c + r]));
      lScale = std::max({lScale, std::fabs(a.m[4 * c + r]), std::fabs(b.m[4 * c + r])});
    }
  }
  // A scale of 0 means that both affine parts are all zeros, so lDiff is 0 as well and 0 / 0 is
  // avoided.
  return lScale > 0 ? lDiff / lScale : lDiff;
}

// A written glTF file as libtinygltf reads it, with glTF's evaluation.
class GltfFile {
 public:
  bool Load(const std::string& pPath) {
    tinygltf::TinyGLTF lLoader;
    std::string lError, lWarning;
    // The length test comes first because size() - 4 would wrap around for a shorter path. The
    // match is case-sensitive, and whatever does not end in .glb is read as JSON text.
    const bool lBinary = pPath.size() > 4 && pPath.compare(pPath.size() - 4, 4, ".glb") == 0;
    const bool lLoaded = lBinary ? lLoader.LoadBinaryFromFile(&mModel, &lError, &lWarning, pPath)
                                 : lLoader.LoadASCIIFromFile(&mModel, &lError, &lWarning, pPath);
    mLoadError = lError;
    // glTF stores only the children of a node, so the upward links are built here by inverting
    // those lists. A node that no list names keeps -1 and is a root.
    mParents.assign(mModel.nodes.size(), -1);
    for (size_t i = 0; i < mModel.nodes.size(); ++i) {
      for (int c : mModel.nodes[i].children) mParents[static_cast<size_t>(c)] = static_cast<int>(i);
    }
    return lLoaded;
  }
  // Filled by Load, which must run before the other methods are used.
  tinygltf::Model mModel;
  std::string mLoadError;
  // One entry per node of mModel, indexed alike. World climbs along it, and SceneText prints it.
  std::vector<int> mParents;

  // The floats of accessor pAccessor (components per element as its type).
  std::vector<double> Floats(int pAccessor) const {
    // The result is flat: component c of element e is at e * n + c. Integer components are widened
    // as they are stored; the accessor's normalized flag is not applied, so a byte of 255 comes
    // back as 255 and not as 1.
    const tinygltf::Accessor& a = mModel.accessors[static_cast<size_t>(pAccessor)];
    const tinygltf::BufferView& v = mModel.bufferViews[static_cast<size_t>(a.bufferView)];
    const unsigned char* lBytes = mModel.buffers[static_cast<size_t>(v.buffer)].data.data() + v.byteOffset + a.byteOffset;
    const size_t n = static_cast<size_t>(tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type)));
    const size_t lSize = static_cast<size_t>(tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType)));
    // Elements one after the other, or byteStride apart.
    const size_t lStride = v.byteStride ? v.byteStride : n * lSize;
    std::vector<double> lOut;
    for (size_t e = 0; e < a.count; ++e) {
      for (size_t c = 0; c < n; ++c) {
        const unsigned char* lAt = lBytes + e * lStride + c * lSize;
        if (a.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT) {
          float f;
          // The bytes are copied out because lAt points into a byte buffer, where reading through
          // a float pointer would break the aliasing rules.
          std::memcpy(&f, lAt, 4);
          lOut.push_back(f);
        } else if (a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
          uint16_t u;
          std::memcpy(&u, lAt, 2);
          lOut.push_back(u);
        } else if (a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) {
          uint32_t u;
          std::memcpy(&u, lAt, 4);
          lOut.push_back(u);
        } else if (a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE) {
          lOut.push_back(*lAt);
        }
      }
    }
    return lOut;
  }

  // Finds the first animation of that name. The -1 for a missing one is also what Local and World
  // take as "no animation", so a test should check the index, or a mistyped name silently gives
  // the rest pose.
  int Animation(const std::string& pName) const {
    for (size_t i = 0; i < mModel.animations.size(); ++i) {
      if (mModel.animations[i].name == pName) return static_cast<int>(i);
    }
    return -1;
  }

  // Sampler pSampler of animation pAnimation at time pTime (seconds):
  // glTF's STEP, LINEAR (slerp for rotations) and CUBICSPLINE.
  std::vector<double> Sample(int pAnimation, int pSampler, double pTime, bool pRotation) const {
    const tinygltf::AnimationSampler& s = mModel.animations[static_cast<size_t>(pAnimation)].samplers[static_cast<size_t>(pSampler)];
    // Both accessors are decoded anew on every call, which costs time in long sampling loops but
    // keeps the class free of caches. The sampler needs at least one key.
    const std::vector<double> lTimes = Floats(s.input);
    const std::vector<double> lValues = Floats(s.output);
    const bool lCubic = s.interpolation == "CUBICSPLINE";
    const size_t lKeys = lTimes.size();
    // The width comes from the output's length and not from its type, so morph weights, stored as
    // scalars, work too: 4 keys with 8 scalars give n = 2. CUBICSPLINE stores in tangent, value
    // and out tangent per key, so 4 keys with 48 numbers give n = 4.
    const size_t n = lValues.size() / lKeys / (lCubic ? 3 : 1);
    // Component c of key k's value, skipping the in tangent for a cubic sampler. With n = 4, key 1
    // starts at (3 * 1 + 1) * 4 = 16.
    auto V = [&](size_t k, size_t c) { return lValues[(lCubic ? (3 * k + 1) * n : k * n) + c]; };
    std::vector<double> lOut(n);
    // Outside the keys the curve is held at its first or last value. The early returns also
    // guarantee below that there are at least two keys and that pTime lies strictly between the
    // first and the last.
    if (pTime <= lTimes.front() || lKeys == 1) {
      for (size_t c = 0; c < n; ++c) lOut[c] = V(0, c);
      return lOut;
    }
    if (pTime >= lTimes.back()) {
      for (size_t c = 0; c < n; ++c) lOut[c] = V(lKeys - 1, c);
      return lOut;
    }
    // Finds the segment from k to k + 1 that holds pTime; the bound k + 2 < lKeys keeps k + 1 a
    // valid index. A time exactly on a key belongs to the segment that starts there: with keys at
    // 0, 1 and 2 seconds, pTime 1 gives k = 1, so STEP already shows the new value.
    size_t k = 0;
    while (k + 2 < lKeys && lTimes[k + 1] <= pTime) ++k;
    const double td = lTimes[k + 1] - lTimes[k];
    const double u = (pTime - lTimes[k]) / td;
    if (s.interpolation == "STEP") {
      for (size_t c = 0; c < n; ++c) lOut[c] = V(k, c);
    } else if (lCubic) {
      // Cubic Hermite form. The tangents are per second, hence the factor td, while u runs from 0
      // to 1. At u = 0.5 the weights are 0.5 for each value, td / 8 for the out tangent of k and
      // -td / 8 for the in tangent of k + 1.
      const double u2 = u * u, u3 = u2 * u;
      for (size_t c = 0; c < n; ++c) {
        const double b = lValues[(3 * k + 2) * n + c];      // out tangent of k
        const double a = lValues[(3 * (k + 1)) * n + c];    // in tangent of k+1
        lOut[c] = (2 * u3 - 3 * u2 + 1) * V(k, c) + td * (u3 - 2 * u2 + u) * b + (-2 * u3 + 3 * u2) * V(k + 1, c) +
                  td * (u3 - u2) * a;
      }
      // The spline blends the four components separately, which leaves the unit sphere between
      // keys, and Mat4::Trs needs a unit quaternion.
      if (pRotation) Normalize(lOut);
    } else if (pRotation) {
      // q and -q are the same rotation. A negative dot product means that the stored pair would go
      // the long way round, so the second key is negated and the shorter arc is taken.
      double d = 0;
      for (size_t c = 0; c < 4; ++c) d += V(k, c) * V(k + 1, c);
      const double lSign = d < 0 ? -1 : 1;
      // Rounding can lift the dot product of two unit quaternions just above 1, where acos gives
      // NaN; the min prevents that.
      const double a = std::acos(std::min(1.0, std::fabs(d)));
      double wa = 1 - u, wb = u;
      // For nearly equal keys sin(a) approaches 0 and the division would break down, so the linear
      // weights 1 - u and u stay in place. They are practically the same at such a small angle.
      if (a > 1e-9) {
        wa = std::sin(a * (1 - u)) / std::sin(a);
        wb = std::sin(a * u) / std::sin(a);
      }
      for (size_t c = 0; c < 4; ++c) lOut[c] = wa * V(k, c) + lSign * wb * V(k + 1, c);
      Normalize(lOut);
    } else {
      for (size_t c = 0; c < n; ++c) lOut[c] = (1 - u) * V(k, c) + u * V(k + 1, c);
    }
    return lOut;
  }

  // Node pNode's local matrix at pTime of animation pAnimation (-1: none).
  Mat4 Local(int pNode, int pAnimation, double pTime) const {
    const tinygltf::Node& n = mModel.nodes[static_cast<size_t>(pNode)];
    // A node has either a matrix or separate translation, rotation and scale. glTF does not let a
    // matrix node be animated, so the animation is not looked at here.
    if (!n.matrix.empty()) {
      Mat4 r;
      for (int i = 0; i < 16; ++i) r.m[i] = n.matrix[static_cast<size_t>(i)];
      return r;
    }
    // These are glTF's defaults. libtinygltf leaves the vector of an absent property empty, so the
    // loops below then change nothing.
    double t[3] = {0, 0, 0}, q[4] = {0, 0, 0, 1}, s[3] = {1, 1, 1};
    for (size_t i = 0; i < n.translation.size(); ++i) t[i] = n.translation[i];
    for (size_t i = 0; i < n.rotation.size(); ++i) q[i] = n.rotation[i];
    for (size_t i = 0; i < n.scale.size(); ++i) s[i] = n.scale[i];
    if (pAnimation >= 0) {
      const tinygltf::Animation& a = mModel.animations[static_cast<size_t>(pAnimation)];
      // A channel replaces just the property it targets; the others keep the node's own values. A
      // node animated only in rotation therefore still has its static translation and scale.
      for (const tinygltf::AnimationChannel& c : a.channels) {
        if (c.target_node != pNode) continue;
        // Only rotations get the slerp and the normalizing; translation and scale are blended per
        // component.
        const std::vector<double> v = Sample(pAnimation, c.sampler, pTime, c.target_path == "rotation");
        if (c.target_path == "translation") std::copy(v.begin(), v.begin() + 3, t);
        if (c.target_path == "rotation") std::copy(v.begin(), v.begin() + 4, q);
        if (c.target_path == "scale") std::copy(v.begin(), v.begin() + 3, s);
      }
    }
    return Mat4::Trs(t, q, s);
  }
  Mat4 World(int pNode, int pAnimation, double pTime) const {
    Mat4 lWorld = Local(pNode, pAnimation, pTime);
    // Each ancestor is multiplied on from the left, up to the root, and is evaluated at the same
    // time of the same animation, so animated parents carry their children along.
    for (int p = mParents[static_cast<size_t>(pNode)]; p >= 0; p = mParents[static_cast<size_t>(p)]) {
      lWorld = Local(p, pAnimation, pTime) * lWorld;
    }
    return lWorld;
  }
  // The node named pName that stands for a toolkit node (not a helper with
  // a role); -1 when none.
  int Node(const std::string& pName) const {
    // Returns the first match in file order. A name shared by a node and its helpers is told apart
    // by the role in extras.zevude, which Helper looks for and this method rejects.
    for (size_t i = 0; i < mModel.nodes.size(); ++i) {
      const tinygltf::Node& n = mModel.nodes[i];
      if (n.name != pName) continue;
      if (n.extras.IsObject() && n.extras.Has("zevude") && n.extras.Get("zevude").Has("role")) continue;
      return static_cast<int>(i);
    }
    return -1;
  }
  // The helper named pName with role pRole; -1 when none.
  int Helper(const std::string& pName, const std::string& pRole) const {
    for (size_t i = 0; i < mModel.nodes.size(); ++i) {
      const tinygltf::Node& n = mModel.nodes[i];
      // The checks run from the outside in, so that the role is read as a string only once each
      // level is known to be there.
      if (n.name == pName && n.extras.IsObject() && n.extras.Has("zevude") && n.extras.Get("zevude").Has("role") &&
          n.extras.Get("zevude").Get("role").Get<std::string>() == pRole)
        return static_cast<int>(i);
    }
    return -1;
  }

 private:
  static void Normalize(std::vector<double>& q) {
    // The length must not be 0, since every component is divided by it.
    double l = 0;
    for (double c : q) l += c * c;
    l = std::sqrt(l);
    for (double& c : q) c /= l;
  }
};

// The scene a written file holds as a viewer reads it, as text: the
// scenes' root nodes; every node (name, parent, placement, mesh, camera,
// skin, weights, extras, extensions); every primitive (material, mode,
// each attribute's component type and every vertex's values, the targets'
// too, the indices, POSITION's bounds); materials, textures, samplers,
// images (decoded pixels as a checksum), cameras, lights, skins (joints and
// inverse bind matrices) and every animation channel (target, interpolation,
// times and values). Floats as "%.9g", doubles as "%.17g". Independent of
// how the file lays its data out: views, their offsets and strides, where
// an accessor starts, the order of accessors and views, the buffer's uri.
inline std::string SceneText(const GltfFile& pFile) {
  const tinygltf::Model& m = pFile.mModel;
  std::string lOut;
  char lNumber[64];
  // Used for accessor values. Nine significant digits tell any two different 32-bit floats apart,
  // and seventeen do the same for doubles, so equal text means equal numbers.
  auto Float = [&](double pValue) {
    std::snprintf(lNumber, sizeof lNumber, " %.9g", pValue);
    lOut += lNumber;
  };
  auto Double = [&](double pValue) {
    std::snprintf(lNumber, sizeof lNumber, " %.17g", pValue);
    lOut += lNumber;
  };
  auto Doubles = [&](const char* pName, const std::vector<double>& pValues) {
    // An empty list leaves no trace, so a node without a translation and one with an explicit 0,
    // 0, 0 give different texts.
    if (pValues.empty()) return;
    lOut += std::string(" ") + pName + ":";
    for (double lValue : pValues) Double(lValue);
  };
  // A std::function and not a plain lambda, because it calls itself for arrays and objects.
  std::function<void(const tinygltf::Value&)> ValueText = [&](const tinygltf::Value& pValue) {
    if (pValue.IsBool()) {
      lOut += pValue.Get<bool>() ? "true" : "false";
    } else if (pValue.IsInt()) {
      lOut += std::to_string(pValue.Get<int>());
    } else if (pValue.IsReal()) {
      Double(pValue.Get<double>());
    } else if (pValue.IsString()) {
      lOut += "\"" + pValue.Get<std::string>() + "\"";
    } else if (pValue.IsArray()) {
      lOut += "[";
      for (size_t i = 0; i < pValue.ArrayLen(); ++i) {
        if (i) lOut += ",";
        ValueText(pValue.Get(static_cast<int>(i)));
      }
      lOut += "]";
    } else if (pValue.IsObject()) {
      lOut += "{";
      // libtinygltf keeps an object in a sorted map, so the order of keys in the JSON does not
      // reach the text.
      for (const std::string& lKey : pValue.Keys()) {
        lOut += lKey + "=";
        ValueText(pValue.Get(lKey));
        lOut += ";";
      }
      lOut += "}";
    } else {
      lOut += "null";
    }
  };
  auto Extras = [&](const tinygltf::Value& pExtras, const tinygltf::ExtensionMap& pExtensions) {
    if (pExtras.Type() != tinygltf::NULL_TYPE) {
      lOut += " extras:";
      ValueText(pExtras);
    }
    for (const auto& lExtension : pExtensions) {
      lOut += " " + lExtension.first + ":";
      ValueText(lExtension.second);
    }
  };
  // Writes the accessor's content and never its index, which is what lets accessors be reordered
  // or shared without changing the text.
  auto Accessor = [&](const char* pName, int pAccessor) {
    const tinygltf::Accessor& a = m.accessors[static_cast<size_t>(pAccessor)];
    lOut += std::string("  ") + pName + " type " + std::to_string(a.type) + " component " +
            std::to_string(a.componentType) + (a.normalized ? " normalized" : "") + " count " + std::to_string(a.count);
    Doubles("min", a.minValues);
    Doubles("max", a.maxValues);
    lOut += "\n   ";
    for (double lValue : pFile.Floats(pAccessor)) Float(lValue);
    lOut += "\n";
  };
  lOut += "extensionsUsed:";
  for (const std::string& lName : m.extensionsUsed) lOut += " " + lName;
  lOut += "\nscene " + std::to_string(m.defaultScene) + "\n";
  for (const tinygltf::Scene& lScene : m.scenes) {
    lOut += "scene \"" + lScene.name + "\" roots";
    for (int lNode : lScene.nodes) lOut += " " + std::to_string(lNode);
    lOut += "\n";
  }
  // Nodes are identified by index here, as in roots, joints and channels, so a writer that orders
  // its nodes differently changes the record even if the scene looks the same.
  for (size_t i = 0; i < m.nodes.size(); ++i) {
    const tinygltf::Node& n = m.nodes[i];
    lOut += "node " + std::to_string(i) + " \"" + n.name + "\" parent " + std::to_string(pFile.mParents[i]) +
            " mesh " + std::to_string(n.mesh) + " camera " + std::to_string(n.camera) + " skin " +
            std::to_string(n.skin);
    Doubles("t", n.translation);
    Doubles("r", n.rotation);
    Doubles("s", n.scale);
    Doubles("matrix", n.matrix);
    Doubles("weights", n.weights);
    Extras(n.extras, n.extensions);
    lOut += "\n";
  }
  for (size_t i = 0; i < m.meshes.size(); ++i) {
    const tinygltf::Mesh& lMesh = m.meshes[i];
    lOut += "mesh " + std::to_string(i) + " \"" + lMesh.name + "\"";
    Doubles("weights", lMesh.weights);
    Extras(lMesh.extras, lMesh.extensions);
    lOut += "\n";
    for (const tinygltf::Primitive& lPrimitive : lMesh.primitives) {
      lOut += " primitive material " + std::to_string(lPrimitive.material) + " mode " + std::to_string(lPrimitive.mode) + "\n";
      // The attributes come from a map sorted by name, so their order in the file does not matter.
      for (const auto& lAttribute : lPrimitive.attributes) Accessor(lAttribute.first.c_str(), lAttribute.second);
      for (size_t t = 0; t < lPrimitive.targets.size(); ++t) {
        for (const auto& lAttribute : lPrimitive.targets[t]) {
          // The temporary string lives until the call has returned, so its c_str() stays valid
          // inside Accessor.
          Accessor(("target " + std::to_string(t) + " " + lAttribute.first).c_str(), lAttribute.second);
        }
      }
      if (lPrimitive.indices >= 0) Accessor("indices", lPrimitive.indices);
    }
  }
  for (const tinygltf::Material& lMaterial : m.materials) {
    const tinygltf::PbrMetallicRoughness& p = lMaterial.pbrMetallicRoughness;
    lOut += "material \"" + lMaterial.name + "\" alpha " + lMaterial.alphaMode + (lMaterial.doubleSided ? " double" : "");
    Doubles("base", p.baseColorFactor);
    // The bare numbers are known only by their position. A factor absent from the file reads as
    // libtinygltf's default and so looks the same as that default written out.
    Double(p.metallicFactor);
    Double(p.roughnessFactor);
    Double(lMaterial.alphaCutoff);
    Doubles("emissive", lMaterial.emissiveFactor);
    const tinygltf::TextureInfo* lInfos[3] = {&p.baseColorTexture, &lMaterial.emissiveTexture, &p.metallicRoughnessTexture};
    for (const tinygltf::TextureInfo* lInfo : lInfos) {
      // An index of -1 stands for an unused texture slot.
      lOut += " texture " + std::to_string(lInfo->index) + "/" + std::to_string(lInfo->texCoord);
      Extras(lInfo->extras, lInfo->extensions);
    }
    // The normal texture has a type of its own with a scale, so it cannot go through the loop
    // above.
    lOut += " normal " + std::to_string(lMaterial.normalTexture.index) + "/" +
            std::to_string(lMaterial.normalTexture.texCoord);
    Double(lMaterial.normalTexture.scale);
    Extras(lMaterial.normalTexture.extras, lMaterial.normalTexture.extensions);
    Extras(lMaterial.extras, lMaterial.extensions);
    lOut += "\n";
  }
  for (const tinygltf::Texture& lTexture : m.textures) {
    lOut += "texture \"" + lTexture.name + "\" image " + std::to_string(lTexture.source) + " sampler " +
            std::to_string(lTexture.sampler) + "\n";
  }
  for (const tinygltf::Sampler& s : m.samplers) {
    lOut += "sampler " + std::to_string(s.magFilter) + " " + std::to_string(s.minFilter) + " " +
            std::to_string(s.wrapS) + " " + std::to_string(s.wrapT) + "\n";
  }
  for (const tinygltf::Image& lImage : m.images) {
    // Every byte is mixed in by xor and multiplication modulo 2^64, so the order of the bytes
    // counts as well as their values. It runs over decoded pixels: the same picture with another
    // lossless compression gives the same number.
    uint64_t lHash = 1469598103934665603ull;
    for (unsigned char lByte : lImage.image) lHash = (lHash ^ lByte) * 1099511628211ull;
    lOut += "image \"" + lImage.name + "\" " + std::to_string(lImage.width) + "x" + std::to_string(lImage.height) + "x" +
            std::to_string(lImage.component) + " pixels " + std::to_string(lHash) + "\n";
  }
  for (const tinygltf::Camera& c : m.cameras) {
    lOut += "camera \"" + c.name + "\" " + c.type;
    // Both projections are written whatever the camera's type; the one not in use shows its
    // default values.
    Double(c.perspective.yfov);
    Double(c.perspective.aspectRatio);
    Double(c.perspective.znear);
    Double(c.perspective.zfar);
    Double(c.orthographic.xmag);
    Double(c.orthographic.ymag);
    Double(c.orthographic.znear);
    Double(c.orthographic.zfar);
    Extras(c.extras, c.extensions);
    lOut += "\n";
  }
  for (const tinygltf::Light& l : m.lights) {
    lOut += "light \"" + l.name + "\" " + l.type;
    Doubles("color", l.color);
    Double(l.intensity);
    Double(l.range);
    Double(l.spot.innerConeAngle);
    Double(l.spot.outerConeAngle);
    Extras(l.extras, l.extensions);
    lOut += "\n";
  }
  for (const tinygltf::Skin& lSkin : m.skins) {
    lOut += "skin \"" + lSkin.name + "\" skeleton " + std::to_string(lSkin.skeleton) + " joints";
    for (int lJoint : lSkin.joints) lOut += " " + std::to_string(lJoint);
    lOut += "\n";
    if (lSkin.inverseBindMatrices >= 0) Accessor("inverseBindMatrices", lSkin.inverseBindMatrices);
  }
  for (const tinygltf::Animation& lAnimation : m.animations) {
    lOut += "animation \"" + lAnimation.name + "\"";
    Extras(lAnimation.extras, lAnimation.extensions);
    lOut += "\n";
    for (const tinygltf::AnimationChannel& c : lAnimation.channels) {
      // The sampler is resolved and its keys written out, so the text does not depend on sampler
      // indices or on samplers being shared between channels.
      const tinygltf::AnimationSampler& s = lAnimation.samplers[static_cast<size_t>(c.sampler)];
      lOut += " channel node " + std::to_string(c.target_node) + " " + c.target_path + " " + s.interpolation + "\n";
      Accessor("input", s.input);
      Accessor("output", s.output);
    }
  }
  return lOut;
}

// Expects pFile's SceneText to be the record tests/data/gltf/pRecord.txt,
// and names the first line that differs. ZEVUDE_GLTF_RECORD names a folder
// that gets the text of every file compared (to make a record anew).
inline void ExpectSceneAsRecorded(const GltfFile& pFile, const std::string& pRecord) {
  const std::string lText = SceneText(pFile);
  // Comes before the record is opened, so that a first text can be made while no record exists
  // yet.
  if (const char* lFolder = std::getenv("ZEVUDE_GLTF_RECORD")) {
    std::ofstream lOut(std::string(lFolder) + "/" + pRecord + ".txt", std::ios::binary);
    lOut << lText;
  }
  // Binary mode keeps the line ends as they are, since the comparison is exact to the byte.
  std::ifstream lIn(std::string(ZEVUDE_TEST_DATA_DIR) + "/gltf/" + pRecord + ".txt", std::ios::binary);
  // A failed ASSERT leaves only this function; the calling test goes on.
  ASSERT_TRUE(lIn) << "no record " << pRecord;
  const std::string lRecord((std::istreambuf_iterator<char>(lIn)), std::istreambuf_iterator<char>());
  if (lText == lRecord) return;
  std::istringstream lA(lText), lB(lRecord);
  std::string a, b;
  int lLine = 1;
  while (std::getline(lA, a) && std::getline(lB, b) && a == b) ++lLine;
  // Only the first 400 characters of each line are shown. An accessor's values all stand on one
  // line, so for a long one the difference can lie beyond both excerpts.
  ADD_FAILURE() << pRecord << ": line " << lLine << " differs:\n written:  " << a.substr(0, 400) << "\n recorded: "
                << b.substr(0, 400);
}

// The validator's verdict on one file.
struct Verdict {
  std::string mFile;
  // Kept as text and compared with "0", so a field that is not a number counts as a failure; atoi
  // would turn it into 0.
  std::string mErrors;
  int mWarnings = 0;
  std::map<std::string, int> mCodes;  // code -> severity
};

// Runs tests/gltf/validate.js over pFiles in one Node process.
inline std::vector<Verdict> Validate(const std::vector<std::string>& pFiles, std::string& pFailure) {
  std::vector<Verdict> lVerdicts;
  if (pFiles.empty()) return lVerdicts;
  const char* lFolder = std::getenv("ZEVUDE_GLTF_VALIDATOR_DIR");
  // A non-empty environment variable wins over the folder set at build time.
  std::string lValidator = lFolder && *lFolder ? lFolder : ZEVUDE_GLTF_VALIDATOR_DIR;
  std::string lCommand = "node '" + std::string(ZEVUDE_SOURCE_DIR) + "/tests/gltf/validate.js' '" + lValidator + "'";
  // The quotes keep a path with spaces one argument for the shell.
  for (const std::string& lFile : pFiles) lCommand += " '" + lFile + "'";
  // Error output joins the same stream, so that a message from Node ends up in pFailure. The
  // parser below skips such lines when they have fewer than three tab-separated fields.
  lCommand += " 2>&1";
  FILE* lPipe = popen(lCommand.c_str(), "r");
  if (!lPipe) {
    pFailure = "cannot run node";
    return lVerdicts;
  }
  std::string lOutput;
  char lBuffer[4096];
  size_t lRead;
  while ((lRead = std::fread(lBuffer, 1, sizeof(lBuffer), lPipe)) > 0) lOutput.append(lBuffer, lRead);
  // The pipe has been read to its end before this waits for the process. The status is used only
  // in the failure message; success is judged by the number of verdicts.
  const int lStatus = pclose(lPipe);
  std::istringstream lLines(lOutput);
  std::string lLine;
  while (std::getline(lLines, lLine)) {
    // A line holds file, errors, warnings and, optionally, codes, with tabs between them. A fourth
    // field of "NODE_EMPTY:3,UNUSED_OBJECT:2" gives mCodes two entries with severities 3 and 2.
    std::vector<std::string> lFields;
    std::stringstream lSplit(lLine);
    std::string lField;
    while (std::getline(lSplit, lField, '\t')) lFields.push_back(lField);
    if (lFields.size() < 3) continue;
    Verdict v;
    v.mFile = lFields[0];
    v.mErrors = lFields[1];
    v.mWarnings = std::atoi(lFields[2].c_str());
    if (lFields.size() > 3) {
      std::stringstream lCodes(lFields[3]);
      std::string lCode;
      while (std::getline(lCodes, lCode, ',')) {
        const size_t lColon = lCode.rfind(':');
        if (lColon != std::string::npos) v.mCodes[lCode.substr(0, lColon)] = std::atoi(lCode.c_str() + lColon + 1);
      }
    }
    lVerdicts.push_back(v);
  }
  // A missing verdict must not pass as a good one. Those that did arrive are still returned, so
  // the caller can report them too.
  if (lVerdicts.size() != pFiles.size()) {
    pFailure = "the validator did not judge every file (status " + std::to_string(lStatus) +
               "; install it with scripts/gltf-validator.sh, which ./test.sh runs): " + lOutput;
  }
  return lVerdicts;
}

// The fixture of every glTF writer suite: a manager and a scene per test,
// the files of the whole suite in one folder, validated together when the
// suite ends (no errors and no warnings; the codes of information and hints
// must be among the tolerated ones).
class GltfTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The folder and the list are statics shared by every suite built on this fixture, so each
    // suite starts them anew. A derived fixture with its own SetUpTestSuite hides this one and
    // must call it, as PathFor dereferences the folder.
    Folder().reset(new TempFolder());
    Written().clear();
  }
  static void TearDownTestSuite() {
    std::string lFailure;
    const std::vector<Verdict> lVerdicts = Validate(Written(), lFailure);
    // EXPECT and not ASSERT throughout, so that every file is reported and the folder is released
    // at the end, which must come after the validator has read the files.
    EXPECT_TRUE(lFailure.empty()) << lFailure;
    // Information and hints reviewed once: helper nodes without content,
    // UV sets kept for round trips, images of any size, unused joints.
    static const std::set<std::string> kTolerated = {"NODE_EMPTY", "UNUSED_OBJECT", "IMAGE_NPOT_DIMENSIONS",
                                                     "UNUSED_MESH_TANGENT", "MESH_PRIMITIVE_GENERATED_TANGENT_SPACE",
                                                     "UNSUPPORTED_EXTENSION"};
    for (const Verdict& v : lVerdicts) {
      EXPECT_EQ(v.mErrors, "0") << v.mFile << " " << CodesOf(v);
      EXPECT_EQ(v.mWarnings, 0) << v.mFile << " " << CodesOf(v);
      for (const auto& lCode : v.mCodes) {
        // A code outside the list fails the suite whatever its severity, so a new kind of hint has
        // to be looked at before it is added.
        EXPECT_TRUE(kTolerated.count(lCode.first)) << v.mFile << ": " << lCode.first << " (" << lCode.second << ")";
      }
    }
    Folder().reset();
  }
  static std::string CodesOf(const Verdict& v) {
    std::string lText;
    for (const auto& c : v.mCodes) lText += c.first + ":" + std::to_string(c.second) + " ";
    return lText;
  }
  static std::unique_ptr<TempFolder>& Folder() {
    static std::unique_ptr<TempFolder> sFolder;
    return sFolder;
  }
  static std::vector<std::string>& Written() {
    static std::vector<std::string> sWritten;
    return sWritten;
  }

  void SetUp() override {
    mManager = CreateKZevUdeManager();
    ASSERT_NE(mManager, nullptr);
    mScene = KFbxScene::Create(mManager, "");
  }
  void TearDown() override {
    // GoogleTest calls TearDown even after a failed assertion in SetUp, so the manager can still
    // be null here.
    if (mManager) mManager->Destroy();
  }

  // A path in the suite's folder: pName under a sub-folder of the test.
  std::string PathFor(const std::string& pName) {
    // The name of a parameterized test contains a slash, which would open another folder level:
    // "Writes/0" becomes "Writes_0".
    std::string lTest = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : lTest) {
      if (c == '/') c = '_';
    }
    // The counter gives each call its own folder, so two exports of the same pName within a test
    // do not overwrite each other: "Writes_0_0", then "Writes_0_1".
    const std::string lFolder = *Folder() / (lTest + "_" + std::to_string(mFolders++));
    std::filesystem::create_directories(lFolder);
    return lFolder + "/" + pName;
  }

  // Writes pScene (the fixture's by default) to pPath with the writer of
  // its extension through the exporter; the exporter's message goes to
  // mMessage. The file is validated when the suite ends.
  bool Export(const std::string& pPath, KFbxScene* pScene = nullptr, double pFrameRate = 0.0) {
    KFbxExporter* lExporter = KFbxExporter::Create(mManager, "");
    const bool lBinary = pPath.size() > 4 && pPath.compare(pPath.size() - 4, 4, ".glb") == 0;
    lExporter->SetFileFormat(lBinary ? eFbxWriterGlb : eFbxWriterGltf);
    bool lWritten = lExporter->Initialize(pPath.c_str());
    // Options come from the writer, which is available only after Initialize; without them Export
    // is given null. They are obtained here and destroyed below, before the exporter.
    KFbxStreamOptions* lOptions = lWritten && lExporter->GetWriter() ? lExporter->GetWriter()->GetWriteOptions() : nullptr;
    // A frame rate of 0 leaves the writer's own setting untouched.
    if (lOptions && pFrameRate > 0.0) lOptions->GetOption("FRAME RATE").Set(&pFrameRate, eFbxDouble);
    lWritten = lWritten && lExporter->Export(pScene ? *pScene : *mScene, lOptions);
    // Both texts are copied into strings now, because the exporter that supplies them is destroyed
    // a few lines down.
    mMessage = lExporter->GetMessage().Buffer();
    mError = lWritten ? "" : lExporter->GetLastErrorString();
    if (lOptions) lOptions->Destroy();
    lExporter->Destroy();
    // Only successful exports are validated, so a test may provoke a failing export without
    // failing the suite at its end.
    if (lWritten) Written().push_back(pPath);
    // ZEVUDE_GLTF_KEEP names a folder that gets a copy of every file
    // written, for a look at them.
    if (const char* lKeep = std::getenv("ZEVUDE_GLTF_KEEP")) {
      // With an error code the copy does not throw, so a bad folder cannot fail a test. The
      // content of the file's folder lands directly in the target, and a later file of the same
      // name replaces an earlier one.
      std::error_code lError;
      std::filesystem::copy(std::filesystem::path(pPath).parent_path(), lKeep,
                            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                            lError);
    }
    return lWritten;
  }

  KFbxNode* AddNode(const char* pName, KFbxNode* pParent = nullptr) {
    // Without pParent the node goes under the root of mScene, so a node meant for another scene
    // needs its parent given.
    KFbxNode* lNode = KFbxNode::Create(mManager, pName);
    (pParent ? pParent : mScene->GetRootNode())->AddChild(lNode);
    return lNode;
  }

  KZevUdeManager* mManager = nullptr;
  KFbxScene* mScene = nullptr;
  std::string mMessage;
  // Belongs to the latest Export, like mMessage, and is empty after a success.
  std::string mError;
  int mFolders = 0;
};

}  // namespace test
}  // namespace zevude_2006_11_1

#endif
