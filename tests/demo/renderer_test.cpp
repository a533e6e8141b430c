/*
 * Runs the deferred renderer, its camera and the main loop's callbacks in a real OpenGL context
 * and checks values, printed text and pixels read back. The fixtures build on one another:
 * Renderer constructs the renderer, RendererWithScene adds a lit box, MainLoop adds flight paths
 * and a timer, and FlightOverTheCity adds the city model. They share the process-wide Demo()
 * state, which holds raw pointers to members of the running fixture. A derived SetUp therefore
 * runs its base first, because the base resets that state, and TearDown clears it before the
 * members are destroyed.
 */
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <IL/il.h>
#include <IL/ilu.h>
#define ILUT_USE_OPENGL
#include <IL/ilut.h>
#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

#include "demostate.h"
#include "glcontext.h"
#include "proceduralscene.h"
#include "program.h"
#include "core/model/kzevudemanager.h"
#include "modelloader.h"
#include "renderer.h"
#include "scene/document/kfbxscene.h"
#include "scenesetup.h"
#include "timedrun.h"

namespace zevude_2006_11_1 {
namespace {

// Pairs framebuffer status codes with the names expected for them. The last two entries have no
// name of their own and must both give the fallback text, so an unlisted code still yields a
// printable string.
TEST(FramebufferStatus, Names) {
  const struct {
    GLenum status;
    const char* name;
  } cases[] = {{GL_FRAMEBUFFER_COMPLETE_EXT, "FRAMEBUFFER_COMPLETE"},
               {GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT_EXT, "FRAMEBUFFER_INCOMPLETE_ATTACHMENT"},
               {GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT_EXT,
                "FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT"},
               {GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS_EXT, "FRAMEBUFFER_INCOMPLETE_DIMENSIONS"},
               {GL_FRAMEBUFFER_INCOMPLETE_FORMATS_EXT, "FRAMEBUFFER_INCOMPLETE_FORMATS"},
               {GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER_EXT, "FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER"},
               {GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER_EXT, "FRAMEBUFFER_INCOMPLETE_READ_BUFFER"},
               {GL_FRAMEBUFFER_UNSUPPORTED_EXT, "FRAMEBUFFER_UNSUPPORTED"},
               {0x8CD8, "unknown FBO status"},
               {0, "unknown FBO status"}};
  for (const auto& c : cases) EXPECT_STREQ(FramebufferStatusName(c.status), c.name);
}

// A renderer for a 640 by 480 window, built from the demo's resources.
class Renderer : public testing::Test {
 protected:
  // The order matters: the context comes before any GL or image library call, the working
  // directory before anything is loaded by relative path, and the window size and camera before
  // the renderer, whose constructor moves that camera.
  void SetUp() override {
    ASSERT_TRUE(EnsureGlContext());
    ilInit();
    iluInit();
    ilutInit();
    // The resources lie at ../../resource from two folders below the source root.
    char* cwd = getcwd(nullptr, 0);
    // getcwd with a null buffer allocates the string itself, so it is copied here and then
    // released with free. A non-empty copy also tells TearDown that there is a directory to go
    // back to.
    previous_ = cwd;
    free(cwd);
    ASSERT_EQ(chdir(ZEVUDE_SOURCE_DIR "/tests/demo"), 0);
    // State left by an earlier test is wiped first, since Demo() outlives every fixture.
    Demo() = DemoState();
    Demo().width = 640;
    Demo().height = 480;
    Demo().camera = &camera_;
    // The constructor prints its GL report to stdout. It is kept in output_ so that a test can
    // examine it and the log stays quiet.
    testing::internal::CaptureStdout();
    renderer_ = std::make_unique<DeferredRenderer>();
    output_ = testing::internal::GetCapturedStdout();
  }
  // GoogleTest calls this even when SetUp stopped at a failed ASSERT, so each step must cope with
  // a half-built fixture. Resetting an empty pointer does nothing, and an empty previous_ means
  // the directory was never changed. The renderer goes first, while the state and the camera it
  // was built with still exist.
  void TearDown() override {
    renderer_.reset();
    Demo() = DemoState();
    if (!previous_.empty()) {
      EXPECT_EQ(chdir(previous_.c_str()), 0);
    }
  }

