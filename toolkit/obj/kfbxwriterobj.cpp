// The OBJ writer's frame: options, node preparation, the material library
// and its entries, texture copies.
#include "obj/kfbxwriterobj.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

#include "core/base/knumbertextfixed.h"
#include "core/base/kobjectname.h"
#include "core/base/kutf8.h"
#include "core/files/kpath.h"
#include "geometry/converter/kfbxgeometryconverter.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/mesh/kfbxmesh.h"
#include "io/options/kfbxstreamoptionsformats.h"
#include "io/files/kcompanionnames.h"
#include "io/files/kstagedfiles.h"
#include "io/plugins/kfbxlayerindices.h"
#include "io/plugins/kfbxnotwritten.h"
#include "obj/internal/kobjmaps.h"
#include "io/files/ktextscan.h"
#include "scene/document/kfbxtakestart.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/surface/kfbxsurfacelambert.h"
#include "scene/surface/kfbxsurfacephong.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {

namespace {

// pValue as "%f" writes it.
void AppendFixed(KOutputBuffer& pOut, double pValue) {
  // Formats straight into the buffer: Room hands out space for kFixedTextSize characters, and Made
  // takes what WriteFixed returns.
  pOut.Made(WriteFixed(pOut.Room(kFixedTextSize), pValue));
}

// The factor is multiplied into the colour, so the line carries one finished triplet: (0.8, 0.4,
// 0) with factor 0.5 under "Kd" gives "Kd 0.400000 0.200000 0.000000".
void AppendColor(KOutputBuffer& pOut, const char* pKey, const fbxDouble3& pColor, double pFactor) {
  pOut.Append(pKey);
  for (int i = 0; i < 3; ++i) {
    pOut.Append(' ');
    AppendFixed(pOut, pColor[i] * pFactor);
  }
  pOut.Append('\n');
}

void AppendValue(KOutputBuffer& pOut, const char* pKey, double pValue) {
  pOut.Append(pKey);
  pOut.Append(' ');
  AppendFixed(pOut, pValue);
  pOut.Append('\n');
}

// "Ke" with the emissive colour times its factor, when that is not black.
void AppendEmissive(KOutputBuffer& pOut, const fbxDouble3& pColor, double pFactor) {
  if (pFactor == 0.0 || (pColor[0] == 0.0 && pColor[1] == 0.0 && pColor[2] == 0.0)) return;
  AppendColor(pOut, "Ke", pColor, pFactor);
}

// The opacity MTL writes as "d" (dissolve): 1 - ((r + g + b) / 3) x factor
// of a transparency colour and factor.
double Opacity(const fbxDouble3& pColor, double pFactor) {
  // White with factor 0.25 gives 1 - 1 x 0.25 = 0.75; a black colour gives 1, opaque, whatever the
  // factor.
  return 1.0 - (pColor[0] + pColor[1] + pColor[2]) / 3.0 * pFactor;
}

// "illum" and the MTL illumination model pModel.
void AppendIllumination(KOutputBuffer& pOut, int pModel) {
  pOut.Append("illum ");
  // Adding to '0' makes a single digit, which holds for 0 to 9; IlluminationModel gives 0 to 2.
  pOut.Append(static_cast<char>('0' + pModel));
  pOut.Append('\n');
}

// The MTL illumination model of pMaterial: 0 for a constant (unlit)
// surface, 1 for a Lambert one, 2 for a Phong one; by its shading model when
// that names one of the three, else by its class (2 for a surface of
// another kind).
int IlluminationModel(KFbxSurfaceMaterial& pMaterial) {
  // The name wins over the class: a Phong object whose shading model says "lambert" gives 1, and
  // WriteMaterials then leaves out its "Ks" and "Ns".
  const KString lModel = pMaterial.GetShadingModel().Get();
  if (lModel.CompareNoCase("constant") == 0) return 0;
  if (lModel.CompareNoCase("lambert") == 0) return 1;
  if (lModel.CompareNoCase("phong") == 0) return 2;
  // Phong is asked before Lambert because a Phong surface is a Lambert one too; the other way
  // round, each Phong surface without a known model name would come out as 1.
  if (dynamic_cast<KFbxSurfacePhong*>(&pMaterial)) return 2;
  return dynamic_cast<KFbxSurfaceLambert*>(&pMaterial) ? 1 : 2;
}

}  // namespace

