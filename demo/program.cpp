/*
 * Takes the demo from the command line to a running main loop, then drives it from GLUT callbacks.
 * The set-up order matters: the window gives the OpenGL context that GLEW, the textures and the
 * renderer need, and the parsed size must be in the process-wide state before camera and renderer
 * read it. After that, the idle callback advances flight time, camera and focus and asks for a
 * redraw, and the display callback draws, runs the after-frame step and swaps. Key callbacks only
 * change the shared state or renderer settings, which the next idle or display call picks up.
 */
#include "program.h"

#include <GL/glew.h>
#include <GL/freeglut.h>
#include <IL/il.h>
#include <IL/ilu.h>
#include <IL/ilut.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "camera.h"
#include "commandline.h"
#include "demostate.h"
#include "exitcodes.h"
#include "frametimer.h"
#include "renderer.h"
#include "scene.h"
#include "scenesetup.h"
#include "sound.h"
#include "timedrun.h"

namespace zevude_2006_11_1 {

namespace {

// Opens the full-screen mode when asked for and available, otherwise a window.
void OpenWindow(const WindowRequest& request) {
  if (request.fullScreen) {
    std::string mode = GameModeString(request.width, request.height);
    glutGameModeString(mode.c_str());
    // glutEnterGameMode gives 0 on failure, so a mode that is listed as possible but refused still
    // falls through to the window.
    if (glutGameModeGet(GLUT_GAME_MODE_POSSIBLE) && glutEnterGameMode() != 0) return;
    std::cout << "Full-screen mode " << mode << " is not available; opening a "
              << request.width << " by " << request.height << " window instead" << std::endl;
  }
  glutInitWindowSize(request.width, request.height);
  glutCreateWindow("Quorvale");
}

// Each key has its own flag, so several directions can be held at once and a release clears only
// its own. OnIdle reads the flags on every call.
void SetHeldKey(int key, bool down) {
  DemoState& demo = Demo();
  switch (key) {
    case GLUT_KEY_LEFT: demo.moveLeft = down; break;
    case GLUT_KEY_UP: demo.moveForward = down; break;
    case GLUT_KEY_RIGHT: demo.moveRight = down; break;
    case GLUT_KEY_DOWN: demo.moveBack = down; break;
    case GLUT_KEY_PAGE_UP: demo.moveUp = down; break;
    case GLUT_KEY_PAGE_DOWN: demo.moveDown = down; break;
    default: break;
  }
}

}  // namespace

std::string GameModeString(int width, int height) {
  return std::to_string(width) + "x" + std::to_string(height) + ":32@60";
}

void ProgramMain(int argc, char** argv) {
  // One line at a time, so that a console or a log sees each diagnostic as it happens.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  DemoState& demo = Demo();
  WindowRequest request;
  if (!ParseCommandLine(argc, argv, &request)) {
    std::cout << "Error: width and height must be positive whole numbers, as in: "
              << (argc > 0 ? argv[0] : "demo") << " window 1024 768" << std::endl;
    std::exit(kExitBadCommandLine);
  }
  // Stored before CreateViewAndFlight, which sizes the camera from these values and whose renderer
  // fixes its texture sizes from them.
  demo.width = request.width;
  demo.height = request.height;
  demo.fullScreen = request.fullScreen;

  glutInit(&argc, argv);
  // Without this option freeglut ends the process when the window is closed, and ProgramMain would
  // not return.
  glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_CONTINUE_EXECUTION);
  glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
  OpenWindow(request);

  // GLEW looks up its entry points in the current context, so this must follow OpenWindow.
  GLenum glewResult = glewInit();
  if (glewResult != GLEW_OK) {
    std::cout << "GLEW Error: " << glewGetErrorString(glewResult) << std::flush;
    std::exit(kExitGlewFailed);
  }
  // The renderer's constructor loads its marker textures through ILUT, so the image libraries
  // start before it.
  ilInit();
  iluInit();
  ilutInit();

  SetUpScene();

  glutDisplayFunc(OnDisplay);
  glutIdleFunc(OnIdle);
  glutKeyboardFunc(OnKeyDown);
  glutSpecialFunc(OnSpecialKeyDown);
  glutSpecialUpFunc(OnSpecialKeyUp);
  glutReshapeFunc(OnReshape);
  glutMouseFunc(OnMouse);
  glutPassiveMotionFunc(OnMouseMotion);

  glShadeModel(GL_FLAT);
  CreateViewAndFlight();
  PlayMusic(kMusicPath);
  glutMainLoop();
}

// The order is a dependency chain. The renderer copies the camera pointer, and the script fills
// the eye, target and focus paths, so the renderer and both paths exist before it runs. The timer
// starts last, which keeps the construction time out of the first step.
void CreateViewAndFlight() {
  DemoState& demo = Demo();
  demo.camera = new Camera({0, 0, 0}, {0, 0, -1}, {0, 1, 0}, demo.width, demo.height, 0.5f,
                           4000.0f);
  demo.renderer = new DeferredRenderer;
  demo.eyePath = new Path(0.0f);
  demo.targetPath = new Path(0.0f);
  BuildCameraScript();
  demo.frameTimer = new FrameTimer;
  demo.frameTimer->Restart();
}

