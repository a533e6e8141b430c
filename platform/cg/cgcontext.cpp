// Contexts, errors, handle checks and profiles.
#include <cstring>
#include <unordered_map>

#include "cg/cgGL.h"
#include "cg/internal/cgrecords.h"

namespace {

// Holds the latest error until cgGetError reads it. A second error before that read overwrites the
// first.
CGerror gLastError = CG_NO_ERROR;
CGerrorCallbackFunc gErrorCallback = nullptr;

enum class HandleKind { kContext, kProgram, kParameter };

// Every live handle with the kind of object behind it, so that a handle of one kind
// (or a freed one whose memory now holds another kind) never passes as another.
std::unordered_map<const void*, HandleKind>& LiveHandles() {
  // Built on the first call, so code in another file can register a handle without depending on
  // the order in which globals are initialized.
  static std::unordered_map<const void*, HandleKind> handles;
  return handles;
}

// Looks up the address without reading through it, so a pointer to an already freed record can be
// tested. Callers must run this check before they touch any field of a handle.
bool IsLive(const void* handle, HandleKind kind) {
  if (handle == nullptr) return false;
  auto found = LiveHandles().find(handle);
  return found != LiveHandles().end() && found->second == kind;
}

}  // namespace

void CgRaiseError(CGerror error) {
  // Stored before the callback runs, so that the callback can call cgGetError and get this error.
  gLastError = error;
  if (gErrorCallback != nullptr) gErrorCallback();
}

// The overloads take the kind from the handle's static type. Assigning through operator[] also
// replaces an old entry for the same address.
void CgRegisterHandle(CGcontext context) { LiveHandles()[context] = HandleKind::kContext; }
void CgRegisterHandle(CGprogram program) { LiveHandles()[program] = HandleKind::kProgram; }
void CgRegisterHandle(CGparameter param) { LiveHandles()[param] = HandleKind::kParameter; }
// Erasing an address that is not in the table does nothing. The destroy functions call this before
// the memory is freed, because the allocator may give the address to a new record.
void CgUnregisterHandle(const void* handle) { LiveHandles().erase(handle); }

bool CgIsLiveContext(CGcontext context) { return IsLive(context, HandleKind::kContext); }
bool CgIsLiveProgram(CGprogram program) { return IsLive(program, HandleKind::kProgram); }
bool CgIsLiveParameter(CGparameter param) { return IsLive(param, HandleKind::kParameter); }

// Programs of these three profiles are all compiled as GLSL vertex shaders; the profile picks the
// stage, not a different compiler.
bool CgIsVertexProfile(CGprofile profile) {
  return profile == CG_PROFILE_VP40 || profile == CG_PROFILE_ARBVP1 ||
         profile == CG_PROFILE_GLSLV;
}

// Shares no profile with the vertex class, so code that has a known profile may treat "not vertex"
// as "fragment", as cgGLBindProgram does.
bool CgIsFragmentProfile(CGprofile profile) {
  return profile == CG_PROFILE_FP40 || profile == CG_PROFILE_ARBFP1 ||
         profile == CG_PROFILE_GLSLF;
}

// GLEW's entry points are function pointers that stay null until glewInit has loaded them, so this
// is false before that. The three tested cover creating shaders, linking programs and setting
// uniforms.
bool CgHasShaderSupport() {
  return glCreateShader != nullptr && glLinkProgram != nullptr && glUniform4fv != nullptr;
}

CGcontext cgCreateContext(void) {
  auto* context = new CgContextRecord;
  CgRegisterHandle(context);
  return context;
}

// Each cgDestroyProgram call removes its record from the context's list, which is what ends the
// loop. The programs must go first, since destroying one reaches back into its context.
void cgDestroyContext(CGcontext context) {
  if (!CgIsLiveContext(context)) {
    CgRaiseError(CG_INVALID_CONTEXT_HANDLE_ERROR);
    return;
  }
  while (!context->programs.empty()) cgDestroyProgram(context->programs.back().get());
  CgUnregisterHandle(context);
  delete context;
}

// Null switches the callback off.
void cgSetErrorCallback(CGerrorCallbackFunc callback) { gErrorCallback = callback; }

// Reading clears the error: after one failure the first call returns its code and the next returns
// CG_NO_ERROR.
CGerror cgGetError(void) {
  CGerror error = gLastError;
  gLastError = CG_NO_ERROR;
  return error;
}

