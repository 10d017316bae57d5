// BitBlt, PatBlt, SetPixel, GetPixel and FillRect: raster operations on all
// 32 bits, the top byte that each call writes, clipping, and copies within
// one surface.
#include <functional>

#include "gdi/dib.h"

namespace {

// All four bytes differ and the top one is not zero, so a cleared top byte, a kept one or two
// swapped channels each give a different stored value.
constexpr uint32_t kBefore = 0xAA123456;

// The reference for BitBlt: every destination pixel inside `dst_rect` whose
// source lies inside the source bitmap becomes f(D, S).
std::vector<uint32_t> ModelBlt(const std::vector<uint32_t>& src, int src_w, int src_h,
                               std::vector<uint32_t> dst, int dst_w, int dst_h, int x, int y, int w,
                               int h, int sx, int sy,
                               const std::function<uint32_t(uint32_t, uint32_t)>& f) {
  // `dst` is a copy and `src` is a separate vector, so the loop order cannot matter, even when a
  // caller passes the same pixels as both.
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      int dx = x + i, dy = y + j, u = sx + i, v = sy + j;
      // Skipped pixels do not shift the rest: with x = -1, column 0 takes its value from source
      // column sx + 1.
      if (dx < 0 || dy < 0 || dx >= dst_w || dy >= dst_h) continue;
      if (u < 0 || v < 0 || u >= src_w || v >= src_h) continue;
      // The reference lets f read the old D and then overwrite it in the same element.
      uint32_t& d = dst[(size_t)dy * dst_w + dx];
      d = f(d, src[(size_t)v * src_w + u]);
    }
  return dst;
}

}  // namespace

// Each row draws on pixel 0 of a fresh 2x1 surface; pixel 1 stays as a neighbour that must not
// change.
TEST_CASE("the top byte each operation writes") {
  // Destination prefilled with 0xAA123456 unless a source value is given.
  enum Kind { Pat, PatStock, PatSolid, Blt, SetPx, Stretch3to1 };
  struct Row {
    const char* name;
    Kind kind;
    DWORD arg;       // raster operation, stock brush, colour
    uint32_t dst;    // the destination before
    uint32_t src;    // the source pixel, for copies
    uint32_t want;   // the stored result
  };
  const Row rows[] = {
      {"PatBlt BLACKNESS", Pat, BLACKNESS, kBefore, 0, 0x00000000},
      {"PatBlt WHITENESS", Pat, WHITENESS, kBefore, 0, 0xFFFFFFFF},
      {"PatBlt DSTINVERT", Pat, DSTINVERT, kBefore, 0, 0x55EDCBA9},
      {"PATCOPY black stock brush", PatStock, BLACK_BRUSH, kBefore, 0, 0x00000000},
      {"PATCOPY white stock brush", PatStock, WHITE_BRUSH, kBefore, 0, 0x00FFFFFF},
      {"PATCOPY light grey stock brush", PatStock, LTGRAY_BRUSH, kBefore, 0, 0x00C0C0C0},
      {"PATCOPY grey stock brush", PatStock, GRAY_BRUSH, kBefore, 0, 0x00808080},
      {"PATCOPY dark grey stock brush", PatStock, DKGRAY_BRUSH, kBefore, 0, 0x00404040},
      {"PATCOPY solid brush", PatSolid, RGB(0x11, 0x22, 0x33), kBefore, 0, 0x00112233},
      {"SetPixel RGB(1,2,3)", SetPx, RGB(1, 2, 3), kBefore, 0, 0x00010203},
      {"SetPixel white", SetPx, RGB(255, 255, 255), kBefore, 0, 0x00FFFFFF},
      {"SetPixel palette index 3", SetPx, 0x01000003, kBefore, 0, 0x00808000},
      {"SetPixel palette index past the end", SetPx, 0x01000304, kBefore, 0, 0x00000000},
      {"SetPixel PALETTERGB", SetPx, 0x02112233, kBefore, 0, 0x00332211},
      {"SRCCOPY", Blt, SRCCOPY, 0xF0F0F0F0, 0x0FFF00FF, 0x0FFF00FF},
      {"SRCAND", Blt, SRCAND, 0xF0F0F0F0, 0x0FFF00FF, 0x00F000F0},
      {"SRCPAINT", Blt, SRCPAINT, 0xF0F0F0F0, 0x0FFF00FF, 0xFFFFF0FF},
      {"SRCINVERT", Blt, SRCINVERT, 0xF0F0F0F0, 0x0FFF00FF, 0xFF0FF00F},
      {"NOTSRCCOPY", Blt, NOTSRCCOPY, 0xF0F0F0F0, 0x0FFF00FF, 0xF000FF00},
      {"StretchBlt 3 to 1 ANDs the top byte too", Stretch3to1, 0, kBefore, 0, 0x00FFFF00},
  };
  for (const Row& row : rows) {
    Dib dst(2, 1), src(3, 1);
    dst.Fill(row.dst);
    src.Fill(row.src);
    HBRUSH solid = nullptr;
    switch (row.kind) {
      case Pat: CHECK(PatBlt(dst.dc, 0, 0, 1, 1, row.arg)); break;
      case PatStock:
        // Stock brushes need no clean-up, so this one may stay selected until the Dib goes away.
        SelectObject(dst.dc, GetStockObject(row.arg));
        CHECK(PatBlt(dst.dc, 0, 0, 1, 1, PATCOPY));
        break;
      case PatSolid:
        solid = CreateSolidBrush(row.arg);
        SelectObject(dst.dc, solid);
        CHECK(PatBlt(dst.dc, 0, 0, 1, 1, PATCOPY));
        // GDI does not delete a brush that is still selected into a DC, so a stock brush takes its
        // place first.
        SelectObject(dst.dc, GetStockObject(WHITE_BRUSH));
        DeleteObject(solid);
        break;
      case Blt: CHECK(BitBlt(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, row.arg)); break;
      case SetPx: {
        // A COLORREF is 0x00BBGGRR while the stored pixel is 0x00RRGGBB, so red and blue change
        // places. For palette index 3 the stored 0x00808000 becomes 0x00008080, the colour
        // SetPixel must return.
        COLORREF want = (row.want >> 16 & 0xFF) | (row.want & 0xFF00) | (row.want & 0xFF) << 16;
        CHECK_EQ(SetPixel(dst.dc, 0, 0, row.arg), want);
        break;
      }
      case Stretch3to1:
        // The DC is new and still in BLACKONWHITE mode, which ANDs merged pixels: 0x80FFFFFF &
        // 0x01FFFF00 = 0x00FFFF00. The top bytes 0x80 and 0x01 share no bit, so they give 0. Had
        // the third pixel taken part, the whole result would be 0.
        src.At(0, 0) = 0x80FFFFFF;
        src.At(1, 0) = 0x01FFFF00;
        src.At(2, 0) = 0x00000000;  // the last pixel is dropped
        CHECK(StretchBlt(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, 3, 1, SRCCOPY));
        break;
    }
    // The second value is the untouched neighbour, still at the prefill.
    std::vector<uint32_t> want = {row.want, row.dst};
    CHECK_PIXELS(dst, want, "%s", row.name);
  }
}

