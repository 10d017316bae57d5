// TextOutA and the text measurements in the stock System font.
#include <cstdlib>
#include <cstring>

#include "gdi/dib.h"

namespace {

// Differs from ink and paper in the top byte too, so an untouched pixel cannot be taken for a
// drawn one.
constexpr uint32_t kBefore = 0xAA123456;
// Pixels are 0x00RRGGBB words; these are the default black text and white background.
constexpr uint32_t kInk = 0x00000000, kPaper = 0x00FFFFFF;

// A glyph picture, '#' for ink and '.' for the background, 16 rows.
void CheckGlyph(const Dib& dib, int x, int y, const char* const rows[16], const char* name) {
  std::vector<uint32_t> want = dib.Pixels();
  // The first row sets the width for all 16, so the rows of a picture must be equally long.
  int width = (int)std::strlen(rows[0]);
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < width; ++c) {
      int px = x + c, py = y + r;
      // Picture cells that fall off the DIB are skipped. For "A" at (-3, -2) only columns 3 to 7
      // and rows 2 to 15 of the picture have a pixel to compare.
      if (px >= 0 && py >= 0 && px < dib.width && py < dib.height)
        want[(size_t)py * dib.width + px] = rows[r][c] == '#' ? kInk : kPaper;
    }
  CHECK_PIXELS(dib, want, "%s", name);
}

// The lowest ink is in row 12: the font's ascent is 13, which leaves the last three rows for the
// descent.
const char* const kGlyphA[16] = {
    "........", "........", "........", "...##...", "...##...", "..####..", "..####..", ".##..##.",
    ".##..##.", ".##..##.", ".######.", "##....##", "##....##", "........", "........", "........"};

// The accent takes rows 2 to 4, above the top of a capital at row 3, so this also covers ink high
// up in the cell.
const char* const kGlyphEAcute[16] = {
    "........", "........", "...###..", "...##...", "..##....", "........", "..####..", ".##..##.",
    ".##..##.", ".#####..", ".##.....", ".##..##.", "..####..", "........", "........", "........"};

}  // namespace

TEST_CASE("TextOutA draws System glyphs over an opaque cell") {
  struct Row {
    const char* name;
    const char* text;
    int x, y;
    const char* const* rows;
  };
  const Row rows[] = {
      {"A", "A", 3, 2, kGlyphA},
      {"A cut by the top-left corner", "A", -3, -2, kGlyphA},
      {"e acute, a byte above 127", "\xE9", 1, 1, kGlyphEAcute},
  };
  for (const Row& row : rows) {
    // At 12 x 20 the uncut cells fit whole: the one at (3, 2) ends at column 10 and row 17.
    Dib dib(12, 20);
    dib.Fill(kBefore);
    CHECK(TextOutA(dib.dc, row.x, row.y, row.text, 1));
    CheckGlyph(dib, row.x, row.y, row.rows, row.name);
  }
}

TEST_CASE("TextOutA's box for Hello, World 0123") {
  Dib dib(140, 30);
  dib.Fill(kBefore);
  const char* text = "Hello, World 0123";
  SIZE size = {};
  CHECK(GetTextExtentPoint32A(dib.dc, text, 17, &size));
  // The sum of the advance widths: "Hello," is 38, the blank 4, "World" 39, the blank 4 and the
  // four digits 32.
  CHECK_EQ(size.cx, 117);
  CHECK_EQ(size.cy, 16);
  CHECK(TextOutA(dib.dc, 10, 5, text, 17));
  int ink = 0, paper = 0, outside = 0, other = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 140; ++x) {
      uint32_t p = dib.At(x, y);
      // The box is the measured extent moved to (10, 5), so its exclusive ends are 10 + 117 = 127
      // and 5 + 16 = 21.
      bool in_box = x >= 10 && x < 127 && y >= 5 && y < 21;
      if (!in_box) outside += p != kBefore;
      else if (p == kInk) ++ink;
      else if (p == kPaper) ++paper;
      else ++other;
    }
  // Ink and paper add up to 1872 = 117 x 16, the whole box, so the blanks and the gaps between
  // letters are painted as well.
  CHECK_EQ(ink, 434);
  CHECK_EQ(paper, 1438);
  CHECK_EQ(outside, 0);
  CHECK_EQ(other, 0);
}

TEST_CASE("TextOutA colours and modes") {
  // The glyph pixels and the cell of "I" (4 wide): ink in the text colour,
  // the rest in the background colour, or left alone when TRANSPARENT.
  struct Row {
    const char* name;
    // COLORREFs, with red in the low byte, while ink and paper below are pixel words with red in
    // bits 16 to 23: RGB(1, 2, 3) becomes 0x00010203.
    COLORREF text, bk;
    int mode;
    uint32_t ink, paper;
  };
  // In the last row the high byte picks the kind of colour. 1 makes the text entry 3 of the
  // palette, which comes out as 0x00808000; 2 leaves a plain colour in the low three bytes, so
  // 0x02345678 gives red 78, green 56 and blue 34.
  const Row rows[] = {
      {"defaults", 0x000000, 0xFFFFFF, OPAQUE, 0x00000000, 0x00FFFFFF},
      {"colours", RGB(1, 2, 3), RGB(0x40, 0x50, 0x60), OPAQUE, 0x00010203, 0x00405060},
      {"transparent", RGB(9, 8, 7), RGB(0x40, 0x50, 0x60), TRANSPARENT, 0x00090807, kBefore},
      {"palette index text", 0x01000003, 0x02345678, OPAQUE, 0x00808000, 0x00785634},
  };
  // Drawn with the default colours, this supplies the shape of "I", so the test needs no picture
  // of it.
  Dib reference(4, 16);
  reference.Fill(kBefore);
  TextOutA(reference.dc, 0, 0, "I", 1);
  for (const Row& row : rows) {
    Dib dib(4, 16);
    dib.Fill(kBefore);
    SetTextColor(dib.dc, row.text);
    SetBkColor(dib.dc, row.bk);
    SetBkMode(dib.dc, row.mode);
    CHECK(TextOutA(dib.dc, 0, 0, "I", 1));
    std::vector<uint32_t> want = reference.Pixels();
    // The DIB is exactly one cell, so each reference pixel is either ink or paper and the two-way
    // choice maps them all.
    for (uint32_t& p : want) p = p == kInk ? row.ink : row.paper;
    CHECK_PIXELS(dib, want, "%s", row.name);
  }
}

