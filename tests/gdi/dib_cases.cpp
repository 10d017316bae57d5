// Pictures in and out: DIB sections, GetDIBits and SetDIBitsToDevice with
// 32- and 24-bit DIBs stored either way up.
#include <cstring>

#include "gdi/dib.h"

namespace {

BITMAPINFO Info(int width, int height, int bits) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // The sign sets the row order: a positive height means that the bottom row comes first in
  // memory, a negative one the top row.
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = (WORD)bits;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

// A distinct value per pixel, with a top byte.
uint32_t Cell(int x, int y) { return 0xA0000000u | (uint32_t)(y << 8) | (uint32_t)(0x10 * (y + 1) + x); }

}  // namespace

// With two pixels to a row, (0, 0) is in the last memory row at (3 - 1 - 0) * 2 = 4, and (1, 2) is
// in the first at index 1.
TEST_CASE("a bottom-up DIB section stores its top row last") {
  Dib dib(2, 3, true);
  dib.Fill(0);
  SetPixel(dib.dc, 0, 0, RGB(1, 2, 3));
  SetPixel(dib.dc, 1, 2, RGB(4, 5, 6));
  CHECK_EQ(dib.bits[4], 0x00010203u);
  CHECK_EQ(dib.bits[1], 0x00040506u);
  BITMAP bm = {};
  CHECK_EQ(GetObjectA(dib.bitmap, sizeof bm, &bm), (int)sizeof bm);
  CHECK_EQ(bm.bmWidth, 2);
  // The height is reported as a positive number.
  CHECK_EQ(bm.bmHeight, 3);
  CHECK_EQ(bm.bmBitsPixel, 32);
}

TEST_CASE("GetDIBits copies scan lines counted from the bottom") {
  Dib src(3, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 3; ++x) src.At(x, y) = Cell(x, y);
  struct Row {
    int width, height, start, lines;
    int copied;
    const char* rows;  // the bitmap row in each buffer row, '-' for zeros
  };
  const Row rows[] = {
      {3, -4, 0, 2, 2, "23"},   {3, -4, 1, 2, 2, "12"},     {3, 4, 0, 2, 2, "32"},
      {3, 4, 1, 2, 2, "21"},    {3, -4, 0, 4, 4, "0123"},   {3, 4, 0, 4, 4, "3210"},
      {3, -6, 0, 6, 4, "0123--"}, {3, 6, 0, 6, 4, "--3210"}, {2, -4, 0, 4, 4, "0123"},
      {5, -4, 0, 4, 4, "0123"},
  };
  for (const Row& row : rows) {
    uint32_t out[64];
    std::memset(out, 0xEE, sizeof out);
    BITMAPINFO info = Info(row.width, row.height, 32);
    CHECK_EQ(GetDIBits(src.dc, src.bitmap, row.start, row.lines, out, &info, DIB_RGB_COLORS), row.copied);
    int n = (int)std::strlen(row.rows);
    // Goes past the rows the call fills, so that a write beyond them breaks the 0xEE prefill.
    for (int m = 0; m < 64 / row.width; ++m)
      for (int x = 0; x < row.width; ++x) {
        uint32_t want = 0xEEEEEEEE;
        // Buffer columns beyond the 3-pixel bitmap must be zero, which matters for width 5; width
        // 2 simply drops column 2.
        if (m < n) want = row.rows[m] == '-' || x >= 3 ? 0 : Cell(x, row.rows[m] - '0');
        uint32_t got = out[m * row.width + x];
        CHECK_MSG(got == want, "%dx%d from %d, %d lines: buffer row %d, pixel %d is 0x%08x, expected 0x%08x",
                  row.width, row.height, row.start, row.lines, m, x, got, want);
      }
  }
}

TEST_CASE("GetDIBits to 24 bits pads rows to 4 bytes") {
  Dib src(3, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 3; ++x) src.At(x, y) = Cell(x, y);
  for (int height : {-4, 4}) {
    unsigned char out[50];
    std::memset(out, 0xEE, sizeof out);
    BITMAPINFO info = Info(3, height, 24);
    CHECK_EQ(GetDIBits(src.dc, src.bitmap, 0, 4, out, &info, DIB_RGB_COLORS), 4);
    // Three pixels take 9 bytes, padded to 12, and 4 rows make 48. The header held 0 before, so
    // the call itself fills this in.
    CHECK_EQ(info.bmiHeader.biSizeImage, 48u);
    for (int m = 0; m < 4; ++m) {
      int y = height < 0 ? m : 3 - m;
      for (int i = 0; i < 12; ++i) {
        int x = i / 3;
        // Bytes run blue, green, red from the low end of the pixel, and its top byte is lost.
        // Bytes 9 to 11 give x = 3, the padding, which must be zero.
        unsigned want = x < 3 ? (Cell(x, y) >> (8 * (i % 3))) & 0xFF : 0;
        CHECK_MSG(out[m * 12 + i] == want, "height %d: byte %d of row %d is 0x%02x, expected 0x%02x", height, i,
                  m, out[m * 12 + i], want);
      }
    }
    // The first byte past the 48 must be untouched.
    CHECK_EQ(out[48], 0xEE);
  }
}