// The brush's top byte is 0, so XOR leaves 0xAA alone, while the colour bytes become 0x12 ^ 0x11 =
// 0x03, 0x34 ^ 0x22 = 0x16 and 0x56 ^ 0x33 = 0x65.
TEST_CASE("PATINVERT keeps the top byte and GetPixel drops it") {
  Dib dst(1, 1);
  dst.Fill(kBefore);
  HBRUSH brush = CreateSolidBrush(RGB(0x11, 0x22, 0x33));
  HGDIOBJ old = SelectObject(dst.dc, brush);
  CHECK(PatBlt(dst.dc, 0, 0, 1, 1, PATINVERT));
  CHECK_EQ(dst.At(0, 0), 0xAA031665u);
  // PATINVERT has changed the pixel, so it is set again. GetPixel then returns it in COLORREF
  // order, with 0x56 as blue on top, and a zero top byte.
  dst.At(0, 0) = kBefore;
  CHECK_EQ(GetPixel(dst.dc, 0, 0), 0x00563412u);
  SelectObject(dst.dc, old);
  DeleteObject(brush);
}

TEST_CASE("raster operations act on every bit of every channel") {
  struct Row {
    const char* name;
    DWORD rop;
    // One bitwise formula in destination, source and pattern gives the whole 32-bit result. The
    // lambdas capture nothing, which is what lets them convert to this plain function pointer.
    uint32_t (*f)(uint32_t d, uint32_t s, uint32_t p);
  };
  const Row rows[] = {
      {"SRCCOPY", SRCCOPY, [](uint32_t, uint32_t s, uint32_t) { return s; }},
      {"SRCAND", SRCAND, [](uint32_t d, uint32_t s, uint32_t) { return s & d; }},
      {"SRCPAINT", SRCPAINT, [](uint32_t d, uint32_t s, uint32_t) { return s | d; }},
      {"SRCINVERT", SRCINVERT, [](uint32_t d, uint32_t s, uint32_t) { return s ^ d; }},
      {"SRCERASE", SRCERASE, [](uint32_t d, uint32_t s, uint32_t) { return s & ~d; }},
      {"NOTSRCCOPY", NOTSRCCOPY, [](uint32_t, uint32_t s, uint32_t) { return ~s; }},
      {"NOTSRCERASE", 0x001100A6, [](uint32_t d, uint32_t s, uint32_t) { return ~(s | d); }},
      {"MERGECOPY", 0x00C000CA, [](uint32_t, uint32_t s, uint32_t p) { return p & s; }},
      {"MERGEPAINT", 0x00BB0226, [](uint32_t d, uint32_t s, uint32_t) { return ~s | d; }},
      {"PATPAINT", 0x00FB0A09, [](uint32_t d, uint32_t s, uint32_t p) { return p | ~s | d; }},
      {"DSPDxax", 0x00E20746, [](uint32_t d, uint32_t s, uint32_t p) { return ((p ^ d) & s) ^ d; }},
      {"PATCOPY", PATCOPY, [](uint32_t, uint32_t, uint32_t p) { return p; }},
      {"PATINVERT", PATINVERT, [](uint32_t d, uint32_t, uint32_t p) { return p ^ d; }},
      {"DSTINVERT", DSTINVERT, [](uint32_t d, uint32_t, uint32_t) { return ~d; }},
      {"BLACKNESS", BLACKNESS, [](uint32_t, uint32_t, uint32_t) { return 0u; }},
      {"WHITENESS", WHITENESS, [](uint32_t, uint32_t, uint32_t) { return ~0u; }},
  };
  // The brush colour as a stored pixel: red in bits 16 to 23 and a zero top byte. PATCOPY
  // therefore clears the top byte, PATINVERT keeps it, and DSPDxax, which takes P where S is 1 and
  // D elsewhere, leaves D & ~S there.
  const uint32_t pattern = 0x00A5C35A;
  HBRUSH brush = CreateSolidBrush(RGB(0xA5, 0xC3, 0x5A));
  for (const Row& row : rows) {
    Dib dst(9, 2), src(9, 2);
    // Different seeds keep D and S apart; with equal pixels SRCAND, SRCPAINT and SRCCOPY would all
    // give the same result.
    dst.FillRandom(31);
    src.FillRandom(32);
    HGDIOBJ old = SelectObject(dst.dc, brush);
    // The expected pixels must be worked out before BitBlt runs, because they start from the
    // destination's old contents.
    auto want = ModelBlt(src.Pixels(), 9, 2, dst.Pixels(), 9, 2, 0, 0, 9, 2, 0, 0,
                         [&](uint32_t d, uint32_t s) { return row.f(d, s, pattern); });
    CHECK(BitBlt(dst.dc, 0, 0, 9, 2, src.dc, 0, 0, row.rop));
    CHECK_PIXELS(dst, want, "%s", row.name);
    // The brush is shared by all the rows, so each DC lets go of it before it is destroyed, and
    // the brush is free when it is deleted after the loop.
    SelectObject(dst.dc, old);
  }
  DeleteObject(brush);
}

