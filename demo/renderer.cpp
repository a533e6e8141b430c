/*
 * Builds what the deferred renderer needs before its first frame: off-screen targets, shaders,
 * marker textures and display lists. The constructor creates the framebuffers first, because that
 * step begins with the capability check that can end the process. The screen-ray list gets its
 * name and a first version here, and the lighting stage recompiles it under the same name from the
 * matrices of the current frame. Sizes are taken from the process-wide state once, so textures and
 * framebuffers keep their start-up dimensions.
 */
#include "renderer.h"

#include <GL/freeglut.h>
#include <GL/glu.h>
#include <IL/ilut.h>

#include <iostream>
#include <string>

#include "demostate.h"
#include "texturecache.h"

namespace zevude_2006_11_1 {

namespace {

constexpr const char* kWhiteTexturePath = "../../resource/textures/white.png";
constexpr const char* kFlatNormalTexturePath = "../../resource/textures/normal_void.png";

// An empty render target texture of the given size.
GLuint CreateTargetTexture(int width, int height) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // The null pointer reserves storage without filling it, so the content is undefined until a pass
  // draws there.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // Only level 0 exists. The default minifying filter expects mipmaps and would leave the texture
  // incomplete, so a plain linear filter is required.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Lookups outside the image give the border colour, zero by default, and do not repeat the edge
  // pixels.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
  glBindTexture(GL_TEXTURE_2D, 0);
  return texture;
}

// A marker texture; a file that cannot be loaded gives the built-in stand-in.
GLuint LoadImageTexture(const char* path, GLuint (*standIn)()) {
  std::string name = path;  // the image library takes a writable string
  GLuint texture = ilutGLLoadImage(&name[0]);
  if (texture != 0) return texture;
  std::cout << "[ERROR] [Renderer] Unable to load \"" << path
            << "\"; drawing a plain texture instead" << std::endl;
  return standIn();
}

}  // namespace

// The point has an implied w of 1, so m[12] to m[14] add the translation. With an identity matrix
// except m[14] = -10, (1, 2, 3) becomes (1, 2, -7). in and out must be different arrays, since
// out[0] is written before in[0] is last read.
void ToViewSpace(const double (&m)[16], const double (&in)[3], double (&out)[3]) {
  for (int r = 0; r < 3; ++r) out[r] = m[r] * in[0] + m[4 + r] * in[1] + m[8 + r] * in[2] + m[12 + r];
}

// The camera is borrowed from the process-wide state and must already exist. The shift divides by
// four and rounds down: 1024 by 768 gives 256 by 192, and 1023 gives 255.
DeferredRenderer::DeferredRenderer()
    : camera(Demo().camera),
      width(Demo().width),
      height(Demo().height),
      targetWidth(Demo().width),
      targetHeight(Demo().height),
      quarterWidth(Demo().width >> 2),
      quarterHeight(Demo().height >> 2) {
  camera->eye = {6.0f, 4.5f, 7.5f};
  camera->target = {0.0f, 0.0f, 0.0f};
  // Until the first geometry pass captures the camera, the screen rays use identity
  // matrices over the window.
  for (int i = 0; i < 16; i += 5) modelview[i] = projection[i] = 1.0;
  // The first two entries stay 0, so the viewport starts at the window's lower left corner.
  viewport[2] = width;
  viewport[3] = height;

  CreateFramebuffers();
  shaders = std::make_unique<ShaderSet>();
  passTimer = std::make_unique<FrameTimer>();
  whiteTexture = LoadImageTexture(kWhiteTexturePath, TextureCache::White);
  flatNormalTexture = LoadImageTexture(kFlatNormalTexturePath, TextureCache::FlatNormal);

  sphereList = glGenLists(1);
  glNewList(sphereList, GL_COMPILE);
  // Radius 1, so that DrawScene can set the marker size by scaling alone.
  glutSolidSphere(1.0, 64, 64);
  glEndList();

  quadList = glGenLists(1);
  glNewList(quadList, GL_COMPILE);
  glBegin(GL_QUADS);
  // A unit square whose texture coordinates equal its corners; DrawQuad scales it to pixels.
  const int corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (const auto& corner : corners) {
    glTexCoord2i(corner[0], corner[1]);
    glVertex2i(corner[0], corner[1]);
  }
  glEnd();
  glEndList();

  screenRayList = glGenLists(1);
  BuildScreenQuadList(targetWidth, targetHeight);
}

