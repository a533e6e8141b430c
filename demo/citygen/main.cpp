// citygen OUTPUT_DIR: writes the city model "city.fbx" and its textures into OUTPUT_DIR
// (the demo's resource/models folder). The same program always writes the same bytes.
#include <fstream>
#include <iostream>
#include <string>

#include "citylayout.h"
#include "citytextures.h"

namespace {

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) std::cerr << "citygen: cannot write " << path << std::endl;
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace zevude_2006_11_1;
  if (argc != 2) {
    std::cerr << "usage: citygen OUTPUT_DIR" << std::endl;
    return 2;
  }
  const std::string folder = argv[1];
  bool ok = WriteFile(folder + "/city.fbx", WriteFbxScene(MakeCity()));
  for (const CityTexture& texture : MakeCityTextures()) {
    ok = WriteFile(folder + "/" + texture.file, EncodePng(texture.image)) && ok;
  }
  return ok ? 0 : 1;
}