// The 24x24 source covers 12..35 both ways and every move leaves an overlap. Moving down by 1, a
// plain top-to-bottom copy would read row 13 after row 12 had overwritten it. A move by 20
// overlaps in just 4 rows or columns and also runs off the surface: 32..55 is cut at 47, and
// -8..15 at 0.
TEST_CASE("BitBlt within one surface reads the whole source first") {
  struct Move {
    int dx, dy;
  };
  const Move moves[] = {{0, -1}, {0, 1},  {-1, 0}, {1, 0},  {0, -20}, {0, 20},
                        {-20, 0}, {20, 0}, {3, 5},  {-5, 3}, {7, -2},  {-4, -6}};
  for (DWORD rop : {SRCCOPY, SRCINVERT})
    for (const Move& m : moves) {
      Dib surface(48, 48);
      surface.FillRandom(48);
      auto before = surface.Pixels();
      int sx = 12, sy = 12, x = sx + m.dx, y = sy + m.dy;
      // The snapshot serves as both source and destination, so the model never reads a pixel that
      // the move has already written.
      auto want = ModelBlt(before, 48, 48, before, 48, 48, x, y, 24, 24, sx, sy,
                           [&](uint32_t d, uint32_t s) { return rop == SRCCOPY ? s : s ^ d; });
      CHECK(BitBlt(surface.dc, x, y, 24, 24, surface.dc, sx, sy, rop));
      CHECK_PIXELS(surface, want, "move by (%d,%d), %s", m.dx, m.dy, rop == SRCCOPY ? "SRCCOPY" : "SRCINVERT");
    }
}

