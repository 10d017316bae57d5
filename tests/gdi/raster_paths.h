// Random BitBlt, PatBlt and StretchBlt calls drawn once through the tuned
// paths and once through the reference path, pixel for pixel: shared by
// the seeded differential test (raster_paths_test.cpp) and the fuzz target
// (fuzz/raster_paths_fuzz.cpp), which differ only in where their choices
// come from. Native only: it switches winapi/'s paths.
#pragma once
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/picture.h"
#include "gdi/dib.h"
#include "gdi/fast/fast.h"

namespace raster_paths {

// One call and the surfaces it runs on: a destination, and a source that
// is either another surface or the destination itself.
struct Call {
  enum Kind { kBitBlt, kPatBlt, kStretchBlt } kind = kBitBlt;
  int dst_w = 1, dst_h = 1, src_w = 1, src_h = 1;
  bool same_surface = false;
  int x = 0, y = 0, w = 0, h = 0, sx = 0, sy = 0, sw = 0, sh = 0;
  DWORD rop = SRCCOPY;
  int mode = BLACKONWHITE;
  COLORREF brush = 0;
  uint32_t seed = 0;  // the surfaces' starting pixels

  std::string Describe() const {
    static const char* kinds[] = {"BitBlt", "PatBlt", "StretchBlt"};
    char text[256];
    std::snprintf(text, sizeof text,
                  "%s dst %dx%d src %s%dx%d (%d,%d %dx%d) from (%d,%d %dx%d) rop %06lx mode %d brush %06lx seed %u",
                  kinds[kind], dst_w, dst_h, same_surface ? "same " : "", src_w, src_h, x, y, w, h, sx, sy, sw,
                  sh, (unsigned long)rop, mode, (unsigned long)brush, seed);
    return text;
  }
};

// The operations worth most: those the tuned paths treat on their own,
// then a few others; any other code comes from the full range.
constexpr DWORD kRops[] = {SRCCOPY, SRCAND, SRCPAINT, SRCINVERT, NOTSRCCOPY, SRCERASE, 0xC000CA,
                           0xBB0226, 0xFB0A09, PATCOPY, PATINVERT, BLACKNESS, WHITENESS, DSTINVERT};
constexpr int kModes[] = {BLACKONWHITE, WHITEONBLACK, COLORONCOLOR, HALFTONE};

// A call from `pick(lo, hi)`, a choice in [lo, hi]. Sizes and extents lean
// towards what the tuned paths single out: rows of at most 16 pixels,
// lines of at least 8 and 16 source pixels, tables of 32 steps, halving,
// small enlargements, mirrors, sources reaching off their surface.
template <class Pick>
Call MakeCall(Pick& pick) {
  Call c;
  c.kind = (Call::Kind)pick(0, 2);
  auto size = [&](int most) {
    switch (pick(0, 3)) {
      case 0: return pick(1, 4);
      case 1: return pick(1, 20);
      case 2: return pick(1, 70);
      default: return pick(1, most);
    }
  };
  c.dst_w = size(600), c.dst_h = size(40);
  c.same_surface = pick(0, 2) == 0;
  c.src_w = c.same_surface ? c.dst_w : size(600);
  c.src_h = c.same_surface ? c.dst_h : size(40);
  c.seed = (uint32_t)pick(0, 1 << 30);
  c.rop = pick(0, 3) ? kRops[pick(0, (int)(sizeof kRops / sizeof kRops[0]) - 1)] : (DWORD)pick(0, 255) << 16;
  c.mode = kModes[pick(0, 3)];
  c.brush = (COLORREF)pick(0, 0xFFFFFF);
  // A source rectangle inside its surface most of the time, anywhere
  // around it otherwise; likewise the destination.
  auto origin = [&](int size_of) { return pick(0, 3) ? pick(0, size_of - 1) : pick(-size_of - 4, 2 * size_of + 4); };
  auto extent = [&](int size_of, int at) {
    int e;
    switch (pick(0, 4)) {
      case 0: e = pick(1, 3); break;
      case 1: e = pick(1, std::max(1, size_of - at)); break;
      default: e = pick(1, 2 * size_of + 2); break;
    }
    return pick(0, 3) == 0 ? -e : e;
  };
  c.x = origin(c.dst_w), c.y = origin(c.dst_h);
  c.w = extent(c.dst_w, c.x), c.h = extent(c.dst_h, c.y);
  c.sx = origin(c.src_w), c.sy = origin(c.src_h);
  switch (pick(0, 5)) {
    case 0: c.sw = c.w, c.sh = c.h; break;          // a copy or a pure mirror
    case 1: c.sw = 2 * c.w, c.sh = 2 * c.h; break;  // halving
    case 2: c.sw = c.w - pick(1, 3), c.sh = c.h - pick(0, 3); break;  // a little larger
    default: c.sw = extent(c.src_w, c.sx), c.sh = extent(c.src_h, c.sy); break;
  }
  if (c.sw == 0) c.sw = 1;
  if (c.sh == 0) c.sh = 1;
  if (pick(0, 7) == 0) c.sw = -c.sw;
  return c;
}

// What the call's surfaces are: DIB sections, whose rows lie as their
// callers address them, or compatible bitmaps, whose rows the library lays
// out (wider ones a padded stride apart).
enum class Layout { Dib, Compatible };

// A compatible bitmap in a memory DC of its own, holding a copy of `from`
// until Restore copies it back.
struct CompatibleCopy {
  Dib& from;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap;
  HGDIOBJ old;
  explicit CompatibleCopy(Dib& dib)
      : from(dib), bitmap(CreateCompatibleBitmap(dib.dc, dib.width, dib.height)), old(SelectObject(dc, bitmap)) {
    BitBlt(dc, 0, 0, from.width, from.height, from.dc, 0, 0, SRCCOPY);
  }
  void Restore() { BitBlt(from.dc, 0, 0, from.width, from.height, dc, 0, 0, SRCCOPY); }
  ~CompatibleCopy() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
};

// The destination's pixels after `call`, drawn through the tuned paths or
// the reference path; `source` gets the source's when it is a surface of
// its own.
inline std::vector<uint32_t> Draw(const Call& c, bool fast, std::vector<uint32_t>* source = nullptr,
                                  Layout layout = Layout::Dib) {
  // Every pixel its own 32-bit value, the top byte included.
  Dib dst(c.dst_w, c.dst_h);
  dst.FillRandom(c.seed);
  std::unique_ptr<Dib> src;
  if (!c.same_surface) {
    src = std::make_unique<Dib>(c.src_w, c.src_h);
    src->FillRandom(c.seed ^ 0x9E3779B9u);
  }
  std::unique_ptr<CompatibleCopy> dst_copy, src_copy;
  if (layout == Layout::Compatible) {
    dst_copy = std::make_unique<CompatibleCopy>(dst);
    if (src) src_copy = std::make_unique<CompatibleCopy>(*src);
  }
  HDC dst_dc = dst_copy ? dst_copy->dc : dst.dc;
  HDC src_dc = src ? (src_copy ? src_copy->dc : src->dc) : dst_dc;
  HBRUSH brush = CreateSolidBrush(c.brush);
  HGDIOBJ old_brush = SelectObject(dst_dc, brush);
  SetStretchBltMode(dst_dc, c.mode);
  winapi::gdi::SetFastPaths(fast);
  switch (c.kind) {
    case Call::kBitBlt: BitBlt(dst_dc, c.x, c.y, c.w, c.h, src_dc, c.sx, c.sy, c.rop); break;
    case Call::kPatBlt: PatBlt(dst_dc, c.x, c.y, c.w, c.h, c.rop); break;
    case Call::kStretchBlt:
      StretchBlt(dst_dc, c.x, c.y, c.w, c.h, src_dc, c.sx, c.sy, c.sw, c.sh, c.rop);
      break;
  }
  winapi::gdi::SetFastPaths(true);
  SelectObject(dst_dc, old_brush);
  DeleteObject(brush);
  if (dst_copy) dst_copy->Restore();
  if (src_copy) src_copy->Restore();
  if (source && src) *source = src->Pixels();
  return dst.Pixels();
}

// Where two pictures of one call first differ, as text; empty when they
// are the same.
inline std::string FirstDifference(const Call& c, const std::vector<uint32_t>& want,
                                   const std::vector<uint32_t>& got) {
  auto at = [&c](const std::vector<uint32_t>& p) {
    return [&c, &p](int x, int y) { return p[(size_t)y * c.dst_w + x]; };
  };
  return ::FirstDifference(c.dst_w, c.dst_h, at(got), at(want));
}

}  // namespace raster_paths
