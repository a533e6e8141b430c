// The benchmark's scene as an FBX 7.4 binary file, written with the tests'
// own record writer (tests/support/fbx7recordwriter.h): the toolkit reads
// version 7 files but writes none, so the benchmark makes them itself.
#ifndef ZEVUDE_BENCH_BENCHFBX7_H
#define ZEVUDE_BENCH_BENCHFBX7_H

#include <string>

#include "toolkit.h"

namespace zevude_2006_11_1 {
namespace bench {

// Writes the nodes under the root of pScene (as BuildScene makes them: a
// mesh each with normals, UVs and polygon materials, lambert materials,
// translation curves) to pPath as an FBX 7.4 binary file: models, geometry
// (control points, polygons, edges, a normal, UV and material element and
// their layer), materials, one animation stack and layer with a curve node
// and curve for each curve, the templates of every object type and the
// connections between them. Arrays as exporters store them: plain
// (pCompressed false) or, from 128 stored bytes on, zlib streams. False
// (and a line on stderr) when the file cannot be written.
bool WriteFbx7Scene(KFbxScene& pScene, const std::string& pPath, bool pCompressed);

}  // namespace bench
}  // namespace zevude_2006_11_1

#endif
