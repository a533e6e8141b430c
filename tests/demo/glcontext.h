#pragma once
// An OpenGL context for tests: a small freeglut window, made once per process, with
// GLEW loaded. Needs an X display (the tests run on a private Xvfb).

namespace zevude_2006_11_1 {

// Makes the context current; false when there is no display or GLEW fails.
bool EnsureGlContext();

}  // namespace zevude_2006_11_1
