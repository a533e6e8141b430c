// render_check OUTPUT_DIR: draws a procedural city through the demo's renderer in a
// window, writes the frame and every buffer view as PNG files to OUTPUT_DIR and checks
// them: a lit scene, four different geometry targets, each post effect and the relief
// depth changing the image, a view key changing the window, and the paused flight
// showing the same frame again after stepping 120 s forward (the flight wraps to 0);
// then the city model that the demo loads, at three times of its flight.
// Runs from a folder two levels below the source root, so that "../../resource" is
// the resource folder. Exit code 0 when every check passes, 1 otherwise.
#include <GL/glew.h>
#include <GL/freeglut.h>
#include <IL/il.h>
#include <IL/ilu.h>
#include <IL/ilut.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "camera.h"
#include "demostate.h"
#include "glcontext.h"
#include "modelloader.h"
#include "proceduralscene.h"
#include "program.h"
#include "renderer.h"
#include "scenesetup.h"
#include "texturecache.h"
#include "timedrun.h"

namespace zevude_2006_11_1 {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

struct Image {
  std::vector<unsigned char> rgb;  // bottom row first, as OpenGL reads it
};

int gFailures = 0;
std::string gOutput;

void Check(bool ok, const std::string& what) {
  std::cout << (ok ? "ok      " : "FAILED  ") << what << std::endl;
  if (!ok) ++gFailures;
}

// Draws one frame and reads back what the window shows: the back buffer just before
// the swap.
Image RenderAndRead() {
  Demo().renderer->DrawFrame();
  Image image;
  image.rgb = ReadBackBuffer(kWidth, kHeight);
  glutSwapBuffers();
  return image;
}

void Save(const Image& image, const std::string& name) {
  std::string path = gOutput + "/" + name + ".png";
  if (!SavePicture(kWidth, kHeight, image.rgb, path)) Check(false, "writing " + path);
}

Image Shot(const std::string& name) {
  Image image = RenderAndRead();
  Save(image, name);
  return image;
}

// Mean brightness (0 .. 255) and the share of pixels brighter than 24.
void Brightness(const Image& image, double* mean, double* litShare) {
  double sum = 0.0;
  std::size_t lit = 0;
  const std::size_t pixels = image.rgb.size() / 3;
  for (std::size_t i = 0; i < pixels; ++i) {
    double value = (image.rgb[i * 3] + image.rgb[i * 3 + 1] + image.rgb[i * 3 + 2]) / 3.0;
    sum += value;
    if (value > 24.0) ++lit;
  }
  *mean = sum / static_cast<double>(pixels);
  *litShare = static_cast<double>(lit) / static_cast<double>(pixels);
}

// The share of pixels whose colour differs by more than 2 levels in some channel.
double ChangedShare(const Image& a, const Image& b) {
  std::size_t changed = 0;
  const std::size_t pixels = a.rgb.size() / 3;
  for (std::size_t i = 0; i < pixels; ++i) {
    for (int c = 0; c < 3; ++c) {
      if (std::abs(a.rgb[i * 3 + c] - b.rgb[i * 3 + c]) > 2) {
        ++changed;
        break;
      }
    }
  }
  return static_cast<double>(changed) / static_cast<double>(pixels);
}

std::string Percent(double share) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f%%", share * 100.0);
  return text;
}

void CheckDiffers(const Image& a, const Image& b, double minShare, const std::string& what) {
  double share = ChangedShare(a, b);
  Check(share >= minShare, what + " (" + Percent(share) + " of the pixels change)");
}

// The check view: the camera over the middle of the city at a fixed time of the flight,
// with the lights and the focus there.
void PlaceCheckView() {
  DemoState& demo = Demo();
  demo.scene->UpdateLights(10.0);
  demo.camera->eye = {45.0f, 28.0f, 60.0f};
  demo.camera->target = {0.0f, 6.0f, 0.0f};
  demo.renderer->focusDistance = 75.0f;
  demo.renderer->focusRange = 60.0f;
}

