// Material libraries of the OBJ reader: "mtllib" opens them, "usemtl" reads a
// material from them the first time it is named.
#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "core/base/kutf8.h"
#include "core/files/kpath.h"
#include "io/files/kcompanionfile.h"
#include "core/model/kzevudemanager.h"
#include "obj/internal/kobjparser.h"
#include "scene/surface/kfbxsurfacelambert.h"
#include "scene/surface/kfbxsurfacephong.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {

namespace {

// A colour statement's values; the flag tells whether its last statement
// gave three numbers.
struct ColorValue {
  double mValue[3] = {1.0, 1.0, 1.0};
  bool mApplied = false;
  void Read(std::string_view pText) {
    double lValues[3];
    mApplied = ScanDoubles(pText, lValues, 3) == 3;
    if (mApplied) {
      for (int i = 0; i < 3; ++i) mValue[i] = lValues[i];
    }
  }
  fbxDouble3 Get() const { return fbxDouble3(mValue[0], mValue[1], mValue[2]); }
};

// The entry of kObjMaps a map statement's keyword names; -1 for none.
int MapOfKeyword(std::string_view pKeyword) {
  if (pKeyword == "bump" || pKeyword == "map_Bump") pKeyword = "map_bump";
  for (int i = 0; i < kObjMapCount; ++i) {
    if (pKeyword == kObjMaps[i].mKeyword) return i;
  }
  return -1;
}

// The options of a map statement and how many values each takes: "-o",
// "-s" and "-t" one to three numbers, the others a fixed count.
struct MapOption {
  const char* mName;
  int mValues;
  bool mUpToThreeNumbers;
};
const MapOption kMapOptions[] = {
    {"-blendu", 1, false}, {"-blendv", 1, false}, {"-bm", 1, false},     {"-boost", 1, false},
    {"-cc", 1, false},     {"-clamp", 1, false},  {"-imfchan", 1, false}, {"-mm", 2, false},
    {"-texres", 1, false}, {"-type", 1, false},   {"-o", 3, true},        {"-s", 3, true},
    {"-t", 3, true},
};

// Reads a map statement's text (options, then the file name, which may
// hold blanks) into pTexture: "-o" gives its UV translation and "-s" its UV
// scaling; the other options are passed over. The file name is kept as the
// relative name; the file is the name's from the library's folder pFolder.
void ReadMapStatement(std::string_view pText, const KString& pFolder, KFbxTexture& pTexture) {
  std::string_view lRest = TrimSpace(pText);
  for (;;) {
    std::string_view lAfter = lRest;
    const std::string_view lWord = ScanWord(lAfter);
    const MapOption* lOption = nullptr;
    for (const MapOption& lCandidate : kMapOptions) {
      if (lWord == lCandidate.mName) lOption = &lCandidate;
    }
    if (!lOption) break;
    double lNumbers[3] = {0.0, 0.0, 0.0};
    int lRead = 0;
    for (int i = 0; i < lOption->mValues; ++i) {
      std::string_view lNext = lAfter;
      const std::string_view lValue = ScanWord(lNext);
      if (lValue.empty()) break;
      if (lOption->mUpToThreeNumbers) {
        // A word that is more than a number (the file name "2.png") ends
        // the values.
        std::string_view lNumber = lValue;
        if (!ScanDouble(lNumber, lNumbers[lRead]) || !lNumber.empty()) break;
        ++lRead;
      }
      lAfter = lNext;
    }
    if (lOption->mUpToThreeNumbers && lRead > 0) {
      // One number stands for u alone; v keeps its default.
      const bool lScale = lWord == "-s";
      const double lU = lNumbers[0];
      const double lV = lRead > 1 ? lNumbers[1] : (lScale ? 1.0 : 0.0);
      if (lScale) pTexture.SetUVScaling(lU, lV);
      if (lWord == "-o") pTexture.SetUVTranslation(lU, lV);
    }
    lRest = TrimSpace(lAfter);
  }
  const std::string lName(lRest);
  pTexture.SetFileName(ResolveFromFolder(pFolder.Buffer(), lName.c_str()).Buffer());
  pTexture.SetRelativeFileName(lName.c_str());
}

}  // namespace

