// One frame: the geometry pass into the MRT targets, the lighting stage, the post
// effects and the chosen texture drawn to the window.
#include <GL/glew.h>
#include <GL/freeglut.h>

#include <charconv>
#include <iostream>
#include <limits>

#include "cg/cgGL.h"
#include "demostate.h"
#include "renderer.h"

namespace zevude_2006_11_1 {

namespace {

// Used both to attach the textures and to select the draw buffers, so fragment output i lands in
// MRT texture i.
const GLenum kMrtAttachments[4] = {GL_COLOR_ATTACHMENT0_EXT, GL_COLOR_ATTACHMENT1_EXT,
                                   GL_COLOR_ATTACHMENT2_EXT, GL_COLOR_ATTACHMENT3_EXT};

// The unit stays active afterwards. Callers rely on this when they enable texturing right after
// binding.
void BindOnUnit(int unit, GLuint texture) {
  glActiveTextureARB(GL_TEXTURE0 + unit);
  glBindTexture(GL_TEXTURE_2D, texture);
}

// Texture index of an array of count names, or 0 (no texture) for an index outside.
template <int count>
GLuint TextureAt(const GLuint (&textures)[count], int index) {
  // Keeps a stray index from reading past the array; binding 0 simply leaves the unit without a
  // texture.
  return index >= 0 && index < count ? textures[index] : 0;
}

}  // namespace

std::string FormatPassTimings(const double (&timings)[6]) {
  static const char* const kLabels[6] = {"Depth Pass:     ", "Material Pass:  ",
                                         "Lighting Stage: ", "Anti-Alias:     ",
                                         "Depth Of Field: ", "Bloom:          "};
  std::string text;
  for (int i = 0; i < 6; ++i) {
    // Room for any double in this form: up to 309 digits, the point and 8 decimals.
    char number[16 + std::numeric_limits<double>::max_exponent10 + 8];
    // std::to_chars ignores the locale, so the decimal separator is a point: 0.00125 prints as
    // 0.00125000. It writes no terminator, which is why the text is appended up to result.ptr.
    auto result = std::to_chars(number, number + sizeof number, timings[i],
                                std::chars_format::fixed, 8);
    text += kLabels[i];
    text.append(number, result.ptr);
    text += '\n';
  }
  return text + "\n";
}

void DeferredRenderer::RenderFrame() {
  DrawFrame();
  glutSwapBuffers();
}

void DeferredRenderer::DrawFrame() {
  // Counted before drawing, so the first timing block appears with frame 65.
  ++frameCounter;
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  static Scene emptyScene;
  Scene& scene = Demo().scene != nullptr ? *Demo().scene : emptyScene;

  GeometryPass(scene);
  // The index names the render texture holding the image so far, and it passes through whichever
  // effects are on. With all on it goes 0, 1, 0, 0; with anti-aliasing off, depth of field reads 0
  // and writes 1, and bloom stays on 1.
  int index = LightingStage(scene);
  if (antiAliasOn) index = AntiAliasPass(index);
  if (depthOfFieldOn) index = DepthOfFieldPass(index);
  if (bloomOn) index = BloomPass(index);

  // The window shows the finished image, the quarter-size blur or one MRT target,
  // stretched over the window's current size.
  SetOrthoProjection(width, height);
  if (bufferView < 0) {
    // Render texture 4 is one of the two quarter-size ones, shown for view -1.
    BindRenderTextures(0, bufferView == -2 ? index : 4);
  } else {
    BindMrtTextures(bufferView);
  }
  DrawQuad(width, height);
  UnbindTextures(0, 0);

  if (frameCounter % 65 == 0) std::cout << FormatPassTimings(passTimings) << std::flush;
}

void DeferredRenderer::GeometryPass(Scene& scene) {
  passTimer->Restart();
  BindMrtTargets();
  camera->ApplyView();
  // Captured while the camera's matrices are still loaded, before the lighting stage switches to
  // pixel coordinates. The screen rays and the light positions are both computed from these
  // copies.
  glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  glGetIntegerv(GL_VIEWPORT, viewport);

  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glBlendFunc(GL_ONE, GL_ZERO);
  glDisable(GL_BLEND);
  // The material pass draws the same geometry at the depths the pre-pass stored, so equal depths
  // must pass; GL_LESS would reject them. Both passes must therefore place vertices alike.
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_DEPTH_TEST);
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClearDepth(1.0);
  glDisable(GL_TEXTURE_2D);
  // Clearing obeys the write masks, and the previous frame left depth writes off, so both masks
  // are opened before glClear.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glShadeModel(GL_FLAT);

