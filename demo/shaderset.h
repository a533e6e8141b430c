#pragma once
// The demo's seven shader programs, compiled from one source file, with their named
// parameters and the operations that compute parameter values.
#include <array>

#include "cg/cg.h"

namespace zevude_2006_11_1 {

constexpr const char* kShaderSourcePath = "../../resource/shaders/shader.cg";

// The depth-reconstruction pair (-f / (f - n), -f * n / (f - n)) in float.
std::array<float, 2> ComputeViewPlanes(float nearPlane, float farPlane);
// The seven blur offsets for taps k = -3 .. 3 as (x, y) pairs: (k * d, 0) or, when
// vertical, (0, k * d), with d = scale / width or scale / height.
std::array<float, 14> ComputeBlurOffsets(int width, int height, bool vertical, float scale);

class ShaderSet {
 public:
  // Compiles and loads the programs of the source file and looks up their parameters;
  // needs the OpenGL context. Any shader runtime error ends the process through
  // CheckCgError; a missing parameter through ReportMissingParameter.
  explicit ShaderSet(const char* sourcePath = kShaderSourcePath);

  // The relief program's "planes".
  void SetViewPlanes(float nearPlane, float farPlane);
  // The lighting program's parameters: the light's view-space position and radius, its
  // colour and the camera's depth planes.
  void SetLightParams(double x, double y, double z, float red, float green, float blue,
                      float radius, float nearPlane, float farPlane);
  // The blur program's seven "disp" offsets.
  void SetBlurOffsets(int width, int height, bool vertical, float scale);

  // Prints the missing parameter's name, waits 6 s and ends the process (exit code 11).
  [[noreturn]] static void ReportMissingParameter(const char* name);

  CGprofile vertexProfile = CG_PROFILE_UNKNOWN;
  CGprofile fragmentProfile = CG_PROFILE_UNKNOWN;
  CGprogram viewSpace = nullptr;
  CGparameter tile = nullptr;
  CGparameter depth = nullptr;
  CGprogram relief = nullptr;
  CGparameter reliefPlanes = nullptr;
  CGprogram lighting = nullptr;
  CGparameter lightPos = nullptr;
  CGparameter lightColor = nullptr;
  CGparameter lightingPlanes = nullptr;
  CGprogram antiAlias = nullptr;
  CGparameter aaPixelSize = nullptr;
  CGparameter aaWeight = nullptr;
  CGprogram blur = nullptr;
  CGparameter disp = nullptr;
  CGprogram depthOfField = nullptr;
  CGparameter dofParams = nullptr;
  CGprogram gauss = nullptr;
  CGparameter gaussPixelSize = nullptr;
};

// The shader runtime's error callback: on an error prints its text and the compiler
// listing, waits 16 s and ends the process (exit code 10).
void CheckCgError();

// The process-wide shader context (created by the first ShaderSet), or null.
CGcontext GetShaderContext();

}  // namespace zevude_2006_11_1