void CheckFrameAndViews() {
  DeferredRenderer& renderer = *Demo().renderer;
  PlaceCheckView();
  Image frame = Shot("frame");
  double mean = 0.0;
  double litShare = 0.0;
  Brightness(frame, &mean, &litShare);
  Check(mean > 20.0 && litShare > 0.3,
        "the frame shows a lit scene (mean brightness " + std::to_string(mean) + ", " +
            Percent(litShare) + " lit)");

  // Views "3" to "6": the four geometry targets; "2": the depth-of-field blur.
  std::vector<Image> targets;
  for (char key : {'3', '4', '5', '6'}) {
    OnKeyDown(static_cast<unsigned char>(key), 0, 0);
    targets.push_back(Shot("target" + std::to_string(key - '3')));
  }
  for (std::size_t i = 0; i < targets.size(); ++i) {
    for (std::size_t j = i + 1; j < targets.size(); ++j) {
      CheckDiffers(targets[i], targets[j], 0.2,
                   "target views " + std::to_string(i) + " and " + std::to_string(j) + " differ");
    }
  }
  CheckDiffers(frame, targets[0], 0.2, "view key \"3\" changes the window");
  OnKeyDown('2', 0, 0);
  Image blur = Shot("dof_blur");
  CheckDiffers(frame, blur, 0.05, "view key \"2\" shows the depth-of-field blur");
  OnKeyDown('1', 0, 0);
  Image again = Shot("frame_again");
  Check(ChangedShare(frame, again) == 0.0, "view key \"1\" shows the finished frame again");

  // Each effect switched off alone, then all of them.
  const struct {
    char key;
    const char* name;
    double minShare;
  } kEffects[] = {{'y', "anti-alias", 0.002}, {'x', "depth of field", 0.05}, {'c', "bloom", 0.05}};
  for (const auto& effect : kEffects) {
    OnKeyDown(static_cast<unsigned char>(effect.key), 0, 0);
    Image without = Shot(std::string("without_") + (effect.key == 'y' ? "aa" : effect.key == 'x' ? "dof" : "bloom"));
    OnKeyDown(static_cast<unsigned char>(effect.key), 0, 0);
    CheckDiffers(frame, without, effect.minShare,
                 std::string("switching ") + effect.name + " off changes the frame");
  }
  for (char key : {'y', 'x', 'c'}) OnKeyDown(static_cast<unsigned char>(key), 0, 0);
  Image lit = Shot("lit_only");
  Brightness(lit, &mean, &litShare);
  Check(mean > 10.0 && litShare > 0.2, "the lit image alone is not black (mean brightness " +
                                           std::to_string(mean) + ")");
  float relief = renderer.reliefDepth;
  renderer.reliefDepth = 0.001f;
  Image flat = Shot("lit_flat_relief");
  renderer.reliefDepth = relief;
  CheckDiffers(lit, flat, 0.05, "the relief depth changes the lit image");
  for (char key : {'y', 'x', 'c'}) OnKeyDown(static_cast<unsigned char>(key), 0, 0);
}

// Paused at time 0, then 24 steps of 5 s: the flight reaches 120 s, wraps to 0 and
// draws the frame of time 0 again.
void CheckFlightWraps() {
  DemoState& demo = Demo();
  OnKeyDown(' ', 0, 0);
  OnKeyDown('r', 0, 0);
  OnIdle();
  Image start = Shot("flight_0s");
  double mean = 0.0;
  double litShare = 0.0;
  Brightness(start, &mean, &litShare);
  Check(mean > 5.0, "the flight's first frame is not black (mean brightness " +
                        std::to_string(mean) + ")");
  for (int i = 0; i < 24; ++i) OnKeyDown('e', 0, 0);
  Check(demo.demoTime == 120.0, "24 steps of 5 s reach 120 s");
  OnIdle();
  Image end = Shot("flight_120s");
  Check(demo.demoTime == 0.0, "the paused flight wraps from 120 s to 0");
  OnIdle();
  Image wrapped = Shot("flight_wrapped");
  CheckDiffers(start, end, 0.05, "the frame at 120 s differs from the one at 0 s");
  Check(ChangedShare(start, wrapped) == 0.0, "after the wrap the frame of 0 s is drawn again");
  OnKeyDown(' ', 0, 0);
}

// The share of pixels that hold geometry: in the depth target's view (key "6") a pixel
// without geometry keeps the cleared black.
double GeometryShare(const Image& depthView) {
  std::size_t filled = 0;
  const std::size_t pixels = depthView.rgb.size() / 3;
  for (std::size_t i = 0; i < pixels; ++i) {
    if (depthView.rgb[i * 3] != 0 || depthView.rgb[i * 3 + 1] != 0 || depthView.rgb[i * 3 + 2] != 0) {
      ++filled;
    }
  }
  return static_cast<double>(filled) / static_cast<double>(pixels);
}

