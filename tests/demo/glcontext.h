#pragma once
// An OpenGL context for tests: a small freeglut window, made once per process, with
// GLEW loaded. Needs an X display (the tests run on a private Xvfb).

namespace zevude_2006_11_1 {

// Keeps Mesa's software driver loaded to the end of the process. The X library unloads
// it when the display closes at exit, and the leak checker, which runs after that, can
// then no longer tell the driver's own blocks from ours. Call before the first window.
void PinSoftwareDriver();

// Makes the context current; false when there is no display or GLEW fails.
bool EnsureGlContext();

}  // namespace zevude_2006_11_1
