// The tuned paths against the reference path: random BitBlt, PatBlt and
// StretchBlt calls from a fixed seed give the same pixels through both,
// and the reference's stretches the pixels of the closed formulas of
// stretch_model.h. Run once for each set of processor kernels.
#include <algorithm>
#include <cstdlib>
#include <random>
#include <set>
#include <string>

#include "common/check.h"
#include "gdi/dib.h"
#include "gdi/raster_paths.h"
#include "gdi/stretch_model.h"

namespace {

constexpr uint32_t kSeed = 20261221;
constexpr int kCalls = 6000;

struct SeededPick {
  std::mt19937 random;
  int operator()(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); }
};

// The model covers the stretches that merge by AND or OR and combine by
// copy, AND or OR; equal extents are BitBlt's.
bool ModelCovers(const raster_paths::Call& c, ModelRop* rop) {
  if (c.kind != raster_paths::Call::kStretchBlt || (c.w == c.sw && c.h == c.sh)) return false;
  if (c.mode != BLACKONWHITE && c.mode != WHITEONBLACK) return false;
  switch (c.rop) {
    case SRCCOPY: *rop = ModelRop::Copy; return true;
    case SRCAND: *rop = ModelRop::And; return true;
    case SRCPAINT: *rop = ModelRop::Or; return true;
    default: return false;
  }
}

std::vector<uint32_t> ModelOf(const raster_paths::Call& c, ModelRop rop) {
  Dib before(c.dst_w, c.dst_h), src(c.src_w, c.src_h);
  before.FillRandom(c.seed);
  src.FillRandom(c.same_surface ? c.seed : c.seed ^ 0x9E3779B9u);
  return ModelStretch(src, before.Pixels(), c.dst_w, c.dst_h, AxisCall{c.x, c.w, c.sx, c.sw},
                      AxisCall{c.y, c.h, c.sy, c.sh}, rop, c.mode == WHITEONBLACK);
}

}  // namespace

TEST_CASE("random calls give the same pixels through the tuned and the reference paths") {
  SeededPick pick{std::mt19937(kSeed)};
  int failures = 0, modelled = 0;
  for (int i = 0; i < kCalls && failures < 5; ++i) {
    const raster_paths::Call c = raster_paths::MakeCall(pick);
    std::vector<uint32_t> src_fast, src_reference;
    const std::vector<uint32_t> reference = raster_paths::Draw(c, false, &src_reference);
    const std::vector<uint32_t> fast = raster_paths::Draw(c, true, &src_fast);
    std::string where = raster_paths::FirstDifference(c, reference, fast);
    ModelRop rop;
    if (where.empty() && ModelCovers(c, &rop)) {
      ++modelled;
      const std::vector<uint32_t> model = ModelOf(c, rop);
      where = raster_paths::FirstDifference(c, model, reference);
      if (!where.empty()) where = "model vs reference " + where;
    }
    if (where.empty() && src_fast != src_reference) where = "the source surface changed";
    CHECK_MSG(where.empty(), "seed %u call %d: %s: %s", kSeed, i, c.Describe().c_str(), where.c_str());
    failures += !where.empty();
  }
  // A generator that stopped reaching the model would hollow the test out.
  if (failures == 0) CHECK_MSG(modelled > kCalls / 50, "only %d calls checked against the model", modelled);
}

TEST_CASE("every row of the stretch table draws some of the random calls") {
  // A row no call reaches is a path the differential test above never
  // checks. The line rows need the line kernels.
  SeededPick pick{std::mt19937(kSeed)};
  std::set<std::string> taken;
  for (int i = 0; i < kCalls; ++i) {
    const raster_paths::Call c = raster_paths::MakeCall(pick);
    if (c.kind != raster_paths::Call::kStretchBlt) continue;
    raster_paths::Draw(c, true);
    if (const char* name = winapi::gdi::LastStretchPath()) taken.insert(name);
  }
  const bool lines = winapi::gdi::FastPaths() >= winapi::gdi::FastLevel::Avx2;
  for (int row = 0; row < winapi::gdi::StretchPathCount(); ++row) {
    const std::string name = winapi::gdi::StretchPathName(row);
    if (!lines && name.rfind("line", 0) == 0) {
      CHECK_MSG(!taken.count(name), "\"%s\" ran without the line kernels", name.c_str());
      continue;
    }
    CHECK_MSG(taken.count(name), "no call took \"%s\"", name.c_str());
  }
}

