// picture_check PICTURE WIDTH HEIGHT: reads the picture file (any format DevIL reads)
// and checks that it is WIDTH by HEIGHT pixels and not of one colour. Prints
// "WIDTH by HEIGHT, N colours" (N counted up to 1000) and exits 0 when so; prints the
// fault and exits 1 otherwise.
#include <IL/il.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <vector>

#include "timedrun.h"

int main(int argc, char** argv) {
  using namespace zevude_2006_11_1;
  if (argc != 4) {
    std::fprintf(stderr, "usage: picture_check PICTURE WIDTH HEIGHT\n");
    return 2;
  }
  ilInit();
  ILuint id = 0;
  ilGenImages(1, &id);
  ilBindImage(id);
  if (ilLoadImage(argv[1]) != IL_TRUE || ilConvertImage(IL_RGB, IL_UNSIGNED_BYTE) != IL_TRUE) {
    std::printf("%s cannot be read as a picture\n", argv[1]);
    return 1;
  }
  const int width = ilGetInteger(IL_IMAGE_WIDTH);
  const int height = ilGetInteger(IL_IMAGE_HEIGHT);
  const unsigned char* data = ilGetData();
  std::vector<unsigned char> rgb(data, data + static_cast<std::size_t>(width) * height * 3);
  ilDeleteImages(1, &id);
  if (width != std::atoi(argv[2]) || height != std::atoi(argv[3])) {
    std::printf("the picture is %d by %d, not %s by %s\n", width, height, argv[2], argv[3]);
    return 1;
  }
  if (IsUniform(rgb)) {
    std::printf("the picture is blank: every pixel is red %d, green %d, blue %d\n",
                rgb.empty() ? 0 : rgb[0], rgb.empty() ? 0 : rgb[1], rgb.empty() ? 0 : rgb[2]);
    return 1;
  }
  std::set<unsigned> colours;
  for (std::size_t i = 0; i + 2 < rgb.size() && colours.size() < 1000; i += 3) {
    colours.insert(unsigned(rgb[i]) << 16 | unsigned(rgb[i + 1]) << 8 | rgb[i + 2]);
  }
  std::printf("%d by %d, %zu colours\n", width, height, colours.size());
  return 0;
}
