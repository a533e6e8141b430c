#pragma once
// An 8-bit RGBA image and its PNG file form.
#include <cstdint>
#include <string>
#include <vector>

namespace zevude_2006_11_1 {

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // rows in order, 4 bytes a pixel

  RgbaImage(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h * 4) {}
  std::uint8_t* At(int x, int y) { return &pixels[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

// The bytes of a PNG file holding the image (colour type 6, 8 bits, no interlace,
// every row with the Paeth filter, deflated at the highest level). The same image
// always gives the same bytes with the same zlib.
std::string EncodePng(const RgbaImage& image);

}  // namespace zevude_2006_11_1
