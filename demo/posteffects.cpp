// The optional post effects after the lighting stage: anti-alias, depth of field and
// bloom. Each draws full-screen quads into render textures of the render framebuffer.
#include "cg/cgGL.h"
#include "renderer.h"

namespace zevude_2006_11_1 {

namespace {

void NoDepthNoBlend() {
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
}

}  // namespace

int DeferredRenderer::AntiAliasPass(int input) {
  passTimer->Restart();
  BindRenderTarget(1);
  NoDepthNoBlend();
  BindRenderTextures(1, input);
  BindMrtTextures(0);
  cgGLBindProgram(shaders->antiAlias);
  cgGLEnableProfile(shaders->fragmentProfile);
  cgGLSetParameter2f(shaders->aaPixelSize, 1.0f / static_cast<float>(targetWidth),
                     1.0f / static_cast<float>(targetHeight));
  cgGLSetParameter1f(shaders->aaWeight, aaWeight);
  DrawQuad(targetWidth, targetHeight);
  cgGLDisableProfile(shaders->fragmentProfile);
  UnbindTextures(1, 0);
  UnbindTextures(0, 0);
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  passTimings[3] = passTimer->Tick();
  return 1;
}

int DeferredRenderer::DepthOfFieldPass(int input) {
  passTimer->Restart();
  NoDepthNoBlend();

  // A quarter-size blur of the image.
  SetOrthoProjection(quarterWidth, quarterHeight);
  BindRenderTarget(4);
  BindRenderTextures(0, input);
  cgGLBindProgram(shaders->gauss);
  cgGLEnableProfile(shaders->fragmentProfile);
  cgGLSetParameter2f(shaders->gaussPixelSize, 1.0f / static_cast<float>(quarterWidth),
                     1.0f / static_cast<float>(quarterHeight));
  DrawQuad(quarterWidth, quarterHeight);
  cgGLDisableProfile(shaders->fragmentProfile);
  UnbindTextures(0, 0);
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);

  // The sharp and the blurred image blended by each pixel's distance from the focus.
  // The result goes to a texture other than the input, which the blend reads.
  const int target = input == 0 ? 1 : 0;
  SetOrthoProjection(targetWidth, targetHeight);
  BindRenderTarget(target);
  BindMrtTextures(3);
  BindRenderTextures(1, input);
  BindRenderTextures(2, 4);
  cgGLBindProgram(shaders->depthOfField);
  cgGLEnableProfile(shaders->fragmentProfile);
  std::array<float, 2> planes = ComputeViewPlanes(camera->nearPlane, camera->farPlane);
  cgGLSetParameter4f(shaders->dofParams, focusDistance, focusRange, planes[0], planes[1]);
  DrawQuad(targetWidth, targetHeight);
  cgGLDisableProfile(shaders->fragmentProfile);
  UnbindTextures(2, 0);
  UnbindTextures(1, 0);
  UnbindTextures(0, 0);
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  passTimings[4] = passTimer->Tick();
  return target;
}

int DeferredRenderer::BloomPass(int input) {
  passTimer->Restart();
  // The glow: the image blurred across, then down, its tap spread scaled by the bloom
  // factor.
  const struct {
    int source;
    int target;
    bool vertical;
  } kBlurs[2] = {{input, 2, false}, {2, 3, true}};
  for (const auto& blur : kBlurs) {
    BindRenderTarget(blur.target);
    BindRenderTextures(0, blur.source);
    NoDepthNoBlend();
    cgGLBindProgram(shaders->blur);
    cgGLEnableProfile(shaders->fragmentProfile);
    shaders->SetBlurOffsets(targetWidth, targetHeight, blur.vertical, bloomFactor);
    DrawQuad(targetWidth, targetHeight);
    cgGLDisableProfile(shaders->fragmentProfile);
    UnbindTextures(0, 0);
  }

  // Added onto the image, with no program.
  BindRenderTarget(input);
  BindRenderTextures(0, 3);
  glBlendFunc(GL_ONE, GL_ONE);
  glEnable(GL_BLEND);
  DrawQuad(targetWidth, targetHeight);
  UnbindTextures(0, 0);
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  passTimings[5] = passTimer->Tick();
  return input;
}

}  // namespace zevude_2006_11_1
