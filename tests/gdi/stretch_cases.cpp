// StretchBlt in the default mode (BLACKONWHITE): enlarging by repetition,
// reducing by AND of all 32 bits, mirroring, clipping, and copies onto the
// same surface.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "gdi/dib.h"
#include "gdi/stretch_model.h"

namespace {

constexpr uint32_t kUnchanged = 0x5A5A5A5A;

// "0,0,{1,2},-": per destination pixel, the source pixel (or the group of
// source pixels ANDed together) it takes; "-" leaves it unchanged.
std::vector<std::vector<int>> ParseGroups(const char* text) {
  std::vector<std::vector<int>> out;
  const char* p = text;
  while (*p) {
    std::vector<int> group;
    if (*p == '{') {
      ++p;
      while (*p != '}') {
        group.push_back((int)std::strtol(p, const_cast<char**>(&p), 10));
        if (*p == ',') ++p;
      }
      ++p;
    } else if (*p == '-') {
      ++p;
    } else {
      group.push_back((int)std::strtol(p, const_cast<char**>(&p), 10));
    }
    out.push_back(group);
    if (*p == ',') ++p;
  }
  return out;
}

uint32_t AndOf(const Dib& src, const std::vector<int>& columns, int offset) {
  uint32_t v = ~0u;
  for (int c : columns) v &= src.At(c + offset, 0);
  return v;
}

}  // namespace

TEST_CASE("StretchBlt one-axis mappings match the worked tables") {
  struct Row {
    int s, d, dst_x;  // a negative d mirrors: index j lands on column dst_x - j
    const char* indices;  // by destination index from the origin; a prefix when it ends early
  };
  const Row rows[] = {
      {3, 7, 2, "0,0,1,1,1,2,2"},
      {7, 3, 2, "{0,1},{2,3,4},{5,6}"},
      {32, 34, 2, "0,1,2,3,4,5,6,7,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,23,24,25,26,27,28,29,30,31"},
      {34, 32, 2, "0,1,2,3,4,5,6,{7,8},9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,{24,25},26,27,28,29,30,31,32,33"},
      {5, -5, 6, "0,1,2,3,4"},
      {2, 5, 2, "0,0,0,1,1"},
      {3, 8, 2, "0,0,0,1,1,2,2,2"},
      {40, 48, 2, "0,1,2,2,3,4,5,6,7,7,8,9,10,11,12,12"},
      {6, 4, 2, "{0,1},2,{3,4},5"},
      {9, 4, 2, "{0,1},{2,3,4},{5,6},{7,8}"},
      {10, 7, 2, "0,{1,2},3,{4,5},6,{7,8},9"},
      {16, 5, 2, "{0,1,2},{3,4,5},{6,7,8,9},{10,11,12},{13,14,15}"},
      {13, -7, 8, "{0,1},{2,3},{4,5},6,{7,8},{9,10},{11,12}"},
      {17, -3, 4, "{0,1,2,3,4,5},{6,7,8,9,10},{11,12,13,14,15,16}"},
      {4, 1, 2, "{0,1,2}"},
      {640, 1024, 2, "0,0,1,2,2,3,4,4,5,5,6,7,7,8,9,9,10,10,11,12"},
      {1024, 640, 2, "{0,1},2,{3,4},5,{6,7},{8,9},10,{11,12},13,{14,15}"},
  };
  for (const Row& row : rows) {
    int d = std::abs(row.d);
    Dib src(row.s + 4, 1), dst(row.dst_x + d + 4, 1);
    src.FillOneBitClear();
    dst.Fill(kUnchanged);
    StretchBlt(dst.dc, row.dst_x, 0, row.d, 1, src.dc, 2, 0, row.s, 1, SRCCOPY);
    auto groups = ParseGroups(row.indices);
    std::vector<uint32_t> want = dst.Pixels();
    if ((int)groups.size() == d) std::fill(want.begin(), want.end(), kUnchanged);
    for (size_t j = 0; j < groups.size(); ++j)
      want[row.d > 0 ? row.dst_x + j : row.dst_x - j] = AndOf(src, groups[j], 2);
    CHECK_PIXELS(dst, want, "%d -> %d", row.s, row.d);
  }
}

