// The built-in sample desktop: a wallpaper, icons, three windows and a
// taskbar, drawn at any size. It gives the effects edges, text, flat areas
// and gradients to work on. Text goes through GDI's TextOutA on the surface.
//
// It lives with the display backends because it is what a display shows
// behind the program's windows when there is nothing else to show: the
// headless screen always, and an X screen whose root window is all black.
// The program knows nothing of it; it captures whatever the screen holds.
#include <algorithm>
#include <cstring>

#include "backend/headless.h"

namespace winapi {
namespace {

// Paints a make-believe desktop straight into a surface, back to front: wallpaper, icons, three
// windows, taskbar. Shapes go through Canvas, which clips to the surface, while text goes through
// one device context on the same pixels. Later drawing covers earlier drawing, so the order of the
// calls in DrawSampleDesktop is the stacking order. Window positions are percentages of the
// surface with a minimum size, and inner details have fixed pixel sizes.
constexpr uint32_t kFace = 0xC0C0C0, kLight = 0xFFFFFF, kShadow = 0x808080, kDark = 0x000000;

// Blends each channel separately, t / range of the way from a to b; black to white at 1 of 8 gives
// 255 / 8 = 31. Nothing clamps t, so a t above range runs past b, and callers must choose colours
// that stay within a byte then.
uint32_t Mix(uint32_t a, uint32_t b, int t, int range) {
  if (range <= 0) return a;
  auto ch = [&](int shift) {
    int x = (a >> shift) & 0xFF, y = (b >> shift) & 0xFF;
    return (uint32_t)(x + (y - x) * t / range) << shift;
  };
  return ch(16) | ch(8) | ch(0);
}

struct Canvas {
  Surface* s;

