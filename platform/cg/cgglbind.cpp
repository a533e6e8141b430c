// Binding programs and enabling stages: the running GLSL program links the bound
// programs of the enabled stages.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "cg/cgGL.h"
#include "cg/internal/cgrecords.h"

namespace {

// One GLSL program made of a vertex and/or a fragment program.
struct LinkedPipeline {
  // The pair is the key that FindOrLink searches by, and null stands for a stage without a
  // program. The records are not owned: CgForgetProgram must drop this pipeline before either of
  // them is freed.
  CgProgramRecord* vertex = nullptr;
  CgProgramRecord* fragment = nullptr;
  // Nothing deletes this GL object when the struct is destroyed, so the code that erases a
  // pipeline has to call glDeleteProgram itself.
  GLuint program = 0;
  // Kept per pipeline because the linker assigns locations anew for each linked program.
  std::unordered_map<const CgParameterRecord*, GLint> locations;  // -1: not used by GLSL
};

// One state serves all contexts, as the bound program is a property of OpenGL and not of a
// CGcontext.
struct PipelineState {
  CgProgramRecord* boundVertex = nullptr;
  CgProgramRecord* boundFragment = nullptr;
  bool vertexEnabled = false;
  bool fragmentEnabled = false;
  // Points into linked, or is null while GLSL program 0 is in use.
  LinkedPipeline* running = nullptr;
  // Held through unique_ptr so that growth of the vector does not move the pipelines and running
  // stays valid.
  std::vector<std::unique_ptr<LinkedPipeline>> linked;
};

PipelineState& State() {
  static PipelineState state;
  return state;
}

// glUniform calls act on the program in use, so the pipeline must be current. For a vec2 array of
// 3 elements, the loop picks values 0, 1, 4, 5, 8 and 9 and sends six floats with a count of 3.
void Upload(const LinkedPipeline& pipeline, const CgParameterRecord& param) {
  auto found = pipeline.locations.find(&param);
  // A parameter that was never set is not sent, which leaves the initial value written in the GLSL
  // source in force.
  if (found == pipeline.locations.end() || found->second < 0 || !param.hasValue) return;
  GLint location = found->second;
  GLsizei count = param.decl.arraySize;
  // Values are stored 4 per element; OpenGL wants them packed by the element's size.
  std::vector<float> packed;
  for (int e = 0; e < count; ++e) {
    for (int c = 0; c < param.decl.components; ++c) packed.push_back(param.values[e * 4 + c]);
  }
  switch (param.decl.components) {
    case 1: glUniform1fv(location, count, packed.data()); break;
    case 2: glUniform2fv(location, count, packed.data()); break;
    case 3: glUniform3fv(location, count, packed.data()); break;
    case 4: glUniform4fv(location, count, packed.data()); break;
    // Samplers have 0 components and end here; AddLocations has already given them their texture
    // unit.
    default: break;
  }
}

void AddLocations(LinkedPipeline* pipeline, CgProgramRecord* program) {
  if (program == nullptr) return;
  for (const auto& param : program->parameters) {
    GLint location = glGetUniformLocation(pipeline->program, param->decl.name.c_str());
    pipeline->locations[param.get()] = location;
    // The unit comes from the source and does not change, so setting it once after linking is
    // enough. The linked program must be in use at this point. Uniforms without a location are
    // stored as -1 and skipped.
    if (param->decl.components == 0 && location >= 0) {
      glUniform1i(location, param->decl.textureUnit);
    }
  }
}

// The linked program of the pair, linking it on first use. Null on a link failure,
// with the log as the listing of the programs' context.
LinkedPipeline* FindOrLink(CgProgramRecord* vertex, CgProgramRecord* fragment) {
  PipelineState& state = State();
  // Pairs are compared with their nulls, so a vertex program alone and the same program with a
  // fragment program are two separate pipelines.
  for (const auto& pipeline : state.linked) {
    if (pipeline->vertex == vertex && pipeline->fragment == fragment) return pipeline.get();
  }
  auto pipeline = std::make_unique<LinkedPipeline>();
  pipeline->vertex = vertex;
  pipeline->fragment = fragment;
  pipeline->program = glCreateProgram();
  // The shader object still belongs to its program record and may be attached to several pipelines
  // at once.
  if (vertex != nullptr) glAttachShader(pipeline->program, vertex->shader);
  if (fragment != nullptr) glAttachShader(pipeline->program, fragment->shader);
  glLinkProgram(pipeline->program);
  GLint ok = GL_FALSE;
  glGetProgramiv(pipeline->program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    std::string log = CgInfoLog(pipeline->program, glGetProgramiv, glGetProgramInfoLog);
    // Refresh does not ask for a pair of two nulls, so one of the programs exists to supply the
    // context.
    CgProgramRecord* owner = vertex != nullptr ? vertex : fragment;
    owner->context->lastListing = "linking '" + (vertex ? vertex->entry : std::string("-")) +
                                  "' with '" + (fragment ? fragment->entry : std::string("-")) +
                                  "':\n" + log;
    // The failed pair is not stored, so the next request for it links again.
    glDeleteProgram(pipeline->program);
    return nullptr;
  }
  // AddLocations sets sampler units with glUniform1i, which needs the new program in use.
  glUseProgram(pipeline->program);
  AddLocations(pipeline.get(), vertex);
  AddLocations(pipeline.get(), fragment);
  state.linked.push_back(std::move(pipeline));
  return state.linked.back().get();
}

// Values set while another pipeline was running were only stored, so all of the program's
// parameters are sent when its pipeline takes over.
void SendAll(const LinkedPipeline& pipeline, CgProgramRecord* program) {
  if (program == nullptr) return;
  for (const auto& param : program->parameters) Upload(pipeline, *param);
}

// Makes the running GLSL program match the bound programs of the enabled stages.
void Refresh() {
  PipelineState& state = State();
  CgProgramRecord* vertex = state.vertexEnabled ? state.boundVertex : nullptr;
  CgProgramRecord* fragment = state.fragmentEnabled ? state.boundFragment : nullptr;
  // Nothing has to be sent for an unchanged pair, since setters upload straight to the running
  // pipeline.
  if (state.running != nullptr && state.running->vertex == vertex &&
      state.running->fragment == fragment) {
    return;
  }
  // Program 0 hands both stages back to the fixed-function pipeline.
  if (vertex == nullptr && fragment == nullptr) {
    state.running = nullptr;
    glUseProgram(0);
    return;
  }
  LinkedPipeline* pipeline = FindOrLink(vertex, fragment);
  if (pipeline == nullptr) {
    state.running = nullptr;
    glUseProgram(0);
    CgRaiseError(CG_PROGRAM_BIND_ERROR);
    return;
  }
  state.running = pipeline;
  // FindOrLink returns an already linked pair without making it current, and SendAll needs it
  // current.
  glUseProgram(pipeline->program);
  SendAll(*pipeline, vertex);
  SendAll(*pipeline, fragment);
}

// Reports the stage through *vertex and raises the error itself, so callers just return on false.
bool CheckProfile(CGprofile profile, bool* vertex) {
  *vertex = CgIsVertexProfile(profile);
  if (*vertex || CgIsFragmentProfile(profile)) return true;
  CgRaiseError(CG_INVALID_PROFILE_ERROR);
  return false;
}

}  // namespace