// The font starts at 32, so byte 1 has no glyph and must look just like byte 128, which the
// metrics name as the default character.
TEST_CASE("bytes outside the System font draw its default character") {
  Dib a(8, 16), b(8, 16);
  CHECK(TextOutA(a.dc, 0, 0, "\x01", 1));
  CHECK(TextOutA(b.dc, 0, 0, "\x80", 1));
  CHECK_PIXELS(a, b.Pixels(), "byte 1 against byte 128");
}

TEST_CASE("System font advance widths for every byte from 32") {
  const char* widths =
      // 32..127
      "4 4 6 8 8 11 9 4 4 4 6 8 4 4 4 4 8 8 8 8 8 8 8 8 8 8 4 4 8 8 8 8 "
      "14 8 10 9 10 9 8 10 10 4 7 9 8 12 10 10 9 10 10 9 8 10 8 14 9 10 9 4 4 4 5 8 "
      "5 8 8 7 8 8 4 8 8 4 4 7 4 12 8 8 8 8 5 8 4 8 8 10 8 8 8 5 4 5 5 4 "
      // 128..255
      "4 4 5 4 6 8 10 10 4 15 9 8 4 4 9 4 4 4 4 7 7 7 6 9 4 9 8 7 4 4 8 4 "
      "9 4 8 8 8 8 4 8 5 10 5 7 8 4 10 8 5 8 4 4 5 8 7 4 5 4 5 7 11 11 11 8 "
      "8 8 8 8 8 8 13 9 9 9 9 9 4 4 4 4 10 10 10 10 10 10 10 8 10 10 10 10 10 10 9 8 "
      "8 8 8 8 8 8 12 7 8 8 8 8 4 4 4 4 8 8 8 8 8 8 8 6 8 8 8 8 8 8 8 8";
  // Nothing is drawn; the DIB is there for its DC.
  Dib dib(1, 1);
  const char* p = widths;
  for (int code = 32; code < 256; ++code) {
    // strtol moves p past the number it read, so the list is walked in step with code: 32 takes
    // the first 4, 33 the second, 34 the 6. It must hold exactly 224 numbers in byte order.
    int want = (int)std::strtol(p, const_cast<char**>(&p), 10);
    // One byte without a terminator; the length of 1 passed below is what ends the text.
    char text[1] = {(char)code};
    SIZE size = {};
    GetTextExtentPoint32A(dib.dc, text, 1, &size);
    CHECK_MSG(size.cx == want, "byte %d is %d wide, expected %d", code, (int)size.cx, want);
  }
}

TEST_CASE("System font metrics and text call results") {
  Dib dib(4, 4);
  TEXTMETRICA tm = {};
  CHECK(GetTextMetricsA(dib.dc, &tm));
  struct Row {
    const char* name;
    // The metrics have different integer types; long takes them all and fits the %ld of the
    // message.
    long got, want;
  };
  const Row rows[] = {
      {"height", tm.tmHeight, 16},           {"ascent", tm.tmAscent, 13},
      {"descent", tm.tmDescent, 3},          {"internal leading", tm.tmInternalLeading, 3},
      {"external leading", tm.tmExternalLeading, 0}, {"average width", tm.tmAveCharWidth, 7},
      {"maximum width", tm.tmMaxCharWidth, 15}, {"weight", tm.tmWeight, 700},
      {"first char", tm.tmFirstChar, 32},    {"last char", tm.tmLastChar, 255},
      {"default char", tm.tmDefaultChar, 128}, {"break char", tm.tmBreakChar, 32},
      {"pitch and family", tm.tmPitchAndFamily, 0x21}, {"charset", tm.tmCharSet, 0},
  };
  for (const Row& row : rows) CHECK_MSG(row.got == row.want, "%s: %ld, expected %ld", row.name, row.got, row.want);

  // Starts non-zero, so the zeros below show that the call wrote both fields. Empty text has no
  // height either, not the font's 16.
  SIZE size = {5, 5};
  CHECK(GetTextExtentPoint32A(dib.dc, "", 0, &size));
  CHECK_EQ(size.cx, 0);
  CHECK_EQ(size.cy, 0);
  CHECK(TextOutA(dib.dc, 0, 0, "abc", 0));
  CHECK(!TextOutA(dib.dc, 0, 0, "abc", -1));
  // 3 is not a background mode: the call returns 0 and changes nothing, as the OPAQUE returned by
  // the next call shows.
  CHECK_EQ(SetBkMode(dib.dc, 3), 0);
  CHECK_EQ(SetBkMode(dib.dc, TRANSPARENT), OPAQUE);
  CHECK_EQ(SetTextColor(dib.dc, RGB(1, 2, 3)), 0u);
  CHECK_EQ(SetTextColor(dib.dc, 0), RGB(1, 2, 3));
  CHECK_EQ(SetBkColor(dib.dc, 0), 0xFFFFFFu);
}