  // The right and bottom edges are exclusive. Clipping may leave x1 below x0, and the max with 0
  // turns that into an empty run; Fill(-5, 0, 3, 1) paints columns 0 to 2.
  void Fill(int x0, int y0, int x1, int y1, uint32_t c) const {
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min(x1, s->width), y1 = std::min(y1, s->height);
    for (int y = y0; y < y1; ++y) std::fill_n(s->bits + (size_t)y * s->stride + x0, std::max(0, x1 - x0), c);
  }
  void Put(int x, int y, uint32_t c) const {
    if (x >= 0 && y >= 0 && x < s->width && y < s->height) s->bits[(size_t)y * s->stride + x] = c;
  }
  // The raised (or sunken) edge of a classic control.
  void Edge(int x0, int y0, int x1, int y1, bool raised) const {
    uint32_t lt = raised ? kLight : kShadow, rb = raised ? kDark : kLight;
    Fill(x0, y0, x1, y0 + 1, lt);
    Fill(x0, y0, x0 + 1, y1, lt);
    // Bottom and right are drawn after top and left, so they own the two corners they share with
    // them.
    Fill(x0, y1 - 1, x1, y1, rb);
    Fill(x1 - 1, y0, x1, y1, rb);
    if (raised) {
      Fill(x0 + 1, y1 - 2, x1 - 1, y1 - 1, kShadow);
      Fill(x1 - 2, y0 + 1, x1 - 1, y1 - 1, kShadow);
    }
  }
  void Text(HDC dc, int x, int y, const char* text, uint32_t colour) const {
    if (!dc) return;
    // Colours here are 0x00RRGGBB, but a COLORREF keeps red in the low byte, so the channels are
    // taken apart and repacked: 0xF0D050 becomes 0x50D0F0.
    SetTextColor(dc, RGB((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF));
    TextOutA(dc, x, y, text, (int)std::strlen(text));
  }
};

// Evening sky over rolling hills, with a soft ring pattern in the sky.
void DrawWallpaper(const Canvas& c) {
  int w = c.s->width, h = c.s->height;
  for (int y = 0; y < h; ++y) {
    uint32_t sky = Mix(0x1B2A6B, 0xE8A060, y, h);
    uint32_t* row = c.s->bits + (size_t)y * c.s->stride;
    for (int x = 0; x < w; ++x) {
      int dx = x - w * 19 / 20, dy = y - h / 10;
      // The rings come from the squared distance: bands 512 wide, one in eight lightened, start at
      // multiples of 4096. Their radii are 64, 90, 110 and so on, closer together and thinner
      // going outwards.
      int d2 = dx * dx + dy * dy;
      int sun = std::max(1, h / 16);
      uint32_t p = sky;
      if (d2 < sun * sun) p = 0xFFE9A8;
      else if (((d2 >> 9) & 7) == 0) p = Mix(sky, 0xFFFFFF, 1, 8);
      row[x] = p;
    }
  }
  // Two hills: heights from a parabola each, the nearer one darker.
  for (int layer = 0; layer < 2; ++layer) {
    // Layer 1 is painted second and so covers layer 0 where the hills cross.
    int cx = layer ? w / 4 : w * 2 / 3;
    int top = layer ? h * 11 / 20 : h / 2;
    uint32_t near = layer ? 0x1F5A2E : 0x3E7F3A, far = layer ? 0x2E7A3C : 0x64A24A;
    for (int x = 0; x < w; ++x) {
      long dx = x - cx;
      // The hillside falls with the square of the distance from its centre: on a screen 1000 wide,
      // 300 columns away, the crest is 90000 * 2 / 1000 = 180 rows lower.
      int crest = top + (int)(dx * dx * 2 / std::max(1, w));
      // Shading runs from far at the crest to near a third of the screen height below it; deeper
      // rows go on past near and get darker still.
      for (int y = std::max(crest, 0); y < h; ++y) c.Put(x, y, Mix(far, near, y - crest, h / 3));
    }
  }
}

// A 32 x 32 icon of one of four kinds at (x, y), its label under it.
void DrawIcon(const Canvas& c, HDC dc, int kind, int x, int y, const char* label) {
  switch (kind) {
    case 0:  // a computer
      c.Fill(x + 2, y + 2, x + 30, y + 22, kFace);
      c.Edge(x + 2, y + 2, x + 30, y + 22, true);
      c.Fill(x + 5, y + 5, x + 27, y + 19, 0x008080);
      c.Fill(x + 10, y + 22, x + 22, y + 26, kShadow);
      c.Fill(x + 4, y + 26, x + 28, y + 30, kFace);
      break;
    case 1:  // a folder
      c.Fill(x + 2, y + 6, x + 14, y + 10, 0xD8B020);
      c.Fill(x + 2, y + 9, x + 30, y + 28, 0xF0D050);
      c.Fill(x + 2, y + 27, x + 30, y + 28, 0x806000);
      break;
    case 2:  // a document
      c.Fill(x + 6, y + 1, x + 26, y + 31, kLight);
      c.Edge(x + 6, y + 1, x + 26, y + 31, false);
      for (int line = 0; line < 6; ++line) c.Fill(x + 9, y + 6 + line * 4, x + 23, y + 7 + line * 4, 0x404080);
      break;
    default:  // a wastebasket
      c.Fill(x + 8, y + 6, x + 24, y + 30, 0xA0A0A0);
      c.Fill(x + 6, y + 4, x + 26, y + 7, kShadow);
      for (int bar = 0; bar < 4; ++bar) c.Fill(x + 10 + bar * 4, y + 9, x + 11 + bar * 4, y + 28, kShadow);
      break;
  }
  c.Text(dc, x - 8, y + 34, label, kLight);
}

// A framed window with a title bar, its buttons and client area; returns
// the client rectangle through the last four arguments.
void DrawWindowFrame(const Canvas& c, HDC dc, int x0, int y0, int x1, int y1, const char* title,
                     bool active, int* cx0, int* cy0, int* cx1, int* cy1) {
  c.Fill(x0, y0, x1, y1, kFace);
  c.Edge(x0, y0, x1, y1, true);
  int bar0 = y0 + 3, bar1 = y0 + 21;
  uint32_t from = active ? 0x000080 : 0x808080, to = active ? 0x1084D0 : 0xC0C0C0;
  // The title gradient is drawn one column at a time, with the blend measured over the whole
  // window width, so it starts and ends slightly inside the two colours.
  for (int x = x0 + 3; x < x1 - 3; ++x) c.Fill(x, bar0, x + 1, bar1, Mix(from, to, x - x0, x1 - x0));
  c.Text(dc, x0 + 6, bar0 + 1, title, kLight);
  for (int b = 0; b < 3; ++b) {
    // Buttons are laid out from the right, 16 wide with a gap of 2: the close button spans x1 - 21
    // to x1 - 5, the next one x1 - 39 to x1 - 23.
    int bx1 = x1 - 5 - b * 18, bx0 = bx1 - 16;
    c.Fill(bx0, bar0 + 2, bx1, bar1 - 2, kFace);
    c.Edge(bx0, bar0 + 2, bx1, bar1 - 2, true);
    int mx = (bx0 + bx1) / 2, my = (bar0 + bar1) / 2;
    if (b == 0)
      for (int i = -3; i <= 3; ++i) c.Put(mx + i, my + i, kDark), c.Put(mx + i, my - i, kDark);
    else if (b == 1)
      c.Fill(mx - 4, my - 4, mx + 4, my - 2, kDark), c.Fill(mx - 4, my - 4, mx - 3, my + 4, kDark),
          c.Fill(mx + 3, my - 4, mx + 4, my + 4, kDark), c.Fill(mx - 4, my + 3, mx + 4, my + 4, kDark);
    else
      c.Fill(mx - 4, my + 2, mx + 3, my + 4, kDark);
  }
  *cx0 = x0 + 4, *cy0 = bar1 + 2, *cx1 = x1 - 4, *cy1 = y1 - 4;
  c.Fill(*cx0, *cy0, *cx1, *cy1, kLight);
  // The sunken edge lies one pixel outside the client rectangle, so callers may fill the whole of
  // what they get back without damaging the frame.
  c.Edge(*cx0 - 1, *cy0 - 1, *cx1 + 1, *cy1 + 1, false);
}

void DrawTextWindow(const Canvas& c, HDC dc, int x0, int y0, int x1, int y1) {
  int l, t, r, b;
  DrawWindowFrame(c, dc, x0, y0, x1, y1, "notes.txt - Editor", false, &l, &t, &r, &b);
  static const char* const kLines[] = {
      "Things to do this week:",  "- water the plants",       "- call the garage",
      "- 12 eggs, milk, bread",   "- fix the shelf (4 screws)", "Meeting moved to 3:30 PM.",
      "The quick brown fox jumps", "over the lazy dog.",      "0123456789 ABCDEF abcdef",
  };
  int y = t + 4;
  for (const char* line : kLines) {
    // A line needs 16 rows; the first one that would cross the client's bottom ends the list.
    if (y + 16 > b) break;
    c.Text(dc, l + 6, y, line, kDark);
    y += 18;
  }
}

void DrawChartWindow(const Canvas& c, HDC dc, int x0, int y0, int x1, int y1) {
  int l, t, r, b;
  DrawWindowFrame(c, dc, x0, y0, x1, y1, "Sales 2001", true, &l, &t, &r, &b);
  static const uint32_t kColours[] = {0xD03030, 0x30A040, 0x3050D0, 0xE0A020, 0x9040B0, 0x20A0B0};
  static const int kHeights[] = {55, 80, 35, 95, 65, 45};
  // The bars stand 12 rows above the client's bottom and leave 24 at the top for the caption. With
  // 224 rows between t and base, span is 200 and a height of 95 draws 190 rows.
  int base = b - 12, span = std::max(1, base - t - 24), n = 6;
  int slot = std::max(1, (r - l - 20) / n);
  // The step is at least 4, so the loop always moves upward and ends even when span is tiny.
  for (int y = base; y > t + 16; y -= std::max(4, span / 5)) c.Fill(l + 8, y, r - 8, y + 1, 0xD0D0D0);
  for (int i = 0; i < n; ++i) {
    int bx = l + 12 + i * slot, top = base - span * kHeights[i] / 100;
    // A bar takes two thirds of its slot and its shadow 3 pixels more: a slot of 60 gives 40 and
    // 3, with 17 left as a gap.
    c.Fill(bx, top, bx + slot * 2 / 3, base, kColours[i]);
    c.Fill(bx + slot * 2 / 3, top + 3, bx + slot * 2 / 3 + 3, base, kShadow);
  }
  c.Fill(l + 8, base, r - 8, base + 1, kDark);
  c.Text(dc, l + 8, t + 2, "Quarterly totals", kDark);
}

void DrawGridWindow(const Canvas& c, HDC dc, int x0, int y0, int x1, int y1) {
  int l, t, r, b;
  DrawWindowFrame(c, dc, x0, y0, x1, y1, "Budget", false, &l, &t, &r, &b);
  const int cell_w = 64, cell_h = 20;
  c.Fill(l, t, r, t + cell_h, kFace);
  c.Fill(l, t, l + 28, b, kFace);
  for (int x = l + 28; x < r; x += cell_w) c.Fill(x, t, x + 1, b, 0xA0A0A0);
  for (int y = t + cell_h; y < b; y += cell_h) c.Fill(l, y, r, y + 1, 0xA0A0A0);
  static const char* const kHead[] = {"Item", "Jan", "Feb", "Mar"};
  static const char* const kRows[][4] = {
      {"Rent", "800", "800", "800"}, {"Food", "312", "287", "340"},
      {"Power", "64", "71", "58"},   {"Books", "25", "0", "42"},
      {"Total", "1201", "1158", "1240"}};
  for (int col = 0; col < 4; ++col) c.Text(dc, l + 32 + col * cell_w, t + 2, kHead[col], kDark);
  for (int row = 0; row < 5; ++row) {
    int y = t + cell_h * (row + 1) + 2;
    if (y + 16 > b) break;
    // One digit and a terminator; this form of numbering holds for rows up to 9.
    char number[4] = {(char)('1' + row), 0};
    c.Text(dc, l + 8, y, number, kDark);
    for (int col = 0; col < 4; ++col)
      c.Text(dc, l + 32 + col * cell_w, y, kRows[row][col], row == 4 ? 0x0000C0 : kDark);
  }
}

void DrawTaskbar(const Canvas& c, HDC dc) {
  // The 28 rows taken here are the same 28 that DrawSampleDesktop keeps free of icons; change them
  // together.
  int w = c.s->width, h = c.s->height, top = h - 28;
  c.Fill(0, top, w, h, kFace);
  c.Fill(0, top, w, top + 1, kFace);
  c.Fill(0, top + 1, w, top + 2, kLight);
  c.Fill(2, top + 4, 64, h - 2, kFace);
  c.Edge(2, top + 4, 64, h - 2, true);
  static const uint32_t kFlag[] = {0xE03020, 0x30B030, 0x2050E0, 0xF0C020};
  // Bit 0 of i picks the column and bit 1 the row of the four 6 x 6 squares, set 7 apart.
  for (int i = 0; i < 4; ++i)
    c.Fill(7 + (i & 1) * 7, top + 8 + (i >> 1) * 7, 13 + (i & 1) * 7, top + 14 + (i >> 1) * 7, kFlag[i]);
  c.Text(dc, 24, top + 6, "Start", kDark);
  static const char* const kButtons[] = {"Sales 2001", "notes.txt", "Budget"};
  for (int i = 0; i < 3; ++i) {
    int x0 = 70 + i * 150, x1 = x0 + 144;
    // Buttons must end left of the clock. At width 500 the limit is 420, so the third, ending at
    // 514, is left out.
    if (x1 > w - 80) break;
    c.Fill(x0, top + 4, x1, h - 2, i == 0 ? 0xE0E0E0 : kFace);
    // The first button is sunken because it stands for the chart window, the one drawn with an
    // active title.
    c.Edge(x0, top + 4, x1, h - 2, i != 0);
    c.Text(dc, x0 + 8, top + 6, kButtons[i], kDark);
  }
  c.Edge(w - 76, top + 4, w - 3, h - 2, false);
  c.Text(dc, w - 60, top + 6, "12:34", kDark);
}

}  // namespace

void DrawSampleDesktop(Surface* surface) {
  if (!surface || !surface->bits || surface->width < 1 || surface->height < 1) return;
  Canvas c{surface};
  DrawWallpaper(c);
  HDC dc = CreateSurfaceDC(surface, nullptr);
  // Without this, TextOutA would paint a background box behind the letters, over the wallpaper and
  // title gradients.
  if (dc) SetBkMode(dc, TRANSPARENT);
  int w = surface->width, h = surface->height;
  static const char* const kIcons[] = {"Computer", "Documents", "Letter", "Recycle"};
  // An icon with its label needs 52 rows above the taskbar. The fourth starts at 232 and ends at
  // 284, so it appears only when the height is above 312.
  for (int i = 0; i < 4 && 16 + i * 72 + 52 < h - 28; ++i) DrawIcon(c, dc, i, 24, 16 + i * 72, kIcons[i]);
  // At 640 x 480 this window starts at (76, 38) and is 243 x 216; the minimum of 120 x 80 takes
  // over only on small surfaces, where Canvas clips the overhang.
  DrawTextWindow(c, dc, w * 12 / 100, h * 8 / 100, w * 12 / 100 + std::max(w * 38 / 100, 120),
                 h * 8 / 100 + std::max(h * 45 / 100, 80));
  DrawGridWindow(c, dc, w * 30 / 100, h * 50 / 100, w * 30 / 100 + std::max(w * 32 / 100, 120),
                 h * 50 / 100 + std::max(h * 32 / 100, 80));
  // The active window is drawn last of the three so that it lies on top.
  DrawChartWindow(c, dc, w * 55 / 100, h * 14 / 100, w * 55 / 100 + std::max(w * 36 / 100, 120),
                  h * 14 / 100 + std::max(h * 48 / 100, 80));
  DrawTaskbar(c, dc);
  if (dc) DeleteSurfaceDC(dc);
}

}  // namespace winapi
