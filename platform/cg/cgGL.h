#pragma once
// The OpenGL side of the shader runtime (see cg.h). Needs a current OpenGL context
// whose entry points GLEW has loaded (glewInit).
//
// A bound program runs while its profile's stage is enabled; the bound vertex and
// fragment programs of enabled stages are linked into one GLSL program on demand
// (kept for reuse) and made current. Each program keeps its parameter values across
// binds: values set while the program is not running are sent when it next runs.
#include "cg/cg.h"

enum CGGLenum { CG_GL_VERTEX = 8, CG_GL_FRAGMENT = 9 };

// CG_TRUE when the profile is known and the current OpenGL context runs shaders.
CGbool cgGLIsProfileSupported(CGprofile profile);
// The newest profile of a stage (CG_GL_VERTEX or CG_GL_FRAGMENT) that the current
// context supports; CG_PROFILE_UNKNOWN when it runs no shaders or the stage is invalid
// (the latter records CG_INVALID_ENUMERANT_ERROR).
CGprofile cgGLGetLatestProfile(CGGLenum profileType);
// Chooses compiler options for the profile: there are none to choose, so this only
// checks the profile (CG_INVALID_PROFILE_ERROR for an unknown one).
void cgGLSetOptimalOptions(CGprofile profile);

// Makes a created program ready to be bound (CG_INVALID_PROGRAM_HANDLE_ERROR for a null
// or stale handle).
void cgGLLoadProgram(CGprogram program);
// Binds a loaded program to the stage of its profile (CG_INVALID_PROGRAM_HANDLE_ERROR
// for a null or stale handle, CG_PROGRAM_NOT_LOADED_ERROR before cgGLLoadProgram;
// CG_PROGRAM_BIND_ERROR, with the link log as the context's listing, when the programs
// of the enabled stages cannot be linked together, and then no GLSL program runs).
// The programs of both stages are linked whenever a bind or an enable changes the
// pair, so bind and enable in an order whose every pair links.
void cgGLBindProgram(CGprogram program);
// Enables or disables the stage of a profile (CG_INVALID_PROFILE_ERROR for an unknown
// profile; enabling may give CG_PROGRAM_BIND_ERROR as a bind does).
void cgGLEnableProfile(CGprofile profile);
void cgGLDisableProfile(CGprofile profile);

// Parameter values. The one-value setters take a non-array float, vec2, vec3 or vec4
// parameter (components beyond its size are ignored, missing ones are 0); arrays and
// samplers record CG_INVALID_PARAMETER_ERROR, a null or stale handle
// CG_INVALID_PARAM_HANDLE_ERROR.
void cgGLSetParameter1f(CGparameter param, float x);
void cgGLSetParameter2f(CGparameter param, float x, float y);
void cgGLSetParameter3f(CGparameter param, float x, float y, float z);
void cgGLSetParameter4f(CGparameter param, float x, float y, float z, float w);
// Sets nelements vec2 elements of an array parameter from element offset on, taking
// two floats per element from values; nelements 0 means up to the array's end.
// CG_ARRAY_PARAM_ERROR when the parameter is no vec2 array, CG_OUT_OF_ARRAY_BOUNDS_ERROR
// when the range leaves the array, CG_INVALID_PARAMETER_ERROR for null values.
void cgGLSetParameterArray2f(CGparameter param, long offset, long nelements,
                             const float* values);
