// Creating programs from source files, loading them and finding their parameters.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "cg/cgGL.h"
#include "cg/internal/cgrecords.h"

namespace {

// The whole content of a file; false when it cannot be opened or read (a folder opens
// but cannot be read).
bool ReadWholeFile(const char* path, std::string* text) {
  // Binary mode keeps the bytes as they are, including any carriage returns.
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  std::string content;
  char chunk[4096];
  std::size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) content.append(chunk, got);
  // fread returns 0 both at the end and on an error, so ferror tells them apart. It has to be
  // asked before fclose ends the stream.
  bool failed = std::ferror(file) != 0;
  std::fclose(file);
  // The caller's string is left untouched on failure.
  if (failed) return false;
  *text = std::move(content);
  return true;
}

// Compiles the prepared text for the stage and links it alone once, which catches a
// section without main(). Returns the shader, or 0 with the log in *log.
GLuint CompileStage(GLenum stage, const std::string& glsl, std::string* log) {
  GLuint shader = glCreateShader(stage);
  const GLchar* text = glsl.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  *log = CgInfoLog(shader, glGetShaderiv, glGetShaderInfoLog);
  // The log was fetched above because deleting the shader discards it. It is kept on success too,
  // since drivers may put warnings there.
  if (ok != GL_TRUE) {
    glDeleteShader(shader);
    return 0;
  }
  GLuint trial = glCreateProgram();
  glAttachShader(trial, shader);
  glLinkProgram(trial);
  glGetProgramiv(trial, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    *log += CgInfoLog(trial, glGetProgramiv, glGetProgramInfoLog);
    glDeleteProgram(trial);
    glDeleteShader(shader);
    return 0;
  }
  // Deleting the trial program detaches the shader, which lives on for the real links in
  // FindOrLink.
  glDeleteProgram(trial);
  return shader;
}

}  // namespace

// Shader and program queries have the same function signatures, so one helper serves both.
std::string CgInfoLog(GLuint object, PFNGLGETSHADERIVPROC getParameter,
                      PFNGLGETSHADERINFOLOGPROC getLog) {
  GLint length = 0;
  getParameter(object, GL_INFO_LOG_LENGTH, &length);
  // The reported length includes the terminating zero and is 0 when there is no log. At least one
  // byte is reserved so that &log[0] is writable; with length 0 the result shrinks back to an
  // empty string.
  std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
  getLog(object, static_cast<GLsizei>(log.size()), nullptr, &log[0]);
  log.resize(std::strlen(log.c_str()));
  return log;
}

// Returns null on every failure after raising an error. Arguments and shader support are checked
// before the file is read, so the listing is filled only by reading, preparing or compiling. The
// context owns the returned program.
CGprogram cgCreateProgramFromFile(CGcontext context, CGenum type, const char* file,
                                  CGprofile profile, const char* entry, const char** args) {
  (void)args;  // the GLSL compiler takes no options
  if (!CgIsLiveContext(context)) {
    CgRaiseError(CG_INVALID_CONTEXT_HANDLE_ERROR);
    return nullptr;
  }
  // Cleared up front so that an old listing is not mistaken for the result of this call.
  context->lastListing.clear();
  if (type != CG_SOURCE || file == nullptr) {
    CgRaiseError(type != CG_SOURCE ? CG_INVALID_ENUMERANT_ERROR : CG_INVALID_PARAMETER_ERROR);
    return nullptr;
  }
  bool vertex = CgIsVertexProfile(profile);
  if (!vertex && !CgIsFragmentProfile(profile)) {
    CgRaiseError(CG_INVALID_PROFILE_ERROR);
    return nullptr;
  }
  if (!CgHasShaderSupport()) {
    CgRaiseError(CG_UNSUPPORTED_GL_EXTENSION_ERROR);
    return nullptr;
  }
  std::string source;
  if (!ReadWholeFile(file, &source)) {
    context->lastListing = std::string(file) + " : error: cannot read the file";
    CgRaiseError(CG_FILE_READ_ERROR);
    return nullptr;
  }
  std::string entryName = entry != nullptr ? entry : "main";
  CgPreparedSource prepared;
  std::string message;
  if (!PrepareCgSource(source, file, entryName, &prepared, &message)) {
    context->lastListing = message;
    CgRaiseError(CG_COMPILER_ERROR);
    return nullptr;
  }
  std::string log;
  GLuint shader = CompileStage(vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER, prepared.glsl, &log);
  // A non-empty log is kept even when compiling succeeded, so a listing alone does not mean
  // failure.
  if (!log.empty()) {
    context->lastListing = std::string(file) + " (entry '" + entryName + "', " +
                           (vertex ? "vertex" : "fragment") + " stage):\n" + log;
  }
  if (shader == 0) {
    CgRaiseError(CG_COMPILER_ERROR);
    return nullptr;
  }
  auto program = std::make_unique<CgProgramRecord>();
  program->context = context;
  program->profile = profile;
  program->file = file;
  program->entry = entryName;
  program->shader = shader;
  for (const CgUniformDecl& decl : prepared.uniforms) {
    auto param = std::make_unique<CgParameterRecord>();
    // The record stays at this address when its unique_ptr is moved into the context, so the back
    // pointer remains valid.
    param->program = program.get();
    param->decl = decl;
    // Each element gets four zeroed slots whatever its type: a vec2 array of 8 elements holds 32
    // floats.
    param->values.assign(static_cast<std::size_t>(decl.arraySize) * 4, 0.0f);
    CgRegisterHandle(param.get());
    program->parameters.push_back(std::move(param));
  }
  CgRegisterHandle(program.get());
  context->programs.push_back(std::move(program));
  // The local pointer is empty after the move, so the handle is taken from the list.
  return context->programs.back().get();
}

// The order matters: the pipelines using the program go first, then the handles are unregistered,
// and the final erase frees the record together with its parameters. Parameter handles of this
// program are dead afterwards.
void cgDestroyProgram(CGprogram program) {
  if (!CgIsLiveProgram(program)) {
    CgRaiseError(CG_INVALID_PROGRAM_HANDLE_ERROR);
    return;
  }
  CgForgetProgram(program);
  for (const auto& param : program->parameters) CgUnregisterHandle(param.get());
  if (program->shader != 0 && glDeleteShader != nullptr) glDeleteShader(program->shader);
  CgUnregisterHandle(program);
  // Taken while the record still exists, since the erase destroys the program that leads to this
  // list.
  auto& programs = program->context->programs;
  programs.erase(std::find_if(programs.begin(), programs.end(),
                              [program](const auto& p) { return p.get() == program; }));
}

// Compiling already happened at creation; this sets the flag without which cgGLBindProgram refuses
// the program.
void cgGLLoadProgram(CGprogram program) {
  if (!CgIsLiveProgram(program)) {
    CgRaiseError(CG_INVALID_PROGRAM_HANDLE_ERROR);
    return;
  }
  program->loaded = true;
}

// An unknown or null name gives null without raising an error. ParseUniforms refuses duplicate
// names, so at most one parameter matches. The handle lives as long as its program.
CGparameter cgGetNamedParameter(CGprogram program, const char* name) {
  if (!CgIsLiveProgram(program)) {
    CgRaiseError(CG_INVALID_PROGRAM_HANDLE_ERROR);
    return nullptr;
  }
  if (name == nullptr) return nullptr;
  for (const auto& param : program->parameters) {
    if (param->decl.name == name) return param.get();
  }
  return nullptr;
}