TEST_CASE("BitBlt copies of every small width, between surfaces and within one") {
  // Squares and strips of up to 17 pixels (dots, flakes, bands' edges) are
  // copied row by row without the general path; each width has its own
  // loads, and the neighbours of every row must stay as they were.
  for (int w = 1; w <= 17; ++w)
    for (int h : {1, 3, 8})
      for (int within : {0, 1}) {
        // Both rectangles fit for the largest size, so clipping plays no part: between surfaces
        // the copy ends before column 21 + 17 = 38 of 40 and row 7 + 8 = 15 of 20.
        Dib dst(40, 20), src(40, 20);
        dst.FillRandom(w * 7 + h);
        src.FillRandom(w * 11 + h + 100);
        Dib& from = within ? dst : src;
        // Taken before the call, since within one surface BitBlt overwrites part of what it reads.
        auto source = from.Pixels();
        // Within one surface, down and to the left of the source by one.
        int sx = 9, sy = 4, x = within ? sx - 1 : 21, y = within ? sy + 1 : 7;
        auto want = ModelBlt(source, 40, 20, dst.Pixels(), 40, 20, x, y, w, h, sx, sy,
                             [](uint32_t, uint32_t s) { return s; });
        CHECK(BitBlt(dst.dc, x, y, w, h, from.dc, sx, sy, SRCCOPY));
        CHECK_PIXELS(dst, want, "%d x %d %s", w, h, within ? "within one surface" : "between surfaces");
      }
}

TEST_CASE("BitBlt clips the destination in place and skips source pixels outside the bitmap") {
  struct Row {
    const char* name;
    int x, y, w, h, sx, sy;  // into a 12x10 destination from a 16x8 source
  };
  // Destination pixels without a source pixel keep their old value. For "source from -4", columns
  // 2..5 stay and columns 6..9 take source columns 0..3. With the destination at -30, column 0
  // lines up with source column 30 of 16, so nothing is drawn, yet the call must still succeed.
  const Row rows[] = {
      {"destination from -1", -1, -1, 6, 5, 2, 1},
      {"destination past the right and bottom edges", 8, 7, 6, 5, 0, 0},
      {"destination far off every edge", -30, -30, 80, 80, 0, 0},
      {"source from -4", 2, 1, 8, 3, -4, 0},
      {"source past the right edge", 2, 1, 8, 3, 12, 0},
      {"source past the bottom edge", 2, 1, 5, 6, 3, 5},
      {"source above the bitmap", 2, 3, 5, 6, 3, -4},
      {"source entirely outside", 0, 0, 5, 5, 40, 0},
  };
  for (const Row& row : rows) {
    Dib dst(12, 10), src(16, 8);
    dst.FillRandom(1);
    src.FillRandom(2);
    auto want = ModelBlt(src.Pixels(), 16, 8, dst.Pixels(), 12, 10, row.x, row.y, row.w, row.h, row.sx,
                         row.sy, [](uint32_t, uint32_t s) { return s; });
    CHECK(BitBlt(dst.dc, row.x, row.y, row.w, row.h, src.dc, row.sx, row.sy, SRCCOPY));
    CHECK_PIXELS(dst, want, "%s", row.name);
  }
}

TEST_CASE("negative extents reach back from the origin, which they include") {
  // BitBlt(x = 10, w = -4) covers 7..10 from source 7..10 (or src_x - 3 ..
  // src_x): a copy, not a mirror; PatBlt covers the same columns.
  Dib dst(16, 4), src(16, 4);
  src.FillRandom(3);
  dst.Fill(0);
  // Destination columns 7..10 come from source columns 2..5; the origin pair 10 and 5 is the last
  // one copied.
  CHECK(BitBlt(dst.dc, 10, 0, -4, 1, src.dc, 5, 0, SRCCOPY));
  // Only the height is negative here: rows 2..3 come from source rows 2..3, and columns 4..6 from
  // 9..11 as usual.
  CHECK(BitBlt(dst.dc, 4, 3, 3, -2, src.dc, 9, 3, SRCCOPY));
  CHECK(PatBlt(dst.dc, 15, 3, -2, 1, WHITENESS));
  std::vector<uint32_t> want(64, 0);
  for (int i = 0; i < 4; ++i) want[7 + i] = src.At(2 + i, 0);
  for (int r = 2; r <= 3; ++r)
    for (int i = 0; i < 3; ++i) want[r * 16 + 4 + i] = src.At(9 + i, r);
  // x = 15 with w = -2 covers columns 14 and 15 of row 3; WHITENESS sets the top byte as well.
  want[3 * 16 + 14] = want[3 * 16 + 15] = 0xFFFFFFFF;
  CHECK_PIXELS(dst, want, "negative extents");
}

