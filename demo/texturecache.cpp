/*
 * Turns image files into mip-mapped OpenGL textures, with DevIL reading and GLU uploading. Get
 * looks a file up in a process-wide map and calls Load only when there is no entry; Load enters
 * its result, 0 for a failure included. The one-texel textures are kept apart from the map, each
 * in its own static.
 */
#include "texturecache.h"

#include <GL/glu.h>
#include <IL/il.h>
#include <IL/ilu.h>

#include <algorithm>
#include <iostream>
#include <map>

namespace zevude_2006_11_1 {

namespace {

// File name (with "/" separators) to texture name; 0 marks a file that failed.
std::map<std::string, GLuint>& Textures() {
  // Made on the first call, so the map exists before anything uses it, whatever the order of
  // static initialisation.
  static std::map<std::string, GLuint> textures;
  return textures;
}

// Acts on the texture currently bound, so callers bind theirs first. The minifying filter reads
// mipmaps, which gluBuild2DMipmaps supplies in both places.
void SetSampling() {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

GLuint OneTexel(const GLubyte (&rgba)[4]) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  SetSampling();
  gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glBindTexture(GL_TEXTURE_2D, 0);
  return texture;
}

// The text of DevIL's oldest pending error, and the queue emptied.
std::string TakeImageError() {
  ILenum first = ilGetError();
  // DevIL hands out one pending error per call, so the loop runs until the queue is empty. With
  // none pending, the file was read but gave no usable size or pixels.
  while (ilGetError() != IL_NO_ERROR) {
  }
  if (first == IL_NO_ERROR) return "no image data";
  const char* text = iluErrorString(first);
  return text != nullptr ? text : "unknown image error";
}

}  // namespace

std::string WithSlashes(const std::string& path) {
  std::string out = path;
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

GLuint TextureCache::Get(const std::string& path) {
  auto found = Textures().find(WithSlashes(path));
  // An entry of 0 counts as found, which is what keeps a failed file from being read again. Both
  // separators lead to one key: maps\wall.bmp is looked up as maps/wall.bmp.
  if (found != Textures().end()) return found->second;
  return Load(path);
}

GLuint TextureCache::Load(const std::string& path) {
  const std::string file = WithSlashes(path);
  // Empties errors left by earlier DevIL calls, so that a message printed below is about this
  // file.
  while (ilGetError() != IL_NO_ERROR) {
  }
  ILuint image = 0;
  ilGenImages(1, &image);
  ilBindImage(image);
  // Whatever the file holds (palette, grey, 16-bit channels) goes to OpenGL as 8-bit
  // RGBA, the one layout the upload below describes.
  bool loaded = ilLoadImage(file.c_str()) == IL_TRUE && ilConvertImage(IL_RGBA, IL_UNSIGNED_BYTE) == IL_TRUE;
  ILint width = loaded ? ilGetInteger(IL_IMAGE_WIDTH) : 0;
  ILint height = loaded ? ilGetInteger(IL_IMAGE_HEIGHT) : 0;
  const ILubyte* pixels = loaded ? ilGetData() : nullptr;
  GLuint texture = 0;
  if (width > 0 && height > 0 && pixels != nullptr) {
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    SetSampling();
    // Four bytes per pixel make every row a multiple of 4 bytes, which fits OpenGL's default
    // unpack alignment at any width.
    gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glBindTexture(GL_TEXTURE_2D, 0);
  } else {
    std::cout << "[ERROR] [TextureCache] Unable to load \"" << file << "\" (" << TakeImageError()
              << "); drawing a plain texture instead" << std::endl;
  }
  ilBindImage(0);
  // The pixels belong to the DevIL image, so it is deleted only after the upload has copied them.
  ilDeleteImages(1, &image);
  Textures()[file] = texture;
  return texture;
}

GLuint TextureCache::White() {
  static const GLuint texture = OneTexel({255, 255, 255, 255});
  return texture;
}

GLuint TextureCache::FlatNormal() {
  // Mapped from 0 .. 255 to -1 .. 1, 128 is about 0.004 and 255 is 1, so the texel reads as very
  // nearly (0, 0, 1).
  static const GLuint texture = OneTexel({128, 128, 255, 255});
  return texture;
}

}  // namespace zevude_2006_11_1