// OBJ numbers positions, texture coordinates and normals from 1, each in its own sequence, hence
// three counters that start there.
KFbxWriterObj::KFbxWriterObj(KZevUdeManager& pManager)
    : KFbxFileStreamWriter(pManager),
      mTriangulate(false),
      mDeformation(true),
      mMaterialsPresent(false),
      mNextVertex(1),
      mNextUV(1),
      mNextNormal(1),
      mMaterialStream(nullptr),
      mDefaultMaterial(nullptr) {}

KFbxWriterObj::~KFbxWriterObj() { ReleaseMaterials(); }

// Works from pFile alone, so it can be asked before anything is written. The library path comes
// from the same MaterialLibraryOf call as in CreateMaterialFile, which keeps the two in step. The
// library is listed even for a scene where Write finds no need to create one.
KFbxCompanionFiles KFbxWriterObj::GetCompanionFiles(const char* pFile) const {
  return {{MaterialLibraryOf(pFile), KFbxCompanionFile::eReplaced}, KTextureCopies::FolderFor(pFile)};
}

KFbxStreamOptions* KFbxWriterObj::GetWriteOptions() {
  return KFbxStreamOptionsObjWriter::Create(&mManager, "");
}

// Sends out the buffered text of both files; ReleaseMaterials relies on it to get the last library
// entries out before the stream closes.
void KFbxWriterObj::Flush() {
  mOut.Flush();
  mMaterialOut.Flush();
}

// Goes over the nodes twice. PrepareNodes first gets the meshes and finds out whether a material
// library is needed, because "mtllib" stands at the top of the file; WriteMesh then writes the
// nodes. The library grows alongside, one entry for each new combination that UseMaterial meets,
// and is closed before the result is judged.
bool KFbxWriterObj::Write(KFbxScene& pScene, KFbxStreamOptions* pOptions) {
  // Lives until Write returns by whichever path, so what it ends for mMeshesForFile is not ended
  // before WriteMesh is through.
  const KFbxMeshesForFile::Scope lMeshes(mMeshesForFile);
  // Has to come before PrepareNodes, which reads mTriangulate. Options of another kind reach
  // StartWrite as null.
  if (!StartWrite(pScene, dynamic_cast<KFbxStreamOptionsObjWriter*>(pOptions), mTriangulate,
                  mDeformation))
    return false;
  const KFbxSceneKindCounts lKinds = CountSceneKinds(pScene);
  mConvention = KFbxDefaultConvention(pScene);
  mTakeStart = GetCurrentTakeStartTime(pScene);
  // What one write gathers must not leak into the next: the two lists hold plain pointers into the
  // scene written before, and the names would force needless numbers on the new scene's materials.
  mUVSetsLeft = 0;
  mReflectiveMaterials.clear();
  mUnwrittenMaps.clear();
  mChangedNames.Clear();
  mMaterialNames.Clear();
  mTextureCopies.Start(*this, mFileName.Buffer());
  // False here means a scene without a root node; nothing has been put into the buffers for this
  // write yet.
  if (!PrepareNodes(pScene.GetRootNode())) return false;

  // Nothing an earlier write left unwritten.
  mOut.Release();
  mOut.Append("# \n# Wavefront OBJ file\n# Created with Zevaraz FBX\n# \n");
  if (mMaterialsPresent) {
    if (!CreateMaterialFile()) return false;
    mOut.Append("mtllib ");
    mOut.Append(mMaterialFileName);
    mOut.Append("\n\n");
    // The name is claimed before any scene material gets one, so "default" stays with the fallback
    // material and a scene material called "default" is numbered instead.
    KObjectName lName("default");
    mMaterialNames.Rename(lName);
    mDefaultMaterial = KFbxSurfaceMaterial::Create(&mManager, lName.GetCurrentName());
  }
  WriteMesh(pScene.GetRootNode(), true);
  Flush();
  // Entries in mEntries may still point to the default material, but nothing looks at them before
  // ReleaseMaterials empties the list.
  if (mDefaultMaterial) {
    mDefaultMaterial->Destroy();
    mDefaultMaterial = nullptr;
  }
  // The library is closed before the OBJ stream is checked, so a failure there does not leave it
  // open. Its own result is kept and looked at second, which lets an error of the OBJ stream be
  // the one reported.
  const bool lLibraryClosed = ReleaseMaterials();
  if (!CheckStream()) return false;
  if (!lLibraryClosed) {
    SetDiskError();
    return false;
  }
  // A texture copy that could not be written: the write is not whole.
  if (mTextureCopies.ReportFailure(*this)) return false;
  // Only a write that got this far lists what the format could not hold. The counts are also
  // complete only now, since NoteReflection adds to its list while the entries are being written.
  mChangedNames.Report(mMessage,
                       "OBJ names hold no blanks or control characters and name one group or "
                       "material each");
  ReportGeometryOnlyFormat(mMessage, lKinds, "OBJ");
  ReportFlatFormat(mMessage, lKinds, "OBJ");
  ReportNotWritten(mMessage, lKinds.mNamedUVSets, "UV set name", "UV set names", "OBJ",
                   "UV set names");
  ReportNotWritten(mMessage, mUVSetsLeft, "UV set", "UV sets", "OBJ",
                   "more than one UV set per mesh");
  ReportNotWritten(mMessage, static_cast<int>(mReflectiveMaterials.size()), "material reflection",
                   "material reflections", "OBJ", "reflection");
  ReportNotWritten(mMessage, static_cast<int>(mUnwrittenMaps.size()), "texture of another channel",
                   "textures of other channels", "OBJ", "normal or factor maps");
  mConvention.ReportInvalidAxes(mMessage, "OBJ");
  PostprocessScene(pScene);
  return true;
}

