/*
 * Checks KFbxVideo on its own and as a source connected to textures. Its file name lives in the
 * "Path" property and is handed out as a character buffer that has to follow every change, however
 * the property is written. When a video is connected, its names flow to the texture, and later
 * changes keep flowing unless the new name equals the old one. Several tests depend on the order
 * of calls: whether names are set before or after connecting, and which video was connected first.
 * The last test makes sure that a clone shares nothing that dies with its source.
 */
#include "scene/surface/kfbxvideo.h"

#include <gtest/gtest.h>

#include <string>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "core/model/kzevudemanager.h"
#include "managertest.h"
#include "scene/surface/kfbxtexture.h"

using namespace zevude_2006_11_1;

namespace {

// No helpers are needed, so the suite is just the shared fixture under another name.
typedef test::SceneManagerTest KFbxVideoTest;

TEST_F(KFbxVideoTest, Defaults) {
  KFbxVideo* lVideo = KFbxVideo::Create(mManager, "clip");
  ASSERT_NE(lVideo, nullptr);
  // With no path set the file name is null, not an empty string as for the relative name, so
  // callers have to test it before use.
  EXPECT_EQ(lVideo->GetFileName(), nullptr);
  EXPECT_STREQ(lVideo->GetRelativeFileName(), "");
  EXPECT_EQ(lVideo->FindProperty("PlaySpeed").GetDouble(), 1.0);
  EXPECT_EQ(lVideo->FindProperty("FrameRate").GetDouble(), 0.0);
  EXPECT_TRUE(lVideo->GetOriginalFormat());
  EXPECT_FALSE(lVideo->GetUseMipMap());
  EXPECT_STREQ(lVideo->GetOriginalFilename(), "");
  ASSERT_EQ(lVideo->GetTakeNodeCount(), 1);
  EXPECT_STREQ(lVideo->GetTakeNodeName(0), "Default");
  EXPECT_STREQ(lVideo->GetTypeName().Buffer(), "Clip");
  KStringList lFlags = lVideo->GetTypeFlags();
  ASSERT_EQ(lFlags.GetCount(), 1);
  EXPECT_STREQ(lFlags.GetStringAt(0), "Clip");
  EXPECT_EQ(lVideo->GetObjectTypeCode(), 5);
  EXPECT_STREQ(lVideo->GetNameWithNameSpacePrefix().Buffer(), "Video::clip");
  EXPECT_TRUE(lVideo->Is(GetFbxBuiltInClassId(eFbxClassTakeNodeContainer)));

  const char* const kOrder[] = {"FrameRate",  "LastFrame", "Width",      "Height",
                                "Path",       "StartFrame", "StopFrame", "PlaySpeed",
                                "Offset",     "InterlaceMode", "FreeRunning", "Loop",
                                "AccessMode"};
  // Asserted first, since the loop below uses the number as its bound for both lists.
  ASSERT_EQ(lVideo->GetPropertyCount(), 13);
  for (int i = 0; i < 13; ++i) {
    EXPECT_STREQ(lVideo->GetProperty(i).GetName(), kOrder[i]);
    EXPECT_FALSE(lVideo->GetProperty(i).GetFlag(eFbxPropertyAnimatable)) << kOrder[i];
  }
  EXPECT_EQ(lVideo->FindProperty("Offset").GetPropertyDataType(), DTTime);
  EXPECT_EQ(lVideo->FindProperty("Width").GetPropertyDataType(), DTInteger);
  // No animatable property: the take holds no channel.
  EXPECT_EQ(lVideo->GetDefaultTakeNode()->GetKFCurveNode()->GetCount(), 0);
}

// Names are looked up by stored code in the static functions and in the property's own list, and
// both must have the same length.
TEST_F(KFbxVideoTest, ValueNames) {
  EXPECT_STREQ(KFbxVideo::GetInterlaceModeName(6), "Full Frame Even/Odd");
  EXPECT_STREQ(KFbxVideo::GetInterlaceModeName(0), "None");
  EXPECT_STREQ(KFbxVideo::GetAccessModeName(2), "Disk Async");
  // 8 and 3 are the first indices past the eight interlace modes and three access modes; outside
  // the lists the answer is null.
  EXPECT_EQ(KFbxVideo::GetInterlaceModeName(8), nullptr);
  EXPECT_EQ(KFbxVideo::GetAccessModeName(3), nullptr);
  EXPECT_EQ(KFbxVideo::GetAccessModeName(-1), nullptr);
  KFbxVideo* lVideo = KFbxVideo::Create(mManager, "clip");
  EXPECT_EQ(lVideo->FindProperty("InterlaceMode").GetEnumCount(), 8);
  // Codes 6 and 7 differ only in the order of even and odd, so both ends of the pair are checked.
  EXPECT_STREQ(lVideo->FindProperty("InterlaceMode").GetEnumValue(7), "Full Frame Odd/Even");
  EXPECT_STREQ(lVideo->FindProperty("AccessMode").GetEnumValue(1), "Memory");
}

// Takes the path from none to short, long and short again, then changes it behind the setter's
// back. The file name is fetched anew after every change, as a pointer from before may no longer
// show the current text.
TEST_F(KFbxVideoTest, PathBufferFollowsThePath) {
  KFbxVideo* lVideo = KFbxVideo::Create(mManager, "clip");
  // The refused calls come before any valid name, so the null below shows that they stored nothing
  // at all.
  EXPECT_FALSE(lVideo->SetFileName(nullptr));
  EXPECT_FALSE(lVideo->SetFileName(""));
  EXPECT_EQ(lVideo->GetFileName(), nullptr);
  EXPECT_FALSE(lVideo->SetRelativeFileName(""));

  // 300 characters, far longer than "short.avi", so the buffer has to grow.
  const std::string lLong(300, 'x');
  EXPECT_TRUE(lVideo->SetFileName("short.avi"));
  EXPECT_STREQ(lVideo->GetFileName(), "short.avi");
  EXPECT_TRUE(lVideo->SetFileName(lLong.c_str()));
  // One side is a std::string, so this compares the text and not the pointers.
  EXPECT_EQ(lVideo->GetFileName(), lLong);
  EXPECT_TRUE(lVideo->SetFileName("a.avi"));  // shorter: the buffer is reused
  EXPECT_STREQ(lVideo->GetFileName(), "a.avi");
  EXPECT_STREQ(lVideo->FindProperty("Path").GetString().Buffer(), "a.avi");

  // Writing "Path" by name moves the file name too.
  const KString lByName("by/name.mov");
  ASSERT_TRUE(lVideo->FindProperty("Path").Set(&lByName, eFbxString));
  // The getter follows the property itself; it does not rely on the path having come through
  // SetFileName.
  EXPECT_STREQ(lVideo->GetFileName(), "by/name.mov");

  EXPECT_TRUE(lVideo->SetRelativeFileName("rel.avi"));
  EXPECT_STREQ(lVideo->GetRelativeFileName(), "rel.avi");
  // The next three settings are moved off their defaults, so that Reset has something to undo.
  lVideo->SetUseMipMap(true);
  lVideo->SetOriginalFormat(false);
  lVideo->SetOriginalFilename("orig.avi");
  lVideo->Reset();
  EXPECT_FALSE(lVideo->GetUseMipMap());
  EXPECT_TRUE(lVideo->GetOriginalFormat());
  EXPECT_STREQ(lVideo->GetOriginalFilename(), "");
  EXPECT_STREQ(lVideo->GetFileName(), "by/name.mov");  // Reset keeps the path
}

// Goes through connecting with an empty video, with a named one, and with a target that is not a
// texture.
TEST_F(KFbxVideoTest, ConnectingToATextureHandsTheNamesOver) {
  // A video without a path: the texture keeps its file and takes the name.
  KFbxTexture* lTexture = KFbxTexture::Create(mManager, "t");
  lTexture->SetFileName("own.png");
  KFbxVideo* lEmpty = KFbxVideo::Create(mManager, "empty clip");
  // The video has no path yet, so only its object name is passed on, as the media name. A missing
  // path must not wipe "own.png".
  ASSERT_TRUE(lTexture->ConnectSrcObject(lEmpty));
  EXPECT_STREQ(lTexture->GetFileName(), "own.png");
  EXPECT_STREQ(lTexture->GetRelativeFileName(), "");
  EXPECT_STREQ(lTexture->GetMediaName().Buffer(), "empty clip");

  // A video with names: the texture takes them.
  KFbxTexture* lOther = KFbxTexture::Create(mManager, "u");
  KFbxVideo* lVideo = KFbxVideo::Create(mManager, "clip");
  // Both names are set while nothing is connected, so connecting alone has to deliver them.
  lVideo->SetFileName("C:/media/clip.avi");
  lVideo->SetRelativeFileName("media/clip.avi");
  ASSERT_TRUE(lOther->ConnectSrcObject(lVideo));
  EXPECT_STREQ(lOther->GetFileName(), "C:/media/clip.avi");
  EXPECT_STREQ(lOther->GetRelativeFileName(), "media/clip.avi");
  EXPECT_STREQ(lOther->GetMediaName().Buffer(), "clip");

  // From then on a new path reaches the texture.
  EXPECT_TRUE(lVideo->SetFileName("C:/media/other.avi"));
  EXPECT_STREQ(lOther->GetFileName(), "C:/media/other.avi");
  // The texture passes a new name back to its first video, which is this one; the path must come
  // out of that round trip unchanged.
  EXPECT_STREQ(lVideo->GetFileName(), "C:/media/other.avi");

  // Connecting to a plain object hands nothing over.
  KFbxObject* lBare = KFbxObject::Create(mManager, "plain");
  // The target is a plain KFbxObject with nowhere to put file names. The connection must succeed
  // all the same.
  EXPECT_TRUE(lBare->ConnectSrcObject(lVideo));
}

TEST_F(KFbxVideoTest, SamePathTwiceLeavesTheTextureAlone) {
  // The texture's first video is another one, so that texture and video can
  // hold different names.
  KFbxTexture* lTexture = KFbxTexture::Create(mManager, "t");
  KFbxVideo* lFront = KFbxVideo::Create(mManager, "front");
  KFbxVideo* lVideo = KFbxVideo::Create(mManager, "clip");
  // Connected first, so names set on the texture go to lFront. That leaves lVideo free to hold a
  // different name.
  lTexture->ConnectSrcObject(lFront);
  lTexture->ConnectSrcObject(lVideo);
  EXPECT_TRUE(lVideo->SetFileName("v.avi"));
  EXPECT_STREQ(lTexture->GetFileName(), "v.avi");
  // Now the texture has "t.png" while lVideo still has "v.avi", the mismatch that the next step
  // needs.
  lTexture->SetFileName("t.png");  // goes to the front video only
  EXPECT_STREQ(lVideo->GetFileName(), "v.avi");

  EXPECT_TRUE(lVideo->SetFileName("v.avi"));  // the same path: nothing else happens
  // Had the video passed its unchanged path on again, the texture would have gone back to "v.avi".
  EXPECT_STREQ(lTexture->GetFileName(), "t.png");
  // A path that does differ is passed on as usual, so it is the comparison that held the last call
  // back, not a lost connection.
  EXPECT_TRUE(lVideo->SetFileName("w.avi"));
  EXPECT_STREQ(lTexture->GetFileName(), "w.avi");

  EXPECT_TRUE(lVideo->SetRelativeFileName("r1"));
  lTexture->SetRelativeFileName("r2");
  // The relative name follows the same rule: repeating "r1" leaves the texture at "r2".
  EXPECT_TRUE(lVideo->SetRelativeFileName("r1"));
  EXPECT_STREQ(lTexture->GetRelativeFileName(), "r2");
}

// The source gets values unlike the defaults in its plain settings, its properties and its takes,
// so whatever Clone leaves out is noticed.
TEST_F(KFbxVideoTest, CloneIsAnEqualVideoWithItsOwnBody) {
  KFbxVideo* lVideo = KFbxVideo::Create(mManager, "clip");
  lVideo->SetFileName("C:/media/clip.avi");
  lVideo->SetRelativeFileName("media/clip.avi");
  lVideo->SetUseMipMap(true);
  lVideo->SetOriginalFormat(false);
  lVideo->SetOriginalFilename("clip.mov");
  KFbxTypedProperty<double>(lVideo->FindProperty("FrameRate")).Set(25.0);
  KFbxTypedProperty<int>(lVideo->FindProperty("LastFrame")).Set(99);
  // The enumerated property is written by its number; 2 is "Disk Async".
  KFbxTypedProperty<int>(lVideo->FindProperty("AccessMode")).Set(2);
  lVideo->AddTakeNode("Take 001");

  // Of the arguments tried, only 2 produces a clone; 1 and 3 give null, so a caller must check the
  // result.
  EXPECT_EQ(lVideo->Clone(1), nullptr);
  EXPECT_EQ(lVideo->Clone(3), nullptr);
  KFbxVideo* lClone = static_cast<KFbxVideo*>(lVideo->Clone(2));
  ASSERT_NE(lClone, nullptr);
  // Each video needs a body of its own, or destroying one would pull it from under the other.
  EXPECT_NE(lClone->GetKObject(), lVideo->GetKObject());
  EXPECT_STREQ(lClone->GetName(), "clip");
  EXPECT_STREQ(lClone->GetFileName(), "C:/media/clip.avi");
  // Compares the pointers on purpose: the text is equal, but it must sit in two separate buffers.
  EXPECT_NE(lClone->GetFileName(), lVideo->GetFileName());
  EXPECT_STREQ(lClone->GetRelativeFileName(), "media/clip.avi");
  EXPECT_TRUE(lClone->GetUseMipMap());
  EXPECT_FALSE(lClone->GetOriginalFormat());
  EXPECT_STREQ(lClone->GetOriginalFilename(), "clip.mov");
  EXPECT_EQ(lClone->FindProperty("FrameRate").GetDouble(), 25.0);
  EXPECT_EQ(KFbxTypedProperty<int>(lClone->FindProperty("LastFrame")).Get(), 99);
  EXPECT_EQ(KFbxTypedProperty<int>(lClone->FindProperty("AccessMode")).Get(), 2);
  // The count is asserted before index 1 is read; the takes are "Default" and the added one.
  ASSERT_EQ(lClone->GetTakeNodeCount(), 2);
  EXPECT_STREQ(lClone->GetTakeNodeName(1), "Take 001");

  // Each goes with its own body: the clone outlives the source.
  lVideo->Destroy();
  // A buffer shared with the source would be gone by now.
  EXPECT_STREQ(lClone->GetFileName(), "C:/media/clip.avi");
  // Writing is tried as well as reading, since the path property and its buffer must both still
  // work without the source.
  lClone->SetFileName("C:/media/again.avi");
  EXPECT_STREQ(lClone->GetFileName(), "C:/media/again.avi");
}

}  // namespace