TEST_CASE("StretchBlt 7x7 to 3x3 ANDs column groups by row groups") {
  Dib src(7, 7), dst(3, 3);
  src.FillOneBitClear();
  StretchBlt(dst.dc, 0, 0, 3, 3, src.dc, 0, 0, 7, 7, SRCCOPY);
  const int group_begin[] = {0, 2, 5, 7};
  std::vector<uint32_t> want(9);
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      uint32_t v = ~0u;
      for (int y = group_begin[j]; y < group_begin[j + 1]; ++y)
        for (int x = group_begin[i]; x < group_begin[i + 1]; ++x) v &= src.At(x, y);
      want[j * 3 + i] = v;
    }
  CHECK_PIXELS(dst, want, "7x7 -> 3x3");
}

TEST_CASE("StretchBlt on one axis follows the sampling and AND-group formulas") {
  // Every source width 1..40 into every destination width -60..60, along
  // each axis, with the source inside its bitmap and off-zero origins.
  for (int vertical = 0; vertical < 2; ++vertical) {
    SweepReport report;
    Dib src = vertical ? Dib(1, 48) : Dib(48, 1);
    Dib dst = vertical ? Dib(1, 130) : Dib(130, 1);
    src.FillOneBitClear();
    for (int s = 1; s <= 40; ++s)
      for (int d = -60; d <= 60; ++d) {
        if (d == 0) continue;
        dst.Fill(kUnchanged);
        AxisCall call{65, d, 3, s}, same{0, 1, 0, 1};
        if (vertical)
          StretchBlt(dst.dc, 0, 65, 1, d, src.dc, 0, 3, 1, s, SRCCOPY);
        else
          StretchBlt(dst.dc, 65, 0, d, 1, src.dc, 3, 0, s, 1, SRCCOPY);
        auto want = vertical ? ModelStretch(src, dst.Pixels(), 1, 130, same, call)
                             : ModelStretch(src, dst.Pixels(), 130, 1, call, same);
        char what[64];
        std::snprintf(what, sizeof what, "%s %d -> %d", vertical ? "rows" : "columns", s, d);
        report.Check(dst, want, what, __FILE__, __LINE__);
      }
    report.Finish(vertical ? "vertical sweep" : "horizontal sweep", __FILE__, __LINE__);
  }
}

TEST_CASE("StretchBlt with the source partly outside its bitmap skips what is outside") {
  // A 16-wide source bitmap; source rectangles from -12 to past the right
  // edge, either extent mirrored, into a destination that is itself cut
  // by the surface's left or right edge or lies inside.
  SweepReport report;
  Dib src(16, 1), dst(40, 1);
  src.FillOneBitClear();
  const int dst_x[][2] = {{6, 33}, {-5, 20}, {25, 45}};  // origin for d > 0, for d < 0
  for (const auto& origin : dst_x)
    for (int s = -20; s <= 20; ++s)
      for (int d = -24; d <= 24; ++d)
        for (int sx = -12; sx <= 14; ++sx) {
          if (s == 0 || d == 0) continue;
          int x = d > 0 ? origin[0] : origin[1];
          dst.Fill(kUnchanged);
          StretchBlt(dst.dc, x, 0, d, 1, src.dc, sx, 0, s, 1, SRCCOPY);
          auto want = ModelStretch(src, dst.Pixels(), 40, 1, AxisCall{x, d, sx, s}, AxisCall{0, 1, 0, 1});
          char what[80];
          std::snprintf(what, sizeof what, "x=%d w=%d from sx=%d sw=%d", x, d, sx, s);
          report.Check(dst, want, what, __FILE__, __LINE__);
        }
  report.Finish("partly outside sweep", __FILE__, __LINE__);
}