// Visits the node and then its children, depth first. The result matters only for the root: false
// stands for a null node, and what the calls for children return is not used.
bool KFbxWriterObj::PrepareNodes(KFbxNode* pNode) {
  if (!pNode) return false;
  KFbxNodeAttribute* lAttribute = pNode->GetNodeAttribute();
  const int lType = lAttribute ? lAttribute->GetAttributeType() : -1;
  if (lType == KFbxNodeAttribute::eMESH || lType == KFbxNodeAttribute::eNURB ||
      lType == KFbxNodeAttribute::ePATCH) {
    // NURBs and patches (and, triangulating, meshes) become meshes for the
    // file, not in the caller's scene.
    int lOutside = 0;
    // The mesh can be null; SurfaceAsMeshText is handed it as it is, and the steps after it test
    // it first. The count of outside corners is used for mesh nodes only.
    KFbxMesh* lMesh = mMeshesForFile.Get(pNode, mTriangulate, &lOutside);
    if (lType == KFbxNodeAttribute::eMESH) {
      if (lOutside > 0) {
        mMessage += CornersOutsideText(Utf8OrLatin1(mFileNames.NameOf(*pNode)).c_str(),
                                       *pNode->GetMesh(), lOutside) +
                    "\n";
      }
    } else {
      const KString lChange =
          SurfaceAsMeshText(*pNode, Utf8OrLatin1(mFileNames.NameOf(*pNode)).c_str(), lMesh);
      if (!lChange.IsEmpty()) mMessage += lChange + "\n";
    }
    if (lMesh) NoteUnwrittenMaps(*lMesh);
    // A texture alone is enough to need a library: OBJ faces reach a map only through a material,
    // so a textured mesh without materials still needs an entry.
    if (lMesh && (lMesh->GetMaterialCount(0) > 0 ||
                  lMesh->GetTextureCount(0, KFbxLayerElement::eDIFFUSE_TEXTURES) > 0 ||
                  HasOtherMaps(*lMesh))) {
      mMaterialsPresent = true;
    }
  }
  for (int i = 0; i < pNode->GetChildCount(); ++i) PrepareNodes(pNode->GetChild(i));
  return true;
}