  // Depth first, so that the material pass shades each pixel once.
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  glDepthMask(GL_TRUE);
  DrawScene(scene);
  passTimings[0] = passTimer->Tick();

  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // The depths are already complete, so this pass only tests against them.
  glDepthMask(GL_FALSE);
  MaterialPass(scene);
  glDrawBuffer(GL_COLOR_ATTACHMENT0_EXT);
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  passTimings[1] = passTimer->Tick();
}

void DeferredRenderer::MaterialPass(Scene& scene) {
  // Binding chooses the programs, but they take effect only while their profiles are enabled. The
  // profiles go off again afterwards so that the ambient quad runs in the fixed pipeline.
  cgGLBindProgram(shaders->viewSpace);
  cgGLBindProgram(shaders->relief);
  cgGLEnableProfile(shaders->vertexProfile);
  cgGLEnableProfile(shaders->fragmentProfile);
  shaders->SetViewPlanes(camera->nearPlane, camera->farPlane);
  DrawScene(scene);
  cgGLDisableProfile(shaders->fragmentProfile);
  cgGLDisableProfile(shaders->vertexProfile);
}

// Called twice per frame, first for depth alone and then with the shaders on. Both calls must draw
// the same geometry for the depth test to match.
void DeferredRenderer::DrawScene(Scene& scene) {
  glDisable(GL_COLOR_MATERIAL);
  cgGLSetParameter1f(shaders->tile, 1.0f);
  cgGLSetParameter1f(shaders->depth, reliefDepth);
  scene.Draw();

  // A small sphere at each light, in the light's colour; the emission's 1/n lets the
  // n light passes together add the marker's full colour.
  std::vector<SceneLight*> lights = scene.GetLights();
  // Leaves before the attribute push, so nothing is left to pop, and keeps the division below from
  // dividing by zero.
  if (lights.empty()) return;
  // With 4 lights the share is 0.25.
  const float share = 1.0f / static_cast<float>(lights.size());
  // Saves the material, texture and active-unit state, so the marker settings do not leak into
  // later drawing.
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  BindOnUnit(0, whiteTexture);
  BindOnUnit(1, flatNormalTexture);
  const float emission[4] = {share, 1.0f, 1.0f, 1.0f};
  glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, emission);
  for (const SceneLight* light : lights) {
    const float colour[4] = {light->colour.x, light->colour.y, light->colour.z, share};
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, colour);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, colour);
    // Each marker starts from the camera's view matrix; without the push and pop the offsets would
    // add up from light to light.
    glPushMatrix();
    glTranslatef(light->position.x, light->position.y, light->position.z);
    glScalef(0.25f, 0.25f, 0.25f);
    glCallList(sphereList);
    glPopMatrix();
  }
  glPopAttrib();
}