TEST_CASE("SetDIBitsToDevice places scan lines of a band") {
  // A 3x4 DIB whose memory row m holds 0xB0000m00 + column, drawn at (1,1)
  // 3x3 on a 6x6 surface from (0, src_y), with lines [start, start+lines)
  // in the buffer.
  struct Row {
    int height, src_y, start, lines;
    int result;
    const char* rows;  // the memory row that lands on destination rows 1..3
  };
  const Row rows[] = {
      {-4, 0, 0, 2, 2, "-01"}, {-4, 0, 0, 4, 4, "123"}, {-4, 0, 1, 2, 2, "01-"}, {-4, 0, 1, 4, 4, "23-"},
      {-4, 1, 0, 2, 2, "--0"}, {-4, 1, 0, 4, 4, "012"}, {-4, 1, 1, 2, 2, "-01"}, {-4, 1, 1, 4, 4, "123"},
      {4, 0, 0, 2, 2, "-10"},  {4, 0, 0, 4, 3, "210"},  {4, 0, 1, 2, 2, "10-"},  {4, 0, 1, 4, 2, "10-"},
      {4, 1, 0, 2, 2, "--1"},  {4, 1, 0, 4, 4, "321"},  {4, 1, 1, 2, 2, "-10"},  {4, 1, 1, 4, 3, "210"},
  };
  uint32_t in[12];
  for (int i = 0; i < 12; ++i) in[i] = 0xB0000000u | (uint32_t)(0x100 * (i / 3)) | (uint32_t)(i % 3);
  for (const Row& row : rows) {
    Dib dst(6, 6);
    dst.Fill(0);
    BITMAPINFO info = Info(3, row.height, 32);
    int got = SetDIBitsToDevice(dst.dc, 1, 1, 3, 3, 0, row.src_y, row.start, row.lines, in, &info, DIB_RGB_COLORS);
    CHECK_MSG(got == row.result, "height %d, src_y %d, band %d+%d: result %d, expected %d", row.height, row.src_y,
              row.start, row.lines, got, row.result);
    std::vector<uint32_t> want(36, 0);
    for (int r = 0; r < 3; ++r)
      if (row.rows[r] != '-')
        for (int x = 0; x < 3; ++x) want[(1 + r) * 6 + 1 + x] = in[(row.rows[r] - '0') * 3 + x];
    CHECK_PIXELS(dst, want, "height %d, src_y %d, band %d+%d", row.height, row.src_y, row.start, row.lines);
  }
}

TEST_CASE("SetDIBitsToDevice converts 24 bits and clips to the surface") {
  unsigned char in24[48];
  // The padding bytes are not zero either, so a wrong row stride would show. Pixel (0, 0) is made
  // of bytes 1, 2, 3 and must be stored as 0x00030201.
  for (int i = 0; i < 48; ++i) in24[i] = (unsigned char)(i + 1);
  auto pixel24 = [&](int m, int x) {
    const unsigned char* p = in24 + m * 12 + x * 3;
    return (uint32_t)p[2] << 16 | (uint32_t)p[1] << 8 | p[0];
  };
  for (int height : {-4, 4}) {
    Dib dst(6, 6);
    dst.Fill(0);
    BITMAPINFO info = Info(3, height, 24);
    CHECK_EQ(SetDIBitsToDevice(dst.dc, 0, 0, 3, 4, 0, 0, 0, 4, in24, &info, DIB_RGB_COLORS), 4);
    std::vector<uint32_t> want(36, 0);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 3; ++x) want[y * 6 + x] = pixel24(height < 0 ? y : 3 - y, x);
    CHECK_PIXELS(dst, want, "24 bits, height %d", height);
  }
  uint32_t in[12];
  for (int i = 0; i < 12; ++i) in[i] = 0xB0000000u | (uint32_t)(0x100 * (i / 3)) | (uint32_t)(i % 3);
  struct Row {
    const char* name;
    int x, y, src_x;
  };
  // In the first row src_x = 1 leaves DIB columns 1 and 2, which land on 4 and 5, and only memory
  // rows 0 and 1 fit. In the second, DIB pixel (1, 1) lands on (0, 0). Clipping does not lower the
  // result, which stays 4.
  const Row rows[] = {{"past the right and bottom edges", 4, 4, 1}, {"from -1,-1", -1, -1, 0}};
  for (const Row& row : rows) {
    Dib dst(6, 6);
    dst.Fill(0);
    BITMAPINFO info = Info(3, -4, 32);
    CHECK_EQ(SetDIBitsToDevice(dst.dc, row.x, row.y, 3, 4, row.src_x, 0, 0, 4, in, &info, DIB_RGB_COLORS), 4);
    std::vector<uint32_t> want(36, 0);
    for (int m = 0; m < 4; ++m)
      for (int c = row.src_x; c < 3; ++c) {
        int dx = row.x + c - row.src_x, dy = row.y + m;
        if (dx >= 0 && dy >= 0 && dx < 6 && dy < 6) want[dy * 6 + dx] = in[m * 3 + c];
      }
    CHECK_PIXELS(dst, want, "%s", row.name);
  }
}