  // Starts at the origin, so the position found after construction must have come from the
  // renderer and not from this initialiser.
  Camera camera_{{0, 0, 0}, {0, 0, -1}, {0, 1, 0}, 640, 480, 0.5f, 4000.0f};
  std::unique_ptr<DeferredRenderer> renderer_;
  std::string output_;
  std::string previous_;
};

TEST_F(Renderer, ConstructionReportsAndPlacesTheCamera) {
  for (const char* line :
       {"glGetString() Information:\n  GL_VENDOR    : ", "\n  GL_RENDERER  : ",
        "\n  GL_VERSION   : ", "\n  GL_EXTENSIONS: ", "\nsupported # of render targets: ",
        "\nsupported # of color attachments: ", "\nsupported size of renderbuffers: ",
        "\nMRT FBO: FRAMEBUFFER_COMPLETE\nRender FBO: FRAMEBUFFER_COMPLETE\n"}) {
    EXPECT_NE(output_.find(line), std::string::npos) << line << "\n" << output_;
  }
  // Looks through the whole report, so an error printed at any point of the construction fails the
  // test, not only one among the lines listed above.
  EXPECT_EQ(output_.find("Error"), std::string::npos);
  EXPECT_EQ(camera_.eye.x, 6.0f);
  EXPECT_EQ(camera_.eye.y, 4.5f);
  EXPECT_EQ(camera_.eye.z, 7.5f);
  EXPECT_EQ(camera_.target.x, 0.0f);
  EXPECT_EQ(camera_.target.z, 0.0f);
  // A quarter of the window in each direction: 640 / 4 = 160 and 480 / 4 = 120.
  EXPECT_EQ(renderer_->quarterWidth, 160);
  EXPECT_EQ(renderer_->quarterHeight, 120);
  EXPECT_EQ(renderer_->bufferView, -2);
  EXPECT_NE(renderer_->whiteTexture, 0u);
  EXPECT_NE(renderer_->flatNormalTexture, 0u);
  EXPECT_NE(renderer_->renderTextures[5], 0u);
  // Asks GL for the size actually allocated. Texture 4 must have the quarter size too, which the
  // two fields checked above do not prove by themselves.
  GLint size[2] = {};
  glBindTexture(GL_TEXTURE_2D, renderer_->renderTextures[4]);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &size[0]);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &size[1]);
  glBindTexture(GL_TEXTURE_2D, 0);
  EXPECT_EQ(size[0], 160);
  EXPECT_EQ(size[1], 120);
  // This fixture puts no scene into Demo(), and the frame must be counted all the same.
  renderer_->RenderFrame();
  EXPECT_EQ(renderer_->frameCounter, 1u);
}

