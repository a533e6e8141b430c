// Checking what OpenGL offers and reporting framebuffer status.
#include <GL/glew.h>

#include <cstdlib>
#include <iostream>

#include "exitcodes.h"
#include "fatalpause.h"
#include "renderer.h"

namespace zevude_2006_11_1 {

namespace {

// glGetString gives null on an error, and streaming a null pointer is undefined, so that case
// becomes an empty text.
const char* GlText(GLenum name) {
  const GLubyte* text = glGetString(name);
  return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

// A failed query leaves value alone, so an unknown limit reads as 0 and fails a minimum test.
GLint GlInteger(GLenum name) {
  GLint value = 0;
  glGetIntegerv(name, &value);
  return value;
}

}  // namespace

// Needs a current OpenGL context with GLEW already initialised. Failures are collected rather than
// acted on at once, so the console lists everything that is lacking before the process ends.
void CheckGlCapabilities() {
  std::cout << "glGetString() Information:\n"
            << "  GL_VENDOR    : " << GlText(GL_VENDOR) << "\n"
            << "  GL_RENDERER  : " << GlText(GL_RENDERER) << "\n"
            << "  GL_VERSION   : " << GlText(GL_VERSION) << "\n"
            << "  GL_EXTENSIONS: " << GlText(GL_EXTENSIONS) << "\n\n";
  bool failed = false;
  // GLEW takes several names separated by blanks and answers true only if all are supported. The
  // loop below asks for them one by one to name those that are not.
  if (!glewIsSupported("GL_VERSION_2_0 GL_ARB_vertex_program GL_ARB_fragment_program "
                       "GL_EXT_framebuffer_object")) {
    std::cout << "Error: failed to get minimal extensions for demo\n"
              << "Not supported:\n";
    const struct {
      const char* name;
      const char* line;
    } kNeeds[] = {{"GL_VERSION_2_0", "  OpenGL version 2.0\n"},
                  {"GL_ARB_vertex_program", "  GL_ARB_vertex_program\n"},
                  {"GL_ARB_fragment_program", "  GL_ARB_fragment_program\n"},
                  {"GL_EXT_framebuffer_object", "  GL_EXT_framebuffer_object\n"}};
    for (const auto& need : kNeeds) {
      if (!glewIsSupported(need.name)) std::cout << need.line;
    }
    failed = true;
  }
  GLint drawBuffers = GlInteger(GL_MAX_DRAW_BUFFERS);
  std::cout << "supported # of render targets: " << drawBuffers << "\n";
  // Three draw buffers or fewer fail the check; the attachment count and renderbuffer size below
  // are only printed.
  if (drawBuffers < 4) {
    std::cout << "Error: 4 MRT Buffers not supported by hardware.\n";
    failed = true;
  }
  std::cout << "supported # of color attachments: " << GlInteger(GL_MAX_COLOR_ATTACHMENTS_EXT)
            << "\n"
            << "supported size of renderbuffers: " << GlInteger(GL_MAX_RENDERBUFFER_SIZE_EXT)
            << "\n"
            << std::flush;
  // The output was flushed just above, so the messages are on the console during the wait.
  if (failed) {
    FatalErrorPause(8000);
    std::exit(kExitGlCapabilities);
  }
}

// Returns string literals, so the caller has nothing to free. The 0 that a failed status query
// gives ends in the default case.
const char* FramebufferStatusName(GLenum status) {
  switch (status) {
    case GL_FRAMEBUFFER_COMPLETE_EXT: return "FRAMEBUFFER_COMPLETE";
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT_EXT: return "FRAMEBUFFER_INCOMPLETE_ATTACHMENT";
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT_EXT:
      return "FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT";
    case GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS_EXT: return "FRAMEBUFFER_INCOMPLETE_DIMENSIONS";
    case GL_FRAMEBUFFER_INCOMPLETE_FORMATS_EXT: return "FRAMEBUFFER_INCOMPLETE_FORMATS";
    case GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER_EXT: return "FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER";
    case GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER_EXT: return "FRAMEBUFFER_INCOMPLETE_READ_BUFFER";
    case GL_FRAMEBUFFER_UNSUPPORTED_EXT: return "FRAMEBUFFER_UNSUPPORTED";
    default: return "unknown FBO status";
  }
}

// Reports on whichever framebuffer is bound at the time of the call.
void PrintFramebufferStatus() {
  std::cout << FramebufferStatusName(glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT)) << "\n"
            << std::flush;
}

// Makes one unit equal one pixel, with the origin at the lower left: at 800 by 600, the point
// (400, 300) is the centre. Both matrices are overwritten without being saved, and the modelview
// matrix is left selected.
void SetOrthoProjection(int width, int height) {
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  // glOrtho multiplies the current matrix, so without this reset repeated calls would pile up.
  glLoadIdentity();
  glOrtho(0, width, 0, height, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

}  // namespace zevude_2006_11_1
