/*
 * Gives the tests one hidden-state OpenGL context per process. The first call to EnsureGlContext
 * pins the software driver, opens the window and loads GLEW; later calls return the remembered
 * outcome.
 */
#include "glcontext.h"

#include <GL/glew.h>
#include <GL/freeglut.h>

#include <dlfcn.h>

#include <cstdlib>
#include <string>

namespace zevude_2006_11_1 {

void PinSoftwareDriver() {
  const char* dirs = std::getenv("LIBGL_DRIVERS_PATH");
  std::string dir;
  if (dirs != nullptr) {
    dir = std::string(dirs).substr(0, std::string(dirs).find(':'));
  } else {
    // The drivers lie in "dri" beside the OpenGL library, in the machine's own library
    // folder (/usr/lib/x86_64-linux-gnu, /usr/lib/aarch64-linux-gnu, ...).
    void* gl = dlopen("libGL.so.1", RTLD_LAZY);
    void* function = gl != nullptr ? dlsym(gl, "glGetString") : nullptr;
    Dl_info library = {};
    bool found = function != nullptr && dladdr(function, &library) != 0 &&
                 library.dli_fname != nullptr;
    // Copied before dlclose, because dli_fname points into memory that may go away with the
    // library.
    std::string path = found ? library.dli_fname : "";
    if (gl != nullptr) dlclose(gl);
    if (!found) return;
    dir = path.substr(0, path.rfind('/') + 1) + "dri";
  }
  dlopen((dir + "/swrast_dri.so").c_str(), RTLD_NOW | RTLD_NODELETE);
}

bool EnsureGlContext() {
  static int state = 0;  // 0 not tried, 1 ready, -1 failed
  if (state == 0) {
    // Counts as failed until GLEW has loaded, so the early return below is remembered and no later
    // call runs glutInit again.
    state = -1;
    if (std::getenv("DISPLAY") == nullptr) return false;
    PinSoftwareDriver();
    int argc = 1;
    char name[] = "demo_tests";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(64, 64);
    glutCreateWindow("demo_tests");
    if (glewInit() == GLEW_OK) state = 1;
  }
  return state == 1;
}

}  // namespace zevude_2006_11_1