// Each case sets its own starting value, applies one step through a member function pointer and
// checks both the result and the printed line, so the cases do not depend on their order.
TEST_F(Renderer, ParameterChanges) {
  DeferredRenderer& r = *renderer_;
  const struct {
    float* value;
    float before;
    void (DeferredRenderer::*change)(float);
    float step;
    float after;
    const char* printed;
  } cases[] = {
      {&r.aaWeight, 0.8f, &DeferredRenderer::ChangeAaWeight, 0.1f, 0.9f, "changed AA weight to 0.9\n"},
      {&r.aaWeight, 0.05f, &DeferredRenderer::ChangeAaWeight, -0.1f, 0.0f, "changed AA weight to 0\n"},
      {&r.aaWeight, 0.0f, &DeferredRenderer::ChangeAaWeight, -0.1f, 0.0f, ""},
      {&r.bloomFactor, 1.25f, &DeferredRenderer::ChangeBloomFactor, 0.25f, 1.5f, "changed bloom factor to 1.5\n"},
      {&r.bloomFactor, 0.0f, &DeferredRenderer::ChangeBloomFactor, -0.25f, 0.0f, ""},
      {&r.focusDistance, 0.0f, &DeferredRenderer::ChangeFocusDistance, -0.25f, -0.25f, "focus distance: -0.25\n"},
      {&r.focusRange, 0.1f, &DeferredRenderer::ChangeFocusRange, -0.25f, 0.0f, "focus range: 0\n"},
      {&r.focusRange, 9.5f, &DeferredRenderer::ChangeFocusRange, 0.25f, 9.75f, "focus range: 9.75\n"},
      {&r.reliefDepth, 0.004f, &DeferredRenderer::ChangeReliefDepth, -0.005f, 0.001f, "relief depth: 0.001\n"},
      {&r.reliefDepth, 0.075f, &DeferredRenderer::ChangeReliefDepth, 0.005f, 0.08f, "relief depth: 0.08\n"},
  };
  for (const auto& c : cases) {
    *c.value = c.before;
    testing::internal::CaptureStdout();
    (r.*c.change)(c.step);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
    // Compared with a tolerance of a few float steps, because a sum such as 0.8f + 0.1f need not
    // equal the literal 0.9f exactly.
    EXPECT_FLOAT_EQ(*c.value, c.after) << c.printed;
  }
}

TEST(PassTimings, BlockOfSixFiguresWithEightDecimals) {
  // Chosen for rounding at the eighth decimal: 0.00012345678 becomes 0.00012346, and 2e-9 is too
  // small to show and becomes 0.00000000. The value 12.0 shows that a second integer digit widens
  // the figure instead of being cut.
  const double timings[6] = {0.00012345678, 1.5, 0, 2e-9, 0.123456789, 12.0};
  EXPECT_EQ(FormatPassTimings(timings),
            "Depth Pass:     0.00012346\n"
            "Material Pass:  1.50000000\n"
            "Lighting Stage: 0.00000000\n"
            "Anti-Alias:     0.00000000\n"
            "Depth Of Field: 0.12345679\n"
            "Bloom:          12.00000000\n\n");
  // Every figure is written out whole, however large.
  const double huge[6] = {1e300, -1e300, 0, 0, 0, 0};
  std::string block = FormatPassTimings(huge);
  // 1e300 has 301 digits before the point, hence a 1 followed by 300 more. The text of such a
  // figure outgrows any small fixed buffer.
  EXPECT_TRUE(testing::internal::RE::PartialMatch(
      block, "^Depth Pass:     1[0-9]{300}\\.0{8}\nMaterial Pass:  -1[0-9]{300}\\.0{8}\n"))
      << block;
}

// The renderer with a scene: a brick box in front of the camera and the seven moving
// lights at 10 s of the flight.
class RendererWithScene : public Renderer {
 protected:
  void SetUp() override {
    Renderer::SetUp();
    // An ASSERT that fails in the base SetUp returns only from that function. Without this check
    // the code below would go on without a renderer.
    if (HasFatalFailure()) return;
    mesh_.AddBox(0, 0, 3, 4, 3, 2.0);
    mesh_.Finish(ZEVUDE_SOURCE_DIR "/resource/textures/bricks.png",
                 ZEVUDE_SOURCE_DIR "/resource/textures/bricks_relief.png");
    // The scene is given the address of a fixture member, so mesh_ has to live as long as the
    // scene draws. It is declared before scene_ and is therefore destroyed after it.
    scene_.SetElements({&mesh_.model});
    scene_.ambient = {0.1f, 0.1f, 0.1f};
    AddMovingLights(scene_);
    // Passes the time explicitly, so the light positions do not depend on the demo time.
    scene_.UpdateLights(10.0);
    Demo().scene = &scene_;
  }