// How textured a picture is: the share of neighbouring pixel pairs (along rows) whose
// brightness differs by more than 3 levels. Flat shading of plain colours gives few.
double DetailShare(const Image& image) {
  std::size_t detailed = 0;
  std::size_t pairs = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x + 1 < kWidth; ++x) {
      const unsigned char* a = &image.rgb[(static_cast<std::size_t>(y) * kWidth + x) * 3];
      int left = a[0] + a[1] + a[2];
      int right = a[3] + a[4] + a[5];
      if (std::abs(left - right) > 9) ++detailed;
      ++pairs;
    }
  }
  return static_cast<double>(detailed) / static_cast<double>(pairs);
}

// The loaded city model at 0 s, 30 s and 60 s of the paused flight: each frame lit and
// textured, with geometry in most of it. Each frame, its depth view and its albedo view
// are written as city_<time>s*.png.
void CheckLoadedCity() {
  DemoState& demo = Demo();
  std::vector<SceneElement*> city = demo.loader->CopyLoadedElements();
  Check(city.size() == 9, "the loaded city has its nine meshes (" + std::to_string(city.size()) + ")");
  demo.scene->SetElements(city);
  OnKeyDown(' ', 0, 0);
  OnKeyDown('r', 0, 0);
  for (int seconds = 0; seconds <= 60; seconds += 30) {
    OnIdle();
    const std::string name = "city_" + std::to_string(seconds) + "s";
    Image frame = Shot(name);
    OnKeyDown('6', 0, 0);
    Image depth = Shot(name + "_depth");
    OnKeyDown('4', 0, 0);
    Image albedo = Shot(name + "_albedo");
    OnKeyDown('1', 0, 0);
    double mean = 0.0;
    double litShare = 0.0;
    Brightness(frame, &mean, &litShare);
    // The flight runs at night: its frames show the ambient light and the lit patches
    // the moving lights make.
    Check(mean > 10.0 && litShare > 0.1, name + " is lit (mean brightness " + std::to_string(mean) +
                                             ", " + Percent(litShare) + " lit)");
    double detail = DetailShare(albedo);
    Check(detail > 0.1, name + " is textured (" + Percent(detail) + " of neighbours differ in albedo)");
    double filled = GeometryShare(depth);
    Check(filled > 0.6, name + " shows geometry in most of the frame (" + Percent(filled) + ")");
    for (int i = 0; i < 6; ++i) OnKeyDown('e', 0, 0);
  }
  OnKeyDown(' ', 0, 0);
}

int RunCheck(int argc, char** argv) {
  if (argc != 2) {
    std::cout << "usage: render_check OUTPUT_DIR" << std::endl;
    return 2;
  }
  gOutput = argv[1];
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  DemoState& demo = Demo();
  demo.width = kWidth;
  demo.height = kHeight;
  PinSoftwareDriver();
  glutInit(&argc, argv);
  glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
  glutInitWindowSize(kWidth, kHeight);
  glutCreateWindow("render check");
  glutDisplayFunc([] {});  // frames are drawn by the check itself
  if (glewInit() != GLEW_OK) {
    std::cout << "GLEW cannot start" << std::endl;
    return 1;
  }
  ilInit();
  iluInit();
  ilutInit();

  SetUpScene();
  std::vector<std::unique_ptr<ProceduralMesh>> city = MakeProceduralCity();
  std::vector<SceneElement*> elements;
  for (const auto& mesh : city) elements.push_back(&mesh->model);
  demo.scene->SetElements(elements);
  glShadeModel(GL_FLAT);
  CreateViewAndFlight();

  CheckFrameAndViews();
  Check(TextureCache::Get("../../resource/textures/bricks.png") ==
            TextureCache::Get("..\\..\\resource\\textures\\bricks.png"),
        "the ground and the boxes share one brick texture");
  CheckFlightWraps();
  CheckLoadedCity();
  std::cout << (gFailures == 0 ? "render check passed" : "render check FAILED") << std::endl;
  return gFailures == 0 ? 0 : 1;
}

}  // namespace
}  // namespace zevude_2006_11_1

int main(int argc, char** argv) { return zevude_2006_11_1::RunCheck(argc, argv); }