void DeferredRenderer::CreateFramebuffers() {
  CheckGlCapabilities();

  const GLenum attachments[4] = {GL_COLOR_ATTACHMENT0_EXT, GL_COLOR_ATTACHMENT1_EXT,
                                 GL_COLOR_ATTACHMENT2_EXT, GL_COLOR_ATTACHMENT3_EXT};
  glGenFramebuffersEXT(1, &mrtFramebuffer);
  for (GLuint& texture : mrtTextures) texture = CreateTargetTexture(targetWidth, targetHeight);
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, mrtFramebuffer);
  for (int i = 0; i < 4; ++i) {
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, attachments[i], GL_TEXTURE_2D, mrtTextures[i], 0);
  }
  // Draw buffers belong to the bound framebuffer, so this must come after the bind. The reset to
  // one buffer below also affects this framebuffer only, and BindMrtTargets selects all four
  // again.
  glDrawBuffers(4, attachments);
  std::cout << "MRT FBO: ";
  PrintFramebufferStatus();
  glDrawBuffer(GL_COLOR_ATTACHMENT0_EXT);
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);

  // Attached to the MRT framebuffer at the start of every frame.
  glGenRenderbuffersEXT(1, &depthRenderbuffer);
  glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, depthRenderbuffer);
  // The same size as the four colour textures, because the EXT framebuffer extension needs equal
  // dimensions for all attachments.
  glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT24, targetWidth,
                           targetHeight);
  glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);

  glGenFramebuffersEXT(1, &renderFramebuffer);
  for (int i = 0; i < 6; ++i) {
    renderTextures[i] = i < 4 ? CreateTargetTexture(targetWidth, targetHeight)
                              : CreateTargetTexture(quarterWidth, quarterHeight);
  }
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, renderFramebuffer);
  // An image must be attached for the status check to mean anything. BindRenderTarget later swaps
  // in other textures, one at a time, so both sizes can share this framebuffer.
  glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D,
                            renderTextures[0], 0);
  std::cout << "Render FBO: ";
  PrintFramebufferStatus();
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

void DeferredRenderer::BuildScreenQuadList(int listWidth, int listHeight) {
  const int corners[4][2] = {{0, 0}, {listWidth, 0}, {listWidth, listHeight}, {0, listHeight}};
  const float texCoords[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  double rays[4][3] = {};
  for (int i = 0; i < 4; ++i) {
    double world[3] = {0.0, 0.0, 0.0};
    // Window depth 0 is the near plane. With the initial identity matrices and a 1024 by 768
    // viewport, corner (1024, 0) unprojects to (1, -1, -1). The result is in world space, hence
    // the step into view space that follows.
    gluUnProject(corners[i][0], corners[i][1], 0.0, modelview, projection, viewport, &world[0],
                 &world[1], &world[2]);
    ToViewSpace(modelview, world, rays[i]);
  }
  glNewList(screenRayList, GL_COMPILE);
  glBegin(GL_QUADS);
  for (int i = 0; i < 4; ++i) {
    // The texture coordinates must be set before glVertex2i, which emits the corner with the
    // values current at that moment.
    glMultiTexCoord2f(GL_TEXTURE0, texCoords[i][0], texCoords[i][1]);
    glMultiTexCoord3dv(GL_TEXTURE1, rays[i]);
    glVertex2i(corners[i][0], corners[i][1]);
  }
  glEnd();
  glEndList();
}

}  // namespace zevude_2006_11_1