  // The RGBA texels of a texture.
  std::vector<unsigned char> Read(GLuint texture) {
    // The size is read from the texture itself, so full-size and quarter-size textures both work.
    // Rows of four-byte texels are multiples of 4 long, so GL's default pack alignment adds no
    // padding and width * height * 4 bytes are enough. The 2D texture binding is left at 0.
    GLint size[2] = {};
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &size[0]);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &size[1]);
    std::vector<unsigned char> texels(static_cast<std::size_t>(size[0]) * size[1] * 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return texels;
  }

  // Looks at red, green and blue only, so an opaque black texture still counts as black whatever
  // its alpha is.
  static bool AllBlack(const std::vector<unsigned char>& texels) {
    for (std::size_t i = 0; i < texels.size(); i += 4) {
      if (texels[i] != 0 || texels[i + 1] != 0 || texels[i + 2] != 0) return false;
    }
    return true;
  }

  ProceduralMesh mesh_;
  Scene scene_;
};

// Each pass returns the index in renderTextures of the texture that holds its result, and the next
// pass takes that index as input. Anti-aliasing and depth of field write to the other texture of
// the pair 0 and 1, while bloom works in place and returns the index it was given.
TEST_F(RendererWithScene, PassesHandOnTheTextureOfTheirResult) {
  DeferredRenderer& r = *renderer_;
  r.GeometryPass(scene_);
  EXPECT_EQ(r.LightingStage(scene_), 0);
  std::vector<unsigned char> lit = Read(r.renderTextures[0]);
  EXPECT_FALSE(AllBlack(lit));
  EXPECT_EQ(r.AntiAliasPass(0), 1);
  // Without the anti-alias pass the composite must not write the texture it reads.
  EXPECT_EQ(r.DepthOfFieldPass(0), 1);
  EXPECT_EQ(Read(r.renderTextures[0]), lit) << "the input is left as it was";
  EXPECT_EQ(r.DepthOfFieldPass(1), 0);
  // The depth of field pass just above wrote into texture 0. Lighting is run again to restore the
  // lit image there, so that the later comparison with lit shows the effect of bloom alone.
  r.LightingStage(scene_);
  EXPECT_EQ(r.BloomPass(0), 0);
  EXPECT_EQ(r.BloomPass(1), 1);
  EXPECT_NE(Read(r.renderTextures[0]), lit) << "bloom adds its glow onto its input";
  for (GLuint texture : r.mrtTextures) EXPECT_FALSE(AllBlack(Read(texture)));
}

// The counter is set close to the frame of interest instead of rendering up to it. RenderFrame
// raises it by one, so starting from 63 gives frames 64, 65 and 66, of which only 65 prints.
TEST_F(RendererWithScene, TimingsEverySixtyFifthFrame) {
  DeferredRenderer& r = *renderer_;
  r.frameCounter = 63;
  for (unsigned int frame = 64; frame <= 66; ++frame) {
    testing::internal::CaptureStdout();
    r.RenderFrame();
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(r.frameCounter, frame);
    if (frame == 65) {
      // Six labels of 16 characters, six figures of 10 characters such as 0.00012346, and seven
      // newlines make 96 + 60 + 7 = 163. This holds while each pass takes less than 10 seconds.
      EXPECT_EQ(output.size(), 16u * 6 + 10u * 6 + 7u) << output;  // labels, figures, ends
      EXPECT_EQ(output.compare(0, 16, "Depth Pass:     "), 0) << output;
      EXPECT_NE(output.find("\nBloom:          0."), std::string::npos) << output;
    } else {
      EXPECT_EQ(output, "") << frame;
    }
  }
  // The next frame is number 130, twice 65, which shows that the block repeats and is not printed
  // just once.
  r.frameCounter = 129;
  testing::internal::CaptureStdout();
  r.RenderFrame();
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Depth Pass:"), std::string::npos);
}