void KFbxReaderObj::Parser::OpenMaterialLibraries(std::string_view pText) {
  mMaterialsOn = true;
  mLibraryNamed = true;
  const std::string_view lWhole = TrimSpace(pText);
  // The whole text names one library when such a file exists ("my box.mtl");
  // otherwise the names are separated by blanks.
  if (lWhole.find_first_of(" \t") != std::string_view::npos && OpenMaterialLibrary(lWhole)) return;
  bool lFailed = lWhole.empty();
  std::string_view lText = pText;
  for (std::string_view lName = ScanWord(lText); !lName.empty(); lName = ScanWord(lText)) {
    if (!OpenMaterialLibrary(lName)) lFailed = true;
  }
  if (lFailed) mReader.mMessage += "Unable to load material library\n";
}

bool KFbxReaderObj::Parser::OpenMaterialLibrary(std::string_view pName) {
  // The OBJ file's folder first (that of the file behind a link, then the
  // link's), then the name as written; only a regular file of a bounded
  // size is read (a device or a pipe could grow without end or wait for
  // ever), and all the libraries of one file together are bounded as one
  // is.
  const std::string lWritten(pName);
  std::string lPath;
  KCompanionFileId lId;
  std::uint64_t lSize = 0;
  int lError = 0;
  int lRefused = 0;
  for (const std::string& lCandidate :
       CompanionFileCandidates(mReader.mFileName.Buffer(), lWritten.c_str())) {
    lError = CompanionFileStatus(lCandidate.c_str(), lId, lSize);
    if (lError == 0 && lSize > kMaxCompanionFileSize) lError = EFBIG;
    if (lError == 0) {
      lPath = lCandidate;
      break;
    }
    if (!lRefused && (lError == EINVAL || lError == EFBIG)) lRefused = lError;
  }
  // A library read before, under whatever spelling, is not read again.
  if (lError == 0) {
    for (const KCompanionFileId& lKnown : mLibraryIds) {
      if (lKnown == lId) return true;
    }
  }
  const size_t lLeft = kMaxCompanionFileSize - mLibraryBytes;
  bool lOverBudget = lError == 0 && lSize > lLeft;
  std::string lContents;
  if (lError == 0 && !lOverBudget &&
      !ReadCompanionFile(lPath.c_str(), lLeft, lContents, lError)) {
    // Changed since it was looked at.
    if (lError == EFBIG) lOverBudget = true;
    if (lError == EINVAL) lRefused = lError;
  }
  if (lError != 0 || lOverBudget) {
    const char* lWhy = lOverBudget ? "the material libraries of this file together are larger than "
                                     "a material library can be"
                       : lRefused == EFBIG ? "it is larger than a material library can be"
                       : lRefused == EINVAL ? "it is not a regular file"
                                            : nullptr;
    if (lWhy) {
      mReader.mMessage += ("Material library \"" + lWritten + "\" not read: " + lWhy + "\n").c_str();
    }
    return false;
  }
  mLibraryIds.push_back(lId);
  mLibraryBytes += lContents.size();
  if (!IsValidUtf8(lContents.data(), lContents.size())) {
    std::string lConverted;
    AppendLatin1AsUtf8(lConverted, lContents.data(), lContents.size());
    lContents.swap(lConverted);
    mReader.ReportLatin1Text(lPath.c_str());
  }
  mLibraryPaths.push_back(lPath);
  mReader.mLibraryPaths.push_back(lPath);
  mLibraries.push_back(std::move(lContents));
  // Its material names, each found once here rather than by a walk of the
  // libraries for every material read; a name an earlier library has stays
  // there.
  const size_t lLibrary = mLibraries.size() - 1;
  KObjStatementReader lStatements(mLibraries.back(), false);
  std::string_view lKeyword, lRest;
  while (lStatements.Next(lKeyword, lRest)) {
    if (lKeyword != "newmtl") continue;
    // The name is the rest of the line: "newmtl wood a" names "wood a".
    const std::string_view lMaterial = TrimSpace(lRest);
    mMaterialPlaces.try_emplace(std::string(lMaterial), lLibrary, lStatements.Tell());
  }
  return true;
}