TEST_CASE("random calls on compatible bitmaps, rows padded when wide, give the pixels they give on DIBs") {
  // The whole-row runs of unpadded surfaces are not taken on these, and a
  // row that ran on into the padding or the next row would show here.
  SeededPick pick{std::mt19937(kSeed + 1)};
  int failures = 0, wide = 0;
  for (int i = 0; i < kCalls / 3 && failures < 5; ++i) {
    const raster_paths::Call c = raster_paths::MakeCall(pick);
    wide += c.dst_w >= 256;
    std::vector<uint32_t> src_dib, src_compatible[2];
    const std::vector<uint32_t> want = raster_paths::Draw(c, false, &src_dib);
    std::string where;
    for (int fast = 0; fast < 2 && where.empty(); ++fast) {
      const std::vector<uint32_t> got =
          raster_paths::Draw(c, fast, &src_compatible[fast], raster_paths::Layout::Compatible);
      where = raster_paths::FirstDifference(c, want, got);
      if (where.empty() && src_compatible[fast] != src_dib) where = "the source surface changed";
      if (!where.empty()) where = (fast ? "tuned: " : "reference: ") + where;
    }
    CHECK_MSG(where.empty(), "seed %u call %d: %s: %s", kSeed + 1, i, c.Describe().c_str(), where.c_str());
    failures += !where.empty();
  }
  if (failures == 0) CHECK_MSG(wide > kCalls / 60, "only %d calls on surfaces wide enough to pad", wide);
}

TEST_CASE("a copy too large for the caches gives the same pixels through both paths") {
  // 16 MiB and more between two surfaces goes around the caches; the area
  // starts and ends off a 16-byte boundary.
  raster_paths::Call c;
  c.kind = raster_paths::Call::kBitBlt;
  c.dst_w = c.src_w = 2100, c.dst_h = c.src_h = 2050;
  c.x = 1, c.y = 1, c.w = 2098, c.h = 2049, c.sx = 0, c.sy = 1;
  c.seed = kSeed;
  const std::string where =
      raster_paths::FirstDifference(c, raster_paths::Draw(c, false), raster_paths::Draw(c, true));
  CHECK_MSG(where.empty(), "%s: %s", c.Describe().c_str(), where.c_str());
}

TEST_CASE("tall narrow copies give the same pixels through both paths") {
  // Columns of many rows ask for rows ahead of the ones they copy, a group
  // at a time: heights off the group's size, overlapping columns walked
  // either way, and a last group shorter than the distance ahead.
  struct Column {
    int w, h, y, sy;
    bool same;
  };
  const Column columns[] = {
      {8, 300, 10, 0, false}, {16, 131, 0, 189, false}, {9, 64, 5, 7, false},  {8, 250, 40, 3, true},
      {12, 97, 3, 60, true},  {8, 65, 0, 0, true},      {7, 300, 0, 20, false},
  };
  for (const Column& col : columns) {
    raster_paths::Call c;
    c.kind = raster_paths::Call::kBitBlt;
    c.dst_w = c.src_w = 40, c.dst_h = c.src_h = 320;
    c.same_surface = col.same;
    c.x = 13, c.y = col.y, c.w = col.w, c.h = col.h, c.sx = col.same ? 13 : 5, c.sy = col.sy;
    c.seed = kSeed;
    for (auto layout : {raster_paths::Layout::Dib, raster_paths::Layout::Compatible}) {
      const std::string where = raster_paths::FirstDifference(c, raster_paths::Draw(c, false, nullptr, layout),
                                                              raster_paths::Draw(c, true, nullptr, layout));
      CHECK_MSG(where.empty(), "%s: %s", c.Describe().c_str(), where.c_str());
    }
  }
}

TEST_CASE("a stretch of the same shape as the one before gives its own pixels") {
  // Each second call has the extents of the first, but lies elsewhere,
  // is cut elsewhere (the same visible width from another first pixel),
  // or runs another way: the tuned path keeps what it worked out for the
  // first, and must not take it for the second where it differs.
  auto stretch = [](int x, int w, int sx, int sw, int mode = COLORONCOLOR) {
    raster_paths::Call c;
    c.kind = raster_paths::Call::kStretchBlt;
    c.dst_w = 200, c.dst_h = 80, c.src_w = 200, c.src_h = 80;
    c.x = x, c.y = 3, c.w = w, c.h = 71, c.sx = sx, c.sy = 5, c.sw = sw, c.sh = 64;
    c.mode = mode, c.seed = kSeed;
    return c;
  };
  const struct {
    const char* what;
    raster_paths::Call first, second;
  } kCases[] = {
      {"elsewhere", stretch(0, 70, 0, 64), stretch(97, 70, 121, 64)},
      {"cut on the left, then on the right", stretch(-5, 70, 10, 64), stretch(135, 70, 10, 64)},
      {"mirrored", stretch(20, 70, 30, 64), stretch(20, -70, 30, 64)},
      {"source reaching back", stretch(20, 70, 30, 64), stretch(20, 70, 93, -64)},
      {"merged by AND, then by OR", stretch(10, 40, 5, 70, BLACKONWHITE),
       stretch(10, 40, 5, 70, WHITEONBLACK)},
  };
  for (const auto& k : kCases) {
    raster_paths::Draw(k.first, true);
    const std::vector<uint32_t> reference = raster_paths::Draw(k.second, false);
    const std::string where =
        raster_paths::FirstDifference(k.second, reference, raster_paths::Draw(k.second, true));
    CHECK_MSG(where.empty(), "%s: %s: %s", k.what, k.second.Describe().c_str(), where.c_str());
  }
}