void CgForgetProgram(CgProgramRecord* program) {
  PipelineState& state = State();
  // Cleared before the loop below, which frees the pipeline that running points to.
  if (state.running != nullptr &&
      (state.running->vertex == program || state.running->fragment == program)) {
    state.running = nullptr;
    if (glUseProgram != nullptr) glUseProgram(0);
  }
  if (state.boundVertex == program) state.boundVertex = nullptr;
  if (state.boundFragment == program) state.boundFragment = nullptr;
  auto& linked = state.linked;
  for (auto it = linked.begin(); it != linked.end();) {
    if ((*it)->vertex == program || (*it)->fragment == program) {
      if (glDeleteProgram != nullptr) glDeleteProgram((*it)->program);
      // erase returns the next element, so the iterator advances by hand only in the other branch.
      it = linked.erase(it);
    } else {
      ++it;
    }
  }
}

// When the parameter's program is not running, the value stays in the record and SendAll delivers
// it later.
void CgUploadIfRunning(CgParameterRecord* param) {
  LinkedPipeline* running = State().running;
  if (running == nullptr) return;
  if (running->vertex == param->program || running->fragment == param->program) {
    Upload(*running, *param);
  }
}

void cgGLBindProgram(CGprogram program) {
  if (!CgIsLiveProgram(program)) {
    CgRaiseError(CG_INVALID_PROGRAM_HANDLE_ERROR);
    return;
  }
  if (!program->loaded) {
    CgRaiseError(CG_PROGRAM_NOT_LOADED_ERROR);
    return;
  }
  // Creation refuses profiles of neither class, so the else branch can only get a fragment
  // program.
  if (CgIsVertexProfile(program->profile)) {
    State().boundVertex = program;
  } else {
    State().boundFragment = program;
  }
  Refresh();
}

// Binding and enabling may come in either order: both end in Refresh, which uses a bound program
// only if its stage is enabled.
void cgGLEnableProfile(CGprofile profile) {
  bool vertex = false;
  if (!CheckProfile(profile, &vertex)) return;
  (vertex ? State().vertexEnabled : State().fragmentEnabled) = true;
  Refresh();
}

// The bound program is remembered, so enabling the stage again brings it back without a new bind.
void cgGLDisableProfile(CGprofile profile) {
  bool vertex = false;
  if (!CheckProfile(profile, &vertex)) return;
  (vertex ? State().vertexEnabled : State().fragmentEnabled) = false;
  Refresh();
}