KFbxReaderObj::Parser::~Parser() {
  for (const auto& lEntry : mMaterialCache) {
    const KObjMaterial& lMaterial = lEntry.second;
    auto lRelease = [](KFbxObject* pObject) {
      if (pObject && !pObject->GetScene()) pObject->Destroy();
    };
    lRelease(lMaterial.mTexture);
    for (KFbxTexture* lMap : lMaterial.mMaps) lRelease(lMap);
    lRelease(lMaterial.mMaterial);
  }
}

void KFbxReaderObj::Parser::UseMaterial(std::string_view pText) {
  // The whole rest of the line names the material, blanks and letter case
  // as written: "wood a" and "wood b" (or "Wood" and "wood") are two.
  const std::string_view lWhole = TrimSpace(pText);
  if (lWhole.empty()) return;
  const std::string lName(lWhole);
  // A name met before, read or not: one warning per name that cannot be
  // read, not one per "usemtl".
  auto lCached = mMaterialCache.find(lName);
  if (lCached != mMaterialCache.end()) {
    SetMaterial(lCached->second);
    return;
  }
  KObjMaterial lMaterial;
  if (!ReadMaterial(lName, lMaterial)) {
    // Why, in the file's words, and what it costs.
    const char* lWhy = !mLibraryNamed       ? "the file names no material library (mtllib) before it"
                       : mLibraries.empty() ? "no material library the file names could be read"
                                            : "no material library the file names defines it (newmtl)";
    mReader.mMessage += "Unable to read material \"";
    mReader.mMessage += lName.c_str();
    mReader.mMessage += "\" in .mtl file: ";
    mReader.mMessage += lWhy;
    mReader.mMessage += ", so the faces that use it have no material\n";
  }
  if (lMaterial.mTexture) mTexturesSeen = true;
  for (KFbxTexture* lMap : lMaterial.mMaps) {
    if (lMap) mOtherMapsSeen = true;
  }
  mMaterialCache[lName] = lMaterial;
  // Faces after a material that cannot be read have none; the others keep
  // theirs.
  SetMaterial(lMaterial);
}

void KFbxReaderObj::Parser::SetMaterial(const KObjMaterial& pMaterial) {
  mMaterial = pMaterial.mMaterial;
  mTexture = pMaterial.mTexture;
  const KObjMaterialState& lCurrent = mMaterialStates[static_cast<size_t>(mMaterialState)];
  bool lSame = lCurrent.mMaterial == pMaterial.mMaterial && lCurrent.mTexture == pMaterial.mTexture;
  for (int i = 0; i < kObjMapCount && lSame; ++i) lSame = lCurrent.mMaps[i] == pMaterial.mMaps[i];
  if (lSame) return;
  KObjMaterialState lState;
  lState.mMaterial = pMaterial.mMaterial;
  lState.mTexture = pMaterial.mTexture;
  for (int i = 0; i < kObjMapCount; ++i) lState.mMaps[i] = pMaterial.mMaps[i];
  mMaterialStates.push_back(lState);
  mMaterialState = static_cast<int>(mMaterialStates.size()) - 1;
}