TEST_CASE("PatBlt and FillRect clip to the surface") {
  Dib dst(8, 6);
  dst.Fill(kBefore);
  // Columns -2..1 and rows -1..1 are asked for, which leaves the 2x2 corner at the origin.
  CHECK(PatBlt(dst.dc, -2, -1, 4, 3, BLACKNESS));
  CHECK(PatBlt(dst.dc, 6, 4, 9, 9, BLACKNESS));
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  // Right and bottom are exclusive: columns 3 and 4 are filled, from row 1 down to the last row,
  // 5.
  RECT rect = {3, 1, 5, 40};
  CHECK(FillRect(dst.dc, &rect, brush));
  // FillRect takes the brush as an argument and it was never selected here, so it can be deleted
  // at once.
  DeleteObject(brush);
  std::vector<uint32_t> want(48, kBefore);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) {
      if (x < 2 && y < 2) want[y * 8 + x] = 0;
      if (x >= 6 && y >= 4) want[y * 8 + x] = 0;
      if (x >= 3 && x < 5 && y >= 1) want[y * 8 + x] = 0x00010203;
    }
  CHECK_PIXELS(dst, want, "PatBlt and FillRect");
}

TEST_CASE("drawing calls' results on odd arguments") {
  Dib dst(4, 4), src(4, 4);
  dst.Fill(kBefore);
  // Differs from the destination in every byte, so that a pixel copied by mistake shows up.
  src.Fill(0x01020304);
  struct Row {
    const char* name;
    BOOL got, want;
  };
  // The calls run in order while this array is being initialised. The loop below then only
  // compares their results, and a single pixel check covers them all.
  const Row rows[] = {
      {"BitBlt SRCCOPY without a source fails", BitBlt(dst.dc, 0, 0, 2, 2, nullptr, 0, 0, SRCCOPY), FALSE},
      {"StretchBlt SRCCOPY without a source fails",
       StretchBlt(dst.dc, 0, 0, 2, 2, nullptr, 0, 0, 1, 1, SRCCOPY), FALSE},
      {"PatBlt with a source operation fails", PatBlt(dst.dc, 0, 0, 2, 2, SRCCOPY), FALSE},
      {"BitBlt with no width succeeds", BitBlt(dst.dc, 0, 0, 0, 2, src.dc, 0, 0, SRCCOPY), TRUE},
      {"BitBlt wholly off the surface succeeds", BitBlt(dst.dc, 50, 0, 2, 2, src.dc, 0, 0, SRCCOPY), TRUE},
      {"StretchBlt with no destination width succeeds",
       StretchBlt(dst.dc, 0, 0, 0, 2, src.dc, 0, 0, 2, 2, SRCCOPY), TRUE},
      {"StretchBlt with no source width succeeds",
       StretchBlt(dst.dc, 0, 0, 2, 2, src.dc, 0, 0, 0, 2, SRCCOPY), TRUE},
      {"BitBlt to a deleted DC fails", BitBlt(nullptr, 0, 0, 2, 2, src.dc, 0, 0, SRCCOPY), FALSE},
  };
  for (const Row& row : rows) CHECK_MSG(row.got == row.want, "%s: got %d", row.name, row.got);
  CHECK_PIXELS(dst, std::vector<uint32_t>(16, kBefore), "after calls that draw nothing");

  // A BLACKNESS BitBlt needs no source; the null brush paints nothing.
  CHECK(BitBlt(dst.dc, 0, 0, 1, 1, nullptr, 0, 0, BLACKNESS));
  HGDIOBJ old = SelectObject(dst.dc, GetStockObject(NULL_BRUSH));
  // Succeeds although rows 1 to 3 must stay as they were.
  CHECK(PatBlt(dst.dc, 0, 1, 4, 3, PATCOPY));
  SelectObject(dst.dc, old);
  // SetPixel outside the surface reports the colour and draws nothing.
  CHECK_EQ(SetPixel(dst.dc, 4, 0, RGB(1, 2, 3)), RGB(1, 2, 3));
  // One coordinate is bad in each call: x just before the first column, then y just past the last
  // row.
  CHECK_EQ(GetPixel(dst.dc, -1, 0), CLR_INVALID);
  CHECK_EQ(GetPixel(dst.dc, 0, 4), CLR_INVALID);
  std::vector<uint32_t> want(16, kBefore);
  // BLACKNESS on pixel (0, 0) is the one change expected from this second group of calls.
  want[0] = 0;
  CHECK_PIXELS(dst, want, "BLACKNESS without a source, null brush");
}
