#pragma once
// Image files as OpenGL textures, each file loaded once per process.
#include <GL/glew.h>

#include <string>

namespace zevude_2006_11_1 {

class TextureCache {
 public:
  // The texture of an image file, loading it on the first request of that file; later
  // requests return the same texture name. Names with "\\" or "/" separators count as
  // the same file. Returns 0 for a file that cannot be loaded (the first request prints
  // why; later requests return 0 without trying again). Needs the OpenGL context and
  // DevIL started (ilInit).
  static GLuint Get(const std::string& path);

  // Loads an image file into a new mip-mapped RGBA texture (repeating, trilinear) and
  // enters it in the cache under path; returns its name. A file that is missing or
  // that DevIL cannot read prints a console line and is entered as 0, which is returned.
  static GLuint Load(const std::string& path);

  // One-texel stand-ins for files that cannot be loaded: white (for colour textures) and
  // the flat normal (0, 0, 1) with full height (for bump textures). Made on first use.
  static GLuint White();
  static GLuint FlatNormal();
};

// The path with every "\\" turned into "/".
std::string WithSlashes(const std::string& path);

}  // namespace zevude_2006_11_1
