/*
 * Reads and writes BMP files by their bytes and hashes pixels, with 0x00RRGGBB words, top row
 * first, as the form in memory. ReadBmp checks the header and the size limits before it reserves
 * room for pixels, then turns either row order into top-down. WriteBmp goes the other way and
 * always produces 24-bit, bottom-up files. Numbers pass through the little-endian helpers, so
 * neither the host's byte order nor alignment matters.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "image.h"

namespace {

// The top byte is widened to unsigned first, since shifting a value of 128 or more by 24 would
// reach an int's sign bit.
uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24; }
uint16_t Le16(const uint8_t* p) { return (uint16_t)(p[0] | p[1] << 8); }
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = (uint8_t)(v >> (8 * i));
}
void Put16(uint8_t* p, uint16_t v) {
  p[0] = (uint8_t)v;
  p[1] = (uint8_t)(v >> 8);
}

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

}  // namespace

bool DesktopSizeAllowed(int64_t width, int64_t height, std::string* error) {
  // The sides are checked before the product, which therefore stays small. Both limits count:
  // 16384x4096 is exactly the largest area and passes, 16384x4097 does not.
  if (width >= 1 && height >= 1 && width <= kMaxDesktopSide && height <= kMaxDesktopSide &&
      width * height <= kMaxDesktopPixels)
    return true;
  char text[160];
  std::snprintf(text, sizeof text,
                "a %lldx%lld picture; a desktop has 1 to %d pixels a side and at most %lld in all",
                (long long)width, (long long)height, kMaxDesktopSide, (long long)kMaxDesktopPixels);
  *error = text;
  return false;
}

// The header is read first and only as many bytes as its pixels need
// after it, so that a file that never ends (a device, a pipe) or a header
// that claims a huge picture costs nothing.
bool ReadBmp(const char* path, Image* image, std::string* error) {
  File f(std::fopen(path, "rb"));
  if (!f) {
    *error = "cannot open";
    return false;
  }
  // 66 bytes are the 14-byte file header, the 40-byte picture header and three 4-byte channel
  // masks. A tiny picture may be shorter, as a 24-bit 1x1 file has only 58, so 54 bytes are enough
  // to go on.
  std::vector<uint8_t> bytes(66, 0);
  const size_t header_read = std::fread(bytes.data(), 1, bytes.size(), f.get());
  if (header_read < 54 || bytes[0] != 'B' || bytes[1] != 'M') {
    *error = "not a BMP file";
    return false;
  }
  uint32_t offset = Le32(&bytes[10]);
  uint32_t header_size = Le32(&bytes[14]);
  int32_t width = (int32_t)Le32(&bytes[18]);
  int32_t height = (int32_t)Le32(&bytes[22]);
  uint16_t bits = Le16(&bytes[28]);
  uint32_t compression = Le32(&bytes[30]);
  bool masks_ok = compression == 0;
  if (compression == 3 && bits == 32) {
    // BI_BITFIELDS: the masks follow a 40-byte header, or sit inside a
    // longer one at the same place.
    if (header_read >= 66)
      masks_ok = Le32(&bytes[54]) == 0xFF0000 && Le32(&bytes[58]) == 0xFF00 &&
                 Le32(&bytes[62]) == 0xFF;
  }
  if (header_size < 40 || (bits != 24 && bits != 32) || !masks_ok) {
    *error = "only 24- and 32-bit uncompressed BMP files are read";
    return false;
  }
  bool top_down = height < 0;
  // Widened before the sign is turned, because the lowest 32-bit value has no positive counterpart
  // in 32 bits.
  int64_t rows = top_down ? -(int64_t)height : height;
  if (width <= 0 || rows <= 0) {
    *error = "bad size";
    return false;
  }
  if (!DesktopSizeAllowed(width, rows, error)) return false;
  // Headers and palettes take a few hundred bytes, never megabytes.
  if (offset < 54 || offset > (1u << 20)) {
    *error = "bad pixel offset";
    return false;
  }
  // Rows are padded to a multiple of four bytes: 5 pixels of 24 bits take 15 bytes, and (15 + 3) /
  // 4 * 4 gives 16.
  int64_t stride = ((int64_t)width * bits / 8 + 3) / 4 * 4;
  const size_t wanted = (size_t)offset + (size_t)(stride * rows);
  // Cuts off the zeros that were never read. The bytes that were are kept, since with an offset of
  // 54 the last 12 of them already belong to the pixels.
  bytes.resize(header_read);
  uint8_t buffer[65536];
  while (bytes.size() < wanted) {
    // The request never goes beyond `wanted`, and the vector grows only by what arrived, so a
    // false size in the header does not reserve memory by itself.
    size_t n = std::fread(buffer, 1, std::min(sizeof buffer, wanted - bytes.size()), f.get());
    if (n == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  if (offset > bytes.size() || (int64_t)(bytes.size() - offset) < stride * rows) {
    *error = "file shorter than its pixels";
    return false;
  }
  image->width = width;
  image->height = (int)rows;
  image->pixels.assign((size_t)width * rows, 0);
  for (int64_t y = 0; y < rows; ++y) {
    // A bottom-up file stores the last row first: with 3 rows, y = 0 takes stored row 2.
    const uint8_t* row = &bytes[offset + (top_down ? y : rows - 1 - y) * stride];
    uint32_t* out = &image->pixels[(size_t)(y * width)];
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = row + x * (bits / 8);
      // The file's order is blue, green, red. A fourth byte in 32-bit files is dropped, which
      // leaves the word's top byte zero.
      out[x] = (uint32_t)p[2] << 16 | p[1] << 8 | p[0];
    }
  }
  return true;
}

bool WriteBmp(const char* path, const uint32_t* pixels, int width, int height, int stride) {
  File f(std::fopen(path, "wb"));
  if (!f) return false;
  uint32_t row_bytes = ((uint32_t)width * 3 + 3) / 4 * 4;
  uint32_t image_bytes = row_bytes * (uint32_t)height;
  uint8_t header[54] = {'B', 'M'};
  // A 5x2 picture has rows of 16 bytes, so 32 bytes of pixels and a file of 86.
  Put32(header + 2, 54 + image_bytes);
  Put32(header + 10, 54);
  Put32(header + 14, 40);
  Put32(header + 18, (uint32_t)width);
  Put32(header + 22, (uint32_t)height);
  Put16(header + 26, 1);
  Put16(header + 28, 24);
  Put32(header + 34, image_bytes);
  Put32(header + 38, 2835);  // 72 dpi
  Put32(header + 42, 2835);
  bool ok = std::fwrite(header, 1, sizeof header, f.get()) == sizeof header;
  std::vector<uint8_t> row(row_bytes, 0);
  for (int y = height - 1; y >= 0 && ok; --y) {
    const uint32_t* in = pixels + (size_t)y * stride;
    for (int x = 0; x < width; ++x) {
      row[x * 3 + 0] = (uint8_t)in[x];
      row[x * 3 + 1] = (uint8_t)(in[x] >> 8);
      row[x * 3 + 2] = (uint8_t)(in[x] >> 16);
    }
    // The whole row is written with its padding, which stays zero because the loop sets only the
    // first width * 3 bytes.
    ok = std::fwrite(row.data(), 1, row_bytes, f.get()) == row_bytes;
  }
  // release() hands the file over so that the closer does not close it a second time. Closing here
  // lets an error in the final flush make the result false.
  return std::fclose(f.release()) == 0 && ok;
}

// Only the colour bytes enter the hash; the top byte and any words between rows do not. The width
// and height are not mixed in either, so a comparison of hashes presumes equal sizes.
uint64_t HashRgb(const uint32_t* pixels, int width, int height, int stride) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (int y = 0; y < height; ++y) {
    const uint32_t* row = pixels + (size_t)y * stride;
    for (int x = 0; x < width; ++x) {
      const uint8_t rgb[3] = {(uint8_t)(row[x] >> 16), (uint8_t)(row[x] >> 8), (uint8_t)row[x]};
      for (uint8_t b : rgb) {
        hash ^= b;
        hash *= 0x100000001b3ull;
      }
    }
  }
  return hash;
}
