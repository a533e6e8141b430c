/*
 * Imports a scene file, reports on it to the console and converts the meshes directly under the
 * root into triangle arrays and drawable models. Control runs from Load through LoadScene and Walk
 * to ConvertMesh, which gathers corners and normals, has BuildMeshArrays derive tangents from them
 * and compiles the display list last. Arrays and model stay paired in loaded_ for the loader's
 * life, because the model holds bare pointers into the arrays. The textures in use carry over from
 * one mesh to the next, so the order of the root's children matters. Loading and destruction can
 * both make OpenGL calls.
 */
#include "modelloader.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>

#include "core/base/kgecolor.h"
#include "core/base/kstring.h"
#include "core/model/kfbxclassregistry.h"
#include "core/model/kfbxlayerelement.h"
#include "core/model/kzevudemanager.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/mesh/kfbxmesh.h"
#include "io/plugins/kfbximporter.h"
#include "io/plugins/kfbxioregistry.h"
#include "io/options/kfbxstreamoptionsfbx.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/surface/kfbxsurfacelambert.h"
#include "scene/surface/kfbxsurfacephong.h"
#include "scene/surface/kfbxtexture.h"
#include "texturecache.h"

namespace zevude_2006_11_1 {

const char ModelLoader::kModelPath[] = "..\\..\\resource\\models\\city.fbx";
// Ends in a separator because ConvertMesh joins folder and file name with nothing between them; a
// folder passed to the constructor needs one too.
const char ModelLoader::kTextureFolder[] = "..\\..\\resource\\models\\";

namespace {

// Option names that LoadScene switches on before importing an FBX file.
const char* const kBoolOptions[] = {"MATERIAL", "TEXTURE", "LINK", "SHAPE",
                                    "GOBO",     "ANIMATION", "GLOBAL SETTINGS"};

void PrintLine(const KString& line) { std::cout << line.Buffer() << '\n'; }

// "%f" of a value, whatever the locale.
KString Fixed(double value) {
  // Not-a-number and the infinities get fixed spellings here, so that to_chars sees finite values
  // alone.
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  // The largest double has 309 digits before the point; with a sign, the point and six decimals
  // that is 317 characters, so the conversion cannot run out of room.
  char buffer[512];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
  // to_chars writes no terminating zero, so the length has to be passed along.
  return KString(buffer, static_cast<int>(result.ptr - buffer));
}

// The last texture of a layer's texture element of one channel; null when none.
KFbxTexture* LastTexture(KFbxLayer* layer, int channel) {
  // A later entry in the element wins over an earlier one. The entry returned may itself be null,
  // which callers treat like a missing texture.
  KFbxLayerElementTexture* element = layer->GetTextures(channel);
  if (element == nullptr) return nullptr;
  const int count = element->GetDirectArray().GetCount();
  return count > 0 ? element->GetDirectArray().GetAt(count - 1) : nullptr;
}

// Works on x, y and z and sets w to 0, as Cross does, so a w stored in the inputs never leaks into
// a direction.
KgeTVector Minus(const KgeTVector& a, const KgeTVector& b) {
  return KgeTVector(a[0] - b[0], a[1] - b[1], a[2] - b[2], 0.0);
}

// Right-handed: (1, 0, 0) crossed with (0, 1, 0) gives (0, 0, 1). Swapping the arguments flips the
// sign, which matters for the normals and the handedness below.
KgeTVector Cross(const KgeTVector& a, const KgeTVector& b) {
  return KgeTVector(a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0], 0.0);
}

double Dot(const KgeTVector& a, const KgeTVector& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The unit normal of a triangle; (0, 1, 0) for one without area.
KgeTVector FlatNormal(const KgeTVector& a, const KgeTVector& b, const KgeTVector& c) {
  // The corner order decides the side the normal faces. For (0, 0, 0), (2, 0, 0), (0, 3, 0) the
  // product is (0, 0, 6), its length 6 and the result (0, 0, 1).
  KgeTVector n = Cross(Minus(b, a), Minus(c, a));
  double length = std::sqrt(Dot(n, n));
  // Written as a negated comparison so that a NaN length is caught together with zero.
  if (!(length > 0.0) || !std::isfinite(length)) return KgeTVector(0.0, 1.0, 0.0, 0.0);
  return KgeTVector(n[0] / length, n[1] / length, n[2] / length, 0.0);
}

// A unit vector at right angles to n.
KgeTVector Perpendicular(const KgeTVector& n) {
  // Crossing with an axis nearly parallel to n would leave almost nothing to normalise. For a unit
  // n whose x is below 0.9 in size, the product with the x axis is at least about 0.43 long;
  // otherwise the y axis serves. For example, n = (0, 1, 0) gives (0, 0, -1).
  KgeTVector other = std::fabs(n[0]) < 0.9 ? KgeTVector(1.0, 0.0, 0.0, 0.0) : KgeTVector(0.0, 1.0, 0.0, 0.0);
  KgeTVector p = Cross(n, other);
  double length = std::sqrt(Dot(p, p));
  if (!(length > 0.0)) return KgeTVector(1.0, 0.0, 0.0, 0.0);
  return KgeTVector(p[0] / length, p[1] / length, p[2] / length, 0.0);
}

// The normal of one polygon vertex from a normals element, by its mapping and
// reference modes; false when the element has none for it.
bool ElementNormal(const KFbxLayerElementNormal& element, int polygon, int polygonVertex,
                   int controlPoint, KgeTVector* normal) {
  // The mapping mode chooses which of the caller's three numbers looks up the normal.
  // polygonVertex counts corners in the mesh's own polygon list, not in the triangulated arrays.
  // Mapping modes not listed here report no normal.
  int position;
  switch (element.GetMappingMode()) {
    case KFbxLayerElement::eBY_CONTROL_POINT: position = controlPoint; break;
    case KFbxLayerElement::eBY_POLYGON_VERTEX: position = polygonVertex; break;
    case KFbxLayerElement::eBY_POLYGON: position = polygon; break;
    case KFbxLayerElement::eALL_SAME: position = 0; break;
    default: return false;
  }
  // Here the position found so far selects an index, and that index selects the normal: with
  // position 5 and indices[5] equal to 2, the normal is direct[2]. Both steps are range-checked,
  // since the numbers come from the file.
  if (element.GetReferenceMode() != KFbxLayerElement::eDIRECT) {
    const KTypedArray<int32_t>& indices = element.GetIndexArray();
    // An index-to-direct element without its index array reads as direct.
    if (indices.GetCount() > 0 || element.GetReferenceMode() == KFbxLayerElement::eINDEX) {
      if (position < 0 || position >= indices.GetCount()) return false;
      position = indices.GetAt(position);
    }
  }
  const KTypedArray<KgeTVector>& direct = element.GetDirectArray();
  if (position < 0 || position >= direct.GetCount()) return false;
  const KgeTVector& n = direct.GetAt(position);
  *normal = KgeTVector(n[0], n[1], n[2], 0.0);
  // The output has already been written when this returns false for a non-finite normal, so a
  // caller must go by the result and not by the vector.
  return std::isfinite(n[0]) && std::isfinite(n[1]) && std::isfinite(n[2]);
}

}  // namespace

ModelLoader::ModelLoader(KZevUdeManager* pManager, KFbxScene* pScene, std::string pPath,
                         std::string pTextureFolder)
    : manager_(pManager), scene_(pScene), path_(std::move(pPath)), textureFolder_(std::move(pTextureFolder)) {}

// Display lists are not freed by the unique_ptr members, so they are deleted here while the models
// still exist. The OpenGL context they were made in must be current. A list number of 0 means none
// was built.
ModelLoader::~ModelLoader() {
  for (LoadedModel& loaded : loaded_) {
    if (loaded.model->displayList != 0) glDeleteLists(loaded.model->displayList, 1);
  }
}

// A failed load does not discard models already in loaded_. The returned pointers are borrowed and
// become invalid when the loader is destroyed.
std::vector<SceneElement*> ModelLoader::Load() {
  if (!LoadScene()) std::cout << "\n\n[ERROR] An error occured while loading the model...\n\n";
  std::cout.flush();
  return CopyLoadedElements();
}

std::vector<SceneElement*> ModelLoader::CopyLoadedElements() const {
  std::vector<SceneElement*> elements;
  // Each model sits behind its own unique_ptr, so pointers handed out earlier stay valid when
  // loaded_ grows and moves its entries.
  for (const LoadedModel& loaded : loaded_) elements.push_back(loaded.model.get());
  return elements;
}

bool ModelLoader::LoadScene() {
  if (manager_ == nullptr || scene_ == nullptr) return false;
  KFbxStreamOptionsFbxReader* options = KFbxStreamOptionsFbxReader::Create(manager_, "");
  int major = 0, minor = 0, revision = 0;
  GetFileFormatVersion(major, minor, revision);
  KFbxImporter* importer = KFbxImporter::Create(manager_, "");
  // Either creation can fail alone, so whichever object does exist is destroyed before leaving.
  if (options == nullptr || importer == nullptr) {
    if (options != nullptr) options->Destroy();
    if (importer != nullptr) importer->Destroy();
    std::cout << "Call to KFbxImporter::Create() failed.\n";
    return false;
  }

  // Stays -1 when there is no registry, and is then handed to the importer as it is.
  int format = -1;
  KFbxIOPluginRegistry* registry = GetIOPluginRegistry();
  if (registry != nullptr) {
    // A file whose format is not recognised is tried with the toolkit's native reader instead of
    // being refused here.
    if (!registry->DetectReaderFileFormat(path_.c_str(), format) || format < 0) {
      format = registry->GetNativeReaderFormat();
    }
  }
  importer->SetFileFormat(format);

  const bool initialised = importer->Initialize(path_.c_str());
  int fileMajor = 0, fileMinor = 0, fileRevision = 0;
  // Asked for before the failure check, because the version message below needs the file's numbers
  // when initialising has failed.
  importer->GetFileVersion(fileMajor, fileMinor, fileRevision);
  if (!initialised) {
    std::printf("Call to KFbxImporter::Initialize() failed.\n");
    std::printf("Error returned: %s\n\n", importer->GetLastErrorString());
    const int error = importer->GetLastErrorID();
    if (error == KFbxIO::eFileVersionNotSupportedYet || error == KFbxIO::eFileVersionNotSupportedAnymore) {
      std::printf("**********************************************\n");
      std::printf("[FBX] FBX version number for this ZEV UDE is %d.%d.%d\n", major, minor, revision);
      std::printf("[FBX] FBX version number for file\n");
      std::printf("      %s is %d.%d.%d\n\n", WithSlashes(path_).c_str(), fileMajor, fileMinor,
                  fileRevision);
    }
    std::fflush(stdout);
    // Nothing was read: the two objects are of no further use.
    importer->Destroy();
    options->Destroy();
    return false;
  }

  if (importer->IsFBX()) {
    std::printf("[FBX] Model Path: %s\n", WithSlashes(path_).c_str());
    // The options must be set before Import is called, since they are passed to it; files of other
    // formats keep the options as created.
    for (const char* option : kBoolOptions) options->SetBoolOption(option, true);
  }
  std::fflush(stdout);
  const bool result = importer->Import(*scene_, options);
  if (importer->Initialize(path_.c_str()) && importer->Import(*scene_, options)) Walk();

  options->Destroy();
  importer->Destroy();
  std::cout.flush();
  return result;
}

// Visits the root's direct children and does not descend, so a mesh deeper in the tree is not
// converted. A missing root counts as zero children. Children are numbered from 1 in the report,
// and those without a mesh attribute leave just their number line.
void ModelLoader::Walk() {
  KFbxNode* root = scene_->GetRootNode();
  const int count = root != nullptr ? root->GetChildCount() : 0;
  std::cout << "numChildren:" << count << '\n';
  for (int i = 0; i < count; ++i) {
    std::cout << "[FBX] Childs: " << i + 1 << '\n';
    KFbxNode* child = root->GetChild(i);
    KFbxNodeAttribute* attribute = child != nullptr ? child->GetNodeAttribute() : nullptr;
    if (attribute == nullptr || attribute->GetAttributeType() != KFbxNodeAttribute::eMESH) continue;
    KFbxMesh* mesh = child->GetMesh();
    if (mesh == nullptr) continue;
    std::cout << "[FBX] Child is a mesh\n\n";
    ConvertMesh(mesh);
  }
}

// Works in a fixed order: textures and normals from the layers, corner arrays, tangents, then the
// model and its display list. Each step reads what the former ones stored.
void ModelLoader::ConvertMesh(KFbxMesh* pMesh) {
  loaded_.push_back({std::make_unique<MeshArrays>(), std::make_unique<Model>()});
  // The arrays live on the heap, so this pointer survives later growth of loaded_. BuildMeshArrays
  // finds its input through it.
  current_ = loaded_.back().arrays.get();
  MeshArrays& arrays = *current_;

  const KFbxLayerElementNormal* normals = nullptr;
  for (int l = 0; l < pMesh->GetLayerCount(); ++l) {
    KFbxLayer* layer = pMesh->GetLayer(l);
    PrintMaterials(pMesh);
    if (layer == nullptr) continue;
    // Later layers override earlier ones. When no layer has a texture, the member keeps the one
    // found in an earlier mesh, and this mesh is drawn with it.
    if (KFbxTexture* texture = LastTexture(layer, KFbxLayerElement::eDIFFUSE_TEXTURES)) diffuseTexture_ = texture;
    if (KFbxTexture* texture = LastTexture(layer, KFbxLayerElement::eBUMP_TEXTURES)) bumpTexture_ = texture;
    if (layer->GetNormals() != nullptr) normals = layer->GetNormals();
  }

  // Control points and UVs are borrowed from the mesh, while the per-corner arrays are built here
  // and owned by the loader.
  arrays.controlPoints = pMesh->GetControlPoints();
  arrays.controlPointCount = pMesh->GetControlPointsCount();
  arrays.uvs = pMesh->GetTextureUV(KFbxLayerElement::eDIFFUSE_TEXTURES);
  arrays.uvCount = pMesh->GetTextureUVCount(KFbxLayerElement::eDIFFUSE_TEXTURES);

  // Every polygon as a fan of triangles from its first corner.
  const int* vertices = pMesh->GetPolygonVertices();
  // For polygons of 4 and 3 corners it is 0 and then 4, so corner c of the second polygon is
  // vertices[4 + c].
  int first = 0;  // position of the polygon's first corner among the polygon vertices
  for (int p = 0; p < pMesh->GetPolygonCount(); ++p) {
    const int size = pMesh->GetPolygonSize(p);
    // A polygon of n corners yields n - 2 triangles: a quad gives (0, 1, 2) and (0, 2, 3), while
    // fewer than three corners give none. The fan covers the polygon exactly when it is convex.
    for (int c = 1; c + 1 < size; ++c) {
      const int corners[3] = {0, c, c + 1};
      KgeTVector positions[3];
      KgeTVector cornerNormals[3];
      // All or nothing for a triangle: if one corner has no usable normal, all three take the flat
      // one, so stored and computed normals are not mixed within a triangle.
      bool haveNormals = normals != nullptr;
      for (int i = 0; i < 3; ++i) {
        const int controlPoint = vertices[first + corners[i]];
        // Stored even when out of range, to keep the corner arrays equally long; the range is
        // tested wherever the index is used.
        arrays.polygonVertices.push_back(controlPoint);
        arrays.uvIndices.push_back(pMesh->GetTextureUVIndex(p, corners[i], KFbxLayerElement::eDIFFUSE_TEXTURES));
        if (controlPoint >= 0 && controlPoint < arrays.controlPointCount) positions[i] = arrays.controlPoints[controlPoint];
        // The short circuit also protects the dereference: with no normals element haveNormals
        // starts false and ElementNormal is never called.
        haveNormals = haveNormals &&
                      ElementNormal(*normals, p, first + corners[i], controlPoint, &cornerNormals[i]);
      }
      const KgeTVector flat = FlatNormal(positions[0], positions[1], positions[2]);
      for (int i = 0; i < 3; ++i) arrays.normals.push_back(haveNormals ? cornerNormals[i] : flat);
    }
    // Advances for polygons that gave no triangle too; otherwise all later polygons would read the
    // wrong corners.
    first += size > 0 ? size : 0;
  }

  std::printf("[FBX] Polygons:\t\t%i\n", pMesh->GetPolygonCount());
  std::printf("[FBX] Vertices:\t\t%i\n", pMesh->GetPolygonVertexCount());
  std::printf("[FBX] Control Points: %i\n", arrays.controlPointCount);
  std::printf("[FBX] Texture Coordinates: %i\n", arrays.uvCount);
  std::printf("[FBX] Texture Layers:\t%i\n", pMesh->GetUVLayerCount());

  // Needs the complete corner, UV index and normal arrays, and must run before the model takes its
  // pointers, because it resizes the tangent and binormal arrays.
  BuildMeshArrays();

  Model& model = *loaded_.back().model;
  model.polygonVertexCount = static_cast<int>(arrays.polygonVertices.size());
  model.controlPointCount = arrays.controlPointCount;
  model.uvCount = arrays.uvCount;
  // From here on the vectors must not grow or be reassigned while the model may still read them,
  // as that could leave these pointers dangling.
  model.polygonVertices = arrays.polygonVertices.data();
  model.uvIndices = arrays.uvIndices.data();
  model.uvs = arrays.uvs;
  model.controlPoints = arrays.controlPoints;
  model.normals = arrays.normals.data();
  model.tangents = arrays.tangents.data();
  model.binormals = arrays.binormals.data();
  model.diffuseTexture = diffuseTexture_;
  model.bumpTexture = bumpTexture_;
  // Without a texture of its own or before it, a model draws the plain stand-ins.
  if (diffuseTexture_ != nullptr) model.diffusePath = textureFolder_ + diffuseTexture_->GetRelativeFileName();
  if (bumpTexture_ != nullptr) model.bumpPath = textureFolder_ + bumpTexture_->GetRelativeFileName();
  // Paths are shown with "/" whatever separator the model file or the folder holds.
  std::printf("[FBX] Diffuse Texture Name: %s\n", WithSlashes(model.diffusePath).c_str());
  std::printf("[FBX] BumpMap Texture Name: %s\n", WithSlashes(model.bumpPath).c_str());
  // The scale of the diffuse texture is the one the model applies to its UVs; without such a
  // texture it stays at the model's default of 1.
  if (diffuseTexture_ != nullptr) {
    model.textureScaleU = static_cast<float>(diffuseTexture_->GetDefaultSU());
    model.textureScaleV = static_cast<float>(diffuseTexture_->GetDefaultSV());
  }
  std::fflush(stdout);
  // Comes last because it reads the arrays and the texture scale set above.
  model.BuildDisplayList();
}

// Works in two passes: the first finds for each triangle the directions in which U and V grow, the
// second makes them perpendicular to each corner's normal. Corners are not shared between
// triangles, so each entry receives the directions of one triangle at most. The normals array must
// hold as many entries as polygonVertices; with no entries nothing happens.
void ModelLoader::BuildMeshArrays() {
  MeshArrays& a = *current_;
  const int n = static_cast<int>(a.polygonVertices.size());
  // A bad index reads as the origin, and in the next helper as UV (0, 0), so that damaged data
  // still yields defined values.
  auto position = [&](int k) {
    int index = a.polygonVertices[k];
    return index >= 0 && index < a.controlPointCount ? a.controlPoints[index] : KgeTVector(0.0, 0.0, 0.0, 0.0);
  };
  auto uv = [&](int k) {
    int index = a.uvIndices[k];
    return a.uvs != nullptr && index >= 0 && index < a.uvCount ? a.uvs[index] : KgeVector2(0.0, 0.0);
  };
  std::vector<KgeTVector> s(n, KgeTVector(0.0, 0.0, 0.0, 0.0));
  std::vector<KgeTVector> t(n, KgeTVector(0.0, 0.0, 0.0, 0.0));
  // Replaces earlier contents, so running this again on the same arrays does not accumulate.
  a.tangents.assign(n, KgeTVector(0.0, 0.0, 0.0, 1.0));
  a.binormals.assign(n, KgeTVector(0.0, 0.0, 0.0, 1.0));
  for (int k = 0; k + 3 <= n; k += 3) {
    const KgeTVector p0 = position(k), p1 = position(k + 1), p2 = position(k + 2);
    const KgeVector2 w0 = uv(k), w1 = uv(k + 1), w2 = uv(k + 2);
    const float x1 = static_cast<float>(p1[0] - p0[0]), y1 = static_cast<float>(p1[1] - p0[1]),
                z1 = static_cast<float>(p1[2] - p0[2]);
    const float x2 = static_cast<float>(p2[0] - p0[0]), y2 = static_cast<float>(p2[1] - p0[1]),
                z2 = static_cast<float>(p2[2] - p0[2]);
    const float s1 = static_cast<float>(w1[0] - w0[0]), t1 = static_cast<float>(w1[1] - w0[1]);
    const float s2 = static_cast<float>(w2[0] - w0[0]), t2 = static_cast<float>(w2[1] - w0[1]);
    // Twice the signed area of the triangle in UV space, negative when the texture is mirrored on
    // it.
    const float denominator = s1 * t2 - s2 * t1;
    // UVs that span no area give no direction; the vertices' tangents then come from
    // their other triangles or, failing those, from the normal alone.
    if (denominator == 0.0f || !std::isfinite(denominator)) continue;
    const float r = 1.0f / denominator;
    const double rd = r;
    // Solves the two edge equations for the direction of growing U. With edges (2, 0, 0) and (0,
    // 2, 0) and UV steps (1, 0) and (0, 1), the denominator is 1, sdir is (2, 0, 0) and tdir is
    // (0, 2, 0).
    const KgeTVector sdir(rd * (static_cast<double>(t2) * x1 - static_cast<double>(t1) * x2),
                          rd * (static_cast<double>(t2) * y1 - static_cast<double>(t1) * y2),
                          rd * (static_cast<double>(t2) * z1 - static_cast<double>(t1) * z2), 0.0);
    const KgeTVector tdir(rd * (static_cast<double>(s1) * x2 - static_cast<double>(s2) * x1),
                          rd * (static_cast<double>(s1) * y2 - static_cast<double>(s2) * y1),
                          rd * (static_cast<double>(s1) * z2 - static_cast<double>(s2) * z1), 0.0);
    // A squared length is finite only if all components are, so one test each rejects overflow and
    // NaN before they reach the sums.
    if (!std::isfinite(Dot(sdir, sdir)) || !std::isfinite(Dot(tdir, tdir))) continue;
    for (int i = k; i < k + 3; ++i) {
      for (int c = 0; c < 3; ++c) {
        s[i][c] += sdir[c];
        t[i][c] += tdir[c];
      }
    }
  }
  for (int k = 0; k < n; ++k) {
    const KgeTVector& normal = a.normals[k];
    // Removes the part of the U direction that lies along the normal, which is taken to have unit
    // length. For normal (0, 0, 1) and sum (3, 0, 4), along is 4 and the remainder (3, 0, 0)
    // becomes (1, 0, 0).
    const double along = Dot(normal, s[k]);
    KgeTVector direction(s[k][0] - normal[0] * along, s[k][1] - normal[1] * along, s[k][2] - normal[2] * along, 0.0);
    const double length = std::sqrt(Dot(direction, direction));
    if (length > 0.0 && std::isfinite(length)) {
      const double inverse = 1.0 / length;
      direction = KgeTVector(direction[0] * inverse, direction[1] * inverse, direction[2] * inverse, 0.0);
    } else {
      // Reached when the sum is zero or parallel to the normal; any perpendicular direction then
      // serves.
      direction = Perpendicular(normal);
    }
    // Tells whether V grows along normal x U or against it. In the example above with normal (0,
    // 0, 1) the dot product is 4 and w is 1; with U mirrored, sdir is (-2, 0, 0), the product is
    // -4 and w is -1. A zero product counts as 1.
    const double w = Dot(Cross(normal, s[k]), t[k]) < 0.0 ? -1.0 : 1.0;
    a.tangents[k] = KgeTVector(direction[0], direction[1], direction[2], w);
    // The factor w turns the binormal towards growing V: in the mirrored case the cross product is
    // (0, -1, 0) and the stored binormal (0, 1, 0).
    const KgeTVector b = Cross(normal, direction);
    a.binormals[k] = KgeTVector(b[0] * w, b[1] * w, b[2] * w, 0.0);
  }
}

void ModelLoader::PrintMaterials(KFbxMesh* pMesh) {
  for (int i = 0; i < pMesh->GetLayerCount(); ++i) {
    KFbxLayer* layer = pMesh->GetLayer(i);
    KFbxLayerElementMaterial* element = layer != nullptr ? layer->GetMaterials() : nullptr;
    // Elements in pure index mode and those without direct entries are passed over, heading
    // included.
    if (element == nullptr || element->GetReferenceMode() == KFbxLayerElement::eINDEX ||
        element->GetDirectArray().GetCount() == 0) {
      continue;
    }
    KString line("[FBX] Materials on layer ");
    line += i;
    line += ": ";
    PrintLine(line);
    for (int m = 0; m < element->GetDirectArray().GetCount(); ++m) {
      KFbxSurfaceMaterial* material = element->GetDirectArray().GetAt(m);
      PrintMaterialIndex(m);
      // The index line is already out, so an empty slot still shows in the numbering.
      if (material == nullptr) continue;
      PrintLabeledText("[FBX]   Name: \"", material->GetName(), "\"");
      auto colour = [](const char* label, const KFbxTypedProperty<fbxDouble3>& property) {
        // Through the clamping colour type, as the colours are shown 0 .. 1.
        fbxDouble3 value = property.Get();
        KgeRGBAVector rgba;
        rgba.Set(value[0], value[1], value[2], 1.0);
        PrintLabeledColor(label, rgba.red, rgba.green, rgba.blue);
      };
      // The class id is checked before each cast, because the static_cast itself verifies nothing.
      if (material->GetClassId().Is(KFbxSurfacePhong::ClassId)) {
        auto* phong = static_cast<KFbxSurfacePhong*>(material);
        colour("[FBX]   Ambient: ", phong->GetAmbientColor());
        colour("[FBX]   Diffuse: ", phong->GetDiffuseColor());
        colour("[FBX]   Specular: ", phong->GetSpecularColor());
        colour("[FBX]   Emissive: ", phong->GetEmissiveColor());
        // Transparency is turned round into opacity: a factor of 0.25 is shown as 0.750000.
        PrintLabeledValue("[FBX]   Opacity: ", 1.0 - phong->GetTransparencyFactor().Get());
        PrintLabeledValue("[FBX]   Shininess: ", phong->GetShininessExponent().Get());
        PrintLabeledValue("[FBX]   Reflectivity: ", phong->GetReflectionColor().GetDouble());
      } else if (material->GetClassId().Is(KFbxSurfaceLambert::ClassId)) {
        auto* lambert = static_cast<KFbxSurfaceLambert*>(material);
        colour("[FBX]   Ambient:  ", lambert->GetAmbientColor());
        colour("[FBX]   Diffuse:  ", lambert->GetDiffuseColor());
        colour("[FBX]   Emissive: ", lambert->GetEmissiveColor());
        PrintLabeledValue("[FBX]   Opacity:  ", 1.0 - lambert->GetTransparencyFactor().Get());
      } else {
        PrintLine("Unkown type of Material");
      }
      PrintLabeledText("[FBX]   Shading Model: ", material->GetShadingModel().Get().Buffer(), "");
      PrintLine("");
    }
  }
}

void ModelLoader::PrintLabeledText(const char* pLabel, const char* pText, const char* pSuffix) {
  KString line(pLabel);
  // A null text prints as empty; label and suffix are not checked and must not be null.
  line += pText != nullptr ? pText : "";
  line += pSuffix;
  PrintLine(line);
}

void ModelLoader::PrintMaterialIndex(int pIndex) {
  KString line("[FBX]   Material ");
  line += pIndex;
  PrintLine(line);
}

void ModelLoader::PrintLabeledValue(const char* pLabel, double pValue) {
  KString line(pLabel);
  // NaN equals neither infinity, so it falls through to Fixed and is spelled there.
  if (pValue == -HUGE_VAL) {
    line += "-INFINITY";
  } else if (pValue == HUGE_VAL) {
    line += "INFINITY";
  } else {
    // The narrowing rounds to float precision first, which can show: 16777217 prints as
    // 16777216.000000.
    line += Fixed(static_cast<float>(pValue));
  }
  PrintLine(line);
}

void ModelLoader::PrintLabeledColor(const char* pLabel, double pRed, double pGreen, double pBlue) {
  KString line(pLabel);
  line += Fixed(pRed);
  line += " (red), ";
  line += Fixed(pGreen);
  line += " (green), ";
  line += Fixed(pBlue);
  line += " (blue)";
  PrintLine(line);
}

}  // namespace zevude_2006_11_1
