#pragma once
// The objects behind the runtime's handles, and the helpers the runtime's files share.
#include <GL/glew.h>

#include <memory>
#include <string>
#include <vector>

#include "cg/cg.h"
#include "cg/internal/cgsource.h"

struct CgParameterRecord {
  CgProgramRecord* program = nullptr;
  CgUniformDecl decl;
  std::vector<float> values;  // 4 floats per element, sent to OpenGL by decl.components
  bool hasValue = false;      // false until the first set
};

struct CgProgramRecord {
  CgContextRecord* context = nullptr;
  CGprofile profile = CG_PROFILE_UNKNOWN;
  std::string file;
  std::string entry;
  GLuint shader = 0;  // compiled shader object of the profile's stage
  bool loaded = false;
  std::vector<std::unique_ptr<CgParameterRecord>> parameters;
};

struct CgContextRecord {
  std::vector<std::unique_ptr<CgProgramRecord>> programs;
  std::string lastListing;
};

// Records an error and calls the error callback.
void CgRaiseError(CGerror error);

// True for handles that are alive (created and not yet destroyed) as that kind of
// object: a program handle passed as a parameter handle is not a live parameter.
bool CgIsLiveContext(CGcontext context);
bool CgIsLiveProgram(CGprogram program);
bool CgIsLiveParameter(CGparameter param);
// Registering handles, with their kind, as they are created, and unregistering them as
// they are destroyed.
void CgRegisterHandle(CGcontext context);
void CgRegisterHandle(CGprogram program);
void CgRegisterHandle(CGparameter param);
void CgUnregisterHandle(const void* handle);

// Profile classes; unknown profiles are neither.
bool CgIsVertexProfile(CGprofile profile);
bool CgIsFragmentProfile(CGprofile profile);
// True when the current OpenGL context runs GLSL shaders.
bool CgHasShaderSupport();

// The info log of a shader (glGetShaderiv, glGetShaderInfoLog) or a program object
// (glGetProgramiv, glGetProgramInfoLog); empty when there is none.
std::string CgInfoLog(GLuint object, PFNGLGETSHADERIVPROC getParameter,
                      PFNGLGETSHADERINFOLOGPROC getLog);

// Drops the linked programs that use a program that is being destroyed and unbinds it.
void CgForgetProgram(CgProgramRecord* program);
// Sends a parameter's values to OpenGL when its program is running.
void CgUploadIfRunning(CgParameterRecord* param);