bool KFbxWriterObj::CreateMaterialFile() {
  const std::string lPath = MaterialLibraryOf(mFileName.Buffer());
  int lError = 0;
  mMaterialStream = CreateCompanion(lPath.c_str(), lError);
  if (!mMaterialStream) {
    // The file would name a library it does not have: the write fails, and
    // says why.
    std::string lText = "Unable to create material file \"" + lPath + "\": ";
    // CreateCompanion gives EEXIST when the library path leads to the OBJ file itself. The
    // system's own text for that error would not tell the user so, hence the separate wording.
    if (lError == EEXIST) {
      lText += "it is another name of the OBJ file written (\"";
      lText += mFileName.Buffer();
      lText += "\"), which the library would overwrite";
    } else {
      lText += FileErrorText(lError).Buffer();
    }
    mError.SetLastError(eFileNotCreated, lText.c_str());
    return false;
  }
  // Named from the folder of the file that holds the statement.
  mMaterialFileName = ExtractFileName(lPath.c_str(), true).Buffer();
  mMaterialOut.Release();
  mMaterialOut.Append("# \n# Wavefront material file\n# Created with Zevaraz FBX\n# \n");
  return true;
}

// Ends the library of one write. The order counts: the buffered text is flushed while the stream
// is still open, and the buffer is released after that. Without a library it returns true, so a
// scene without materials does not look like a failed close.
bool KFbxWriterObj::ReleaseMaterials() {
  mEntries.clear();
  bool lClosed = true;
  if (mMaterialStream) {
    Flush();
    lClosed = CloseText(mMaterialStream);
  }
  mMaterialFileName.clear();
  mMaterialOut.Release();
  return lClosed;
}

// Collects the textures on channels that have no keyword in kObjMaps. Diffuse textures are not
// looked at, as they go out through "map_Kd". Each texture is kept once, so one normal map shared
// by five meshes is reported as one texture, not five.
void KFbxWriterObj::NoteUnwrittenMaps(KFbxMesh& pMesh) {
  for (int lChannel = KFbxLayerElement::eEMISSIVE_TEXTURES;
       lChannel <= KFbxLayerElement::eLAST_ELEMENT_TYPE; ++lChannel) {
    bool lWritten = false;
    for (const KObjMapChannel& lMap : kObjMaps) lWritten = lWritten || lMap.mChannel == lChannel;
    for (int i = 0; !lWritten && i < pMesh.GetTextureCount(0, lChannel); ++i) {
      const KFbxTexture* lTexture = pMesh.GetTexture(i, 0, lChannel);
      if (lTexture && std::find(mUnwrittenMaps.begin(), mUnwrittenMaps.end(), lTexture) ==
                          mUnwrittenMaps.end())
        mUnwrittenMaps.push_back(lTexture);
    }
  }
}

// Compares texture pointers, not file names: two texture objects that name the same image count as
// different and lead to separate library entries. The assertion stops the build when kObjMaps and
// mMaps no longer have the same length.
bool KFbxWriterObj::OtherMaps::operator==(const OtherMaps& pOther) const {
  static_assert(sizeof(mMaps) / sizeof(mMaps[0]) == kObjMapCount, "one texture per map");
  for (int i = 0; i < kObjMapCount; ++i) {
    if (mMaps[i] != pOther.mMaps[i]) return false;
  }
  return true;
}

bool KFbxWriterObj::HasOtherMaps(KFbxMesh& pMesh) {
  for (const KObjMapChannel& lMap : kObjMaps) {
    if (pMesh.GetTextureCount(0, lMap.mChannel) > 0) return true;
  }
  return false;
}

// Finds, for one polygon, the texture that each map of kObjMaps takes from layer 0. Slot i belongs
// to kObjMaps[i], the pairing WriteMaterials uses to pick the keyword. A map with no texture for
// the polygon leaves its slot as constructed.
KFbxWriterObj::OtherMaps KFbxWriterObj::OtherMapsOf(KFbxMesh& pMesh, int pPolygon) {
  OtherMaps lMaps;
  const KFbxLayer* lLayer = pMesh.GetLayer(0);
  for (int i = 0; i < kObjMapCount && lLayer; ++i) {
    const int lChannel = kObjMaps[i].mChannel;
    const KFbxLayerElementTexture* lElement = lLayer->GetTextures(lChannel);
    const int lCount = pMesh.GetTextureCount(0, lChannel);
    if (!lElement || lCount <= 0) continue;
    int lIndex = -1;
    // A channel whose mapping is not set lies on the whole mesh.
    if (lElement->GetMappingMode() == KFbxLayerElement::eALL_SAME ||
        lElement->GetMappingMode() == KFbxLayerElement::eNONE) {
      // With several textures on the whole mesh the last one is taken: of three, index 2.
      lIndex = lCount - 1;
    } else if (lElement->GetMappingMode() == KFbxLayerElement::eBY_POLYGON) {
      lIndex = pPolygon;
      // In direct mode the polygon number is the texture index itself; otherwise it is looked up.
      // With indices {0, 0, 1}, polygon 2 gets texture 1, and polygon 3, past the end, gets -1 and
      // so no map.
      if (lElement->GetReferenceMode() != KFbxLayerElement::eDIRECT) {
        const KTypedArray<int32_t>& lIndices = lElement->GetIndexArray();
        lIndex = pPolygon < lIndices.GetCount() ? lIndices.GetAt(pPolygon) : -1;
      }
    }
    // One range test covers three cases: a polygon marked -1, an index past the textures, and a
    // mapping mode not handled above, where lIndex is still -1.
    if (lIndex >= 0 && lIndex < lCount) lMaps.mMaps[i] = pMesh.GetTexture(lIndex, 0, lChannel);
  }
  return lMaps;
}