const char* cgGetErrorString(CGerror error) {
  switch (error) {
    case CG_NO_ERROR: return "CG ERROR : No error has occurred.";
    case CG_COMPILER_ERROR: return "CG ERROR : The compile returned an error.";
    case CG_INVALID_PARAMETER_ERROR: return "CG ERROR : The parameter used is invalid.";
    case CG_INVALID_PROFILE_ERROR: return "CG ERROR : The profile is not supported.";
    case CG_PROGRAM_BIND_ERROR: return "CG ERROR : Cannot bind program.";
    case CG_PROGRAM_NOT_LOADED_ERROR:
      return "CG ERROR : The program must be loaded before this operation may be used.";
    case CG_UNSUPPORTED_GL_EXTENSION_ERROR:
      return "CG ERROR : The OpenGL context does not run shaders.";
    case CG_INVALID_ENUMERANT_ERROR: return "CG ERROR : Invalid enumerant parameter.";
    case CG_FILE_READ_ERROR: return "CG ERROR : The file could not be read.";
    case CG_INVALID_CONTEXT_HANDLE_ERROR: return "CG ERROR : Invalid context handle.";
    case CG_INVALID_PROGRAM_HANDLE_ERROR: return "CG ERROR : Invalid program handle.";
    case CG_INVALID_PARAM_HANDLE_ERROR: return "CG ERROR : Invalid parameter handle.";
    case CG_ARRAY_PARAM_ERROR: return "CG ERROR : The parameter must be an array.";
    case CG_OUT_OF_ARRAY_BOUNDS_ERROR:
      return "CG ERROR : Index into the array is out of bounds.";
  }
  // Reached by values without a case above, so the result is never null.
  return "CG ERROR : Unknown error.";
}

// Null means either a dead context, which also raises an error, or an empty listing, which does
// not. The pointer refers to the context's own string, so a later program creation or failed link
// can make it invalid; callers that keep the text must copy it.
const char* cgGetLastListing(CGcontext context) {
  if (!CgIsLiveContext(context)) {
    CgRaiseError(CG_INVALID_CONTEXT_HANDLE_ERROR);
    return nullptr;
  }
  return context->lastListing.empty() ? nullptr : context->lastListing.c_str();
}

// The match is exact and case-sensitive: "glslv" gives CG_PROFILE_GLSLV, while "GLSLV" gives
// CG_PROFILE_UNKNOWN. An unknown name raises no error.
CGprofile cgGetProfile(const char* name) {
  static const struct {
    const char* name;
    CGprofile profile;
  } kProfiles[] = {{"vp40", CG_PROFILE_VP40},     {"fp40", CG_PROFILE_FP40},
                   {"arbvp1", CG_PROFILE_ARBVP1}, {"arbfp1", CG_PROFILE_ARBFP1},
                   {"glslv", CG_PROFILE_GLSLV},   {"glslf", CG_PROFILE_GLSLF}};
  if (name == nullptr) return CG_PROFILE_UNKNOWN;
  for (const auto& entry : kProfiles) {
    if (std::strcmp(entry.name, name) == 0) return entry.profile;
  }
  return CG_PROFILE_UNKNOWN;
}

CGbool cgGLIsProfileSupported(CGprofile profile) {
  bool known = CgIsVertexProfile(profile) || CgIsFragmentProfile(profile);
  // && binds tighter than ?:, so both conditions must hold for CG_TRUE.
  return known && CgHasShaderSupport() ? CG_TRUE : CG_FALSE;
}

CGprofile cgGLGetLatestProfile(CGGLenum profileType) {
  if (profileType != CG_GL_VERTEX && profileType != CG_GL_FRAGMENT) {
    CgRaiseError(CG_INVALID_ENUMERANT_ERROR);
    return CG_PROFILE_UNKNOWN;
  }
  // Missing shader support is reported through the return value alone, unlike a wrong profileType,
  // which raises an error.
  if (!CgHasShaderSupport()) return CG_PROFILE_UNKNOWN;
  return profileType == CG_GL_VERTEX ? CG_PROFILE_GLSLV : CG_PROFILE_GLSLF;
}

// A known profile changes nothing here; any other raises an error.
void cgGLSetOptimalOptions(CGprofile profile) {
  if (!CgIsVertexProfile(profile) && !CgIsFragmentProfile(profile)) {
    CgRaiseError(CG_INVALID_PROFILE_ERROR);
  }
}
