/*
 * Encodes an image as a PNG file in memory. Rows are filtered into one buffer, which is deflated
 * as a whole and wrapped in chunks.
 */
#include "pngwriter.h"

#include <zlib.h>

#include <cstdlib>
#include <stdexcept>

namespace zevude_2006_11_1 {

namespace {

// PNG stores integers with the high byte first: 256 becomes 0, 0, 1, 0.
void PutU32(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

// The length counts the data alone, while the checksum also covers the four type letters.
void PutChunk(std::string& out, const char* type, const std::string& data) {
  PutU32(out, static_cast<std::uint32_t>(data.size()));
  std::string body = std::string(type, 4) + data;
  out += body;
  PutU32(out, static_cast<std::uint32_t>(
                  crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

// Ties must resolve in the order a, b, c, as decoders repeat the same choice. For a = 10, b = 20,
// c = 10, p is 20 and b wins.
int Paeth(int a, int b, int c) {
  int p = a + b - c;
  int pa = std::abs(p - a);
  int pb = std::abs(p - b);
  int pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

}  // namespace

std::string EncodePng(const RgbaImage& image) {
  const std::size_t stride = static_cast<std::size_t>(image.width) * 4;
  std::string filtered;
  filtered.reserve((stride + 1) * image.height);
  for (int y = 0; y < image.height; ++y) {
    const std::uint8_t* row = &image.pixels[y * stride];
    const std::uint8_t* above = y > 0 ? row - stride : nullptr;
    // Each row starts with its filter number, hence stride + 1 bytes a row.
    filtered += static_cast<char>(4);
    for (std::size_t i = 0; i < stride; ++i) {
      // Four bytes back is the same channel of the pixel to the left; neighbours outside the image
      // count as 0.
      int a = i >= 4 ? row[i - 4] : 0;
      int b = above ? above[i] : 0;
      int c = above && i >= 4 ? above[i - 4] : 0;
      filtered += static_cast<char>((row[i] - Paeth(a, b, c)) & 0xFF);
    }
  }
  uLongf size = compressBound(static_cast<uLong>(filtered.size()));
  std::string deflated(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(&deflated[0]), &size,
                reinterpret_cast<const Bytef*>(filtered.data()), static_cast<uLong>(filtered.size()),
                Z_BEST_COMPRESSION) != Z_OK) {
    throw std::runtime_error("deflate failed");
  }
  // compress2 has replaced the bound in size with the length really used.
  deflated.resize(size);

  std::string header;
  PutU32(header, static_cast<std::uint32_t>(image.width));
  PutU32(header, static_cast<std::uint32_t>(image.height));
  // The explicit length keeps the zero bytes, which would otherwise end the string.
  header += std::string("\x08\x06\x00\x00\x00", 5);
  std::string out("\x89PNG\r\n\x1a\n", 8);
  PutChunk(out, "IHDR", header);
  PutChunk(out, "IDAT", deflated);
  PutChunk(out, "IEND", "");
  return out;
}

}  // namespace zevude_2006_11_1
