/*
 * Checks the records that hold a scene's global light and time settings, by setting values and
 * reading them back. Two shared helpers compare a colour channel by channel and the full default
 * light state, so the same expectations serve a new object and a restored one. The other tests
 * cover values cut to a range, modes that fall back to a global value, and the two lists, shadow
 * planes and time markers, which copy what is added and hand out pointers to the stored copy. Each
 * test builds its settings on the stack, without a manager or a scene.
 */
#include <gtest/gtest.h>

#include "core/base/ktimemode.h"
#include "scene/document/kfbxgloballightsettings.h"
#include "scene/document/kfbxglobaltimesettings.h"

using namespace zevude_2006_11_1;

namespace {

// Doubles are compared exactly, which works because the settings are expected to return a channel
// as given or replaced by a bound, with no arithmetic that could round it.
void ExpectColor(const KgeRGBAVector& pColor, double pR, double pG, double pB, double pA) {
  EXPECT_EQ(pColor.red, pR);
  EXPECT_EQ(pColor.green, pG);
  EXPECT_EQ(pColor.blue, pB);
  EXPECT_EQ(pColor.alpha, pA);
}

// Runs both on a new object and after RestoreDefaultSettings, so a default changed here is held to
// be the same in both places.
void ExpectLightDefaults(const KFbxGlobalLightSettings& pSettings) {
  ExpectColor(pSettings.GetAmbientColor(), 0.4, 0.4, 0.4, 0.0);
  EXPECT_FALSE(pSettings.GetFogEnable());
  ExpectColor(pSettings.GetFogColor(), 1.0, 1.0, 1.0, 0.0);
  EXPECT_EQ(pSettings.GetFogMode(), 0);
  EXPECT_EQ(pSettings.GetFogStart(), 0.3);
  EXPECT_EQ(pSettings.GetFogEnd(), 1000.0);
  EXPECT_EQ(pSettings.GetFogDensity(), 0.002);
  EXPECT_FALSE(pSettings.GetShadowEnable());
  EXPECT_EQ(pSettings.GetShadowIntensity(), 0.0);
  EXPECT_EQ(pSettings.GetShadowPlaneCount(), 0);
}

TEST(GlobalLightSettings, DefaultsAndRestore) {
  KFbxGlobalLightSettings lSettings;
  ExpectLightDefaults(lSettings);
  // The values set from here on differ from their defaults, so the restore below has something to
  // undo.
  lSettings.SetAmbientColor(KgeRGBAVector(0.1, 0.2, 0.3, 0.5));
  lSettings.SetFogEnable(true);
  lSettings.SetFogColor(KgeRGBAVector(0.0, 0.5, 0.5, 1.0));
  lSettings.SetFogMode(2);
  // Density has no lower bound: -7.0 reads back unchanged, unlike the shadow intensity, which is
  // cut at zero.
  lSettings.SetFogDensity(-7.0);
  lSettings.SetShadowEnable(true);
  lSettings.SetShadowIntensity(12.0);
  lSettings.AddShadowPlane(KFbxShadowPlane());
  EXPECT_EQ(lSettings.GetFogMode(), 2);
  EXPECT_EQ(lSettings.GetFogDensity(), -7.0);
  EXPECT_EQ(lSettings.GetShadowIntensity(), 12.0);
  lSettings.RestoreDefaultSettings();
  ExpectLightDefaults(lSettings);
}

TEST(GlobalLightSettings, ColourFogAndShadowClamps) {
  KFbxGlobalLightSettings lSettings;
  // Channels are cut to 0..1 one by one: 2.0 becomes 1.0, -1.0 becomes 0.0 and 0.5 stays. Alpha
  // follows the same rule, as the fog colour's 9.0 shows.
  lSettings.SetAmbientColor(KgeRGBAVector(2.0, 0.5, -1.0, 1.0));
  ExpectColor(lSettings.GetAmbientColor(), 1.0, 0.5, 0.0, 1.0);
  lSettings.SetFogColor(KgeRGBAVector(-3.0, 4.0, 0.25, 9.0));
  ExpectColor(lSettings.GetFogColor(), 0.0, 1.0, 0.25, 1.0);

  // The start is held between 0 and the current end. The end is still at its default of 1000, so
  // 2000 becomes 1000, and -5 becomes 0.
  lSettings.SetFogStart(2000.0);
  EXPECT_EQ(lSettings.GetFogStart(), 1000.0);
  lSettings.SetFogStart(-5.0);
  EXPECT_EQ(lSettings.GetFogStart(), 0.0);
  // Gives the end a lower bound above zero: an end of 0.1 lies before the start and is raised to
  // 0.3.
  lSettings.SetFogStart(0.3);
  lSettings.SetFogEnd(0.1);
  EXPECT_EQ(lSettings.GetFogEnd(), 0.3);
  // End first, then start: both take their values.
  lSettings.SetFogEnd(5000.0);
  // Order matters here. Before the end was moved to 5000 it stood at 0.3, and a start of 2000
  // would have been cut down to that.
  lSettings.SetFogStart(2000.0);
  EXPECT_EQ(lSettings.GetFogEnd(), 5000.0);
  EXPECT_EQ(lSettings.GetFogStart(), 2000.0);

  // The accepted range is 0 to 300, so 350 is stored as 300 and -1 as 0.
  lSettings.SetShadowIntensity(350.0);
  EXPECT_EQ(lSettings.GetShadowIntensity(), 300.0);
  lSettings.SetShadowIntensity(-1.0);
  EXPECT_EQ(lSettings.GetShadowIntensity(), 0.0);
}

TEST(GlobalLightSettings, ShadowPlanesAreStoredCopiesThatStayPut) {
  KFbxGlobalLightSettings lSettings;
  EXPECT_EQ(lSettings.GetShadowPlane(0), nullptr);
  // Error number 0 is a real error here, the index error, and does not mean success.
  EXPECT_EQ(lSettings.GetLastErrorID(), 0);
  EXPECT_STREQ(lSettings.GetLastErrorString(), "Index out of range.");

  KFbxShadowPlane lPlane;
  EXPECT_TRUE(lPlane.mEnable);
  EXPECT_EQ(lPlane.mNormal[1], 1.0);
  lPlane.mOrigin = KgeTVector(1.0, 2.0, 3.0, 0.0);
  lSettings.AddShadowPlane(lPlane);
  // Changing the caller's plane after the add must not reach the list; the stored copy still has
  // 1.0.
  lPlane.mOrigin[0] = 99.0;
  KFbxShadowPlane* lStored = lSettings.GetShadowPlane(0);
  ASSERT_NE(lStored, nullptr);
  EXPECT_EQ(lStored->mOrigin[0], 1.0);
  // A plane handed out stays valid and in place while more are added.
  for (int i = 0; i < 40; ++i) lSettings.AddShadowPlane(lPlane);
  // Compares addresses, so a list that moved its elements while growing would fail here even with
  // equal contents.
  EXPECT_EQ(lSettings.GetShadowPlane(0), lStored);
  EXPECT_EQ(lStored->mOrigin[0], 1.0);
  EXPECT_EQ(lSettings.GetShadowPlaneCount(), 41);
  // With 41 planes the last valid index is 40, so 41 is the first one refused.
  EXPECT_EQ(lSettings.GetShadowPlane(41), nullptr);
  EXPECT_EQ(lSettings.GetShadowPlane(-1), nullptr);
  lSettings.RemoveAllShadowPlanes();
  EXPECT_EQ(lSettings.GetShadowPlaneCount(), 0);
}

TEST(GlobalTimeSettings, DefaultsAndFallbacks) {
  KFbxGlobalTimeSettings lSettings;
  EXPECT_EQ(lSettings.GetTimeMode(), 6);
  EXPECT_EQ(lSettings.GetTimeProtocol(), 1);
  EXPECT_EQ(lSettings.GetSnapOnFrameMode(), 0);
  EXPECT_EQ(lSettings.GetTimeMarkerCount(), 0);
  EXPECT_EQ(lSettings.GetCurrentTimeMarker(), -1);
  KTimeSpan lSpan;
  lSettings.GetTimelineDefaultTimeSpan(lSpan);
  EXPECT_EQ(lSpan.GetStart().Get(), 0);
  EXPECT_EQ(lSpan.GetStop().Get(), 46186158000LL);

  lSettings.SetTimeMode(11);
  EXPECT_EQ(lSettings.GetTimeMode(), 11);
  lSettings.SetTimeMode(0);
  // Mode 0 is not kept as such: the getter then answers with the global mode, or with 6 if that is
  // 0 too. The expected value is worked out from the global, so the test holds whatever mode is
  // set there.
  EXPECT_EQ(lSettings.GetTimeMode(), GetGlobalTimeMode() != 0 ? GetGlobalTimeMode() : 6);
  lSettings.SetTimeProtocol(0);
  EXPECT_EQ(lSettings.GetTimeProtocol(), 0);
  lSettings.SetTimeProtocol(2);
  // Protocol 2 falls back in the same way, to the global protocol or to 1. Protocol 0 is an
  // ordinary value, as the check before shows.
  EXPECT_EQ(lSettings.GetTimeProtocol(),
            GetGlobalTimeProtocol() != 2 ? GetGlobalTimeProtocol() : 1);
  lSettings.SetSnapOnFrameMode(3);
  EXPECT_EQ(lSettings.GetSnapOnFrameMode(), 3);
}

TEST(GlobalTimeSettings, MarkersAndTheSpanSurvivingRestore) {
  KFbxGlobalTimeSettings lSettings;
  EXPECT_EQ(lSettings.GetTimeMarker(0), nullptr);
  EXPECT_FALSE(lSettings.SetCurrentTimeMarker(0));
  EXPECT_EQ(lSettings.GetLastErrorID(), 0);
  EXPECT_STREQ(lSettings.GetLastErrorString(), "Index out of range.");

  KFbxTimeMarker lMarker;
  EXPECT_FALSE(lMarker.mLoop);
  lMarker.mName = "Start";
  lMarker.mTime = KTime(100);
  lSettings.AddTimeMarker(lMarker);
  lMarker.mName = "Changed";
  KFbxTimeMarker* lStored = lSettings.GetTimeMarker(0);
  ASSERT_NE(lStored, nullptr);
  EXPECT_STREQ(lStored->mName.Buffer(), "Start");
  for (int i = 0; i < 40; ++i) lSettings.AddTimeMarker(lMarker);
  EXPECT_EQ(lSettings.GetTimeMarker(0), lStored);
  EXPECT_TRUE(lSettings.SetCurrentTimeMarker(40));
  // The refused index leaves the earlier choice in place, so the current marker stays at 40, the
  // last of 41.
  EXPECT_FALSE(lSettings.SetCurrentTimeMarker(41));
  EXPECT_EQ(lSettings.GetCurrentTimeMarker(), 40);

  lSettings.SetTimelineDefaultTimeSpan(KTimeSpan(KTime(5), KTime(10)));
  lSettings.SetTimeMode(3);
  lSettings.SetTimeProtocol(0);
  lSettings.SetSnapOnFrameMode(1);
  lSettings.RestoreDefaultSettings();
  EXPECT_EQ(lSettings.GetTimeMode(), 6);
  EXPECT_EQ(lSettings.GetTimeProtocol(), 1);
  EXPECT_EQ(lSettings.GetSnapOnFrameMode(), 0);
  EXPECT_EQ(lSettings.GetTimeMarkerCount(), 0);
  EXPECT_EQ(lSettings.GetCurrentTimeMarker(), -1);
  KTimeSpan lSpan;
  lSettings.GetTimelineDefaultTimeSpan(lSpan);
  // The restore resets the modes and drops the markers but leaves the span alone: 5 to 10 is still
  // there, not the default stop.
  EXPECT_EQ(lSpan, KTimeSpan(KTime(5), KTime(10)));
}

}  // namespace