TEST_CASE("calls held back to draw together give the pixels of the calls in turn") {
  // Sequences of tall narrow columns and of large copies, combines and
  // fills among three compatible bitmaps and a DIB section, mixed with
  // what must draw the held calls first: GetPixel and SetPixel, the DIB's
  // pixels written in memory, calls that are not held, and deleting a
  // bitmap while calls are held on it (ASan sees a late write). The tall
  // surfaces span several bands of rows, and their calls read and write
  // rows of other bands. Each sequence is drawn through the tuned and the
  // reference paths; every surface and every pixel read must agree.
  const struct {
    int width, height, rounds;
  } kShapes[] = {{90, 150, 150}, {560, 1100, 40}};
  SeededPick pick{std::mt19937(kSeed + 2)};
  int failures = 0;
  for (const auto& shape : kShapes) {
    const int kW = shape.width, kH = shape.height;
    for (int round = 0; round < shape.rounds && failures < 3; ++round) {
      const uint32_t seed = (uint32_t)pick(0, 1 << 30);
      std::vector<uint32_t> pixels[2];
      std::vector<COLORREF> read[2];
      for (int fast = 0; fast < 2; ++fast) {
        winapi::gdi::SetFastPaths(fast);
        SeededPick p{std::mt19937(seed)};
        Dib dibs[4] = {Dib(kW, kH), Dib(kW, kH), Dib(kW, kH), Dib(kW, kH)};
        for (int i = 0; i < 4; ++i) dibs[i].FillRandom(seed + i);
        std::unique_ptr<raster_paths::CompatibleCopy> copies[3];
        for (int i = 0; i < 3; ++i) copies[i] = std::make_unique<raster_paths::CompatibleCopy>(dibs[i]);
        auto dc_of = [&](int i) { return i < 3 ? copies[i]->dc : dibs[3].dc; };
        // The brush is in every DC from the start: selecting it looks the DC
        // up, which would draw what is held before the calls that test it.
        HBRUSH brush = CreateSolidBrush((COLORREF)p(0, 0xFFFFFF));
        HGDIOBJ old_brushes[4];
        for (int i = 0; i < 4; ++i) old_brushes[i] = SelectObject(dc_of(i), brush);
        static const DWORD kFills[] = {BLACKNESS, WHITENESS, PATCOPY};
        static const DWORD kSourceRops[] = {SRCCOPY, SRCAND, SRCPAINT};
        int cursor = 0;
        int last_x = 0, last_y = 0;  // a pixel of the last call, for the calls that follow
        for (int step = 0; step < 30; ++step) {
          const int what = p(0, 10);
          const HDC dst = dc_of(p(0, 3)), src = dc_of(p(0, 3));
          auto point = [&](int* x, int* y) {
            const bool on_last = p(0, 1);
            *x = on_last ? std::clamp(last_x, 0, kW - 1) : p(0, kW - 1);
            *y = on_last ? std::clamp(last_y, 0, kH - 1) : p(0, kH - 1);
          };
          if (what < 4) {
            // A run of columns as a frame draws them: one destination, one
            // kind, each right of the one before, now and then not.
            const bool copy = what < 2;
            const DWORD fill = kFills[p(0, 2)];
            for (int n = p(1, 6); n > 0; --n) {
              const int x = p(0, 4) ? cursor : p(-4, kW);
              const int w = p(1, 17), y = p(-20, kH / 3), h = p(50, kH + 20);
              cursor = x + w + p(0, 2);
              last_x = x + w / 2, last_y = y + h / 2;
              if (copy)
                BitBlt(dst, x, y, w, h, src, p(-4, kW), p(-20, kH / 3), SRCCOPY);
              else
                PatBlt(dst, x, y, w, h, fill);
            }
          } else if (what < 7) {
            // A run of large calls shifted up or down by up to a third of
            // the surface, as shifted copies are, each among the bitmaps
            // (the DIB now and then), so that calls read what the ones
            // before them wrote, and write what they read.
            for (int n = p(1, 5); n > 0; --n) {
              const HDC to = dc_of(p(0, 9) ? p(0, 2) : 3), from = dc_of(p(0, 9) ? p(0, 2) : 3);
              const int x = p(-20, 20), y = p(-kH / 3, kH / 3), w = kW - p(0, 40), h = p(kH / 2, kH);
              last_x = x + w / 2, last_y = y + h / 2;
              if (p(0, 3) == 0)
                PatBlt(to, x, y, w, h, kFills[p(0, 2)]);
              else
                BitBlt(to, x, y, w, h, from, p(-20, 20), p(-kH / 3, kH / 3), kSourceRops[p(0, 2)]);
            }
          } else if (what == 7) {
            int x, y;
            point(&x, &y);
            read[fast].push_back(GetPixel(dst, x, y));
          } else if (what == 8) {
            int x, y;
            point(&x, &y);
            SetPixel(dst, x, y, (COLORREF)p(0, 0xFFFFFF));
          } else if (what == 9) {
            int x, y;
            point(&x, &y);
            dibs[3].At(x, y) = (uint32_t)p(0, 0xFFFFFF);
          } else {
            // A bitmap of its own with calls held on it, deleted.
            HDC dc = CreateCompatibleDC(nullptr);
            HBITMAP bitmap = CreateCompatibleBitmap(dibs[0].dc, kW, kH);
            HGDIOBJ held = SelectObject(dc, bitmap);
            for (int x = 0; x < 40; x += 8) BitBlt(dc, x, 0, 8, kH, src, x, 0, SRCCOPY);
            BitBlt(dc, 0, 0, kW, kH, src, 0, 3, SRCPAINT);
            SelectObject(dc, held);
            DeleteObject(bitmap);
            DeleteDC(dc);
          }
        }
        for (int i = 0; i < 4; ++i) SelectObject(dc_of(i), old_brushes[i]);
        DeleteObject(brush);
        for (int i = 0; i < 3; ++i) copies[i]->Restore();
        for (Dib& d : dibs)
          for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) pixels[fast].push_back(d.At(x, y));
      }
      winapi::gdi::SetFastPaths(true);
      const bool same = pixels[0] == pixels[1] && read[0] == read[1];
      CHECK_MSG(same, "%dx%d, sequence of seed %u: %s", kW, kH, seed,
                pixels[0] != pixels[1] ? "the surfaces differ" : "a GetPixel differs");
      failures += !same;
    }
  }
}

