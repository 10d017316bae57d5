// The tuned paths against the reference path: random BitBlt, PatBlt and
// StretchBlt calls from a fixed seed give the same pixels through both,
// and the reference's stretches the pixels of the closed formulas of
// stretch_model.h. Run once for each set of processor kernels.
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

CHECK_MAIN()
