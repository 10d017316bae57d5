#include "cases.h"

#include <cstdio>
#include <iterator>

#include "saver/saver.h"
#include "snapshot_file.h"

namespace bench {
namespace {

// The effects' short names, from the catalogue's table.
#define QUIBEX_EFFECT_SHORT_NAME(id, name, short_name, draw) short_name,
const char* const kEffectSlugs[] = {QUIBEX_EFFECT_TABLE(QUIBEX_EFFECT_SHORT_NAME)};
static_assert(std::size(kEffectSlugs) == kEffectCount);

void DrawEffect(RenderSetup* s, const Case& c) {
  EffectDrawFns[c.effect](nullptr, s->window_dc, s->state);
  // What GDI holds back to draw together is part of the frame.
  GdiFlush();
  s->state->frame_count++;
}

// The primitives draw on the work surface from the snapshot.
void CopyWhole(RenderSetup* s, const Case& c) {
  BitBlt(s->state->work_dc, 0, 0, c.width, c.height, s->state->snapshot_dc, 0, 0, SRCCOPY);
}
void FillWhole(RenderSetup* s, const Case& c) {
  PatBlt(s->state->work_dc, 0, 0, c.width, c.height, BLACKNESS);
}
void AndWhole(RenderSetup* s, const Case& c) {
  BitBlt(s->state->work_dc, 0, 0, c.width, c.height, s->state->snapshot_dc, 0, 0, SRCAND);
}
void OrWhole(RenderSetup* s, const Case& c) {
  BitBlt(s->state->work_dc, 0, 0, c.width, c.height, s->state->snapshot_dc, 0, 0, SRCPAINT);
}
// One BitBlt per row, each shifted sideways by up to 80 pixels, as the
// wave effects do: the cost of a call and of its clipping.
void OneRowCopies(RenderSetup* s, const Case& c) {
  for (int i = 0; i < c.height; ++i)
    BitBlt(s->state->work_dc, (i * 37) % 161 - 80, i, c.width, 1, s->state->snapshot_dc, 0, i,
           SRCCOPY);
}
void StretchToHalf(RenderSetup* s, const Case& c) {
  StretchBlt(s->state->work_dc, 0, 0, c.width / 2, c.height / 2, s->state->snapshot_dc, 0, 0,
             c.width, c.height, SRCCOPY);
}
// 256 blocks of 64 x 64 enlarged to 70 x 71, spread over the surface.
void EnlargeBlocks(RenderSetup* s, const Case& c) {
  uint32_t r = 12345;
  for (int i = 0; i < 256; ++i) {
    r = r * 214013 + 2531011;
    int x = (int)((r >> 8) % (uint32_t)(c.width - 70));
    r = r * 214013 + 2531011;
    int y = (int)((r >> 8) % (uint32_t)(c.height - 71));
    StretchBlt(s->state->work_dc, x, y, 70, 71, s->state->snapshot_dc, x, y, 64, 64, SRCCOPY);
  }
}

struct Primitive {
  const char* name;
  void (*draw)(RenderSetup*, const Case&);
};
const Primitive kPrimitives[] = {
    {"bitblt_copy", CopyWhole},   {"patblt_black", FillWhole},     {"bitblt_and", AndWhole},
    {"bitblt_or", OrWhole},       {"bitblt_rows", OneRowCopies},   {"stretch_half", StretchToHalf},
    {"stretch_blocks", EnlargeBlocks}};

}  // namespace

std::vector<Case> AllCases(const std::vector<std::pair<int, int>>& sizes) {
  std::vector<Case> cases;
  for (auto [w, h] : sizes) {
    char size[32];
    std::snprintf(size, sizeof size, "%dx%d", w, h);
    for (int e = 0; e < kEffectCount; ++e)
      for (int d : {0, 7}) {
        Case c;
        c.name = std::string(kEffectSlugs[e]) + "/d" + std::to_string(d) + "/" + size;
        c.width = w, c.height = h, c.dynamic = d, c.effect = e, c.draw = DrawEffect;
        // Snow's slowest flakes need half the height in frames to land, and
        // only then does the number in flight settle.
        c.warm_up = e == kSnow ? std::max(64, h / 2) : 64;
        cases.push_back(c);
      }
    for (const Primitive& p : kPrimitives) {
      Case c;
      c.name = std::string(p.name) + "/" + size;
      c.width = w, c.height = h, c.draw = p.draw, c.warm_up = 2;
      cases.push_back(c);
    }
  }
  return cases;
}

bool BeginCase(const Case& c, RenderSetup* setup) {
  SeedRandom(1);
  if (!BeginRender(setup, nullptr, c.width, c.height, 0, c.dynamic)) return false;
  // The fixed machine of the golden frames, so that effect 15 prints real
  // lines.
  SystemSnapshot& snapshot = setup->state->snapshot;
  LoadSnapshotFile(QUIBEX_SOURCE_DIR "/tests/golden/snapshot.txt", &snapshot);
  snapshot.screen_width = c.width;
  snapshot.screen_height = c.height;
  for (int i = 0; i < c.warm_up; ++i) c.draw(setup, c);
  return true;
}

}  // namespace bench
