/*
 * Compiles the demo's Cg programs, looks up their parameters and computes the values sent to them.
 * The constructor makes the shared context, installs CheckCgError as the error callback, picks the
 * profiles, then compiles, loads and looks up, in that order. The setters rely on the handles it
 * found and pass on the results of ComputeViewPlanes and ComputeBlurOffsets. An error reported to
 * the callback or a missing parameter ends the process, so the steps in between do not test their
 * results.
 */
#include "shaderset.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "cg/cgGL.h"
#include "exitcodes.h"
#include "fatalpause.h"

namespace zevude_2006_11_1 {

namespace {

// Shared by all ShaderSet objects: the first one creates it and later ones compile into the same
// context.
CGcontext gContext = nullptr;

CGprofile ChooseProfile(const char* wanted, CGGLenum stage) {
  CGprofile profile = cgGetProfile(wanted);
  // When the graphics driver lacks the wanted profile, the newest one it supports for the same
  // stage is taken. The optimal options apply to later compilations, so this has to run before any
  // program of the profile is created.
  if (!cgGLIsProfileSupported(profile)) profile = cgGLGetLatestProfile(stage);
  cgGLSetOptimalOptions(profile);
  return profile;
}

}  // namespace

// The planes must differ, or both divisions are by zero. For near 10 and far 110 the pair is
// (-1.1, -11). Dividing the second by (depth + the first) turns a depth-buffer value back into a
// distance: depth 0 gives -11 / -1.1 = 10, depth 1 gives -11 / -0.1 = 110.
std::array<float, 2> ComputeViewPlanes(float nearPlane, float farPlane) {
  return {-farPlane / (farPlane - nearPlane), -farPlane * nearPlane / (farPlane - nearPlane)};
}

std::array<float, 14> ComputeBlurOffsets(int width, int height, bool vertical, float scale) {
  float d = vertical ? scale / static_cast<float>(height) : scale / static_cast<float>(width);
  std::array<float, 14> offsets{};
  for (int k = -3; k <= 3; ++k) {
    float offset = static_cast<float>(k) * d;
    // Tap k fills elements (k + 3) * 2 and the one after, so k = -3 .. 3 covers 0 to 13.
    // Horizontally, with width 100 and scale 1, d is 0.01: the first pair is (-0.03, 0), the
    // middle one (0, 0) and the last (0.03, 0).
    offsets[static_cast<std::size_t>((k + 3) * 2)] = vertical ? 0.0f : offset;
    offsets[static_cast<std::size_t>((k + 3) * 2 + 1)] = vertical ? offset : 0.0f;
  }
  return offsets;
}

CGcontext GetShaderContext() { return gContext; }

void CheckCgError() {
  // Reading the listing is itself a runtime call that may fail and call back here; the
  // first report is the one that ends the process.
  static bool reporting = false;
  if (reporting) return;
  CGerror error = cgGetError();
  if (error == CG_NO_ERROR) return;
  reporting = true;
  std::cout << cgGetErrorString(error) << "\n";
  // The context is null if it could not be created, and there may be no listing for errors that do
  // not come from compiling.
  const char* listing = gContext != nullptr ? cgGetLastListing(gContext) : nullptr;
  if (listing != nullptr) std::cout << listing;
  // Flushed so that the text is out before the pause rather than after it.
  std::cout << "\n" << std::flush;
  FatalErrorPause(16000);
  std::exit(kExitShaderError);
}

void ShaderSet::ReportMissingParameter(const char* name) {
  std::cout << "Unable to retrieve '" << name << "', exiting ...\n" << std::flush;
  FatalErrorPause(6000);
  std::exit(kExitMissingParameter);
}

ShaderSet::ShaderSet(const char* sourcePath) {
  if (gContext == nullptr) gContext = cgCreateContext();
  cgSetErrorCallback(CheckCgError);
  vertexProfile = ChooseProfile("vp40", CG_GL_VERTEX);
  fragmentProfile = ChooseProfile("fp40", CG_GL_FRAGMENT);

  // The runtime takes no count for these lists, so each must end with a null pointer.
  const char* viewSpaceArgs[] = {"-posinv", "-po", "ATI_draw_buffers", "-profileopts",
                                 "MaxDrawBuffers=4", nullptr};
  const char* reliefArgs[] = {"-po", "ATI_draw_buffers", "-profileopts", "MaxDrawBuffers=4",
                              nullptr};
  auto create = [&](CGprofile profile, const char* entry, const char** args) {
    return cgCreateProgramFromFile(gContext, CG_SOURCE, sourcePath, profile, entry, args);
  };
  viewSpace = create(vertexProfile, "view_space", viewSpaceArgs);
  relief = create(fragmentProfile, "mrt_relief", reliefArgs);
  lighting = create(fragmentProfile, "mrt_lighting", nullptr);
  antiAlias = create(fragmentProfile, "anti_alias", nullptr);
  blur = create(fragmentProfile, "blur", nullptr);
  depthOfField = create(fragmentProfile, "depth_of_field", nullptr);
  gauss = create(fragmentProfile, "simple_gauss", nullptr);

  for (CGprogram program : {viewSpace, relief, lighting, antiAlias, blur, depthOfField, gauss}) {
    // A program has to be loaded into OpenGL before it can be bound for drawing.
    cgGLLoadProgram(program);
  }

  // A handle belongs to one program, which is why "planes" and "pixel_size" are each looked up
  // twice. A name the program lacks gives null, which the table below catches.
  tile = cgGetNamedParameter(viewSpace, "tile");
  depth = cgGetNamedParameter(viewSpace, "depth");
  reliefPlanes = cgGetNamedParameter(relief, "planes");
  lightPos = cgGetNamedParameter(lighting, "lightPos");
  lightColor = cgGetNamedParameter(lighting, "lightColor");
  lightingPlanes = cgGetNamedParameter(lighting, "planes");
  aaPixelSize = cgGetNamedParameter(antiAlias, "pixel_size");
  aaWeight = cgGetNamedParameter(antiAlias, "weight");
  disp = cgGetNamedParameter(blur, "disp");
  dofParams = cgGetNamedParameter(depthOfField, "DoFparams");
  gaussPixelSize = cgGetNamedParameter(gauss, "pixel_size");

  // The labels in brackets tell apart parameters that share a name. The first null in this order
  // is the one reported.
  const struct {
    CGparameter param;
    const char* name;
  } kRequired[] = {{tile, "tile"},
                   {depth, "depth"},
                   {reliefPlanes, "planes (relief)"},
                   {lightingPlanes, "planes (lighting)"},
                   {lightPos, "lightPos"},
                   {lightColor, "lightColor"},
                   {aaPixelSize, "pixel_size (AA)"},
                   {aaWeight, "weight (AA)"},
                   {disp, "disp"},
                   {dofParams, "DoFparams"},
                   {gaussPixelSize, "pixel_size (gauss)"}};
  for (const auto& required : kRequired) {
    if (required.param == nullptr) ReportMissingParameter(required.name);
  }
}

void ShaderSet::SetViewPlanes(float nearPlane, float farPlane) {
  std::array<float, 2> planes = ComputeViewPlanes(nearPlane, farPlane);
  // This reaches the relief program only; the lighting program has its own copy, set by
  // SetLightParams, so both need the same near and far values to agree on depth.
  cgGLSetParameter2f(reliefPlanes, planes[0], planes[1]);
}

void ShaderSet::SetLightParams(double x, double y, double z, float red, float green,
                               float blue, float radius, float nearPlane, float farPlane) {
  // The radius travels as the fourth component of the position.
  cgGLSetParameter4f(lightPos, static_cast<float>(x), static_cast<float>(y),
                     static_cast<float>(z), radius);
  cgGLSetParameter3f(lightColor, red, green, blue);
  std::array<float, 2> planes = ComputeViewPlanes(nearPlane, farPlane);
  cgGLSetParameter2f(lightingPlanes, planes[0], planes[1]);
}

void ShaderSet::SetBlurOffsets(int width, int height, bool vertical, float scale) {
  std::array<float, 14> offsets = ComputeBlurOffsets(width, height, vertical, scale);
  // Starts at element 0 and sets seven elements of two floats each, the 14 values computed above.
  cgGLSetParameterArray2f(disp, 0, 7, offsets.data());
}

}  // namespace zevude_2006_11_1
