/*
 * Holds a scene's light, fog and shadow values in a heap-allocated Record that the settings object
 * owns and deletes. Construction and a later reset both run RestoreDefaultSettings, so the two
 * give the same values. Colours, fog range and shadow intensity are adjusted on the way in, while
 * getters return what is stored. Only a bad shadow plane index records an error here.
 */
#include "scene/document/kfbxgloballightsettings.h"

#include <memory>
#include <vector>

#include "core/base/kerror.h"

namespace zevude_2006_11_1 {

namespace {

const char* const kLightSettingsErrors[] = {"Index out of range."};

// The range limit comes from passing the components through KgeRGBAVector::Set; nothing is checked
// here, so the colour setters rely on that call.
KgeRGBAVector Clamped(const KgeRGBAVector& pColor) {
  KgeRGBAVector lColor;
  lColor.Set(pColor.red, pColor.green, pColor.blue, pColor.alpha);
  return lColor;
}

}  // namespace

struct KFbxGlobalLightSettings::Record {
  KgeRGBAVector mAmbientColor;
  bool mFogEnable = false;
  KgeRGBAVector mFogColor;
  int mFogMode = 0;
  double mFogStart = 0.3;
  double mFogEnd = 1000.0;
  double mFogDensity = 0.002;
  bool mShadowEnable = false;
  double mShadowIntensity = 0.0;
  // Planes live in blocks of their own so that pointers handed out stay
  // valid when more are added.
  std::vector<std::unique_ptr<KFbxShadowPlane>> mShadowPlanes;
  // The 1 is the length of kLightSettingsErrors and must grow with it. RestoreDefaultSettings
  // leaves this state alone.
  KErrorState mError{kLightSettingsErrors, 1};
};

KFbxGlobalLightSettings::KFbxGlobalLightSettings() : mRecord(new Record) {
  RestoreDefaultSettings();
}

KFbxGlobalLightSettings::~KFbxGlobalLightSettings() { delete mRecord; }

void KFbxGlobalLightSettings::SetAmbientColor(const KgeRGBAVector& pColor) {
  mRecord->mAmbientColor = Clamped(pColor);
}

KgeRGBAVector KFbxGlobalLightSettings::GetAmbientColor() const { return mRecord->mAmbientColor; }

void KFbxGlobalLightSettings::SetFogEnable(bool pEnable) { mRecord->mFogEnable = pEnable; }

bool KFbxGlobalLightSettings::GetFogEnable() const { return mRecord->mFogEnable; }

void KFbxGlobalLightSettings::SetFogColor(const KgeRGBAVector& pColor) {
  mRecord->mFogColor = Clamped(pColor);
}

KgeRGBAVector KFbxGlobalLightSettings::GetFogColor() const { return mRecord->mFogColor; }

void KFbxGlobalLightSettings::SetFogMode(int pMode) { mRecord->mFogMode = pMode; }

int KFbxGlobalLightSettings::GetFogMode() const { return mRecord->mFogMode; }

void KFbxGlobalLightSettings::SetFogDensity(double pDensity) { mRecord->mFogDensity = pDensity; }

double KFbxGlobalLightSettings::GetFogDensity() const { return mRecord->mFogDensity; }

void KFbxGlobalLightSettings::SetFogStart(double pStart) {
  // The limit is the end stored now, so call order matters: to go from 0.3..1000 to 2000..3000,
  // set the end first, or the start is cut to 1000.
  if (pStart > mRecord->mFogEnd) {
    mRecord->mFogStart = mRecord->mFogEnd;
  } else if (pStart < 0.0) {
    mRecord->mFogStart = 0.0;
  } else {
    mRecord->mFogStart = pStart;
  }
}

double KFbxGlobalLightSettings::GetFogStart() const { return mRecord->mFogStart; }

void KFbxGlobalLightSettings::SetFogEnd(double pEnd) {
  // Keeps the end from falling below the start. To move a range down, set the start first: with
  // start 50, an end of 10 becomes 50.
  mRecord->mFogEnd = pEnd > mRecord->mFogStart ? pEnd : mRecord->mFogStart;
}

double KFbxGlobalLightSettings::GetFogEnd() const { return mRecord->mFogEnd; }

void KFbxGlobalLightSettings::SetShadowEnable(bool pEnable) { mRecord->mShadowEnable = pEnable; }

bool KFbxGlobalLightSettings::GetShadowEnable() const { return mRecord->mShadowEnable; }

void KFbxGlobalLightSettings::SetShadowIntensity(double pIntensity) {
  if (pIntensity < 0.0) pIntensity = 0.0;
  if (pIntensity > 300.0) pIntensity = 300.0;
  mRecord->mShadowIntensity = pIntensity;
}

double KFbxGlobalLightSettings::GetShadowIntensity() const { return mRecord->mShadowIntensity; }

int KFbxGlobalLightSettings::GetShadowPlaneCount() const {
  return static_cast<int>(mRecord->mShadowPlanes.size());
}

KFbxShadowPlane* KFbxGlobalLightSettings::GetShadowPlane(int pIndex) {
  if (pIndex < 0 || pIndex >= GetShadowPlaneCount()) {
    mRecord->mError.SetLastErrorID(0);
    return nullptr;
  }
  // The list keeps ownership; the caller may edit the plane in place but must not delete it.
  // Success does not clear an earlier error.
  return mRecord->mShadowPlanes[static_cast<size_t>(pIndex)].get();
}

void KFbxGlobalLightSettings::AddShadowPlane(const KFbxShadowPlane& pPlane) {
  mRecord->mShadowPlanes.push_back(std::make_unique<KFbxShadowPlane>(pPlane));
}

// Destroys the planes, so pointers from GetShadowPlane dangle afterwards; RestoreDefaultSettings
// has the same effect.
void KFbxGlobalLightSettings::RemoveAllShadowPlanes() { mRecord->mShadowPlanes.clear(); }

void KFbxGlobalLightSettings::RestoreDefaultSettings() {
  mRecord->mAmbientColor = KgeRGBAVector(0.4, 0.4, 0.4, 0.0);
  mRecord->mFogEnable = false;
  mRecord->mFogColor = KgeRGBAVector(1.0, 1.0, 1.0, 0.0);
  mRecord->mFogMode = 0;
  // Written directly because SetFogStart would limit 0.3 to the old end: with an end of 0.1 it
  // would store 0.1.
  mRecord->mFogStart = 0.3;
  mRecord->mFogEnd = 1000.0;
  mRecord->mFogDensity = 0.002;
  mRecord->mShadowEnable = false;
  mRecord->mShadowIntensity = 0.0;
  RemoveAllShadowPlanes();
}

int KFbxGlobalLightSettings::GetLastErrorID() const { return mRecord->mError.GetLastErrorID(); }

const char* KFbxGlobalLightSettings::GetLastErrorString() const {
  return mRecord->mError.GetLastErrorString();
}

}  // namespace zevude_2006_11_1
