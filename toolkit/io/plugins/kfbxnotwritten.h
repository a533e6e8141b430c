#ifndef ZEVUDE_IO_KFBXNOTWRITTEN_H
#define ZEVUDE_IO_KFBXNOTWRITTEN_H

#include "core/base/kstring.h"

namespace zevude_2006_11_1 {

class KFbxScene;

// What a scene holds of the kinds that some formats cannot store, counted
// over the nodes below its root node (and, for animation, every animatable
// object of the scene), so that a writer can say what its file leaves out.
struct KFbxSceneKindCounts {
  // Curves with at least one key, in the takes other than the default one.
  int mAnimationCurves = 0;
  int mCameras = 0;
  int mLights = 0;
  // Lights of type eDIRECTIONAL (counted among mLights too).
  int mDirectionalLights = 0;
  // Deformers of the nodes' geometries, every kind (skins, vertex caches
  // ...), and the skins among them.
  int mDeformers = 0;
  int mSkins = 0;
  int mShapes = 0;
  // Distinct UV layer elements of the nodes' geometries, and those of them
  // that have a name.
  int mUVSets = 0;
  int mNamedUVSets = 0;
  // Nodes without attribute or with a null attribute, but those that only
  // gather other nodes (below the root or such nulls) and place nothing: no
  // translation, rotation, scaling, offset or take of their own (the node a
  // reader makes for a whole file); and skeleton nodes.
  int mNulls = 0;
  int mSkeletons = 0;
  // Nodes placed under another node than the root or a gathering null (a
  // flat format puts them in world space).
  int mChildNodes = 0;
  // Textures connected to the scene, and those the nodes' geometries use
  // that it does not hold.
  int mTextures = 0;
  // Constraints connected to the scene.
  int mConstraints = 0;
};

// Counts pScene's content (nothing is changed or made: takes whose curves
// were never made hold no keys and are passed over).
KFbxSceneKindCounts CountSceneKinds(KFbxScene& pScene);

// The warning of a writer whose format cannot hold a kind of content: when
// pCount is above 0, appends the line "<pCount> <pOne or pMany> not written:
// <pFormat> holds no <pKind>" ("9 animation curves not written: OBJ holds no
// animation") to pMessage; nothing otherwise.
void ReportNotWritten(KString& pMessage, int pCount, const char* pOne, const char* pMany,
                      const char* pFormat, const char* pKind);

// The warnings of a format that holds the geometry of a scene alone (OBJ,
// DXF): ReportNotWritten for its animation curves, cameras, lights,
// deformers and shapes, in this order.
void ReportGeometryOnlyFormat(KString& pMessage, const KFbxSceneKindCounts& pCounts,
                              const char* pFormat);

// The warnings of a format that holds meshes in world space only (OBJ, DXF):
// ReportNotWritten for its nulls and skeletons, then "<n> child node(s)
// placed in world space: <pFormat> holds no node hierarchy" for the nodes
// under another node than the root.
void ReportFlatFormat(KString& pMessage, const KFbxSceneKindCounts& pCounts, const char* pFormat);

// Whether pType is a light type the toolkit knows: KFbxLight::ePOINT,
// eDIRECTIONAL or eSPOT.
bool IsKnownLightType(int pType);
// The warning of a writer that writes the light of node pName (null reads
// as ""), of the type pType the toolkit does not know, as a point light
// (the nearest form: a light that shines every way, the type a new light
// has): "light "<pName>" has a type the toolkit does not know (<pType>):
// written as a point light", without line end.
KString UnknownLightTypeText(const char* pName, int pType);

}  // namespace zevude_2006_11_1

#endif
