#pragma once
// The deferred renderer: owns the off-screen framebuffers with their textures, the
// shader set, the focus path, the post-effect parameters and the pass timer, and draws
// each frame.
#include <GL/glew.h>

#include <memory>

#include <string>

#include "camera.h"
#include "frametimer.h"
#include "path.h"
#include "scene.h"
#include "shaderset.h"

namespace zevude_2006_11_1 {

class DeferredRenderer {
 public:
  // Needs the window's OpenGL context, GLEW and DevIL started and the process-wide camera
  // and window size. Checks the OpenGL capabilities, creates the framebuffers, the shader
  // set, the pass timer, the marker textures and the display lists, and places the
  // camera at (6, 4.5, 7.5) looking at the origin. Ends the process when OpenGL lacks
  // what the demo needs or a shader fails.
  DeferredRenderer();

  // Draws one frame of the process-wide scene (none: an empty one) into the window and
  // swaps the buffers; every 65th frame prints the pass timings.
  void RenderFrame();
  // All of RenderFrame but the swap: the frame is left in the back buffer.
  void DrawFrame();

  // The frame's passes. The geometry pass draws the scene into the four MRT targets:
  // a depth-only pre-pass, then the material pass; it leaves framebuffer 0 bound.
  void GeometryPass(Scene& scene);
  void MaterialPass(Scene& scene);
  // Draws the scene's models and one small sphere per light with the current state.
  void DrawScene(Scene& scene);
  // Paints the ambient term and adds one full-screen pass per light into render
  // texture 0; returns 0.
  int LightingStage(Scene& scene);
  // The post effects, each taking the index of the render texture that holds the image
  // so far and returning the index of the one that holds its result: anti-alias into
  // render texture 1; depth of field into render texture 0, or into 1 when its input is
  // 0 (no pass reads and writes one texture); bloom onto its input.
  int AntiAliasPass(int input);
  int DepthOfFieldPass(int input);
  int BloomPass(int input);

  // Checks the OpenGL capabilities (which may end the process), then creates the MRT
  // framebuffer with its four textures, the depth renderbuffer and the render
  // framebuffer with its six textures, printing the status of each framebuffer.
  void CreateFramebuffers();
  // Recompiles the screen-ray list: a full-screen quad whose corners carry their view
  // rays on the near plane, from the matrices captured in the last geometry pass.
  void BuildScreenQuadList(int listWidth, int listHeight);

  // Binds the MRT framebuffer with the four MRT textures and the depth renderbuffer
  // attached and all four drawn to.
  void BindMrtTargets();
  // Binds MRT texture index on unit 0 with texturing on there; -1 binds MRT textures 0
  // to 3 on units 0 to 3 and turns texturing on for unit 3 only.
  void BindMrtTextures(int index);
  // Binds render texture index on a unit with texturing on there; -1 binds render
  // textures 0 to 3 on units 0 to 3 and turns texturing on for unit 3 only.
  void BindRenderTextures(int unit, int index);
  // Binds the render framebuffer with render texture index as its only colour target.
  void BindRenderTarget(int index);

  // Parameter changes by a step, each printing the new value as its own rule says.
  void ChangeAaWeight(float step);
  void ChangeBloomFactor(float step);
  void ChangeFocusDistance(float step);
  void ChangeFocusRange(float step);
  void ChangeReliefDepth(float step);

  Camera* camera = nullptr;
  Path* focusPath = nullptr;  // x focus distance, y focus range; set by the camera script
  GLuint whiteTexture = 0;
  GLuint flatNormalTexture = 0;
  GLuint mrtFramebuffer = 0;
  GLuint renderFramebuffer = 0;
  GLuint depthRenderbuffer = 0;
  GLuint mrtTextures[4] = {};
  GLuint renderTextures[6] = {};  // 0 to 3 window size, 4 and 5 quarter size
  int width = 0;   // the window's size, updated by the reshape callback
  int height = 0;
  int targetWidth = 0;  // the size of the framebuffer textures, fixed at construction
  int targetHeight = 0;
  int quarterWidth = 0;
  int quarterHeight = 0;
  GLuint sphereList = 0;
  GLuint quadList = 0;
  GLuint screenRayList = 0;
  int bufferView = -2;  // -2 finished image, -1 quarter-size blur, 0 to 3 one MRT target
  float aaWeight = 0.8f;
  float bloomFactor = 1.25f;
  float focusDistance = 12.5f;
  float focusRange = 9.5f;
  float reliefDepth = 0.075f;
  std::unique_ptr<ShaderSet> shaders;
  std::unique_ptr<FrameTimer> passTimer;
  double passTimings[6] = {};  // depth, material, lighting, anti-alias, depth of field, bloom
  unsigned int frameCounter = 0;
  double modelview[16] = {};
  double projection[16] = {};
  GLint viewport[4] = {};
  bool antiAliasOn = true;
  bool depthOfFieldOn = true;
  bool bloomOn = true;

 private:
  // Draws the quad list scaled to a size, between a push and a pop of the modelview.
  void DrawQuad(int quadWidth, int quadHeight);
};

// Binds texture 0 on units 0 to 3, leaving unit 3 active.
void UnbindMrtTextures();
// Binds texture 0 on a unit, or with index -1 on units 0 to 3 (leaving unit 3 active).
void UnbindTextures(int unit, int index);
// A point taken into view space with a column-major modelview matrix, in double precision.
void ToViewSpace(const double (&modelview)[16], const double (&in)[3], double (&out)[3]);
// The block of the six pass timings (seconds) as printed every 65th frame.
std::string FormatPassTimings(const double (&timings)[6]);

// Prints the OpenGL information block and the limits; when a needed version, extension
// or four draw buffers are missing, prints what is missing, pauses 8 s (FatalErrorPause)
// and ends the process.
void CheckGlCapabilities();
// Prints the name of the bound framebuffer's status and a line end.
void PrintFramebufferStatus();
// The name printed for a framebuffer status ("unknown FBO status" for others).
const char* FramebufferStatusName(GLenum status);
// Viewport, orthographic projection of the window in pixels, identity modelview.
void SetOrthoProjection(int width, int height);

}  // namespace zevude_2006_11_1
