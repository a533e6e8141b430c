#pragma once
// Shader runtime with the Cg runtime's interface, running every program as GLSL on an
// OpenGL 2.0 compatibility context (see cgGL.h for the OpenGL side).
//
// Source dialect of the program files: GLSL 1.20 without a "#version" line (the runtime
// supplies it). The code of each entry point sits in its own "#ifdef <entry>" ...
// "#endif" section with its own main(); the runtime compiles the file with the entry's
// name defined as a macro that stands for itself (so the name may also appear in the
// code), for the stage of the program's profile. Conditionals are
// limited to #ifdef, #ifndef, #else and #endif (#define and #undef of plain names are
// followed); #if and #elif are refused. The uniforms declared in the active sections
// are the program's parameters, whether or not the code uses them: float, vec2, vec3
// and vec4, optionally as arrays ("uniform vec2 disp[7];"), and samplers, each of which
// names its texture unit with the semantic ": TEXUNITn" (n from 0 to 15).
//
// Errors: a failing call records its error (cgGetError) and calls the error callback.
// A compile failure leaves the compiler's log in the context's last listing.
// Single-threaded; every call that touches OpenGL needs the context's thread.

typedef struct CgContextRecord* CGcontext;
typedef struct CgProgramRecord* CGprogram;
typedef struct CgParameterRecord* CGparameter;

typedef int CGbool;
#define CG_FALSE 0
#define CG_TRUE 1

enum CGprofile {
  CG_PROFILE_UNKNOWN = 6145,
  CG_PROFILE_ARBVP1 = 6150,
  CG_PROFILE_FP40 = 6151,
  CG_PROFILE_ARBFP1 = 7000,
  CG_PROFILE_VP40 = 7001,
  CG_PROFILE_GLSLV = 7007,
  CG_PROFILE_GLSLF = 7008
};

enum CGenum { CG_SOURCE = 4112, CG_OBJECT = 4113 };

enum CGerror {
  CG_NO_ERROR = 0,
  CG_COMPILER_ERROR = 1,
  CG_INVALID_PARAMETER_ERROR = 2,
  CG_INVALID_PROFILE_ERROR = 3,
  CG_PROGRAM_BIND_ERROR = 5,
  CG_PROGRAM_NOT_LOADED_ERROR = 6,
  CG_UNSUPPORTED_GL_EXTENSION_ERROR = 7,
  CG_INVALID_ENUMERANT_ERROR = 10,
  CG_FILE_READ_ERROR = 12,
  CG_INVALID_CONTEXT_HANDLE_ERROR = 16,
  CG_INVALID_PROGRAM_HANDLE_ERROR = 17,
  CG_INVALID_PARAM_HANDLE_ERROR = 18,
  CG_ARRAY_PARAM_ERROR = 22,
  CG_OUT_OF_ARRAY_BOUNDS_ERROR = 23
};

typedef void (*CGerrorCallbackFunc)(void);

// A new, empty context. Owned by the caller; release with cgDestroyContext.
CGcontext cgCreateContext(void);
// Destroys the context with its programs and their parameters; every handle into it
// becomes invalid. An invalid handle records CG_INVALID_CONTEXT_HANDLE_ERROR.
void cgDestroyContext(CGcontext context);

// The callback called after each error is recorded (null: none). Process-wide.
void cgSetErrorCallback(CGerrorCallbackFunc callback);
// The last recorded error, which is cleared (CG_NO_ERROR when there is none).
CGerror cgGetError(void);
// A fixed text describing an error code; never null.
const char* cgGetErrorString(CGerror error);
// The compiler output of the context's last program creation, or null when there was
// none or it was empty. Owned by the context; valid until the next creation.
const char* cgGetLastListing(CGcontext context);

// The profile of a name ("vp40", "fp40", "arbvp1", "arbfp1", "glslv", "glslf");
// CG_PROFILE_UNKNOWN for any other name or null.
CGprofile cgGetProfile(const char* name);

// Compiles the entry point of a source file for a profile (a null entry is "main"); the
// context keeps no pointer to file, entry or args. type must be CG_SOURCE;
// args is a null-terminated list of compiler options (may be null); the GLSL compiler
// has no such options, so they are accepted and not used. Returns the program, owned
// by the context, or null with an error recorded: CG_FILE_READ_ERROR for a file that
// cannot be read, CG_COMPILER_ERROR for a missing entry point or a source that does not
// compile (the log is the last listing), CG_INVALID_PROFILE_ERROR, CG_INVALID_ENUMERANT_ERROR,
// CG_INVALID_CONTEXT_HANDLE_ERROR, or CG_UNSUPPORTED_GL_EXTENSION_ERROR without shader
// support in the current OpenGL context.
CGprogram cgCreateProgramFromFile(CGcontext context, CGenum type, const char* file,
                                  CGprofile profile, const char* entry, const char** args);
// Destroys one program and its parameters.
void cgDestroyProgram(CGprogram program);

// The parameter of a program declared under that name, or null when the program
// declares none (no error for that). The handle is owned by the program.
CGparameter cgGetNamedParameter(CGprogram program, const char* name);