// Makes a name that stays one word in a statement: "My Wood" becomes "My_Wood". Different names
// can become equal this way, so UseMaterial numbers the result afterwards, not before.
std::string KFbxWriterObj::WrittenName(const std::string& pName) {
  std::string lWritten = pName;
  for (char& lChar : lWritten) {
    // The unsigned value is needed: where char is signed, the bytes of non-ASCII UTF-8 letters
    // would be negative, pass the test below and turn into underscores.
    const unsigned char lByte = static_cast<unsigned char>(lChar);
    if (lByte <= ' ' || lByte == 0x7F) lChar = '_';
  }
  return lWritten;
}

// Writes "usemtl" for a combination of material, diffuse texture and other maps, adding the
// library entry when the combination is new. In the scene textures lie on the mesh, but in MTL
// they belong to the material, so one material used with two textures needs two entries, the
// second under a numbered name. A null pName counts as an empty name.
void KFbxWriterObj::UseMaterial(KFbxSurfaceMaterial* pMaterial, KFbxTexture* pTexture,
                                const OtherMaps& pOther, const char* pName) {
  const MaterialEntry* lEntry = nullptr;
  bool lMaterialSeen = false;
  for (const MaterialEntry& lCandidate : mEntries) {
    // Read only when no entry matches, and then the loop has gone through all of them, so stopping
    // early at a match does no harm.
    lMaterialSeen = lMaterialSeen || lCandidate.mMaterial == pMaterial;
    if (lCandidate.mMaterial == pMaterial && lCandidate.mTexture == pTexture &&
        lCandidate.mOther == pOther) {
      lEntry = &lCandidate;
      break;
    }
  }
  if (!lEntry) {
    const std::string lOwn = pName ? pName : "";
    KObjectName lName(WrittenName(lOwn).c_str());
    // Numbered until no entry has the name: a number may make the name of
    // another material ("Wood", "Wood" and "Wood1").
    while (mMaterialNames.Rename(lName)) {
    }
    // A further entry of a material (another texture) is no other name of
    // it; the default material is no material of the scene.
    if (!lMaterialSeen && pMaterial != mDefaultMaterial) {
      // The note sets the scene's own name against the final one, so replaced blanks and added
      // numbers both show up in the message.
      mChangedNames.Note(lOwn, lName.GetCurrentName());
    }
    mEntries.push_back(MaterialEntry{pMaterial, pTexture, pOther, lName.GetCurrentName()});
    // Taken after the push, because the pointer goes into mEntries itself; it is used up before
    // another entry can be added.
    lEntry = &mEntries.back();
    WriteMaterials(*lEntry);
  }
  mOut.Append("usemtl ");
  mOut.Append(lEntry->mName);
  mOut.Append('\n');
}