int DeferredRenderer::LightingStage(Scene& scene) {
  passTimer->Restart();
  BindRenderTarget(0);
  SetOrthoProjection(targetWidth, targetHeight);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glBlendFunc(GL_ONE, GL_ONE);
  // Blending stays off for the ambient quad, which covers the whole target and so replaces the
  // last frame's image without a clear.
  glDisable(GL_BLEND);

  // Ambient: the albedo target times the scene's ambient colour, over the whole target.
  glColor4f(scene.ambient.x, scene.ambient.y, scene.ambient.z, 1.0f);
  BindMrtTextures(1);
  DrawQuad(targetWidth, targetHeight);
  UnbindTextures(0, 0);
  // The current colour outlives this pass and would tint later textured quads.
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);

  // One additive full-screen pass per light.
  BindMrtTextures(-1);
  cgGLBindProgram(shaders->lighting);
  cgGLEnableProfile(shaders->fragmentProfile);
  glEnable(GL_BLEND);
  // Rebuilt once per frame, after the geometry pass has captured the new matrices; all lights
  // share the list.
  BuildScreenQuadList(targetWidth, targetHeight);
  for (const SceneLight* light : scene.GetLights()) {
    const double world[3] = {light->position.x, light->position.y, light->position.z};
    double view[3] = {};
    // The captured matrix is needed because the current modelview now belongs to the pixel
    // projection. It puts the light in the same space as the screen rays.
    ToViewSpace(modelview, world, view);
    shaders->SetLightParams(view[0], view[1], view[2], light->colour.x, light->colour.y,
                            light->colour.z, light->radius, camera->nearPlane,
                            camera->farPlane);
    // Each light adds to what is there: an ambient 0.2 and lights of 0.3 and 0.4 give 0.9. The
    // 8-bit target clamps sums at 1. Without lights the ambient image is the result.
    glCallList(screenRayList);
  }
  glDisable(GL_BLEND);
  cgGLDisableProfile(shaders->fragmentProfile);
  UnbindTextures(0, -1);
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  passTimings[2] = passTimer->Tick();
  return 0;
}

void DeferredRenderer::DrawQuad(int quadWidth, int quadHeight) {
  glPushMatrix();
  // Turns the unit square into pixels: for 1024 by 768, corner (1, 1) lands on (1024, 768). The
  // list is flat, so the zero depth scale loses nothing.
  glScalef(static_cast<float>(quadWidth), static_cast<float>(quadHeight), 0.0f);
  glCallList(quadList);
  glPopMatrix();
}

void DeferredRenderer::BindMrtTargets() {
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, mrtFramebuffer);
  for (int i = 0; i < 4; ++i) {
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, kMrtAttachments[i], GL_TEXTURE_2D,
                              mrtTextures[i], 0);
  }
  glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                               depthRenderbuffer);
  // Needed every frame, since GeometryPass leaves this framebuffer with a single draw buffer.
  glDrawBuffers(4, kMrtAttachments);
}

// One framebuffer serves all six render textures by swapping its attachment. The viewport is not
// changed here, so the caller sets one that fits the texture.
void DeferredRenderer::BindRenderTarget(int index) {
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, renderFramebuffer);
  glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D,
                            TextureAt(renderTextures, index), 0);
  glDrawBuffer(GL_COLOR_ATTACHMENT0_EXT);
}

void DeferredRenderer::BindMrtTextures(int index) {
  if (index != -1) {
    BindOnUnit(0, TextureAt(mrtTextures, index));
    glEnable(GL_TEXTURE_2D);
    return;
  }
  // The loop ends on unit 3, which is why the enable below affects that unit alone. An active
  // fragment program samples its textures regardless of these enables.
  for (int unit = 0; unit < 4; ++unit) BindOnUnit(unit, mrtTextures[unit]);
  glEnable(GL_TEXTURE_2D);
}

void DeferredRenderer::BindRenderTextures(int unit, int index) {
  if (index != -1) {
    BindOnUnit(unit, TextureAt(renderTextures, index));
    glEnable(GL_TEXTURE_2D);
    return;
  }
  // With -1 the unit argument is ignored.
  for (int u = 0; u < 4; ++u) BindOnUnit(u, renderTextures[u]);
  glEnable(GL_TEXTURE_2D);
}

void UnbindMrtTextures() { UnbindTextures(0, -1); }

// The index only chooses between one unit and all four; its exact value does not matter otherwise.
// Unbinding keeps a texture from still being bound for reading when a later pass draws into it.
// Texturing itself stays enabled.
void UnbindTextures(int unit, int index) {
  if (index != -1) {
    BindOnUnit(unit, 0);
    return;
  }
  for (int u = 0; u < 4; ++u) BindOnUnit(u, 0);
}

}  // namespace zevude_2006_11_1
