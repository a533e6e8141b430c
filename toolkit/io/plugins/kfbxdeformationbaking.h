#ifndef ZEVUDE_IO_KFBXDEFORMATIONBAKING_H
#define ZEVUDE_IO_KFBXDEFORMATIONBAKING_H

#include "core/base/kgematrix.h"
#include "core/base/kgevector.h"
#include "core/base/ktime.h"

namespace zevude_2006_11_1 {

class KFbxGeometry;
class KFbxNode;

// Bakes the deformations of a geometry into an array of points, for the
// writers that store meshes in their deformed shape (OBJ, DXF). Both
// operations change pPoints in place; it holds the geometry's control-point
// count of points (the writers pass the geometry's own array).

// The default value, in percent, of the channel of shape pIndex of
// pGeometry as the scene holds it: on pNode's own geometry when pGeometry is
// a copy of it made for a file (a triangulation: no node carries it, so its
// own channels are not the scene's) with as many shapes, else on pGeometry.
// 0 when neither has the channel.
double ShapeWeightInScene(KFbxNode* pNode, KFbxGeometry* pGeometry, int pIndex);

// Adds the offsets of every shape of pGeometry, each weighted by its
// channel's default value in percent as the scene holds it
// (ShapeWeightInScene: pNode is the node whose geometry pGeometry is, or is
// a copy of; may be null); 100 moves by the whole offset. The offsets are
// taken against the points as given, so shapes add up independently.
// Nothing for a null geometry or points; a shape with fewer points than the
// geometry moves only the points it has.
void ApplyShapeDeformation(KFbxNode* pNode, KFbxGeometry* pGeometry, KgeTVector* pPoints);

// Moves the points by the clusters of pGeometry's first skin, pGlobal being
// the global matrix of the geometry's node at pTime of the current take.
// Each link (and associate model) is placed as evaluation places it at
// pTime: pivots, offsets, pre- and post-rotation and the whole chain of
// parents, so the baked points are the posed points. The link mode of the first
// cluster governs all clusters: 0 normalises by the total weight, 1
// ("Additive") chains the weighted transforms, 2 ("Total1") keeps the
// missing weight on the point's own position. Points no cluster weighs, and
// every point when there is no skin or no cluster, stay. Cluster indices
// outside the points are passed over.
void ApplySkinDeformation(const KgeMatrix& pGlobal, KFbxGeometry* pGeometry, KgeTVector* pPoints,
                          KTime pTime = KTime());
// Turns normals as ApplySkinDeformation moves the surface they stand on:
// vector k of the pCount in pVectors belongs to control point pPointOf[k]
// (pPointOf null: to point k) and is turned by the inverse transpose of the
// linear part of that point's move (its translation moves no direction),
// so it stays at right angles to the moved surface where the move scales
// unevenly or shears; its length is kept. Vectors of points no cluster
// weighs, of points outside the geometry's, vectors the move flattens to
// nothing, and every vector when there is no skin or no cluster, stay; so
// does the fourth component.
void ApplySkinDeformationToVectors(const KgeMatrix& pGlobal, KFbxGeometry* pGeometry,
                                   KgeTVector* pVectors, const int* pPointOf, int pCount,
                                   KTime pTime = KTime());

// Adds pValue to elements 0, 5, 10 and 15.
void AddToDiagonal(KgeMatrix& pMatrix, double pValue);
// Adds pOther element by element (all 16).
void AddMatrix(KgeMatrix& pMatrix, const KgeMatrix& pOther);
// Multiplies all 16 elements by pWeight.
void ScaleMatrix(KgeMatrix& pMatrix, double pWeight);
// The node's local matrix from the default values of "Lcl Translation",
// "Lcl Rotation" (degrees) and "Lcl Scaling".
KgeMatrix GetNodeLocalMatrix(KFbxNode* pNode);
// The parent's default global matrix (recursively up to the root) times the
// node's local matrix, affine part kept; the local matrix for a node without
// parent. The identity for null.
KgeMatrix GetNodeDefaultGlobalMatrix(KFbxNode* pNode);

}  // namespace zevude_2006_11_1

#endif
