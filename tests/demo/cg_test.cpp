/*
 * Runs the Cg runtime against a real OpenGL context, from compiling entries of one shader source
 * to reading back drawn pixels. The fixture gives each test a new Cg context and a zeroed callback
 * count, while the OpenGL state is shared by the whole process. A test usually creates and loads a
 * program, sets parameters, binds it, enables a profile and then draws. Errors are checked in two
 * ways: by the pending code, which reading clears, and by the number of callbacks.
 */
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <array>
#include <climits>
#include <string>

#include "cg/cgGL.h"
#include "glcontext.h"

namespace zevude_2006_11_1 {
namespace {

const std::string kStages = std::string(ZEVUDE_DEMO_TEST_DATA) + "/stages.cg";

// A global, because the Cg error callback takes no arguments and so cannot be handed a fixture.
int gCallbacks = 0;
void CountCallback() { ++gCallbacks; }

// A context with the test programs; the error callback counts calls.
class CgRuntime : public testing::Test {
 protected:
  // The OpenGL context has to exist before the Cg calls, and the assertion ends the setup if there
  // is none. The count is zeroed here because it outlives each test.
  void SetUp() override {
    ASSERT_TRUE(EnsureGlContext());
    gCallbacks = 0;
    cgSetErrorCallback(CountCallback);
    context_ = cgCreateContext();
  }
  // Enabled profiles and the pending error could reach the next test, so the profiles are switched
  // off and the last read empties the error. The callback is removed before that read.
  void TearDown() override {
    cgGLDisableProfile(CG_PROFILE_GLSLV);
    cgGLDisableProfile(CG_PROFILE_GLSLF);
    cgDestroyContext(context_);
    cgSetErrorCallback(nullptr);
    cgGetError();
  }

  // Creates and loads in one step, which is what drawing needs. A failed compile comes back as
  // null for the test to check; tests about unloaded programs call the create function directly.
  CGprogram Load(CGprofile profile, const char* entry) {
    CGprogram program =
        cgCreateProgramFromFile(context_, CG_SOURCE, kStages.c_str(), profile, entry, nullptr);
    if (program != nullptr) cgGLLoadProgram(program);
    return program;
  }

