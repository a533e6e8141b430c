/*
 * Turns a list of meshes into the text of one FBX 6.1 ASCII document, passing a single
 * FbxAsciiWriter through small helpers that each append one piece. Text comes out strictly in call
 * order: header, definition counts, objects, then connections. Objects refer to each other by
 * prefixed name, such as "Model::" plus the mesh name, so the names written with the objects and
 * those in the connections must be built the same way. The blocks opened on the writer are closed
 * in reverse order, either in the same helper or through a begin and end pair. AppendFan stands
 * apart and only adds triangles to a mesh.
 */
#include "citymesh.h"

#include <algorithm>

#include "fbxasciiwriter.h"

namespace zevude_2006_11_1 {

namespace {

// Written twice, inside the header extension and again at the top level.
const char kCreator[] = "Quorvale city generator";

// The texture name of a file: its name without folder or extension.
std::string TextureName(const std::string& file) {
  // The folder is cut off first, so a dot in a folder name can't be taken for the extension. Only
  // the last dot counts: "a.b/wall.old.png" gives "wall.old".
  std::size_t slash = file.find_last_of("/\\");
  std::string base = slash == std::string::npos ? file : file.substr(slash + 1);
  std::size_t dot = base.rfind('.');
  return dot == std::string::npos ? base : base.substr(0, dot);
}

void WriteHeaderExtension(FbxAsciiWriter& out) {
  out.Begin("FBXHeaderExtension");
  out.BlockBegin();
  out.IntField("FBXHeaderVersion", 1003);
  out.IntField("FBXVersion", 6100);
  out.Begin("CreationTimeStamp");
  out.BlockBegin();
  out.IntField("Version", 1000);
  // These numbers and the CreationTime string below spell the same moment, so change them
  // together.
  const std::pair<const char*, int> stamp[] = {{"Year", 2026}, {"Month", 1},  {"Day", 1},
                                               {"Hour", 12},   {"Minute", 0}, {"Second", 0},
                                               {"Millisecond", 0}};
  for (const auto& field : stamp) out.IntField(field.first, field.second);
  out.BlockEnd();
  out.End();
  out.StringField("Creator", kCreator);
  out.Begin("OtherFlags");
  out.BlockBegin();
  out.IntField("FlagPLE", 0);
  out.BlockEnd();
  out.End();
  out.BlockEnd();
  out.End();
  out.StringField("CreationTime", "2026-01-01 12:00:00:000");
  out.StringField("Creator", kCreator);
}

// Every texture file of the meshes, once each, in order of first use.
std::vector<std::string> TextureFiles(const std::vector<CityMesh>& meshes) {
  // The linear search keeps first-use order, which a sorted set would lose. Both the texture count
  // in the definitions and the texture objects come from this list, so they agree.
  std::vector<std::string> files;
  for (const CityMesh& mesh : meshes) {
    for (const std::string* file : {&mesh.diffuseFile, &mesh.bumpFile}) {
      if (!file->empty() && std::find(files.begin(), files.end(), *file) == files.end()) {
        files.push_back(*file);
      }
    }
  }
  return files;
}

// Materials are counted per mesh, not per distinct name, because WriteFbxScene writes one for each
// mesh that has one. Two meshes with materials that share a single texture file give 2 + 2 + 1 = 5
// as the total.
void WriteDefinitions(FbxAsciiWriter& out, const std::vector<CityMesh>& meshes) {
  int materials = 0;
  for (const CityMesh& mesh : meshes) materials += mesh.hasMaterial ? 1 : 0;
  const int textures = static_cast<int>(TextureFiles(meshes).size());
  out.Comment(" Object definitions");
  out.Comment("------------------------------------------------------------------");
  out.Comment("");
  out.Begin("Definitions");
  out.BlockBegin();
  out.IntField("Version", 100);
  out.IntField("Count", static_cast<int>(meshes.size()) + materials + textures);
  const std::pair<const char*, int> types[] = {
      {"Model", static_cast<int>(meshes.size())}, {"Material", materials}, {"Texture", textures}};
  for (const auto& type : types) {
    // A type with no objects gets no entry at all rather than a count of zero.
    if (type.second == 0) continue;
    out.Begin("ObjectType");
    out.String(type.first);
    out.BlockBegin();
    out.IntField("Count", type.second);
    out.BlockEnd();
    out.End();
  }
  out.BlockEnd();
  out.End();
  out.Comment("");
}

// Leaves the element's block open so that the caller can add its data; each call needs a matching
// EndBlockField. The 0 after the field name is the element's index, which TypedIndex in
// WriteLayerEntry refers to.
void BeginElement(FbxAsciiWriter& out, const char* field, const char* name, const char* mapping,
                  const char* reference) {
  out.Begin(field);
  out.Int(0);
  out.BlockBegin();
  out.IntField("Version", 101);
  out.StringField("Name", name);
  out.StringField("MappingInformationType", mapping);
  out.StringField("ReferenceInformationType", reference);
}

void EndBlockField(FbxAsciiWriter& out) {
  out.BlockEnd();
  out.End();
}

void WriteInts(FbxAsciiWriter& out, const char* field, const std::vector<int>& values) {
  out.Begin(field);
  for (int value : values) out.Int(value);
  out.End();
}

// Flattens the tuples into one run of numbers, so two points become six values and a reader
// regroups them by N.
template <std::size_t N>
void WriteTuples(FbxAsciiWriter& out, const char* field,
                 const std::vector<std::array<double, N>>& values) {
  out.Begin(field);
  for (const auto& tuple : values) {
    for (double value : tuple) out.Double(value);
  }
  out.End();
}

// AllSame mapping means the one id covers the whole mesh, so no list per polygon is needed.
void WriteTextureElement(FbxAsciiWriter& out, const char* field, int textureId) {
  BeginElement(out, field, "", "AllSame", "IndexToDirect");
  out.StringField("BlendMode", "Translucent");
  out.DoubleField("TextureAlpha", 1.0);
  out.IntField("TextureId", textureId);
  EndBlockField(out);
}

void WriteLayerEntry(FbxAsciiWriter& out, const char* type) {
  out.Begin("LayerElement");
  out.BlockBegin();
  out.StringField("Type", type);
  out.IntField("TypedIndex", 0);
  EndBlockField(out);
}

void WriteModel(FbxAsciiWriter& out, const CityMesh& mesh) {
  out.Begin("Model");
  out.String("Model::" + mesh.name);
  out.String("Mesh");
  out.BlockBegin();
  out.IntField("Version", 232);
  out.Begin("Properties60");
  out.BlockBegin();
  EndBlockField(out);
  out.IntField("MultiLayer", 0);
  out.IntField("MultiTake", 1);
  out.Begin("Shading");
  out.Char('Y');
  out.End();
  out.StringField("Culling", "CullingOff");

  WriteTuples(out, "Vertices", mesh.points);
  std::vector<int> corners;
  for (const std::vector<int>& polygon : mesh.polygons) {
    // The last corner of each polygon is stored as -index - 1, which marks where the polygon ends.
    // Corners 0, 1, 2 become 0, 1, -3. The extra 1 is needed because index 0 has no negative of
    // its own. An empty polygon adds nothing.
    for (std::size_t i = 0; i < polygon.size(); ++i) {
      corners.push_back(i + 1 == polygon.size() ? -polygon[i] - 1 : polygon[i]);
    }
  }
  WriteInts(out, "PolygonVertexIndex", corners);
  out.IntField("GeometryVersion", 124);

  // Collects the name of each element as it is written, so the Layer block at the end lists
  // exactly those present.
  std::vector<const char*> layer;
  if (mesh.normalLayout != NormalLayout::kNone) {
    const char* mapping = mesh.normalLayout == NormalLayout::kByControlPoint ? "ByVertice"
                          : mesh.normalLayout == NormalLayout::kByPolygon    ? "ByPolygon"
                                                                              : "ByPolygonVertex";
    BeginElement(out, "LayerElementNormal", "", mapping, "Direct");
    WriteTuples(out, "Normals", mesh.normals);
    EndBlockField(out);
    layer.push_back("LayerElementNormal");
  }
  if (mesh.hasUvs) {
    BeginElement(out, "LayerElementUV", "UVChannel_1", "ByPolygonVertex", "IndexToDirect");
    WriteTuples(out, "UV", mesh.uvs);
    // The UV indices must run in the same order as the corners collected above, polygon by
    // polygon.
    WriteInts(out, "UVIndex", mesh.uvIndices);
    EndBlockField(out);
    layer.push_back("LayerElementUV");
  }
  // Texture ids are positions among the textures connected to the model: the diffuse
  // texture first, then the bump texture.
  int nextTexture = 0;
  if (!mesh.diffuseFile.empty()) {
    WriteTextureElement(out, "LayerElementTexture", nextTexture++);
    layer.push_back("LayerElementTexture");
  }
  // Without a diffuse texture the bump texture takes id 0. The order here must match the order in
  // which WriteFbxScene connects the two files.
  if (!mesh.bumpFile.empty()) {
    WriteTextureElement(out, "LayerElementBumpTextures", nextTexture++);
    layer.push_back("LayerElementBumpTextures");
  }
  if (mesh.hasMaterial) {
    BeginElement(out, "LayerElementMaterial", "", "AllSame", "IndexToDirect");
    // Index 0 is the model's only connected material.
    WriteInts(out, "Materials", {0});
    EndBlockField(out);
    layer.push_back("LayerElementMaterial");
  }
  if (!layer.empty()) {
    out.Begin("Layer");
    out.Int(0);
    out.BlockBegin();
    out.IntField("Version", 100);
    for (const char* type : layer) WriteLayerEntry(out, type);
    EndBlockField(out);
  }
  EndBlockField(out);
}

void WriteColourProperty(FbxAsciiWriter& out, const char* name, const std::array<double, 3>& c) {
  out.Begin("Property");
  out.String(name);
  out.String("ColorRGB");
  out.String("");
  for (double value : c) out.Double(value);
  out.End();
}

void WriteNumberProperty(FbxAsciiWriter& out, const char* name, double value) {
  out.Begin("Property");
  out.String(name);
  out.String("double");
  out.String("");
  out.Double(value);
  out.End();
}

void WriteMaterial(FbxAsciiWriter& out, const CityMesh& mesh) {
  const MeshMaterial& m = mesh.material;
  out.Begin("Material");
  out.String("Material::" + mesh.materialName);
  out.String("");
  out.BlockBegin();
  out.IntField("Version", 102);
  std::string lower = m.shadingModel;
  // Lowers ASCII letters only, independent of the locale. The comparison with "phong" below relies
  // on it, so "Phong" and "PHONG" both get the specular and reflection properties, while other
  // models stop at transparency.
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  out.StringField("ShadingModel", lower);
  out.IntField("MultiLayer", 0);
  out.Begin("Properties60");
  out.BlockBegin();
  WriteColourProperty(out, "EmissiveColor", m.emissive);
  WriteNumberProperty(out, "EmissiveFactor", 1.0);
  WriteColourProperty(out, "AmbientColor", m.ambient);
  WriteNumberProperty(out, "AmbientFactor", 1.0);
  WriteColourProperty(out, "DiffuseColor", m.diffuse);
  WriteNumberProperty(out, "DiffuseFactor", 1.0);
  WriteNumberProperty(out, "TransparencyFactor", m.transparency);
  if (lower == "phong") {
    WriteColourProperty(out, "SpecularColor", m.specular);
    WriteNumberProperty(out, "SpecularFactor", 1.0);
    WriteNumberProperty(out, "ShininessExponent", m.shininess);
    // The single reflectivity is repeated for red, green and blue: 0.5 is written as 0.5, 0.5,
    // 0.5.
    WriteColourProperty(out, "ReflectionColor", {m.reflectivity, m.reflectivity, m.reflectivity});
    WriteNumberProperty(out, "ReflectionFactor", 1.0);
  }
  EndBlockField(out);
  EndBlockField(out);
}

void WriteTexture(FbxAsciiWriter& out, const std::string& file) {
  const std::string name = "Texture::" + TextureName(file);
  out.Begin("Texture");
  out.String(name);
  out.String("TextureVideoClip");
  out.BlockBegin();
  out.StringField("Type", "TextureVideoClip");
  out.IntField("Version", 202);
  out.StringField("TextureName", name);
  out.Begin("Properties60");
  out.BlockBegin();
  EndBlockField(out);
  out.StringField("FileName", file);
  out.StringField("RelativeFilename", file);
  out.Begin("ModelUVTranslation");
  out.Double(0.0);
  out.Double(0.0);
  out.End();
  out.Begin("ModelUVScaling");
  out.Double(1.0);
  out.Double(1.0);
  out.End();
  out.StringField("Texture_Alpha_Source", "None");
  out.Begin("Cropping");
  for (int i = 0; i < 4; ++i) out.Int(0);
  out.End();
  EndBlockField(out);
}

// "OO" links object to object, with the child as source and the parent as destination.
void Connect(FbxAsciiWriter& out, const std::string& source, const std::string& destination) {
  out.Begin("Connect");
  out.String("OO");
  out.String(source);
  out.String(destination);
  out.End();
}

}  // namespace

std::string WriteFbxScene(const std::vector<CityMesh>& meshes) {
  FbxAsciiWriter out(6100);
  WriteHeaderExtension(out);
  out.Comment("");
  WriteDefinitions(out, meshes);

  out.Comment(" Object properties");
  out.Comment("------------------------------------------------------------------");
  out.Comment("");
  out.Begin("Objects");
  out.BlockBegin();
  for (const CityMesh& mesh : meshes) WriteModel(out, mesh);
  // Materials follow all the models, and textures are written once per file even when several
  // meshes use them.
  for (const CityMesh& mesh : meshes) {
    if (mesh.hasMaterial) WriteMaterial(out, mesh);
  }
  for (const std::string& file : TextureFiles(meshes)) WriteTexture(out, file);
  EndBlockField(out);
  out.Comment("");

  out.Comment(" Object connections");
  out.Comment("------------------------------------------------------------------");
  out.Comment("");
  out.Begin("Connections");
  out.BlockBegin();
  for (const CityMesh& mesh : meshes) {
    const std::string model = "Model::" + mesh.name;
    // "Model::Scene" is the scene's implicit root, which is why no object of that name is written.
    Connect(out, model, "Model::Scene");
    if (mesh.hasMaterial) Connect(out, "Material::" + mesh.materialName, model);
    for (const std::string* file : {&mesh.diffuseFile, &mesh.bumpFile}) {
      if (!file->empty()) Connect(out, "Texture::" + TextureName(*file), model);
    }
  }
  EndBlockField(out);
  return out.Text();
}

void AppendFan(CityMesh& mesh, const std::vector<int>& corners) {
  // Corners 4, 5, 6, 7 give 4, 5, 6 and 4, 6, 7; fewer than three corners give nothing. Writing i
  // + 1 < size avoids the unsigned wrap that size - 1 would have on an empty list. Only polygons
  // grow here, so the caller must supply matching normals and UV indices for the new triangles.
  // The fan covers the face properly only if it is convex.
  for (std::size_t i = 1; i + 1 < corners.size(); ++i) {
    mesh.polygons.push_back({corners[0], corners[i], corners[i + 1]});
  }
}

}  // namespace zevude_2006_11_1