bool KFbxReaderObj::Parser::ReadMaterial(const std::string& pName, KObjMaterial& pResult) {
  pResult = KObjMaterial();
  const auto lPlace = mMaterialPlaces.find(pName);
  if (lPlace == mMaterialPlaces.end()) return false;
  KObjStatementReader lStatements(mLibraries[lPlace->second.first], false);
  const KString lFolder = ExtractDirectory(mLibraryPaths[lPlace->second.first].c_str());
  lStatements.Seek(lPlace->second.second);
  std::string_view lKeyword, lText;
  ColorValue lAmbient, lDiffuse, lSpecular, lEmissive;
  int lIllumination = 2;
  // "d" (dissolve) is the opacity; "Tr" the transparency, 1 - opacity, used
  // when no "d" is given.
  double lShininess = 0.0, lDissolve = 1.0, lTransparency = 0.0;
  bool lShininessApplied = false, lDissolveApplied = false, lTransparencyApplied = false;
  KFbxTexture* lTexture = nullptr;
  KFbxTexture* lMaps[kObjMapCount] = {};
  // A later statement of a map replaces an earlier one.
  auto lReadMap = [&](KFbxTexture*& pMap, const std::string& pTextureName, std::string_view pText) {
    if (pMap) pMap->Destroy();
    pMap = KFbxTexture::Create(&mManager, pTextureName.c_str());
    if (pMap) ReadMapStatement(pText, lFolder, *pMap);
  };
  while (lStatements.Next(lKeyword, lText) && lKeyword != "newmtl") {
    std::string_view lRest = lText;
    if (lKeyword == "Ka") {
      lAmbient.Read(lText);
    } else if (lKeyword == "Kd") {
      lDiffuse.Read(lText);
    } else if (lKeyword == "Ks") {
      lSpecular.Read(lText);
    } else if (lKeyword == "Ke") {
      lEmissive.Read(lText);
    } else if (lKeyword == "illum") {
      ScanInt(lRest, lIllumination);
    } else if (lKeyword == "Ns") {
      lShininessApplied = ScanDouble(lRest, lShininess);
    } else if (lKeyword == "d") {
      lDissolveApplied = ScanDouble(lRest, lDissolve);
    } else if (lKeyword == "Tr") {
      lTransparencyApplied = ScanDouble(lRest, lTransparency);
    } else if (lKeyword == "map_Kd") {
      lReadMap(lTexture, pName, lText);
    } else {
      const int lMap = MapOfKeyword(lKeyword);
      if (lMap >= 0) lReadMap(lMaps[lMap], pName + "_" + kObjMaps[lMap].mKeyword, lText);
    }
  }

  KFbxSurfaceLambert* lMaterial = lIllumination < 2
                                      ? KFbxSurfaceLambert::Create(&mManager, pName.c_str())
                                      : KFbxSurfacePhong::Create(&mManager, pName.c_str());
  if (!lMaterial) {
    if (lTexture) lTexture->Destroy();
    for (KFbxTexture* lMap : lMaps) {
      if (lMap) lMap->Destroy();
    }
    return false;
  }
  // Model 0 is a constant (unlit) surface.
  if (lIllumination == 0) lMaterial->GetShadingModel().Set(KString("constant"));
  if (lAmbient.mApplied) {
    lMaterial->GetAmbientColor().Set(lAmbient.Get());
    lMaterial->GetAmbientFactor().Set(1.0);
  }
  if (lDiffuse.mApplied) {
    lMaterial->GetDiffuseColor().Set(lDiffuse.Get());
    lMaterial->GetDiffuseFactor().Set(1.0);
  }
  if (lEmissive.mApplied) {
    lMaterial->GetEmissiveColor().Set(lEmissive.Get());
    lMaterial->GetEmissiveFactor().Set(1.0);
  }
  if (lIllumination >= 2) {
    KFbxSurfacePhong* lPhong = static_cast<KFbxSurfacePhong*>(lMaterial);
    if (lSpecular.mApplied) {
      lPhong->GetSpecularColor().Set(lSpecular.Get());
      lPhong->GetSpecularFactor().Set(1.0);
    }
    if (lShininessApplied) lPhong->GetShininessExponent().Set(lShininess);
  }
  if (lDissolveApplied || lTransparencyApplied) {
    lMaterial->GetTransparentColor().Set(fbxDouble3(1.0, 1.0, 1.0));
    lMaterial->GetTransparencyFactor().Set(lDissolveApplied ? 1.0 - lDissolve : lTransparency);
  }
  pResult.mMaterial = lMaterial;
  pResult.mTexture = lTexture;
  for (int i = 0; i < kObjMapCount; ++i) pResult.mMaps[i] = lMaps[i];
  return true;
}

}  // namespace zevude_2006_11_1