// The textures keep the size they were created with, so passes that took their viewport from the
// changed window size would cover a different part of them. Equal texels before and after rule
// that out.
TEST_F(RendererWithScene, ReshapedWindowKeepsThePassesAtTheirTexturesSize) {
  DeferredRenderer& r = *renderer_;
  r.GeometryPass(scene_);
  r.LightingStage(scene_);
  std::vector<unsigned char> before = Read(r.renderTextures[0]);
  r.width = 1024;  // as the reshape callback does
  r.height = 200;
  r.GeometryPass(scene_);
  r.LightingStage(scene_);
  EXPECT_EQ(Read(r.renderTextures[0]), before);
}

TEST_F(RendererWithScene, BufferViewsOutsideTheirRangeShowNothing) {
  // The window of the test context is 64 by 64 pixels; the views are drawn over it
  // as the reshape callback would have them.
  renderer_->width = 64;
  renderer_->height = 64;
  // Draws one frame in the given view and reads the back buffer before any swap, since its
  // contents are undefined after one.
  auto shown = [&](int view) {
    renderer_->bufferView = view;
    renderer_->DrawFrame();
    std::vector<unsigned char> pixels(64 * 64 * 4);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
  };
  // Every pixel the same: the plain quad, with no picture of any buffer on it.
  auto uniform = [](const std::vector<unsigned char>& pixels) {
    // Compares each byte with the same channel of the first pixel: byte 9 is the green of the
    // third pixel and is compared with byte 1.
    for (std::size_t i = 4; i < pixels.size(); ++i) {
      if (pixels[i] != pixels[i % 4]) return false;
    }
    return true;
  };
  const std::vector<unsigned char> finished = shown(-2);
  // Must hold before the loop means anything: if the finished image were uniform too, a uniform
  // result for the other views would prove nothing.
  ASSERT_FALSE(uniform(finished)) << "the finished image shows the lit box";
  // The view keys reach -2 to 3, so 4 is the first value above that range and 100 lies far beyond
  // it.
  for (int view : {4, 100}) {
    const std::vector<unsigned char> pixels = shown(view);
    EXPECT_TRUE(uniform(pixels)) << "view " << view << " shows a buffer";
  }
  // A negative view other than -2 shows the texture of view -1, the quarter-size blur.
  const std::vector<unsigned char> blur = shown(-1);
  EXPECT_FALSE(uniform(blur));
  EXPECT_EQ(shown(-3), blur);
}

}  // namespace
}  // namespace zevude_2006_11_1

namespace zevude_2006_11_1 {
namespace {

// The expected matrix entries come from a vertical field of view of 75 degrees, half of which is
// 37.5. GL stores matrices by column, so index 5 is the vertical scale, index 0 the horizontal
// scale and index 14 the shift along z.
TEST(CameraView, LoadsPerspectiveWithFloatAspectAndLookAt) {
  ASSERT_TRUE(EnsureGlContext());
  Camera camera({0, 0, 5}, {0, 0, 0}, {0, 1, 0}, 800, 600, 0.5f, 4000.0f);
  camera.ApplyView();
  double projection[16] = {};
  double modelview[16] = {};
  GLint viewport[4] = {};
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
  glGetIntegerv(GL_VIEWPORT, viewport);
  const double f = 1.0 / std::tan(37.5 * M_PI / 180.0);
  EXPECT_NEAR(projection[5], f, 1e-6);
  // With f about 1.303 and an aspect of 1.333 this is about 0.977. An integer division 800 / 600
  // would give 1 and make both scales equal.
  EXPECT_NEAR(projection[0], f / (800.0 / 600.0), 1e-6);  // not the integer quotient 1
  EXPECT_NEAR(modelview[14], -5.0, 1e-6);  // the eye 5 units in front of the origin
  EXPECT_EQ(viewport[2], 800);
  EXPECT_EQ(viewport[3], 600);
  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  // The modelview matrix must be left current, so that transforms applied afterwards do not land
  // in the projection.
  EXPECT_EQ(mode, GL_MODELVIEW);
}

// The main loop's idle step and keys over the whole process-wide state: the renderer,
// the flight paths, the seven moving lights and the frame timer.
class MainLoop : public Renderer {
 protected:
  void SetUp() override {
    Renderer::SetUp();
    if (HasFatalFailure()) return;
    AddMovingLights(scene_);
    renderer_->focusPath = &focus_;
    AddFlightScript(eye_, target_, focus_);
    // Everything handed over here is owned by the fixture. TearDown replaces the whole state
    // before these members are destroyed, so no pointer to them is left for the next test.
    DemoState& demo = Demo();
    demo.renderer = renderer_.get();
    demo.scene = &scene_;
    demo.eyePath = &eye_;
    demo.targetPath = &target_;
    demo.frameTimer = &timer_;
    // Restarted last, so the first measured step does not include the time spent on the setup
    // above.
    timer_.Restart();
  }