TEST_CASE("StretchBlt clipping and width-1 examples") {
  struct Row {
    const char* name;
    int x, w, sx, sw;   // on a 16-wide source bitmap and a 24-wide destination
    int first;          // the leftmost destination column listed
    const char* columns;  // source columns per destination column; the rest unchanged
  };
  const Row rows[] = {
      {"source starts 4 left of the bitmap", 2, 16, -4, 8, 2, "-,-,-,-,-,-,-,-,0,0,1,1,2,2,3,3"},
      {"reducing source reaching out on both sides", 2, 10, -1, 18, 2,
       "0,{1,2},3,{4,5},{6,7},{8,9},{10,11},12,{13,14},15"},
      {"mirrored destination, source off the left edge, moves", 20, -16, -4, 8, 13, "3,3,2,2,1,1,0,0"},
      {"mirrored source off the right edge moves", 2, 8, 17, -8, 2, "15,14,13,12,11,10"},
      {"4 into 1 drops the last pixel", 5, 1, 3, 4, 5, "{3,4,5}"},
      {"3 into 1", 5, 1, 3, 3, 5, "{3,4}"},
      {"2 into 1 takes the first", 5, 1, 3, 2, 5, "3"},
      {"4 into -1 keeps all four", 5, -1, 3, 4, 5, "{3,4,5,6}"},
      {"mirrored 2-wide source into 1 ANDs both", 5, 1, 4, -2, 5, "{3,4}"},
      {"2 from -1 into 1 takes pixel 0", 5, 1, -1, 2, 5, "0"},
      {"3 from -2 into 1 is unchanged", 5, 1, -2, 3, 5, "-"},
  };
  for (const Row& row : rows) {
    Dib src(16, 1), dst(24, 1);
    src.FillOneBitClear();
    dst.Fill(kUnchanged);
    StretchBlt(dst.dc, row.x, 0, row.w, 1, src.dc, row.sx, 0, row.sw, 1, SRCCOPY);
    auto groups = ParseGroups(row.columns);
    std::vector<uint32_t> want(24, kUnchanged);
    for (size_t i = 0; i < groups.size(); ++i)
      if (!groups[i].empty()) want[row.first + i] = AndOf(src, groups[i], 0);
    CHECK_PIXELS(dst, want, "%s", row.name);
  }
}

