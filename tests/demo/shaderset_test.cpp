#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "fatalpause.h"
#include "glcontext.h"
#include "shaderset.h"

namespace zevude_2006_11_1 {
namespace {

const std::string kShaderFile = std::string(ZEVUDE_SOURCE_DIR) + "/resource/shaders/shader.cg";

// The demo's shader file with one text replaced, written to a temporary file.
std::string ChangedShaderFile(const std::string& from, const std::string& to) {
  std::ifstream in(kShaderFile);
  std::stringstream text;
  text << in.rdbuf();
  std::string source = text.str();
  std::size_t at = source.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) source.replace(at, from.size(), to);
  std::string path = testing::TempDir() + "shader_" + std::to_string(getpid()) + ".cg";
  std::ofstream(path) << source;
  return path;
}

TEST(ShaderSet, ViewPlanes) {
  std::array<float, 2> planes = ComputeViewPlanes(0.5f, 4000.0f);
  EXPECT_FLOAT_EQ(planes[0], -1.000125f);
  EXPECT_FLOAT_EQ(planes[1], -0.5000625f);
}

TEST(ShaderSet, BlurOffsets) {
  std::array<float, 14> across = ComputeBlurOffsets(800, 600, false, 1.25f);
  std::array<float, 14> down = ComputeBlurOffsets(800, 600, true, 1.25f);
  for (int k = -3; k <= 3; ++k) {
    std::size_t i = static_cast<std::size_t>((k + 3) * 2);
    EXPECT_FLOAT_EQ(across[i], k * (1.25f / 800.0f));
    EXPECT_EQ(across[i + 1], 0.0f);
    EXPECT_EQ(down[i], 0.0f);
    EXPECT_FLOAT_EQ(down[i + 1], k * (1.25f / 600.0f));
  }
}

TEST(ShaderSet, LoadsEveryProgramOfTheDemo) {
  ASSERT_TRUE(EnsureGlContext());
  ShaderSet shaders(kShaderFile.c_str());
  EXPECT_EQ(shaders.vertexProfile, CG_PROFILE_VP40);
  EXPECT_EQ(shaders.fragmentProfile, CG_PROFILE_FP40);
  for (CGparameter param :
       {shaders.tile, shaders.depth, shaders.reliefPlanes, shaders.lightPos, shaders.lightColor,
        shaders.lightingPlanes, shaders.aaPixelSize, shaders.aaWeight, shaders.disp,
        shaders.dofParams, shaders.gaussPixelSize}) {
    EXPECT_NE(param, nullptr);
  }
  // Setting the computed values raises no error (the callback would end the process).
  shaders.SetViewPlanes(0.5f, 4000.0f);
  shaders.SetLightParams(1.0, 2.0, -3.0, 1.0f, 0.5f, 0.25f, 35.0f, 0.5f, 4000.0f);
  shaders.SetBlurOffsets(800, 600, true, 1.25f);
  EXPECT_EQ(cgGetError(), CG_NO_ERROR);
  // The context is the process's one: a later shader set (another renderer) uses it too.
  CGcontext context = GetShaderContext();
  ASSERT_NE(context, nullptr);
  ShaderSet again(kShaderFile.c_str());
  EXPECT_EQ(GetShaderContext(), context);
  EXPECT_EQ(cgGetError(), CG_NO_ERROR);
  cgSetErrorCallback(nullptr);
}

// The failure paths print to standard output; the death tests read standard error.
// Runs in the death test's child, which wrote its own copy of the file (the child runs
// the test from its start) and removes it as it exits.
void LoadWithOutputOnStderr(const std::string& path) {
  static std::string childCopy;
  childCopy = path;
  std::atexit([] { std::remove(childCopy.c_str()); });
  dup2(2, 1);
  SetFatalErrorPauses(false);
  if (!EnsureGlContext()) return;
  ShaderSet shaders(path.c_str());
}

TEST(ShaderSetDeath, MissingEntryEndsWithCode10) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::string path = ChangedShaderFile("#ifdef blur\n", "#ifdef blur_removed\n");
  EXPECT_EXIT(LoadWithOutputOnStderr(path), testing::ExitedWithCode(10),
              "The compile returned an error\\.\n.*entry point 'blur' not found");
  std::remove(path.c_str());
}

TEST(ShaderSetDeath, MissingParameterEndsWithCode11) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::string path = ChangedShaderFile("uniform float weight;", "const float weight = 0.8;");
  EXPECT_EXIT(LoadWithOutputOnStderr(path), testing::ExitedWithCode(11),
              "\nUnable to retrieve 'weight \\(AA\\)', exiting \\.\\.\\.\n$");
  std::remove(path.c_str());
}

}  // namespace
}  // namespace zevude_2006_11_1
