/*
 * Passes small shader texts to PrepareCgSource and checks the uniform list, the GLSL text and the
 * error messages it gives. An entry name selects the sections kept by #ifdef, #ifndef and #else,
 * so one source yields different uniforms for different entries. No OpenGL context is needed,
 * since nothing is compiled here.
 */
#include <gtest/gtest.h>

#include "cg/internal/cgsource.h"

namespace {

const char* const kSource =
    "// shared helpers\n"
    "float twice(float x) { return 2.0 * x; }\n"
    "#ifdef first\n"
    "uniform float scale;  /* used */\n"
    "uniform vec2 offsets[7], unused;\n"
    "uniform sampler2D image : TEXUNIT3;\n"
    "void main() { gl_FragColor = texture2D(image, offsets[0]) * scale; }\n"
    "#else\n"
    "uniform vec4 notFirst;\n"
    "#endif\n"
    "#ifdef second\n"
    "#ifndef first\n"
    "uniform vec3 colour = vec3(1.0, 0.5, 0.25);\n"
    "#endif\n"
    "// uniform float commented;\n"
    "void main() { gl_FragColor = vec4(colour, 1.0); }\n"
    "#endif\n";

TEST(CgSource, FindsTheUniformsOfTheEntrySections) {
  CgPreparedSource out;
  std::string error;
  ASSERT_TRUE(PrepareCgSource(kSource, "f.cg", "first", &out, &error)) << error;
  ASSERT_EQ(out.uniforms.size(), 4u);
  // A sampler has 0 components, a plain uniform has array size 1, and -1 means no texture unit.
  // "unused" takes its type from "offsets" before it but not the array size of 7.
  const struct {
    const char* name;
    int components, arraySize, unit, line;
  } expected[] = {{"scale", 1, 1, -1, 4},
                  {"offsets", 2, 7, -1, 5},
                  {"unused", 2, 1, -1, 5},
                  {"image", 0, 1, 3, 6}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(out.uniforms[i].name, expected[i].name);
    EXPECT_EQ(out.uniforms[i].components, expected[i].components);
    EXPECT_EQ(out.uniforms[i].arraySize, expected[i].arraySize);
    EXPECT_EQ(out.uniforms[i].textureUnit, expected[i].unit);
    EXPECT_EQ(out.uniforms[i].line, expected[i].line);
  }
  // A search limited to position 0 tests for a prefix. Defining the entry name as itself makes
  // #ifdef true while leaving other uses of the name unchanged.
  EXPECT_EQ(out.glsl.rfind("#version 120\n#define first first\n", 0), 0u);
  EXPECT_EQ(out.glsl.find("TEXUNIT"), std::string::npos);  // the semantic is stripped
  EXPECT_NE(out.glsl.find("uniform sampler2D image"), std::string::npos);

  // The same output object is used again, so the size of 2 also shows that the first entry's four
  // uniforms were replaced. "notFirst" comes from the #else branch.
  ASSERT_TRUE(PrepareCgSource(kSource, "f.cg", "second", &out, &error)) << error;
  ASSERT_EQ(out.uniforms.size(), 2u);
  EXPECT_EQ(out.uniforms[0].name, "notFirst");
  EXPECT_EQ(out.uniforms[1].name, "colour");
  EXPECT_EQ(out.uniforms[1].components, 3);
}

TEST(CgSource, RejectsWhatItCannotFollow) {
  const struct {
    const char* source;
    const char* entry;
    const char* message;
  } cases[] = {
      {"#ifdef a\nvoid main() {}\n#endif\n", "b", "f.cg : error: entry point 'b' not found"},
      {"#ifdef a\n#if 1\n#endif\n#endif\n", "a", "f.cg(2) : error: #if is not supported"},
      {"#ifdef a\nvoid main() {}\n", "a", "f.cg(2) : error: #ifdef without #endif"},
      {"#endif\n", "a", "f.cg(1) : error: #endif without #ifdef"},
      {"#ifdef a\n#else\n#else\n#endif\n", "a", "f.cg(3) : error: #else without #ifdef"},
      {"#version 120\n#ifdef a\n#endif\n", "a", "f.cg(1) : error: #version is supplied"},
      {"#ifdef a\nuniform mat4 m;\n#endif\n", "a", "f.cg(2) : error: unsupported parameter type 'mat4'"},
      {"#ifdef a\nuniform sampler2D s;\n#endif\n", "a", "f.cg(2) : error: sampler 's' needs"},
      {"#ifdef a\nuniform float f : TEXUNIT0;\n#endif\n", "a", "f.cg(2) : error: unsupported semantic"},
      {"#ifdef a\nuniform sampler2D s : TEXUNIT16;\n#endif\n", "a", "f.cg(2) : error: unsupported semantic"},
      {"#ifdef a\nuniform float f;\nuniform vec2 f;\n#endif\n", "a", "f.cg(3) : error: parameter 'f' declared twice"},
      {"#ifdef a\nuniform vec2 d[0];\n#endif\n", "a", "f.cg(2) : error: array 'd' needs a positive size"},
      {"#ifdef a\nuniform float f\n#endif\n", "a", "f.cg(2) : error: ';' expected"},
      {"#ifdef a\n#endif\n", "1a", "f.cg : error: '1a' is not a valid entry point name"},
  };
  for (const auto& c : cases) {
    CgPreparedSource out;
    std::string error;
    EXPECT_FALSE(PrepareCgSource(c.source, "f.cg", c.entry, &out, &error)) << c.source;
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
  }
}

// A #define counts only when its own section is active: "a" switches on WITH_EXTRA, which in turn
// opens the section holding "extra". Entry "b" has no section and fails.
TEST(CgSource, FollowsDefinesInActiveSections) {
  const char* source =
      "#ifdef a\n#define WITH_EXTRA\n#endif\n"
      "#ifdef WITH_EXTRA\nuniform float extra;\n#endif\n"
      "#ifdef a\nvoid main() {}\n#endif\n";
  CgPreparedSource out;
  std::string error;
  ASSERT_TRUE(PrepareCgSource(source, "f.cg", "a", &out, &error)) << error;
  ASSERT_EQ(out.uniforms.size(), 1u);
  EXPECT_EQ(out.uniforms[0].name, "extra");
  EXPECT_FALSE(PrepareCgSource(source, "f.cg", "b", &out, &error));
}

}  // namespace
