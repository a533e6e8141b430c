#ifndef ZEVUDE_IO_KCOMPANIONNAMES_H
#define ZEVUDE_IO_KCOMPANIONNAMES_H

#include <string>
#include <vector>

namespace zevude_2006_11_1 {

// The names of the files that go with a scene file, each rule written here
// once: the project data folder of an FBX file, whose project file is read
// in the file's place; the media folder its embedded media are written to;
// the material library of an OBJ file; the folder a writer's companion
// files (material library, texture copies) go to. Every path is a UTF-8
// text, "/" and "\\" both separating its parts; null counts as "".

// The project data folder of the FBX file pFile: NAME.fbd beside NAME.fbx
// (the extension "fbx" in any letter case; the folder's name is built from
// pFile as given, no link followed). Empty for a name without that
// extension: such a file is read as it is, never from a project folder.
std::string ProjectDataFolderOf(const char* pFile);

// The project data folder of the field file pFile as it is created: that
// of ProjectDataFolderOf, and for NAME.tmp, which creating a field file
// keeps as named for it is saved to become NAME.fbx, the folder NAME.fbd of
// that file. Empty for any other name.
std::string CreatedProjectDataFolderOf(const char* pFile);

// The project files of the project data folder pFolder, in the order the
// reader tries them: "Project.txt", then "Project.bin".
std::vector<std::string> ProjectFilesIn(const char* pFolder);

// The first of the project files of the folder pFolder (ProjectFilesIn)
// that is a regular file, links followed: the file an FBX file beside the
// folder is read from. "" when there is none (null or empty pFolder too),
// or when the folder cannot be looked into (LookForProjectFile tells).
std::string ProjectFileIn(const char* pFolder);

// Looks for the project file of the folder pFolder as ProjectFileIn does,
// telling a folder that holds none from one that cannot be looked into: 0
// with the project file in pProject ("" when there is none: only "no such
// file", ENOENT or ENOTDIR, means that nothing is there), or the system's
// error number of a look that failed otherwise (a folder that may not be
// searched, a link that cannot be followed), with the path it failed at
// in pFailed.
int LookForProjectFile(const char* pFolder, std::string& pProject, std::string& pFailed);

// Whether the folder pFolder holds a project file (ProjectFileIn): the FBX
// file beside it is then read from that project file, and the folder
// belongs to that file.
bool HoldsFbxProjectFile(const char* pFolder);

// The project data folders that a write of the FBX file pFile makes void,
// each once: the folder of pFile as named and, when pFile is a symbolic
// link, the folder of each name its links lead through to the file written
// (FileBehindLinks), whose reads would find them. Only names with the
// extension "fbx" have one (ProjectDataFolderOf).
std::vector<std::string> ProjectDataFoldersReplacedBy(const char* pFile);

// The media folder of the scene file pFile: its name with the extension
// replaced by ".fbm" (NAME.fbm beside NAME.fbx; a name without extension
// gets ".fbm" appended).
std::string MediaFolderOf(const char* pFile);

// The folder the companion files of a write of pOutput go to: the folder of
// the file the write replaces, links followed (FileBehindLinks), where the
// names the file holds lead; "" for the working folder.
std::string CompanionFolderOf(const char* pOutput);

// The material library a write of the OBJ file pObjFile makes: in
// CompanionFolderOf(pObjFile), named after the file the write replaces with
// the extension ".mtl" (Out/MyBox.obj gives Out/MyBox.mtl: the letter case
// is kept, so that outputs whose names differ in case keep their own
// libraries).
std::string MaterialLibraryOf(const char* pObjFile);

}  // namespace zevude_2006_11_1

#endif
