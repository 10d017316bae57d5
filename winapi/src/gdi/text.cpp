// TextOutA and the text measurements, in the System font: glyphs in the
// text colour over an opaque cell of the background colour, or glyphs
// alone in TRANSPARENT mode.
#include <algorithm>

#include "gdi/clip.h"
#include "gdi/font.h"

namespace winapi::gdi {
namespace {

// The sum is 64-bit so a long text can't overflow it. The cast to unsigned char keeps bytes from
// 0x80 up from becoming negative indices where char is signed.
long long Advance(const Font& font, const char* text, int length) {
  long long width = 0;
  for (int i = 0; i < length; ++i) width += font.glyphs[(unsigned char)text[i]].advance;
  return width;
}

// Where a text's cell and its glyphs' ink may fall; the cell ends where the
// pen does.
Rect TextBounds(const Font& font, int x, int y, const char* text, int length) {
  // An empty text leaves left and right both at x, a box of no width.
  long long left = x, top = y, right = x;
  long long bottom = (long long)y + font.metrics.tmHeight, pen = x;
  for (int i = 0; i < length; ++i) {
    const Glyph& g = font.glyphs[(unsigned char)text[i]];
    // Ink may start before the pen or reach past the advance: with the pen at 10, a glyph with
    // left -1 and width 12 covers 9 to 21, whatever its advance.
    left = std::min(left, pen + g.left);
    right = std::max(right, pen + g.left + g.width);
    top = std::min(top, (long long)y + g.top);
    bottom = std::max(bottom, (long long)y + g.top + g.rows);
    pen += g.advance;
  }
  right = std::max(right, pen);
  constexpr long long kFar = 1 << 30;
  return Rect{(int)std::clamp(left, -kFar, kFar), (int)std::clamp(top, -kFar, kFar),
              (int)std::clamp(right, -kFar, kFar), (int)std::clamp(bottom, -kFar, kFar)};
}

}  // namespace
}  // namespace winapi::gdi

using namespace winapi;
using namespace winapi::gdi;

// The background cell is filled before the glyphs, or it would wipe out their ink.
BOOL WINAPI TextOutA(HDC dc, int x, int y, LPCSTR text, int length) {
  DcObject* d = FindDc(dc);
  // A null text is accepted only with length 0.
  if (!d || length < 0 || (!text && length > 0)) return FALSE;
  const Font& font = SystemFont();
  Rect clip = DrawableRect(*d);
  const Surface& s = *d->surface;
  if (s.changes) NoteDrawn(s, Intersect(TextBounds(font, x, y, text, length), clip));
  if (d->bk_mode == OPAQUE) {
    // The end is worked out in 64 bits and capped before it narrows to int, so a far x can't wrap
    // round.
    long long right = std::min<long long>((long long)x + Advance(font, text, length), 1 << 30);
    Rect cell = Intersect(Rect{x, y, (int)right, (int)std::min<long long>((long long)y + font.metrics.tmHeight, 1 << 30)}, clip);
    uint32_t bk = PixelOfColour(d->bk_colour);
    for (int r = cell.top; r < cell.bottom; ++r) std::fill_n(RowOf(s, r) + cell.left, cell.Width(), bk);
  }
  uint32_t ink = PixelOfColour(d->text_colour);
  long long pen = x;
  // Glyphs left of the clip are still walked, since the pen's place depends on every advance
  // before it.
  for (int i = 0; i < length && pen < clip.right; ++i) {
    const Glyph& g = font.glyphs[(unsigned char)text[i]];
    // The mask holds one byte per pixel, its rows g.width bytes apart without padding.
    const uint8_t* mask = font.ink.data() + g.offset;
    for (int r = 0; r < g.rows; ++r) {
      long long py = (long long)y + g.top + r;
      // Tested before RowOf, so a row pointer is formed only for rows inside the clip.
      if (py < clip.top || py >= clip.bottom) continue;
      uint32_t* row = RowOf(s, (int)py);
      for (int c = 0; c < g.width; ++c) {
        long long px = pen + g.left + c;
        if (mask[r * g.width + c] && px >= clip.left && px < clip.right) row[px] = ink;
      }
    }
    pen += g.advance;
  }
  return TRUE;
}

// The width sums advances alone; ink overhanging the pen's path, which TextBounds includes, is not
// counted.
BOOL WINAPI GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, LPSIZE size) {
  if (!FindDc(dc) || length < 0 || !size || (!text && length > 0)) return FALSE;
  const Font& font = SystemFont();
  // The platform gives an empty text no height either.
  size->cx = (LONG)std::min<long long>(Advance(font, text, length), 0x7FFFFFFF);
  size->cy = length > 0 ? font.metrics.tmHeight : 0;
  return TRUE;
}

// The DC is only checked to exist; the metrics are the System font's for every DC.
BOOL WINAPI GetTextMetricsA(HDC dc, LPTEXTMETRICA metrics) {
  if (!FindDc(dc) || !metrics) return FALSE;
  *metrics = SystemFont().metrics;
  return TRUE;
}