TEST_CASE("StretchBlt in two dimensions matches the reference") {
  struct Row {
    const char* name;
    int src_w, src_h;
    bool src_bottom_up;
    int x, y, w, h, sx, sy, sw, sh;
    int dst_w, dst_h;
    bool dst_bottom_up;
    DWORD rop;
  };
  const Row rows[] = {
      {"3x3 to 7x7", 5, 5, false, 1, 2, 7, 7, 1, 1, 3, 3, 10, 10, false, SRCCOPY},
      {"32x32 to 34x34", 34, 34, false, 1, 1, 34, 34, 1, 2, 32, 32, 36, 36, false, SRCCOPY},
      {"64x64 to 71x71", 66, 66, false, 0, 1, 71, 71, 2, 1, 64, 64, 72, 73, false, SRCCOPY},
      {"7x7 to 3x3", 9, 9, false, 1, 1, 3, 3, 1, 2, 7, 7, 5, 5, false, SRCCOPY},
      {"8x8 to 4x4", 8, 8, false, 0, 0, 4, 4, 0, 0, 8, 8, 4, 4, false, SRCCOPY},
      {"95x95 to 32x32", 97, 96, false, 1, 0, 32, 32, 2, 1, 95, 95, 34, 33, false, SRCCOPY},
      {"7 wide 3 high to 3 wide 7 high", 8, 4, false, 1, 1, 3, 7, 1, 0, 7, 3, 5, 9, false, SRCCOPY},
      {"3 wide 7 high to 7 wide 3 high", 4, 8, false, 1, 1, 7, 3, 0, 1, 3, 7, 9, 5, false, SRCCOPY},
      {"width -5 mirrors 5", 7, 3, false, 6, 0, -5, 3, 1, 0, 5, 3, 8, 3, false, SRCCOPY},
      {"height -6 mirrors and enlarges 4", 3, 6, false, 0, 7, 3, -6, 0, 1, 3, 4, 3, 9, false, SRCCOPY},
      {"both mirrored and reduced", 12, 12, false, 6, 6, -5, -4, 1, 2, 9, 10, 8, 8, false, SRCCOPY},
      {"source past the right and bottom edges", 10, 8, false, 1, 1, 12, 11, 6, 5, 8, 7, 14, 13, false, SRCCOPY},
      {"destination from -1", 6, 6, false, -1, -1, 9, 9, 0, 0, 6, 6, 8, 8, false, SRCCOPY},
      {"destination past the right and bottom edges", 6, 6, false, 4, 5, 9, 7, 0, 0, 6, 6, 10, 9, false, SRCCOPY},
      {"reduced destination from -3", 20, 20, false, -3, -2, 8, 8, 0, 0, 20, 20, 6, 6, false, SRCCOPY},
      {"bottom-up source", 9, 7, true, 1, 1, 5, 11, 1, 1, 7, 5, 8, 13, false, SRCCOPY},
      {"bottom-up destination", 9, 7, false, 1, 1, 5, 11, 1, 1, 7, 5, 8, 13, true, SRCCOPY},
      {"SRCAND after the stretch", 9, 9, false, 0, 0, 4, 13, 0, 0, 9, 9, 5, 14, false, SRCAND},
      {"SRCPAINT after the stretch", 9, 9, false, 0, 0, 13, 4, 0, 0, 9, 9, 14, 5, false, SRCPAINT},
      // Enough rows, at factors that are not whole, for the row plans that
      // only pay off on taller stretches.
      {"12x10 to 17x13, then ANDed", 14, 12, false, 1, 0, 17, 13, 1, 1, 12, 10, 19, 14, false, SRCAND},
      {"10x9 to 23x12 mirrored", 12, 11, false, 24, 1, -23, 12, 1, 2, 10, 9, 26, 14, false, SRCCOPY},
      {"10x9 to 23x12 from a source upside down", 12, 11, false, 1, 1, 23, 12, 1, 10, 10, -9, 26, 14, false,
       SRCCOPY},
      {"10x9 to 23x12 onto a destination upside down", 12, 11, false, 1, 13, 23, -12, 1, 2, 10, 9, 26, 14,
       false, SRCAND},
      {"10x9 to 23x12 upside down both ways", 12, 11, false, 1, 13, 23, -12, 1, 10, 10, -9, 26, 14, false,
       SRCCOPY},
      {"30x20 to 19x11 reduced", 32, 22, false, 1, 1, 19, 11, 1, 1, 30, 20, 21, 13, false, SRCCOPY},
      {"9x8 to 13x11 from partly off the source", 9, 8, false, 0, 0, 13, 11, -2, -1, 9, 8, 14, 12, false, SRCCOPY},
  };
  for (const Row& row : rows) {
    Dib src(row.src_w, row.src_h, row.src_bottom_up), dst(row.dst_w, row.dst_h, row.dst_bottom_up);
    src.FillOneBitClear();
    dst.FillRandom(row.dst_w * 3 + row.dst_h + 1000);
    AxisCall xc{row.x, row.w, row.sx, row.sw}, yc{row.y, row.h, row.sy, row.sh};
    ModelRop rop = row.rop == SRCAND ? ModelRop::And : row.rop == SRCPAINT ? ModelRop::Or : ModelRop::Copy;
    auto want = ModelStretch(src, dst.Pixels(), row.dst_w, row.dst_h, xc, yc, rop);
    CHECK(StretchBlt(dst.dc, row.x, row.y, row.w, row.h, src.dc, row.sx, row.sy, row.sw, row.sh, row.rop));
    CHECK_PIXELS(dst, want, "%s", row.name);
  }
}