TEST_CASE("calls held back keep the order of the calls that meet across bands") {
  // Three bitmaps of several bands of rows (U, T, S); each sequence has a
  // call that must come behind another: it reads rows of another band that
  // an earlier call writes, writes rows an earlier call reads from another
  // band, or writes what an earlier call that is itself behind writes.
  constexpr int kW = 520, kH = 1100;
  struct Step {
    int dst, src;  // 0 U, 1 T, 2 S; src -1 for a fill
    int y, sy;
    DWORD rop;     // 0: no step
  };
  const struct {
    const char* what;
    Step steps[3];
  } kCases[] = {
      // A combine is held with them, so that they are drawn in bands.
      {"read from a band below what was written", {{1, 0, 0, 0, SRCCOPY}, {2, 1, 0, 300, SRCPAINT}, {}}},
      {"written after a read from a band above", {{2, 1, 400, 0, SRCAND}, {1, -1, 0, 0, BLACKNESS}, {}}},
      {"written after a write that is behind",
       {{1, 0, 0, 0, SRCCOPY}, {2, 1, 0, 300, SRCPAINT}, {2, -1, 0, 0, WHITENESS}}},
  };
  for (const auto& k : kCases) {
    std::vector<uint32_t> pixels[2];
    for (int fast = 0; fast < 2; ++fast) {
      winapi::gdi::SetFastPaths(fast);
      Dib dibs[3] = {Dib(kW, kH), Dib(kW, kH), Dib(kW, kH)};
      std::unique_ptr<raster_paths::CompatibleCopy> copies[3];
      for (int i = 0; i < 3; ++i) {
        dibs[i].FillRandom(kSeed + i);
        copies[i] = std::make_unique<raster_paths::CompatibleCopy>(dibs[i]);
      }
      for (const Step& st : k.steps) {
        if (st.rop == 0) continue;
        const HDC dst = copies[st.dst]->dc;
        if (st.src < 0)
          PatBlt(dst, 0, st.y, kW, kH, st.rop);
        else
          BitBlt(dst, 0, st.y, kW, kH, copies[st.src]->dc, 0, st.sy, st.rop);
      }
      for (int i = 0; i < 3; ++i) copies[i]->Restore();
      for (Dib& d : dibs)
        for (int y = 0; y < kH; ++y)
          for (int x = 0; x < kW; ++x) pixels[fast].push_back(d.At(x, y));
    }
    winapi::gdi::SetFastPaths(true);
    CHECK_MSG(pixels[0] == pixels[1], "%s: the surfaces differ", k.what);
  }
}

CHECK_MAIN()
