#ifndef ZEVUDE_SCENE_KFBXGLOBALLIGHTSETTINGS_H
#define ZEVUDE_SCENE_KFBXGLOBALLIGHTSETTINGS_H

#include "core/base/kgecolor.h"
#include "core/base/kgevector.h"

namespace zevude_2006_11_1 {

// A plane shadows are cast on.
struct KFbxShadowPlane {
  bool mEnable = true;
  KgeTVector mOrigin = KgeTVector(0.0, 0.0, 0.0, 0.0);
  KgeTVector mNormal = KgeTVector(0.0, 1.0, 0.0, 0.0);
};

// The scene-wide light settings: ambient colour, fog, shadows and shadow
// planes. Made with the defaults (RestoreDefaultSettings); not copyable.
class KFbxGlobalLightSettings {
 public:
  KFbxGlobalLightSettings();
  ~KFbxGlobalLightSettings();
  KFbxGlobalLightSettings(const KFbxGlobalLightSettings&) = delete;
  KFbxGlobalLightSettings& operator=(const KFbxGlobalLightSettings&) = delete;

  // (0.4, 0.4, 0.4, 0) by default; components are clamped to [0, 1].
  void SetAmbientColor(const KgeRGBAVector& pColor);
  KgeRGBAVector GetAmbientColor() const;

  // Fog: off, colour (1, 1, 1, 0) (clamped like the ambient colour), mode 0,
  // start 0.3, end 1000, density 0.002 by default.
  void SetFogEnable(bool pEnable);
  bool GetFogEnable() const;
  void SetFogColor(const KgeRGBAVector& pColor);
  KgeRGBAVector GetFogColor() const;
  void SetFogMode(int pMode);
  int GetFogMode() const;
  void SetFogDensity(double pDensity);
  double GetFogDensity() const;
  // A start above the present end gives the end; otherwise a negative start
  // gives 0.
  void SetFogStart(double pStart);
  double GetFogStart() const;
  // The larger of pEnd and the present start.
  void SetFogEnd(double pEnd);
  double GetFogEnd() const;

  // Shadows: off, intensity 0 by default; the intensity is clamped to
  // [0, 300].
  void SetShadowEnable(bool pEnable);
  bool GetShadowEnable() const;
  void SetShadowIntensity(double pIntensity);
  double GetShadowIntensity() const;

  int GetShadowPlaneCount() const;
  // The stored plane at pIndex, which stays valid while the list is not
  // emptied (adding planes does not move it); null and error 0 ("Index out
  // of range.") outside 0 .. count - 1.
  KFbxShadowPlane* GetShadowPlane(int pIndex);
  // Appends a copy of pPlane.
  void AddShadowPlane(const KFbxShadowPlane& pPlane);
  void RemoveAllShadowPlanes();

  // Every field to its default, the shadow planes removed.
  void RestoreDefaultSettings();

  // The last error: id -1 and "" when none.
  int GetLastErrorID() const;
  const char* GetLastErrorString() const;

 private:
  struct Record;
  Record* mRecord;
};

}  // namespace zevude_2006_11_1

#endif
