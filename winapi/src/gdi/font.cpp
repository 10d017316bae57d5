/*
 * Builds the one font that text is drawn with and hands it out by reference. The first call to
 * SystemFont runs LoadSystemFont, which tries a Windows bitmap font, then a scalable face found by
 * fontconfig, and otherwise sets up cells without ink. Both loaders fill the metrics and pass each
 * of the 256 byte codes to AddGlyph, which appends its mask to the shared ink vector and records
 * the offset where it starts. A loader that returns false has not yet touched the font, so the
 * next one starts from an empty one.
 */
#include "gdi/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include FT_FREETYPE_H
#include FT_WINFONTS_H

namespace winapi::gdi {
namespace {

constexpr const char* kSystemFontFile = "/usr/share/wine/fonts/vgasys.fon";
constexpr int kCellHeight = 16;

// The Unicode character of each byte in code page 1252 (bytes 0x80..0x9F;
// the rest are Latin-1). Unassigned bytes keep their own value.
const uint16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Renders glyph `index` monochrome into the font's masks.
void AddGlyph(FT_Face face, FT_UInt index, int ascent, Font* font, Glyph* g) {
  // On a load error the glyph keeps its zero defaults: no advance and an empty mask.
  if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME)) return;
  FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bm = slot->bitmap;
  // FreeType gives the advance in 1/64 pixel, so 512 becomes 8.
  g->advance = (int)(slot->advance.x >> 6);
  g->left = slot->bitmap_left;
  // bitmap_top counts upwards from the baseline, while top counts downwards from the cell's top:
  // ascent 13 and bitmap_top 10 give 3.
  g->top = ascent - slot->bitmap_top;
  g->width = (int)bm.width;
  g->rows = (int)bm.rows;
  g->offset = font->ink.size();
  for (unsigned r = 0; r < bm.rows; ++r) {
    const unsigned char* row = bm.buffer + (ptrdiff_t)r * bm.pitch;
    for (unsigned c = 0; c < bm.width; ++c) {
      // Monochrome rows are packed with the leftmost pixel in the highest bit: column 10 is bit 5
      // of byte 1. Any other pixel mode is read as one byte per pixel and cut at half.
      bool on = bm.pixel_mode == FT_PIXEL_MODE_MONO ? (row[c / 8] >> (7 - c % 8) & 1)
                                                    : row[c] >= 128;
      font->ink.push_back(on ? 1 : 0);
    }
  }
}

// A Windows bitmap font: its header is the text metrics, and its glyphs
// cover first_char..last_char; other bytes draw the default character.
bool LoadBitmapFont(FT_Library lib, const char* path, Font* font) {
  FT_Face face;
  if (FT_New_Face(lib, path, 0, &face)) return false;
  FT_WinFNT_HeaderRec h;
  // FreeType selects a charmap by itself only if it finds a Unicode one, so the first is set here,
  // before the lookups by byte code.
  if (FT_Get_WinFNT_Header(face, &h) || face->num_charmaps < 1 ||
      FT_Set_Charmap(face, face->charmaps[0])) {
    FT_Done_Face(face);
    return false;
  }
  FT_Set_Pixel_Sizes(face, 0, h.pixel_height);
  TEXTMETRICA& m = font->metrics;
  m.tmHeight = h.pixel_height;
  m.tmAscent = h.ascent;
  m.tmDescent = h.pixel_height - h.ascent;
  m.tmInternalLeading = h.internal_leading;
  m.tmExternalLeading = h.external_leading;
  m.tmAveCharWidth = h.avg_width;
  m.tmMaxCharWidth = h.max_width;
  m.tmWeight = h.weight;
  m.tmDigitizedAspectX = h.horizontal_resolution;
  m.tmDigitizedAspectY = h.vertical_resolution;
  m.tmFirstChar = h.first_char;
  m.tmLastChar = h.last_char;
  // The header stores the default and break characters relative to first_char: 32 and 96 give 128.
  m.tmDefaultChar = (BYTE)(h.first_char + h.default_char);
  m.tmBreakChar = (BYTE)(h.first_char + h.break_char);
  m.tmItalic = h.italic;
  m.tmUnderlined = h.underline;
  m.tmStruckOut = h.strike_out;
  m.tmPitchAndFamily = h.pitch_and_family;
  m.tmCharSet = h.charset;
  for (int c = 0; c < 256; ++c) {
    int code = c < h.first_char || c > h.last_char ? m.tmDefaultChar : c;
    AddGlyph(face, FT_Get_Char_Index(face, code), h.ascent, font, &font->glyphs[c]);
  }
  FT_Done_Face(face);
  return true;
}

