// The render tool's files: BMP pictures written and read back, the
// bottom-up and top-down row orders, and the frame hash.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/check.h"
#include "common/file_bytes.h"
#include "render/image.h"

namespace {

// FNV-1a over plain bytes, the definition the frame hash must follow.
uint64_t Fnv1a(const std::vector<uint8_t>& bytes) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (uint8_t b : bytes) h = (h ^ b) * 0x100000001b3ull;
  return h;
}

std::vector<uint8_t> ReadAll(const char* path) {
  const std::string bytes = FileBytes(path);
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

void WriteAll(const char* path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path, "wb");
  // An empty vector's data() may be null, which fwrite must not be given.
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

void Put32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
  for (int i = 0; i < 4; ++i) v[at + i] = (uint8_t)(x >> (8 * i));
}

// A BMP file header and 40-byte info header for `bits`-bit pixels.
std::vector<uint8_t> BmpHeader(int width, int height, int bits, uint32_t data_bytes) {
  std::vector<uint8_t> v(54, 0);
  v[0] = 'B', v[1] = 'M';
  Put32(v, 2, 54 + data_bytes);
  Put32(v, 10, 54);
  Put32(v, 14, 40);
  Put32(v, 18, (uint32_t)width);
  Put32(v, 22, (uint32_t)height);
  v[26] = 1;
  v[28] = (uint8_t)bits;
  return v;
}

const char kFile[] = "render_files_test.bmp";

}  // namespace

TEST_CASE("the frame hash is FNV-1a of R, G, B bytes, rows from the top") {
  // Two rows with a padding word after each: the padding is not hashed.
  const uint32_t pixels[] = {0xAA010203, 0x00040506, 0x77777777,
                             0x00070809, 0xFF0A0B0C, 0x77777777};
  CHECK_EQ(HashRgb(pixels, 2, 2, 3), Fnv1a({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  CHECK(HashRgb(pixels, 0, 0, 3) == 0xcbf29ce484222325ull);
}

TEST_CASE("a written BMP is 24-bit bottom-up with padded rows, and reads back the same") {
  // Widths 1 to 5 cover every row padding (3, 2, 1, 0 and 3 bytes).
  for (int width = 1; width <= 5; ++width) {
    const int height = 3;
    std::vector<uint32_t> pixels;
    for (int i = 0; i < width * height; ++i) pixels.push_back(0x00102030u * (i + 1) & 0xFFFFFF);
    CHECK(WriteBmp(kFile, pixels.data(), width, height, width));
    std::vector<uint8_t> bytes = ReadAll(kFile);
    size_t row_bytes = (width * 3 + 3) / 4 * 4;
    CHECK_EQ(bytes.size(), 54 + row_bytes * height);
    if (bytes.size() != 54 + row_bytes * height) continue;
    CHECK_EQ(bytes[28], 24);
    // The first stored row is the bottom one, in B, G, R order.
    uint32_t bottom_left = pixels[(height - 1) * width];
    CHECK_EQ(bytes[54], bottom_left & 0xFF);
    CHECK_EQ(bytes[56], (bottom_left >> 16) & 0xFF);
    Image image;
    std::string error;
    CHECK(ReadBmp(kFile, &image, &error));
    CHECK_EQ(image.width, width);
    CHECK_EQ(image.height, height);
    for (int i = 0; i < width * height && image.pixels.size() == pixels.size(); ++i)
      CHECK_MSG(image.pixels[i] == pixels[i], "width %d: pixel (%d, %d) reads 0x%06X, want 0x%06X",
                width, i % width, i / width, image.pixels[i], pixels[i]);
  }
  std::remove(kFile);
}

TEST_CASE("BMP reading: 32-bit top-down files, and files that cannot be read") {
  // 2 x 2, 32-bit, top-down (negative height): B, G, R, X per pixel.
  std::vector<uint8_t> top_down = BmpHeader(2, -2, 32, 16);
  const uint8_t data[] = {3, 2, 1, 0xEE, 6, 5, 4, 0, 9, 8, 7, 0, 12, 11, 10, 0};
  top_down.insert(top_down.end(), data, data + sizeof data);
  WriteAll(kFile, top_down);
  Image image;
  std::string error;
  CHECK(ReadBmp(kFile, &image, &error));
  const uint32_t want[] = {0x010203, 0x040506, 0x070809, 0x0A0B0C};
  for (int i = 0; i < 4 && image.pixels.size() == 4; ++i)
    CHECK_MSG(image.pixels[i] == want[i], "pixel (%d, %d) reads 0x%06X, want 0x%06X", i % 2, i / 2,
              image.pixels[i], want[i]);

  struct Bad {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  std::vector<uint8_t> short_data = BmpHeader(4, 4, 24, 48);
  short_data.resize(54 + 47);
  const Bad bad[] = {
      {"empty file", {}},
      {"not a BMP", std::vector<uint8_t>(60, 'x')},
      {"8-bit palette picture", BmpHeader(2, 2, 8, 8)},
      {"pixels cut short", short_data},
      {"zero width", BmpHeader(0, 2, 24, 0)},
  };
  for (const Bad& b : bad) {
    WriteAll(kFile, b.bytes);
    CHECK_MSG(!ReadBmp(kFile, &image, &error), "%s was read", b.name);
  }
  std::remove(kFile);
  CHECK(!ReadBmp(kFile, &image, &error));
}

CHECK_MAIN()
