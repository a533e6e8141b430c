#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

#include "exitcodes.h"
#include "fatalpause.h"
#include "glcontext.h"
#include "renderer.h"

namespace zevude_2006_11_1 {
namespace {

// Runs in the death test's child: the OpenGL driver is told to leave an extension out
// before the child's context is made, then the check runs with its output on standard
// error, where the death test reads it.
void CheckWithout(const char* extension) {
  setenv("MESA_EXTENSION_OVERRIDE", (std::string("-") + extension).c_str(), 1);
  dup2(2, 1);
  SetFatalErrorPauses(false);
  if (!EnsureGlContext()) return;
  CheckGlCapabilities();
}

TEST(GlCapabilitiesDeath, MissingExtensionIsNamedAndEndsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(CheckWithout("GL_EXT_framebuffer_object"),
              testing::ExitedWithCode(kExitGlCapabilities),
              "Error: failed to get minimal extensions for demo\nNot supported:\n"
              "  GL_EXT_framebuffer_object\nsupported # of render targets: ");
}

}  // namespace
}  // namespace zevude_2006_11_1