std::string FindFallbackFile() {
  std::string file;
  if (!FcInit()) return file;
  FcPattern* want = FcNameParse(reinterpret_cast<const FcChar8*>("sans:bold"));
  FcConfigSubstitute(nullptr, want, FcMatchPattern);
  FcDefaultSubstitute(want);
  FcResult result;
  FcPattern* got = FcFontMatch(nullptr, want, &result);
  FcChar8* name = nullptr;
  // The name belongs to the pattern, so it is copied into the string before the pattern is
  // destroyed.
  if (got && FcPatternGetString(got, FC_FILE, 0, &name) == FcResultMatch)
    file = reinterpret_cast<const char*>(name);
  if (got) FcPatternDestroy(got);
  FcPatternDestroy(want);
  // Nothing else here uses fontconfig, and the font is read only once.
  FcFini();
  return file;
}

// A scalable face scaled so that its ascent and descent fill the 16-pixel
// cell, as the platform sizes a font by its cell height.
bool LoadScalableFont(FT_Library lib, const std::string& path, Font* font) {
  FT_Face face;
  if (path.empty() || FT_New_Face(lib, path.c_str(), 0, &face)) return false;
  int span = face->ascender - face->descender;
  if (!FT_IS_SCALABLE(face) || span <= 0 || FT_Select_Charmap(face, FT_ENCODING_UNICODE)) {
    FT_Done_Face(face);
    return false;
  }
  // Rounded to the nearest pixel size. With 2048 units per em, ascender 1900 and descender -483,
  // the span is 2383 and ppem is 33959 / 2383 = 14; the ascent below is then 27624 / 2048 = 13,
  // leaving a descent of 3.
  int ppem = std::max(1, (kCellHeight * face->units_per_EM + span / 2) / span);
  FT_Set_Pixel_Sizes(face, 0, ppem);
  int ascent = std::clamp((face->ascender * ppem + face->units_per_EM / 2) / face->units_per_EM, 1,
                          kCellHeight);
  TEXTMETRICA& m = font->metrics;
  m.tmHeight = kCellHeight;
  m.tmAscent = ascent;
  m.tmDescent = kCellHeight - ascent;
  m.tmInternalLeading = kCellHeight - ppem > 0 ? kCellHeight - ppem : 0;
  m.tmWeight = FW_BOLD;
  m.tmDigitizedAspectX = m.tmDigitizedAspectY = 96;
  m.tmFirstChar = 32;
  m.tmLastChar = 255;
  m.tmDefaultChar = 128;
  m.tmBreakChar = 32;
  m.tmPitchAndFamily = 0x21;
  for (int c = 0; c < 256; ++c) {
    int code = c < 32 ? 128 : c;  // control bytes draw the default character
    // The face is looked up by Unicode, so bytes 0x80 to 0x9F go through the table; the default
    // character 128 becomes U+20AC.
    unsigned ch = code >= 0x80 && code < 0xA0 ? kCp1252High[code - 0x80] : (unsigned)code;
    AddGlyph(face, FT_Get_Char_Index(face, ch), ascent, font, &font->glyphs[c]);
    m.tmMaxCharWidth = std::max<LONG>(m.tmMaxCharWidth, font->glyphs[c].advance);
  }
  // Taken from the advance of x, so it has to follow the loop that fills the glyphs.
  m.tmAveCharWidth = font->glyphs['x'].advance;
  FT_Done_Face(face);
  return true;
}

Font* LoadSystemFont() {
  auto* font = new Font();
  const char* path = std::getenv("QUIBEX_SYSTEM_FONT");
  FT_Library lib;
  bool ok = false;
  if (!FT_Init_FreeType(&lib)) {
    // The fontconfig search runs only when the bitmap loader has returned false.
    ok = LoadBitmapFont(lib, path ? path : kSystemFontFile, font) ||
         LoadScalableFont(lib, FindFallbackFile(), font);
    FT_Done_FreeType(lib);
  }
  if (!ok) {
    // No font at all: text still takes its cells, without ink.
    font->metrics.tmHeight = kCellHeight;
    font->metrics.tmAscent = 13;
    font->metrics.tmDescent = 3;
    for (Glyph& g : font->glyphs) g.advance = 8;
  }
  return font;
}

}  // namespace

const Font& SystemFont() {
  // The static is initialised once, even with several threads calling, and the font is not freed,
  // so the reference stays valid.
  static const Font* font = LoadSystemFont();
  return *font;
}

}  // namespace winapi::gdi
