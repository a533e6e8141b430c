// Setting parameter values.
#include "cg/cgGL.h"
#include "cg/internal/cgrecords.h"

namespace {

// Stores up to four components of a plain (non-array, non-sampler) parameter.
void SetPlain(CGparameter param, float x, float y, float z, float w) {
  if (!CgIsLiveParameter(param)) {
    CgRaiseError(CG_INVALID_PARAM_HANDLE_ERROR);
    return;
  }
  // Samplers have 0 components and take their unit from the source, so they cannot be set here.
  if (param->decl.isArray || param->decl.components == 0) {
    CgRaiseError(CG_INVALID_PARAMETER_ERROR);
    return;
  }
  // All four floats are stored whatever the type; Upload sends the first decl.components of them.
  param->values[0] = x;
  param->values[1] = y;
  param->values[2] = z;
  param->values[3] = w;
  param->hasValue = true;
  CgUploadIfRunning(param);
}

}  // namespace

// The count need not match the type: setting a vec3 this way gives (x, 0, 0).
void cgGLSetParameter1f(CGparameter param, float x) { SetPlain(param, x, 0, 0, 0); }
void cgGLSetParameter2f(CGparameter param, float x, float y) { SetPlain(param, x, y, 0, 0); }
void cgGLSetParameter3f(CGparameter param, float x, float y, float z) {
  SetPlain(param, x, y, z, 0);
}
void cgGLSetParameter4f(CGparameter param, float x, float y, float z, float w) {
  SetPlain(param, x, y, z, w);
}

void cgGLSetParameterArray2f(CGparameter param, long offset, long nelements,
                             const float* values) {
  if (!CgIsLiveParameter(param)) {
    CgRaiseError(CG_INVALID_PARAM_HANDLE_ERROR);
    return;
  }
  if (!param->decl.isArray || param->decl.components != 2) {
    CgRaiseError(CG_ARRAY_PARAM_ERROR);
    return;
  }
  // The offset is checked first: only then can size - offset not overflow.
  long size = param->decl.arraySize;
  if (offset < 0 || offset > size) {
    CgRaiseError(CG_OUT_OF_ARRAY_BOUNDS_ERROR);
    return;
  }
  // Zero asks for the rest of the array: with 8 elements and offset 3, nelements becomes 5. An
  // explicit 6 would fail the next check.
  if (nelements == 0) nelements = size - offset;
  if (nelements < 0 || nelements > size - offset) {
    CgRaiseError(CG_OUT_OF_ARRAY_BOUNDS_ERROR);
    return;
  }
  if (values == nullptr) {
    CgRaiseError(CG_INVALID_PARAMETER_ERROR);
    return;
  }
  // The input has 2 floats per element and the store has 4. With offset 3 and e = 1, values[2] and
  // values[3] go to slots 16 and 17.
  for (long e = 0; e < nelements; ++e) {
    param->values[static_cast<std::size_t>((offset + e) * 4)] = values[e * 2];
    param->values[static_cast<std::size_t>((offset + e) * 4 + 1)] = values[e * 2 + 1];
  }
  param->hasValue = true;
  // Sends the whole array, not just the changed range; elements not set so far are zero.
  CgUploadIfRunning(param);
}