TEST_CASE("StretchBlt of wide rows matches the reference at every factor") {
  // Rows wide enough for the eight-at-a-time paths, every destination
  // width up to 2.5 times the source either way, mirrored sources,
  // destinations cut by either edge, one to nine rows, both merging modes
  // and an operation that reads the destination.
  struct Shape {
    int h, sh;
  };
  const Shape shapes[] = {{2, 2}, {7, 3}, {3, 7}};
  const int widths[] = {8, 13, 16, 17, 40, 64, -16, -40};
  struct Way {
    DWORD rop;
    int mode;
  };
  const Way ways[] = {{SRCCOPY, BLACKONWHITE}, {SRCAND, BLACKONWHITE}, {SRCCOPY, WHITEONBLACK},
                      {SRCCOPY, COLORONCOLOR}};
  SweepReport report;
  Dib src(120, 12), dst(300, 12);
  src.FillRandom(7);
  for (const Way& way : ways)
    for (const Shape& shape : shapes)
      for (int sw : widths)
        for (int d = -5 * std::abs(sw) / 2; d <= 5 * std::abs(sw) / 2; ++d) {
          // COLORONCOLOR keeps one pixel of a group, which the reference
          // does not model; its enlargements take one pixel anyway.
          if (d == 0 || (way.mode == COLORONCOLOR && (std::abs(d) < std::abs(sw) || shape.h < shape.sh)))
            continue;
          int sx = sw > 0 ? 30 : 100;
          int x = d > 0 ? (d % 3 == 0 ? -7 : 5) : (d % 3 == 0 ? 305 : 290);
          dst.FillRandom((uint32_t)(d + 1000 * sw));
          AxisCall xc{x, d, sx, sw}, yc{1, shape.h, 2, shape.sh};
          ModelRop rop = way.rop == SRCAND ? ModelRop::And : ModelRop::Copy;
          auto want = ModelStretch(src, dst.Pixels(), 300, 12, xc, yc, rop, way.mode == WHITEONBLACK);
          SetStretchBltMode(dst.dc, way.mode);
          StretchBlt(dst.dc, x, 1, d, shape.h, src.dc, sx, 2, sw, shape.sh, way.rop);
          char what[96];
          std::snprintf(what, sizeof what, "mode %d rop %lx: %dx%d -> %dx%d at x=%d", way.mode,
                        (unsigned long)way.rop, sw, shape.sh, d, shape.h, x);
          report.Check(dst, want, what, __FILE__, __LINE__);
        }
  report.Finish("wide rows sweep", __FILE__, __LINE__);
}

TEST_CASE("StretchBlt of rows longer than the kernel's step table matches the reference") {
  // Several rows of over 256 pixels, which go through the line's steps in
  // pieces, and two rows, which share each step as it is walked: enlarged,
  // merged in pairs and mirrored either way, copied and ANDed.
  struct Call {
    int w, sw;
  };
  const Call calls[] = {{333, 300}, {600, 300}, {400, 700}, {-333, 300}, {333, -300}, {520, 520 - 1}};
  const int heights[][2] = {{5, 5}, {7, 3}, {2, 2}};
  SweepReport report;
  Dib src(720, 10), dst(640, 10);
  src.FillRandom(11);
  for (DWORD rop : {SRCCOPY, SRCAND})
    for (const Call& call : calls)
      for (const auto& height : heights) {
        int h = height[0], sh = height[1];
        int x = call.w > 0 ? 3 : 3 - call.w, sx = call.sw > 0 ? 5 : 5 - call.sw;
        dst.FillRandom((uint32_t)(call.w * 7 + h));
        AxisCall xc{x, call.w, sx, call.sw}, yc{1, h, 2, sh};
        auto want = ModelStretch(src, dst.Pixels(), 640, 10, xc, yc, rop == SRCAND ? ModelRop::And : ModelRop::Copy);
        StretchBlt(dst.dc, x, 1, call.w, h, src.dc, sx, 2, call.sw, sh, rop);
        char what[96];
        std::snprintf(what, sizeof what, "rop %lx: %dx%d -> %dx%d", (unsigned long)rop, call.sw, sh, call.w, h);
        report.Check(dst, want, what, __FILE__, __LINE__);
      }
  report.Finish("long rows", __FILE__, __LINE__);
}

