/*
 * Checks TextureCache by asking it for textures and reading their size, settings and pixels back
 * from OpenGL, so a GL context and the DevIL libraries must be ready before the first request.
 * Captured standard output shows whether a load was silent or reported an error. The cache is
 * reached through static calls and belongs to no fixture object, so the tests share it.
 */
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <IL/il.h>
#include <IL/ilu.h>

#include <array>
#include <string>
#include <vector>

#include "glcontext.h"
#include "texturecache.h"

namespace zevude_2006_11_1 {
namespace {

const std::string kTextures = std::string(ZEVUDE_SOURCE_DIR) + "/resource/textures/";
const std::string kData = ZEVUDE_DEMO_TEST_DATA;

// Works on its own copy of the path. Where a backslash is an ordinary character in file names, the
// result names no existing file unless the cache turns it back.
std::string WithBackslashes(std::string path) {
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

// The RGBA texels of level 0 of a texture, with its width and height.
std::vector<unsigned char> Texels(GLuint texture, GLint* width, GLint* height) {
  // The size and pixel queries below act on the bound texture, so it is bound first and released
  // at the end.
  glBindTexture(GL_TEXTURE_2D, texture);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, width);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, height);
  // The cast comes first so that the whole product is computed as size_t; a 2 by 2 texture needs
  // 16 bytes.
  std::vector<unsigned char> texels(static_cast<std::size_t>(*width) * *height * 4);
  // Packs the rows without gaps, as the buffer size assumes. An alignment of 8 left set by other
  // code would pad rows of odd width.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  return texels;
}

class TextureCacheTest : public testing::Test {
 protected:
  void SetUp() override {
    // A failed ASSERT in SetUp makes googletest skip the test body, so no GL call runs without a
    // context.
    ASSERT_TRUE(EnsureGlContext());
    ilInit();
    iluInit();
  }
};

TEST_F(TextureCacheTest, LoadsEachFileOnceWhateverItsSeparators) {
  const std::string path = kTextures + "bricks.png";
  testing::internal::CaptureStdout();
  GLuint first = TextureCache::Get(path);
  GLuint again = TextureCache::Get(path);
  GLuint backslashed = TextureCache::Get(WithBackslashes(path));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_NE(first, 0u);
  EXPECT_EQ(again, first);
  EXPECT_EQ(backslashed, first);
  EXPECT_NE(TextureCache::Get(kTextures + "bricks_relief.png"), first);

  // A mip-mapped, repeating texture with the file's pixels; the file's RGB becomes RGBA.
  glBindTexture(GL_TEXTURE_2D, first);
  GLint minFilter = 0;
  GLint wrap = 0;
  GLint smallest = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
  // Level 6 of a 64 pixel wide texture is 64 / 2^6 = 1 pixel wide, so the mip chain must reach its
  // last level.
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 6, GL_TEXTURE_WIDTH, &smallest);
  EXPECT_EQ(minFilter, GL_LINEAR_MIPMAP_LINEAR);
  EXPECT_EQ(wrap, GL_REPEAT);
  EXPECT_EQ(smallest, 1);
  GLint width = 0;
  GLint height = 0;
  std::vector<unsigned char> texels = Texels(first, &width, &height);
  EXPECT_EQ(width, 64);
  EXPECT_EQ(height, 64);
  // Widening the bytes to int makes a failure print numbers, and the extra parentheses keep the
  // macro from splitting its arguments at the commas inside the braces.
  EXPECT_EQ((std::array<int, 4>{texels[0], texels[1], texels[2], texels[3]}),
            (std::array<int, 4>{186, 182, 172, 255}));  // the joint colour
}

TEST_F(TextureCacheTest, SixteenBitGreyBecomesEightBitRgba) {
  GLuint texture = TextureCache::Get(kData + "/grey16.png");
  ASSERT_NE(texture, 0u);
  GLint width = 0;
  GLint height = 0;
  std::vector<unsigned char> texels = Texels(texture, &width, &height);
  ASSERT_EQ(width, 2);
  ASSERT_EQ(height, 2);
  std::vector<int> greys;
  for (std::size_t i = 0; i < texels.size(); i += 4) {
    EXPECT_EQ(texels[i], texels[i + 1]);
    EXPECT_EQ(texels[i], texels[i + 2]);
    EXPECT_EQ(texels[i + 3], 255);
    greys.push_back(texels[i]);
  }
  EXPECT_EQ(greys, (std::vector<int>{255, 0, 128, 64}));  // rows in the file's order
}

// Covers a missing file, a file that is no image, a directory and a missing file named with
// backslashes. Both requests for a path share one capture, so the second must stay silent: the
// first line end has to be the last character of the output.
TEST_F(TextureCacheTest, UnreadableFilesGiveZeroWithOneMessage) {
  const std::string cases[] = {kData + "/no_such_image.png", kData + "/not_a_sound.txt",
                               kData, WithBackslashes(kData + "/also_missing.png")};
  for (const std::string& path : cases) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(TextureCache::Get(path), 0u) << path;
    EXPECT_EQ(TextureCache::Get(path), 0u) << path;
    std::string output = testing::internal::GetCapturedStdout();
    // The message names the path with forward slashes, whichever form was asked for; the reason
    // after the bracket is left open.
    std::string expected = "[ERROR] [TextureCache] Unable to load \"" + WithSlashes(path) + "\" (";
    EXPECT_EQ(output.compare(0, expected.size(), expected), 0) << output;
    EXPECT_NE(output.find("); drawing a plain texture instead\n"), std::string::npos) << output;
    EXPECT_EQ(output.find('\n'), output.size() - 1) << "one line only: " << output;
  }
}

// Four bytes mean a single RGBA texel. Mapped from 0..255 to -1..1, the colour 128, 128, 255 is a
// normal of about (0, 0, 1), pointing straight out of the surface.
TEST_F(TextureCacheTest, StandInsAreWhiteAndTheFlatNormal) {
  const struct {
    GLuint texture;
    std::array<int, 4> texel;
  } cases[] = {{TextureCache::White(), {255, 255, 255, 255}},
               {TextureCache::FlatNormal(), {128, 128, 255, 255}}};
  for (const auto& c : cases) {
    GLint width = 0;
    GLint height = 0;
    std::vector<unsigned char> texels = Texels(c.texture, &width, &height);
    ASSERT_EQ(texels.size(), 4u);
    EXPECT_EQ((std::array<int, 4>{texels[0], texels[1], texels[2], texels[3]}), c.texel);
  }
  EXPECT_EQ(TextureCache::White(), TextureCache::White());
}

}  // namespace
}  // namespace zevude_2006_11_1
