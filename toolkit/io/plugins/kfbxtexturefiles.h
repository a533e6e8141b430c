#ifndef ZEVUDE_IO_KFBXTEXTUREFILES_H
#define ZEVUDE_IO_KFBXTEXTUREFILES_H

#include <vector>

#include "core/base/kstring.h"

namespace zevude_2006_11_1 {

class KFbxScene;

// The texture files a written file names, looked for as a program reading
// that file would look for them: every writer whose format names texture
// files warns about each one it cannot find, in one line for every format.

// The line about the texture file pFileName that cannot be used (no line
// end): "Unable to locate texture file \"" + pFileName + "\"." when nothing
// is there, else why it cannot be read, told without opening it
// (FileReadError): "Unable to read texture file \"" + pFileName + "\": not a
// regular file." for a FIFO, a device or a socket, the system's text for
// a folder or a file that may not be read.
KString MissingTextureFileLine(const char* pFileName);

// Whether the texture file pFileName can be found: as it is named, else as
// pRelative (may be null) from pOutputFolder, the folder of the file being
// written (null or empty: the working folder). A null or empty pFileName
// names no file: true.
bool TextureFileFound(const char* pFileName, const char* pRelative, const char* pOutputFolder);

// The file names of pScene's textures, then of its videos, that
// TextureFileFound does not find from pOutputFolder: each name once, in
// that order.
std::vector<KString> MissingTextureFiles(const KFbxScene& pScene, const char* pOutputFolder);

}  // namespace zevude_2006_11_1

#endif