// Writes one map line: the keyword, then the options, then the file name last. A texture moved by
// half in U gives "map_Kd -o 0.500000 0.000000 wood.png". The name written is the one Place
// returns, which can differ from the texture's own.
void KFbxWriterObj::WriteMap(const char* pKeyword, KFbxTexture& pTexture) {
  // A texture without a file name names nothing a reader could load.
  const char* lFileName = pTexture.GetFileName();
  if (!lFileName || !*lFileName) return;
  const std::string lOwnName = Utf8OrLatin1(ExtractFileName(lFileName, true).Buffer());
  // The last dot parts the name, so that a numbered copy keeps its type: "wood.old.png" with
  // number 1 becomes "wood.old1.png". Without a dot the stem is the whole name and the extension
  // is empty.
  const size_t lDot = lOwnName.rfind('.');
  const std::string lStem = lOwnName.substr(0, lDot);
  const std::string lExtension = lDot == std::string::npos ? "" : lOwnName.substr(lDot);
  const std::string lWrittenName = mTextureCopies.Place(
      *this, lFileName, lOwnName, nullptr,
      [&](int pNumber) { return lStem + std::to_string(pNumber) + lExtension; });
  KOutputBuffer& lOut = mMaterialOut;
  lOut.Append(pKeyword);
  // A reflection map is a sphere map unless said otherwise.
  if (std::strcmp(pKeyword, "refl") == 0) lOut.Append(" -type sphere");
  const KgeVector2 lOffset = pTexture.GetUVTranslation();
  const KgeVector2 lScale = pTexture.GetUVScaling();
  // No offset and a scaling of 1 are what MTL assumes, so an untransformed texture gets a line
  // without options.
  if (lOffset.u != 0.0 || lOffset.v != 0.0) {
    lOut.Append(" -o ");
    AppendFixed(lOut, lOffset.u);
    lOut.Append(' ');
    AppendFixed(lOut, lOffset.v);
  }
  if (lScale.u != 1.0 || lScale.v != 1.0) {
    lOut.Append(" -s ");
    AppendFixed(lOut, lScale.u);
    lOut.Append(' ');
    AppendFixed(lOut, lScale.v);
  }
  lOut.Append(' ');
  lOut.Append(lWrittenName);
  lOut.Append('\n');
}