  // One idle step while paused, so that the demo time does not move.
  void PausedIdleAt(double time) {
    Demo().paused = true;
    Demo().demoTime = time;
    OnIdle();
  }

  Scene scene_;
  Path eye_{0.0f};
  Path target_{0.0f};
  Path focus_{2.0f};
  FrameTimer timer_;
};

void ExpectAt(Point3 actual, Point3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST_F(MainLoop, IdleStepPlacesCameraFocusAndLightsOnTheFlight) {
  for (double time : {0.0, 24.5, 61.25, 69.0}) {
    SCOPED_TRACE(time);
    renderer_->focusDistance = -7.0f;  // a key change lasts until the next idle step
    PausedIdleAt(time);
    EXPECT_EQ(Demo().demoTime, time);
    ExpectAt(camera_.eye, eye_.Evaluate(time));
    ExpectAt(camera_.target, target_.Evaluate(time));
    // A point of the focus path is not a position: x carries the focus distance and y the focus
    // range. Both sides come from evaluating the same path at the same time, so they are compared
    // exactly.
    Point3 focus = focus_.Evaluate(time);
    EXPECT_EQ(renderer_->focusDistance, focus.x);
    EXPECT_EQ(renderer_->focusRange, focus.y);
    for (SceneLight* light : scene_.GetLights()) ExpectAt(light->position, light->path->Evaluate(time));
  }
  EXPECT_EQ(renderer_->focusDistance, 12.0f);  // the focus path's point at 69 s
}

// Reaching the end sets the time to 0 and drops any excess: 123 becomes 0, not 3. Just below the
// limit, 119.999 is left alone.
TEST_F(MainLoop, FlightStartsAgainFromZeroAtTwoMinutes) {
  const struct {
    double before, after;
  } cases[] = {{120.0, 0.0}, {123.0, 0.0}, {119.999, 119.999}, {0.0, 0.0}};
  for (const auto& c : cases) {
    PausedIdleAt(c.before);
    EXPECT_EQ(Demo().demoTime, c.after) << c.before;
  }
  // Running, the time grows by the measured step.
  Demo().paused = false;
  Demo().demoTime = 10.0;
  OnIdle();
  EXPECT_GT(Demo().demoTime, 10.0);
  // The upper bound leaves up to two seconds for a slow machine; only a step far too large fails.
  EXPECT_LT(Demo().demoTime, 12.0);
}

// The main loop over the city model, for the frames a timed run saves.
class FlightOverTheCity : public MainLoop {
 protected:
  // Loads the model once for the whole suite instead of once per test, which is why the results
  // are static members. Its printed output is captured and dropped.
  static void SetUpTestSuite() {
    ASSERT_TRUE(EnsureGlContext());
    manager_ = CreateKZevUdeManager();
    toolkitScene_ = KFbxScene::Create(manager_, "");
    const std::string models = std::string(ZEVUDE_SOURCE_DIR) + "/resource/models/";
    loader_ = new ModelLoader(manager_, toolkitScene_, models + "city.fbx", models);
    testing::internal::CaptureStdout();
    elements_ = loader_->Load();
    testing::internal::GetCapturedStdout();
  }
  static void TearDownTestSuite() {
    // The loader was built on the manager and its scene, so it goes before the manager is
    // destroyed.
    delete loader_;
    manager_->Destroy();
  }
  void SetUp() override {
    MainLoop::SetUp();
    if (HasFatalFailure()) return;
    scene_.SetElements(elements_);
    scene_.ambient = {0.1f, 0.1f, 0.1f};
    // Renderer and camera each keep a window size of their own, and both must match the 320 by 240
    // that DrawnFrame reads back.
    renderer_->width = 320;
    renderer_->height = 240;
    camera_.width = 320;
    camera_.height = 240;
  }
  void TearDown() override {
    // The timed run is a second process-wide state that the base fixtures do not reset. The name
    // needs its namespace because testing::Test has a member called Run that would otherwise be
    // found first.
    zevude_2006_11_1::Run() = TimedRun();
    MainLoop::TearDown();
  }

  // The frame the display callback would draw now, as a timed run saves it.
  std::vector<unsigned char> DrawnFrame() {
    renderer_->DrawFrame();
    return ReadBackBuffer(320, 240);
  }

  static KZevUdeManager* manager_;
  static KFbxScene* toolkitScene_;
  static ModelLoader* loader_;
  static std::vector<SceneElement*> elements_;
};

KZevUdeManager* FlightOverTheCity::manager_ = nullptr;
KFbxScene* FlightOverTheCity::toolkitScene_ = nullptr;
ModelLoader* FlightOverTheCity::loader_ = nullptr;
std::vector<SceneElement*> FlightOverTheCity::elements_;

// A timed run of the default flight's length ends on the idle step that reaches the end
// of the flight. The frame it saves is the flight's last one, a picture of the city; the
// step would otherwise show the view at the end, looking straight up from the flight's
// last point, which shows nothing (and the next step starts the flight again).
TEST_F(FlightOverTheCity, TimedRunEndingAtTheWrapSavesTheFlightsLastFrame) {
  // The frame before, drawn 10 ms before the end; the step takes at least 20 ms.
  const double before = kFlightSeconds - 0.01;
  for (bool timed : {true, false}) {
    SCOPED_TRACE(timed ? "timed run" : "no timed run");
    // Starts each round from an inactive run, so the second round does not inherit the first one's
    // length and elapsed time.
    zevude_2006_11_1::Run() = TimedRun();
    if (timed) {
      zevude_2006_11_1::Run().seconds = kFlightSeconds;
      zevude_2006_11_1::Run().elapsed = before;
    }
    Demo().paused = false;
    Demo().demoTime = before;
    // The sleep makes the measured step at least 20 ms, more than the 10 ms left, so the next idle
    // step is certain to pass the end.
    usleep(20000);
    OnIdle();
    EXPECT_EQ(EndsRun(zevude_2006_11_1::Run()), timed);
    if (timed) {
      // The step that ends the run leaves time and camera where they were, so the frame saved is
      // the one already placed.
      EXPECT_EQ(Demo().demoTime, before);
      ExpectAt(camera_.eye, eye_.Evaluate(before));
      ExpectAt(camera_.target, target_.Evaluate(before));
      EXPECT_FALSE(IsUniform(DrawnFrame()));
    } else {
      EXPECT_EQ(Demo().demoTime, 0.0);  // wrapped after this step's frame was placed
      // The step overshoots the end slightly, but a path keeps its last point after its end, so
      // the view equals the one at exactly kFlightSeconds.
      ExpectAt(camera_.target, target_.Evaluate(kFlightSeconds));
      EXPECT_TRUE(IsUniform(DrawnFrame()));
    }
  }
}

// A paused step must neither print nor touch the accumulator, so the full second stored here is
// still waiting when the loop runs again and yields a line at once.
TEST_F(MainLoop, FrameRateLinesStopWhilePaused) {
  Demo().fpsAccumulator = 1.0;
  testing::internal::CaptureStdout();
  PausedIdleAt(5.0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(Demo().fpsAccumulator, 1.0);
  Demo().paused = false;
  testing::internal::CaptureStdout();
  OnIdle();
  std::string line = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(testing::internal::RE::FullMatch(line, "FPS: [0-9.e+]+\n")) << line;
  EXPECT_LT(Demo().fpsAccumulator, 0.75);  // started again from 0, then grew by the step
  testing::internal::CaptureStdout();
  // The accumulator holds only the last short step by now, too little for another line.
  OnIdle();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(MainLoop, HeldKeysOffsetTheViewByOneMoveEachFrame) {
  const struct {
    bool DemoState::*flag;
    float forward, up, side;
  } cases[] = {{&DemoState::moveUp, 0, 1, 0},       {&DemoState::moveDown, 0, -1, 0},
               {&DemoState::moveForward, 1, 0, 0},  {&DemoState::moveBack, -1, 0, 0},
               {&DemoState::moveLeft, 0, 0, 1},     {&DemoState::moveRight, 0, 0, -1}};
  for (const auto& c : cases) {
    Camera expected = camera_;
    expected.eye = eye_.Evaluate(42.0);
    expected.target = target_.Evaluate(42.0);
    // The offset is applied to the point on the path, not to the previous frame's camera. A second
    // frame with the key still held therefore gives the same view as the first.
    expected.Move(c.forward, c.up, c.side);
    Demo().*c.flag = true;
    for (int frame = 0; frame < 2; ++frame) {  // no build-up over frames
      PausedIdleAt(42.0);
      SCOPED_TRACE(testing::Message() << c.forward << " " << c.up << " " << c.side);
      ExpectAt(camera_.eye, expected.eye);
      ExpectAt(camera_.target, expected.target);
    }
    // Released again, so each case tests one key by itself.
    Demo().*c.flag = false;
  }
  // Left and right together cancel.
  Demo().moveLeft = Demo().moveRight = true;
  PausedIdleAt(42.0);
  ExpectAt(camera_.eye, eye_.Evaluate(42.0));
}

TEST_F(MainLoop, KeysSwitchViewsAndEffectsAndTuneParameters) {
  for (unsigned char key = '1'; key <= '6'; ++key) {
    OnKeyDown(key, 0, 0);
    // '1' gives -2, the finished image, '2' gives -1, and so on up to '6', which gives 3.
    EXPECT_EQ(renderer_->bufferView, key - '1' - 2) << key;
  }
  const struct {
    unsigned char key;
    bool DeferredRenderer::*flag;
  } switches[] = {{'y', &DeferredRenderer::antiAliasOn},
                  {'x', &DeferredRenderer::depthOfFieldOn},
                  {'c', &DeferredRenderer::bloomOn}};
  // The effects start switched on, so the first press turns one off and the second turns it back
  // on.
  for (const auto& s : switches) {
    OnKeyDown(s.key, 0, 0);
    EXPECT_FALSE((*renderer_).*s.flag) << s.key;
    OnKeyDown(s.key, 0, 0);
    EXPECT_TRUE((*renderer_).*s.flag) << s.key;
  }
  // The presses run in sequence on one renderer and each continues from the last: '+' takes the AA
  // weight from 0.8 to 0.9 and '-' brings it back. The final two entries show that a capital Y and
  // a view key print nothing.
  const struct {
    unsigned char key;
    const char* printed;
  } tuning[] = {{'+', "changed AA weight to 0.9\n"},    {'-', "changed AA weight to 0.8\n"},
                {',', "relief depth: 0.07\n"},          {'.', "relief depth: 0.075\n"},
                {'7', "changed bloom factor to 1\n"},   {'8', "changed bloom factor to 1.25\n"},
                {'u', "focus distance: 12.75\n"},       {'z', "focus distance: 12.5\n"},
                {'o', "focus range: 9.75\n"},           {'i', "focus range: 9.5\n"},
                {'Y', ""},                               {'1', ""}};
  for (const auto& t : tuning) {
    testing::internal::CaptureStdout();
    OnKeyDown(t.key, 0, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), t.printed) << t.key;
  }
}

}  // namespace
}  // namespace zevude_2006_11_1
