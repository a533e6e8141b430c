#pragma once
// Turning one entry point of a program file into GLSL and finding its parameters.
#include <string>
#include <vector>

// One uniform declared in the active sections of the source.
struct CgUniformDecl {
  std::string name;
  int components = 1;    // 1 to 4 for float .. vec4; 0 for a sampler
  int arraySize = 1;     // number of elements; 1 for a plain uniform
  bool isArray = false;  // declared with [N]
  int textureUnit = -1;  // the sampler's unit; -1 for other uniforms
  int line = 0;          // line of the declaration in the file
};

struct CgPreparedSource {
  std::string glsl;  // complete GLSL text for the compiler
  std::vector<CgUniformDecl> uniforms;
};

// Prepares source (the file's text) for entry: checks that an #ifdef section names the
// entry, follows the conditionals with the entry defined, collects the uniforms of the
// active lines and strips their ": TEXUNITn" semantics. fileName only labels messages.
// Returns true and fills *out; otherwise returns false with a compiler-style message
// ("file(line) : error: ...") in *error. Neither pointer may be null.
bool PrepareCgSource(const std::string& source, const std::string& fileName,
                     const std::string& entry, CgPreparedSource* out, std::string* error);