// Writes one "newmtl" entry. UseMaterial calls it once, when the entry is made, so no name is
// defined twice. Lambert and Phong surfaces are read through their typed properties, other kinds
// by property name; with a null material the entry holds its maps alone.
void KFbxWriterObj::WriteMaterials(const MaterialEntry& pEntry) {
  if (!mMaterialStream) return;
  KFbxSurfaceMaterial* const pMaterial = pEntry.mMaterial;
  KFbxTexture* const pTexture = pEntry.mTexture;
  KOutputBuffer& lOut = mMaterialOut;
  lOut.Append("\nnewmtl ");
  lOut.Append(pEntry.mName);
  lOut.Append('\n');
  if (pTexture && pTexture->GetTextureUse() == 0) WriteMap("map_Kd", *pTexture);
  for (int i = 0; i < kObjMapCount; ++i) {
    if (KFbxTexture* lMap = pEntry.mOther.mMaps[i]) WriteMap(kObjMaps[i].mKeyword, *lMap);
  }
  const int lIllumination = pMaterial ? IlluminationModel(*pMaterial) : 2;
  if (KFbxSurfaceLambert* lLambert = dynamic_cast<KFbxSurfaceLambert*>(pMaterial)) {
    // A constant surface shows its diffuse colour unlit: no ambient and no
    // highlight, as no Lambert surface has a highlight.
    KFbxSurfacePhong* lPhong = lIllumination == 2 ? dynamic_cast<KFbxSurfacePhong*>(pMaterial) : nullptr;
    if (lIllumination > 0)
      AppendColor(lOut, "Ka", lLambert->GetAmbientColor().Get(), lLambert->GetAmbientFactor().Get());
    AppendColor(lOut, "Kd", lLambert->GetDiffuseColor().Get(), lLambert->GetDiffuseFactor().Get());
    if (lPhong)
      AppendColor(lOut, "Ks", lPhong->GetSpecularColor().Get(), lPhong->GetSpecularFactor().Get());
    AppendEmissive(lOut, lLambert->GetEmissiveColor().Get(), lLambert->GetEmissiveFactor().Get());
    AppendIllumination(lOut, lIllumination);
    if (lPhong) AppendValue(lOut, "Ns", lPhong->GetShininessExponent().Get());
    AppendValue(lOut, "d",
                Opacity(lLambert->GetTransparentColor().Get(), lLambert->GetTransparencyFactor().Get()));
    // Asked by class and not by illumination model: the reflection is lost even when the surface
    // is written as a Lambert or constant one.
    if (KFbxSurfacePhong* lReflective = dynamic_cast<KFbxSurfacePhong*>(pMaterial)) {
      NoteReflection(lReflective, lReflective->GetReflectionColor().Get(),
                     lReflective->GetReflectionFactor().Get());
    }
  } else if (pMaterial) {
    // Another kind of material: its properties found by name.
    auto lFactor = [&](const char* pFactorName) {
      // A missing factor counts as 1, which leaves the colour as it is.
      const KFbxProperty lProperty = pMaterial->FindProperty(pFactorName);
      return lProperty.IsValid() ? lProperty.GetDouble() : 1.0;
    };
    static const char* const kColors[3][3] = {{"Ka", "AmbientColor", "AmbientFactor"},
                                              {"Kd", "DiffuseColor", "DiffuseFactor"},
                                              {"Ks", "SpecularColor", "SpecularFactor"}};
    // A constant surface shows its diffuse colour, or without one its
    // emission, unlit; the emission is written as such all the same.
    const KFbxProperty lEmissive = pMaterial->FindProperty("EmissiveColor");
    for (const auto& lColor : kColors) {
      // The second letter of the key tells the rows apart. Model 0 keeps only "Kd", model 1 "Ka"
      // and "Kd", model 2 all three.
      if (lIllumination < 2 && lColor[0][1] == 's') continue;
      if (lIllumination == 0 && lColor[0][1] == 'a') continue;
      const KFbxProperty lProperty = pMaterial->FindProperty(lColor[1]);
      if (lProperty.IsValid()) {
        AppendColor(lOut, lColor[0], lProperty.GetDouble3(), lFactor(lColor[2]));
      } else if (lIllumination == 0 && lColor[0][1] == 'd' && lEmissive.IsValid()) {
        AppendColor(lOut, "Kd", lEmissive.GetDouble3(), lFactor("EmissiveFactor"));
      }
    }
    if (lEmissive.IsValid()) {
      AppendEmissive(lOut, lEmissive.GetDouble3(), lFactor("EmissiveFactor"));
    }
    AppendIllumination(lOut, lIllumination);
    const KFbxProperty lShininess = pMaterial->FindProperty("ShininessExponent");
    if (lShininess.IsValid() && lIllumination == 2)
      AppendValue(lOut, "Ns", lShininess.GetDouble() * 100.0);
    // The opacity comes from the transparency alone: a material without one
    // is opaque.
    const KFbxProperty lTransparent = pMaterial->FindProperty("TransparentColor");
    const KFbxProperty lTransparency = pMaterial->FindProperty("TransparencyFactor");
    // The colour decides when there is one, with the factor applied to it; otherwise the factor
    // alone is the transparency. White with factor 0.3 and a lone factor of 0.3 both give 0.7.
    if (lTransparent.IsValid()) {
      AppendValue(lOut, "d", Opacity(lTransparent.GetDouble3(), lFactor("TransparencyFactor")));
    } else if (lTransparency.IsValid()) {
      AppendValue(lOut, "d", 1.0 - lTransparency.GetDouble());
    }
    const KFbxProperty lReflection = pMaterial->FindProperty("ReflectionColor");
    if (lReflection.IsValid())
      NoteReflection(pMaterial, lReflection.GetDouble3(), lFactor("ReflectionFactor"));
  }
}

// Remembers a material whose reflection is not black, for the count Write reports. WriteMaterials
// runs once per entry, so a material used with several textures comes by more than once and the
// search keeps it counted once.
void KFbxWriterObj::NoteReflection(const KFbxSurfaceMaterial* pMaterial, const fbxDouble3& pColor,
                                   double pFactor) {
  if (pFactor == 0.0 || (pColor[0] == 0.0 && pColor[1] == 0.0 && pColor[2] == 0.0)) return;
  for (const KFbxSurfaceMaterial* lKnown : mReflectiveMaterials) {
    if (lKnown == pMaterial) return;
  }
  mReflectiveMaterials.push_back(pMaterial);
}

// Gives null instead of throwing when there is no memory for the writer, so the caller has to test
// the result.
KFbxWriter* CreateObjWriter(KZevUdeManager& pManager, KFbxExporter&, int) {
  return new (std::nothrow) KFbxWriterObj(pManager);
}

}  // namespace zevude_2006_11_1
