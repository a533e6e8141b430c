#pragma once
// The deferred renderer: owns the off-screen framebuffers with their textures, the
// shader set, the focus path, the post-effect parameters and the pass timer, and draws
// each frame.
#include <GL/glew.h>

#include <memory>

#include "camera.h"
#include "frametimer.h"
#include "path.h"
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

  // Draws one frame into the window and swaps the buffers.
  void RenderFrame();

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
  int width = 0;
  int height = 0;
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
  void CreateFramebuffers();
  // Recompiles the screen-ray list: a full-screen quad whose corners carry their view
  // rays on the near plane, from the matrices captured in the last geometry pass.
  void BuildScreenQuadList(int listWidth, int listHeight);
};

// Prints the OpenGL information block and the limits; when a needed version, extension
// or four draw buffers are missing, prints what is missing, waits 8 s and ends the process.
void CheckGlCapabilities();
// Prints the name of the bound framebuffer's status and a line end.
void PrintFramebufferStatus();
// The name printed for a framebuffer status ("unknown FBO status" for others).
const char* FramebufferStatusName(GLenum status);
// Viewport, orthographic projection of the window in pixels, identity modelview.
void SetOrthoProjection(int width, int height);

}  // namespace zevude_2006_11_1
