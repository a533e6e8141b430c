#ifndef ZEVUDE_SCENE_KFBXTHUMBNAIL_H
#define ZEVUDE_SCENE_KFBXTHUMBNAIL_H

#include "core/base/kitemarray.h"
#include "core/model/kfbxclassid.h"
#include "core/model/kfbxobject.h"

namespace zevude_2006_11_1 {

class KZevUdeManager;

// A small square preview image, RGB or RGBA, 64 or 128 pixels wide.
//
// Scene information and take descriptions (the records) point to thumbnails
// through SetReference, which registers each pointer with its thumbnail: a
// thumbnail that is destroyed sets every pointer registered with it to null,
// so no record, however often copied, points to a destroyed thumbnail.
//
// A thumbnail a caller makes stays the caller's: records never destroy it.
// A thumbnail made by a reader is given to the records
// (SetOwnedByReferences): it lives while a record points to it and the last
// record to let it go destroys it, so a thumbnail read from a file goes with
// the scene, importer and option sets that keep copies of its record.
class KFbxThumbnail : public KFbxObject {
 public:
  // Data formats: RGB (3 bytes per pixel) and RGBA (4 bytes; any format other
  // than RGB counts as RGBA).
  enum EDataFormat { eRGB_24 = 0, eRGBA_32 = 1 };
  // Edge lengths; any other size means no image.
  enum EImageSize { eNOT_SET = 0, e64x64 = 64, e128x128 = 128 };

  // The class id (the built-in class variable of KFbxThumbnail).
  static KFbxClassId& ClassId;

  static KFbxThumbnail* Create(KZevUdeManager* pManager, const char* pName);
  // The create function of the class; null when memory runs out.
  static KFbxPlug* CreateInstance(KZevUdeManager* pManager, const char* pName);

  KFbxClassId GetClassId() const override;
  // Frees the pixels, sets every registered pointer to null, then the
  // object's tear-down.
  void Destruct(bool pRecursive, bool pDependents) override;

  // Points pReference, a record's thumbnail pointer, to pThumbnail (null
  // allowed) and registers it there. The thumbnail pReference pointed to
  // before forgets it and, when it is owned by its references and this was
  // the last one, is destroyed. A record calls SetReference(pointer,
  // nullptr) before it goes; pReference starts null. When memory runs out
  // the pointer is left null.
  static void SetReference(KFbxThumbnail*& pReference, KFbxThumbnail* pThumbnail);
  // Whether the last registered pointer to let go destroys the thumbnail
  // (false at creation; the readers set it).
  void SetOwnedByReferences(bool pOwned) { mOwnedByReferences = pOwned; }
  bool IsOwnedByReferences() const { return mOwnedByReferences; }
  // How many pointers are registered.
  int GetReferenceCount() const { return mReferences.GetCount(); }

  // Stores the format. A caller sets the format first, the size second; when
  // a pixel block exists already and the new format needs another byte
  // count, the block is made again (zero-filled) so that GetSizeInBytes
  // always tells the size of GetThumbnailImage.
  void SetDataFormat(int pDataFormat);
  int GetDataFormat() const { return mDataFormat; }
  // Frees the pixels, stores the size and, when the size and the present
  // format give a byte count (ComputeSizeInBytes), allocates that many bytes,
  // zero-filled. When memory runs out the thumbnail has no pixels.
  void SetSize(int pSize);
  int GetSize() const { return mSize; }
  // ComputeSizeInBytes of the present format and size.
  int GetSizeInBytes() const;
  // The pixel block, rows of pixels in the data format; null when none.
  unsigned char* GetThumbnailImage() const { return mImage; }

  // 64 gives 12288 (RGB) or 16384 (RGBA) bytes, 128 gives 49152 or 65536,
  // any other size 0.
  static int ComputeSizeInBytes(int pDataFormat, int pSize);

 protected:
  KFbxThumbnail(KZevUdeManager* pManager, const char* pName);
  ~KFbxThumbnail() override;

 private:
  void FreeImage();
  // Unregisters pReference (see SetReference).
  void ForgetReference(KFbxThumbnail** pReference);
  // Sets every registered pointer to null and forgets them.
  void NullReferences();

  int mDataFormat;
  int mSize;
  unsigned char* mImage;
  // The registered pointers (addresses of the records' members).
  KTypedArray<KFbxThumbnail**> mReferences;
  bool mOwnedByReferences;
};

}  // namespace zevude_2006_11_1

#endif