  // Fills the window with one quad and reads the colour at its centre.
  std::array<int, 3> DrawAndRead() {
    // Whatever an earlier test of this process left: the window, plain matrices, no
    // tests or blending.
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    // Drawing and reading use the same buffer, with no swap in between, so the pixel read is the
    // one just drawn.
    glDrawBuffer(GL_BACK);
    glReadBuffer(GL_BACK);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // With a 64 by 64 viewport, pixel (32, 32) lies at the centre of the quad.
    glViewport(0, 0, 64, 64);
    // Black is what the caller sees when the quad misses the centre, as the linking test expects.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBegin(GL_QUADS);
    // OpenGL keeps the current texture coordinate, so this one call serves all four vertices.
    glTexCoord2f(0.5f, 0.5f);
    glVertex2f(-1, -1);
    glVertex2f(1, -1);
    glVertex2f(1, 1);
    glVertex2f(-1, 1);
    glEnd();
    unsigned char pixel[4] = {};
    glReadPixels(32, 32, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    return {pixel[0], pixel[1], pixel[2]};
  }

  CGcontext context_ = nullptr;
};

// The tolerance of 2 absorbs rounding to 8 bits: 0.75 becomes 191.25, which is stored as a whole
// number.
void ExpectColour(std::array<int, 3> actual, int r, int g, int b) {
  EXPECT_NEAR(actual[0], r, 2);
  EXPECT_NEAR(actual[1], g, 2);
  EXPECT_NEAR(actual[2], b, 2);
}

// An unknown name and a null name both give the unknown profile without raising an error, which
// the callback count of 0 at the end confirms.
TEST_F(CgRuntime, Profiles) {
  const struct {
    const char* name;
    CGprofile profile;
  } cases[] = {{"vp40", CG_PROFILE_VP40},     {"fp40", CG_PROFILE_FP40},
               {"arbvp1", CG_PROFILE_ARBVP1}, {"arbfp1", CG_PROFILE_ARBFP1},
               {"glslv", CG_PROFILE_GLSLV},   {"glslf", CG_PROFILE_GLSLF},
               {"ps_3_0", CG_PROFILE_UNKNOWN}, {nullptr, CG_PROFILE_UNKNOWN}};
  for (const auto& c : cases) {
    EXPECT_EQ(cgGetProfile(c.name), c.profile);
    EXPECT_EQ(cgGLIsProfileSupported(c.profile), c.profile != CG_PROFILE_UNKNOWN);
  }
  EXPECT_EQ(cgGLGetLatestProfile(CG_GL_VERTEX), CG_PROFILE_GLSLV);
  EXPECT_EQ(cgGLGetLatestProfile(CG_GL_FRAGMENT), CG_PROFILE_GLSLF);
  EXPECT_EQ(gCallbacks, 0);
}

// OpenGL may drop uniforms that a program does not use, so a lookup among its active uniforms
// could miss "unusedGain". Declared names must be found anyway, and a name that is not found gives
// null without an error.
TEST_F(CgRuntime, FindsDeclaredParametersEvenWhenUnused) {
  CGprogram paint = Load(CG_PROFILE_FP40, "paint");
  CGprogram move = Load(CG_PROFILE_VP40, "move");
  ASSERT_NE(paint, nullptr);
  ASSERT_NE(move, nullptr);
  for (const char* name : {"colour", "weights", "unusedGain"}) {
    EXPECT_NE(cgGetNamedParameter(paint, name), nullptr) << name;
  }
  EXPECT_NE(cgGetNamedParameter(move, "unusedScale"), nullptr);
  EXPECT_EQ(cgGetNamedParameter(paint, "shift"), nullptr);  // another entry's parameter
  EXPECT_EQ(cgGetNamedParameter(paint, "nothing"), nullptr);
  EXPECT_EQ(cgGetError(), CG_NO_ERROR);
  EXPECT_EQ(gCallbacks, 0);
}

TEST_F(CgRuntime, FailuresGiveTheErrorAndListing) {
  const struct {
    const char* file;
    const char* entry;
    CGerror error;
    const char* listingPart;  // null: no listing expected to be checked
  } cases[] = {
      {kStages.c_str(), "broken", CG_COMPILER_ERROR, "undefinedThing"},
      {kStages.c_str(), "absent", CG_COMPILER_ERROR, "entry point 'absent' not found"},
      {kStages.c_str(), "nomain", CG_COMPILER_ERROR, "nomain"},
      {"/no/such/shader.cg", "paint", CG_FILE_READ_ERROR, "cannot read"},
      {ZEVUDE_DEMO_TEST_DATA, "paint", CG_FILE_READ_ERROR, "cannot read"},  // a folder
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    // Zeroed per row, so that exactly one callback is required for each failure rather than a
    // total over the table.
    gCallbacks = 0;
    CGprogram program = cgCreateProgramFromFile(context_, CG_SOURCE, c.file, CG_PROFILE_FP40,
                                                c.entry, nullptr);
    EXPECT_EQ(program, nullptr);
    EXPECT_EQ(gCallbacks, 1);
    EXPECT_EQ(cgGetError(), c.error);
    EXPECT_EQ(cgGetError(), CG_NO_ERROR);  // reading the error clears it
    const char* listing = cgGetLastListing(context_);
    ASSERT_NE(listing, nullptr);
    EXPECT_NE(std::string(listing).find(c.listingPart), std::string::npos) << listing;
  }
  // The compiler's line numbers are those of the file.
  cgCreateProgramFromFile(context_, CG_SOURCE, kStages.c_str(), CG_PROFILE_FP40, "broken",
                          nullptr);
  EXPECT_NE(std::string(cgGetLastListing(context_)).find("25"), std::string::npos)
      << cgGetLastListing(context_);
  EXPECT_STRNE(cgGetErrorString(CG_COMPILER_ERROR), cgGetErrorString(CG_FILE_READ_ERROR));
}

// Each wrong call is followed by a read of its error, which also clears it for the next one. The
// final count of 13 covers every failure in the test, so adding or removing a case means changing
// that number.
TEST_F(CgRuntime, BadArgumentsAreErrors) {
  EXPECT_EQ(cgCreateProgramFromFile(context_, CG_OBJECT, kStages.c_str(), CG_PROFILE_FP40,
                                    "paint", nullptr),
            nullptr);
  EXPECT_EQ(cgGetError(), CG_INVALID_ENUMERANT_ERROR);
  EXPECT_EQ(cgCreateProgramFromFile(context_, CG_SOURCE, kStages.c_str(), CG_PROFILE_UNKNOWN,
                                    "paint", nullptr),
            nullptr);
  EXPECT_EQ(cgGetError(), CG_INVALID_PROFILE_ERROR);
  // Created without Load, because the next check needs a program that has not been loaded when it
  // is bound.
  CGprogram paint = cgCreateProgramFromFile(context_, CG_SOURCE, kStages.c_str(),
                                            CG_PROFILE_FP40, "paint", nullptr);
  cgGLBindProgram(paint);
  EXPECT_EQ(cgGetError(), CG_PROGRAM_NOT_LOADED_ERROR);
  cgGLLoadProgram(paint);
  CGparameter colour = cgGetNamedParameter(paint, "colour");
  CGparameter weights = cgGetNamedParameter(paint, "weights");
  const float values[8] = {};
  cgGLSetParameter2f(weights, 1, 2);
  EXPECT_EQ(cgGetError(), CG_INVALID_PARAMETER_ERROR);
  cgGLSetParameterArray2f(colour, 0, 1, values);
  EXPECT_EQ(cgGetError(), CG_ARRAY_PARAM_ERROR);
  // The arguments are offset then count, so this asks for elements 2 and 3. A later test sets
  // element 2 successfully, so the array has exactly three elements and 3 is the first index
  // outside.
  cgGLSetParameterArray2f(weights, 2, 2, values);
  EXPECT_EQ(cgGetError(), CG_OUT_OF_ARRAY_BOUNDS_ERROR);
  cgGLSetParameterArray2f(weights, -1, 1, values);
  EXPECT_EQ(cgGetError(), CG_OUT_OF_ARRAY_BOUNDS_ERROR);
  cgGLSetParameter1f(nullptr, 1);
  EXPECT_EQ(cgGetError(), CG_INVALID_PARAM_HANDLE_ERROR);
  EXPECT_EQ(cgGetNamedParameter(nullptr, "colour"), nullptr);
  EXPECT_EQ(cgGetError(), CG_INVALID_PROGRAM_HANDLE_ERROR);
  cgGLEnableProfile(CG_PROFILE_UNKNOWN);
  EXPECT_EQ(cgGetError(), CG_INVALID_PROFILE_ERROR);
  // An offset so far below 0 that "up to the array's end" cannot be computed.
  cgGLSetParameterArray2f(weights, LONG_MIN, 0, values);
  EXPECT_EQ(cgGetError(), CG_OUT_OF_ARRAY_BOUNDS_ERROR);
  // A sampler takes no values: its unit comes from the source.
  CGprogram textured = Load(CG_PROFILE_FP40, "textured");
  cgGLSetParameter4f(cgGetNamedParameter(textured, "picture"), 1, 2, 3, 4);
  EXPECT_EQ(cgGetError(), CG_INVALID_PARAMETER_ERROR);
  cgGLSetParameterArray2f(cgGetNamedParameter(textured, "picture"), 0, 1, values);
  EXPECT_EQ(cgGetError(), CG_ARRAY_PARAM_ERROR);
  EXPECT_EQ(gCallbacks, 13);
}

// The handles are live objects of the wrong kind, not null, so a null check alone would not refuse
// them. The two destroy calls must leave the context and the program intact, since the colour is
// set through them afterwards.
TEST_F(CgRuntime, HandlesOfAnotherKindAreRefused) {
  CGprogram paint = Load(CG_PROFILE_FP40, "paint");
  ASSERT_NE(paint, nullptr);
  CGparameter colour = cgGetNamedParameter(paint, "colour");
  ASSERT_NE(colour, nullptr);
  cgGLSetParameter1f(reinterpret_cast<CGparameter>(paint), 1.0f);
  EXPECT_EQ(cgGetError(), CG_INVALID_PARAM_HANDLE_ERROR);
  cgGLBindProgram(reinterpret_cast<CGprogram>(colour));
  EXPECT_EQ(cgGetError(), CG_INVALID_PROGRAM_HANDLE_ERROR);
  cgDestroyProgram(reinterpret_cast<CGprogram>(context_));
  EXPECT_EQ(cgGetError(), CG_INVALID_PROGRAM_HANDLE_ERROR);
  cgDestroyContext(reinterpret_cast<CGcontext>(paint));
  EXPECT_EQ(cgGetError(), CG_INVALID_CONTEXT_HANDLE_ERROR);
  EXPECT_EQ(gCallbacks, 4);
  // Everything still works with the right handles.
  cgGLSetParameter4f(colour, 0.0f, 0.0f, 1.0f, 1.0f);
  EXPECT_EQ(cgGetError(), CG_NO_ERROR);
}

// Selecting an entry must not change what its name means inside the source, since the "tint"
// section also calls something of that name. Both programs are drawn, not just compiled, to show
// that each entry gives its own colour.
TEST_F(CgRuntime, EntryNamesKeepTheirMeaningInTheCode) {
  // A null entry is "main"; the entry "tint" also names a function of its section.
  CGprogram plain = cgCreateProgramFromFile(context_, CG_SOURCE, kStages.c_str(),
                                            CG_PROFILE_FP40, nullptr, nullptr);
  ASSERT_NE(plain, nullptr) << cgGetLastListing(context_);
  cgGLLoadProgram(plain);
  CGprogram tint = Load(CG_PROFILE_FP40, "tint");
  ASSERT_NE(tint, nullptr) << cgGetLastListing(context_);
  cgGLEnableProfile(CG_PROFILE_FP40);
  cgGLBindProgram(plain);
  ExpectColour(DrawAndRead(), 0, 255, 0);
  cgGLBindProgram(tint);
  ExpectColour(DrawAndRead(), 128, 0, 255);
  cgGLDisableProfile(CG_PROFILE_FP40);
  EXPECT_EQ(gCallbacks, 0);
}

TEST_F(CgRuntime, DrawsWithParameterValuesKeptAcrossBinds) {
  CGprogram paint = Load(CG_PROFILE_FP40, "paint");
  CGprogram textured = Load(CG_PROFILE_FP40, "textured");
  ASSERT_NE(paint, nullptr);
  ASSERT_NE(textured, nullptr);
  // Values set before the program is bound are sent when it runs.
  cgGLSetParameter4f(cgGetNamedParameter(paint, "colour"), 0.25f, 0.5f, 0.0f, 1.0f);
  // Offset 2 and count 1 set just the third weight. The expected colour is the sum: 0.25 + 0.5 in
  // red and 0.5 + 0.25 in green, both 0.75 or about 191.
  const float weight[2] = {0.5f, 0.25f};
  cgGLSetParameterArray2f(cgGetNamedParameter(paint, "weights"), 2, 1, weight);
  cgGLBindProgram(paint);
  cgGLEnableProfile(CG_PROFILE_FP40);
  ExpectColour(DrawAndRead(), 191, 191, 0);

  // Binding another program in between shows that the values stay with the program they were set
  // for.
  cgGLBindProgram(textured);
  cgGLBindProgram(paint);
  ExpectColour(DrawAndRead(), 191, 191, 0);
  // A change while the program runs shows at once.
  cgGLSetParameter4f(cgGetNamedParameter(paint, "colour"), 0.0f, 0.0f, 1.0f, 1.0f);
  // The weight still adds 0.5 and 0.25, giving 128 and 64, while blue comes from the new colour.
  ExpectColour(DrawAndRead(), 128, 64, 255);

  cgGLDisableProfile(CG_PROFILE_FP40);
  // Starts at -1 so that a query that writes nothing cannot pass for 0, the value that means no
  // program is in use.
  GLint current = -1;
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  EXPECT_EQ(current, 0);
  EXPECT_EQ(gCallbacks, 0);
}

TEST_F(CgRuntime, LinksTheVertexAndFragmentStages) {
  CGprogram move = Load(CG_PROFILE_VP40, "move");
  CGprogram paint = Load(CG_PROFILE_FP40, "paint");
  // The weights are left unset, and the pure red expected below relies on them adding nothing.
  cgGLSetParameter4f(cgGetNamedParameter(paint, "colour"), 1.0f, 0.0f, 0.0f, 1.0f);
  // Shifted by two widths, the quad leaves the window: the centre stays clear.
  cgGLSetParameter2f(cgGetNamedParameter(move, "shift"), 2.0f, 0.0f);
  // Both stages are bound before either profile is enabled, so the order of binding and enabling
  // is tested too. Later the vertex profile alone is switched off, and the fragment stage has to
  // carry on without it.
  cgGLBindProgram(move);
  cgGLBindProgram(paint);
  cgGLEnableProfile(CG_PROFILE_VP40);
  cgGLEnableProfile(CG_PROFILE_FP40);
  ExpectColour(DrawAndRead(), 0, 0, 0);
  cgGLSetParameter2f(cgGetNamedParameter(move, "shift"), 0.0f, 0.0f);
  ExpectColour(DrawAndRead(), 255, 0, 0);
  cgGLDisableProfile(CG_PROFILE_VP40);
  ExpectColour(DrawAndRead(), 255, 0, 0);  // fixed-function vertices, same fragments
  EXPECT_EQ(gCallbacks, 0);
}

TEST_F(CgRuntime, SamplersUseTheirUnits) {
  CGprogram textured = Load(CG_PROFILE_FP40, "textured");
  GLuint texture = 0;
  glGenTextures(1, &texture);
  // The texture sits on unit 2 and the active unit then returns to 0, so the draw finds it only if
  // the sampler uses the unit named in the source.
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, texture);
  const unsigned char texel[4] = {10, 200, 30, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
  // The default minifying filter needs mipmaps, and only level 0 is uploaded; without this line
  // the texture would be incomplete and not give its texel.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glActiveTexture(GL_TEXTURE0);
  cgGLBindProgram(textured);
  // The program was loaded under fp40 but is drawn with glslf enabled, so the two fragment
  // profiles must work together.
  cgGLEnableProfile(CG_PROFILE_GLSLF);
  ExpectColour(DrawAndRead(), 10, 200, 30);
  cgGLDisableProfile(CG_PROFILE_GLSLF);
  glDeleteTextures(1, &texture);
}

}  // namespace
}  // namespace zevude_2006_11_1