void OnDisplay() {
  // DrawFrame is used here, not RenderFrame, because RenderFrame would swap before AfterFrame
  // could read the image.
  DeferredRenderer& renderer = *Demo().renderer;
  renderer.DrawFrame();
  // Before the swap: the frame a timed run saves is the one in the back buffer.
  AfterFrame(renderer.width, renderer.height);
  glutSwapBuffers();
}

void OnIdle() {
  DemoState& demo = Demo();
  double dt = demo.frameTimer->Tick();
  // A zero step freezes the flight and the run's clock, while the rest of the function goes on, so
  // held keys still move the camera.
  if (demo.paused) dt = 0.0;
  // A pause that starts with the accumulator full must not print an infinite rate.
  if (demo.fpsAccumulator > 0.75 && dt > 0.0) {
    // The rate is that of the latest step, not an average: a step of 0.02 s prints 50. It appears
    // about every 0.75 s of unpaused time.
    std::cout << "FPS: " << 1.0 / dt << std::endl;
    demo.fpsAccumulator = 0.0;
  }
  demo.fpsAccumulator += dt;
  Run().elapsed += dt;
  demo.demoTime = NextFlightTime(demo.demoTime, dt, EndsRun(Run()));
  demo.scene->UpdateLights();
  // Eye and target are overwritten from the paths on every call, so the held-key moves below must
  // come after this.
  demo.camera->eye = demo.eyePath->Evaluate(demo.demoTime);
  demo.camera->target = demo.targetPath->Evaluate(demo.demoTime);
  DeferredRenderer& renderer = *demo.renderer;
  Point3 focus = renderer.focusPath->Evaluate(demo.demoTime);
  renderer.focusDistance = focus.x;
  renderer.focusRange = focus.y;
  Camera& camera = *demo.camera;
  if (demo.moveUp) camera.Move(0, 1, 0);
  if (demo.moveDown) camera.Move(0, -1, 0);
  if (demo.moveForward) camera.Move(1, 0, 0);
  if (demo.moveBack) camera.Move(-1, 0, 0);
  if (demo.moveLeft) camera.Move(0, 0, 1);
  if (demo.moveRight) camera.Move(0, 0, -1);
  // The flight restarts at exactly 0, dropping any overshoot. This also catches a jump past the
  // end by the 'e' key, after one evaluation at the late time.
  if (demo.demoTime >= kFlightSeconds) demo.demoTime = 0.0;
  glutPostRedisplay();
}

void OnKeyDown(unsigned char key, int, int) {
  DemoState& demo = Demo();
  switch (key) {
    case 27:
    case 'q': std::exit(kExitQuitKey);
    case ' ': demo.paused = !demo.paused; break;
    case '+': demo.renderer->ChangeAaWeight(0.1f); break;
    case '-': demo.renderer->ChangeAaWeight(-0.1f); break;
    case ',': demo.renderer->ChangeReliefDepth(-0.005f); break;
    case '.': demo.renderer->ChangeReliefDepth(0.005f); break;
    case '7': demo.renderer->ChangeBloomFactor(-0.25f); break;
    case '8': demo.renderer->ChangeBloomFactor(0.25f); break;
    case 'u': demo.renderer->ChangeFocusDistance(0.25f); break;
    case 'z': demo.renderer->ChangeFocusDistance(-0.25f); break;
    case 'o': demo.renderer->ChangeFocusRange(0.25f); break;
    case 'i': demo.renderer->ChangeFocusRange(-0.25f); break;
    case '1': case '2': case '3': case '4': case '5': case '6':
      // Maps the digits to -2 to 3: '1' gives -2, the finished image, '2' gives -1, the blur, and
      // '3' to '6' give MRT targets 0 to 3.
      demo.renderer->bufferView = key - '1' - 2;
      break;
    case 'y': demo.renderer->antiAliasOn = !demo.renderer->antiAliasOn; break;
    case 'x': demo.renderer->depthOfFieldOn = !demo.renderer->depthOfFieldOn; break;
    case 'c': demo.renderer->bloomOn = !demo.renderer->bloomOn; break;
    case 'e': demo.demoTime += 5.0; break;
    case 'w':
      // The guard keeps the time from going negative: 7 s becomes 2 s, but 3 s stays 3 s.
      if (demo.demoTime >= 5.0) demo.demoTime -= 5.0;
      break;
    case 'r': demo.demoTime = 0.0; break;
    default: break;
  }
}

void OnSpecialKeyDown(int key, int, int) { SetHeldKey(key, true); }
void OnSpecialKeyUp(int key, int, int) { SetHeldKey(key, false); }

void OnReshape(int width, int height) {
  // Only the window size changes. The off-screen textures keep their size, and DrawFrame stretches
  // the result to the new one.
  Demo().renderer->width = width;
  Demo().renderer->height = height;
}

void OnMouse(int, int, int, int) {}
void OnMouseMotion(int, int) {}

}  // namespace zevude_2006_11_1