TEST_CASE("StretchBlt onto its own surface reads the whole source first") {
  struct Row {
    const char* name;
    int x, y, w, h, sx, sy, sw, sh;
    DWORD rop = SRCCOPY;
    int size = 18;  // of the square surface
  };
  const Row rows[] = {
      {"8x8 at 0,0 enlarged to 16x16 in place", 0, 0, 16, 16, 0, 0, 8, 8},
      {"enlarged down and right over itself", 3, 2, 13, 14, 1, 1, 9, 10},
      {"reduced up and left over itself", 0, 1, 6, 7, 2, 3, 14, 13},
      {"mirrored in place", 15, 0, -16, 16, 0, 0, 16, 16},
      // A block ANDed onto itself one pixel up and left and a little
      // larger, wide enough for the eight-at-a-time rows.
      {"enlarged up and left over itself, ANDed", 2, 1, 15, 16, 3, 2, 12, 12, SRCAND},
      {"enlarged up and left over itself, ORed", 2, 1, 16, 13, 3, 2, 9, 11, SRCPAINT},
      {"enlarged down over itself, ANDed", 1, 3, 16, 14, 1, 1, 10, 9, SRCAND},
      // Rows that read their own row further left than eight pixels.
      {"enlarged 2.5 times over itself, ANDed", 1, 1, 36, 30, 2, 2, 14, 12, SRCAND, 40},
      {"enlarged 2.5 times over itself", 1, 1, 36, 30, 2, 2, 14, 12, SRCCOPY, 40},
      // Sources copied out in several steps of eight, with a last step
      // that overlaps the one before, and without.
      {"37x39 enlarged over itself up and left, ANDed", 9, 9, 46, 49, 10, 10, 37, 39, SRCAND, 64},
      {"24x24 enlarged over itself up and left, ORed", 4, 4, 30, 27, 5, 5, 24, 24, SRCPAINT, 40},
  };
  for (const Row& row : rows) {
    Dib surface(row.size, row.size), before(row.size, row.size);
    surface.FillRandom(3);
    before.FillRandom(3);
    ModelRop rop = row.rop == SRCAND ? ModelRop::And : row.rop == SRCPAINT ? ModelRop::Or : ModelRop::Copy;
    auto want = ModelStretch(before, surface.Pixels(), row.size, row.size, AxisCall{row.x, row.w, row.sx, row.sw},
                             AxisCall{row.y, row.h, row.sy, row.sh}, rop);
    StretchBlt(surface.dc, row.x, row.y, row.w, row.h, surface.dc, row.sx, row.sy, row.sw, row.sh, row.rop);
    CHECK_PIXELS(surface, want, "%s", row.name);
  }
}

TEST_CASE("StretchBlt's other stretch modes on 7x7 to 3x3") {
  // WHITEONBLACK ORs the same groups; COLORONCOLOR merges nothing: the last
  // source column and the first source row of each group win.
  const int group_begin[] = {0, 2, 5, 7};
  for (int mode : {WHITEONBLACK, COLORONCOLOR}) {
    Dib src(7, 7), dst(3, 3);
    // One bit set per pixel shows which pixels an OR took.
    src.FillOneBitClear();
    if (mode == WHITEONBLACK)
      for (uint32_t* p = src.bits; p < src.bits + 49; ++p) *p = ~*p;
    CHECK_EQ(SetStretchBltMode(dst.dc, mode), BLACKONWHITE);
    StretchBlt(dst.dc, 0, 0, 3, 3, src.dc, 0, 0, 7, 7, SRCCOPY);
    std::vector<uint32_t> want(9);
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) {
        uint32_t v = 0;
        if (mode == WHITEONBLACK)
          for (int y = group_begin[j]; y < group_begin[j + 1]; ++y)
            for (int x = group_begin[i]; x < group_begin[i + 1]; ++x) v |= src.At(x, y);
        else
          v = src.At(group_begin[i + 1] - 1, group_begin[j]);
        want[j * 3 + i] = v;
      }
    CHECK_PIXELS(dst, want, "mode %d", mode);
  }
}
