/*
 * Finds the pixel size of a dialog's base units for a font: Fontconfig picks the font file and
 * FreeType measures its glyphs. A request is looked up in a cache keyed by face, point size and
 * weight. On a miss the aliases are loaded, once per process and before any matching, then the
 * point size becomes pixels and the face is measured. When measuring fails, the 8 by 16 default
 * stands and is cached too, so the same request is not tried again.
 */
#include "user/dialog_fonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <map>
#include <tuple>

namespace winapi::dialog {
namespace {

// Each name binds strongly, so that the IPA face wins over any default.
const char kAliases[] = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <alias binding="same">
    <family>ＭＳ Ｐゴシック</family>
    <prefer><family>IPAPGothic</family></prefer>
  </alias>
  <alias binding="same">
    <family>MS PGothic</family>
    <prefer><family>IPAPGothic</family></prefer>
  </alias>
  <alias binding="same">
    <family>ＭＳ ゴシック</family>
    <prefer><family>IPAGothic</family></prefer>
  </alias>
  <alias binding="same">
    <family>MS Gothic</family>
    <prefer><family>IPAGothic</family></prefer>
  </alias>
  <alias binding="same">
    <family>ＭＳ Ｐ明朝</family>
    <prefer><family>IPAPMincho</family></prefer>
  </alias>
  <alias binding="same">
    <family>ＭＳ 明朝</family>
    <prefer><family>IPAMincho</family></prefer>
  </alias>
</fontconfig>
)";

int Round26(long v) { return (int)((v + 32) >> 6); }

// The character height as the platform's GDI gives it: the font's Windows
// ascent and descent when it has them, each scaled and rounded.
int CharHeight(FT_Face face, int pixels) {
  auto* os2 = (TT_OS2*)FT_Get_Sfnt_Table(face, FT_SFNT_OS2);
  // FreeType marks a missing OS/2 table with version 0xFFFF. A zero em size would divide by zero
  // below.
  if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0 &&
      face->units_per_EM) {
    int em = face->units_per_EM;
    // Rounding the parts separately can differ from rounding their sum: with em 2048, ascent 1802,
    // descent 455 and 12 pixels this gives 11 + 3 = 14, where the sum would give 13.
    return (os2->usWinAscent * pixels + em / 2) / em + (os2->usWinDescent * pixels + em / 2) / em;
  }
  // The descender is negative below the baseline, so subtracting it adds its depth.
  return Round26(face->size->metrics.ascender) - Round26(face->size->metrics.descender);
}

// Writes to out only on success, so the caller's defaults survive every failure.
bool Measure(const std::string& face_name, int pixels, int weight, BaseUnits* out) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, (const FcChar8*)face_name.c_str());
  FcPatternAddDouble(pattern, FC_PIXEL_SIZE, pixels);
  if (weight >= 600) FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_BOLD);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return false;
  // This string belongs to the match pattern, which therefore has to outlive the FT_New_Face call.
  FcChar8* file = nullptr;
  int index = 0;
  bool ok = false;
  if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    FT_Library library;
    FT_Face face;
    if (!FT_Init_FreeType(&library)) {
      if (!FT_New_Face(library, (const char*)file, index, &face)) {
        if (!FT_Set_Pixel_Sizes(face, 0, (FT_UInt)pixels)) {
          long width = 0;
          for (const char* c = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"; *c; ++c)
            if (!FT_Load_Char(face, (FT_ULong)*c, FT_LOAD_DEFAULT))
              width += Round26(face->glyph->advance.x);
          int height = CharHeight(face, pixels);
          // The width covers 52 letters, so dividing by 26 gives twice the average, and adding 1
          // before halving rounds it: 390 gives 15, then 16 / 2 = 8.
          if (width > 0 && height > 0) {
            *out = BaseUnits{(int)((width / 26 + 1) / 2), height};
            ok = true;
          }
        }
        FT_Done_Face(face);
      }
      FT_Done_FreeType(library);
    }
  }
  FcPatternDestroy(match);
  return ok;
}

}  // namespace

void AddFontAliases() {
  static bool added = false;
  if (added) return;
  added = true;
  FcInit();
  FcConfigParseAndLoadFromMemory(FcConfigGetCurrent(), (const FcChar8*)kAliases, FcTrue);
}

BaseUnits FontBaseUnits(const std::string& face, int point_size, int weight) {
  static std::map<std::tuple<std::string, int, int>, BaseUnits> measured;
  auto key = std::make_tuple(face, point_size, weight);
  auto it = measured.find(key);
  if (it != measured.end()) return it->second;
  AddFontAliases();
  BaseUnits units = {8, 16};
  // Points to pixels at 96 dpi, rounded as the platform's MulDiv does.
  int pixels = (point_size * 96 + 36) / 72;
  if (!face.empty() && point_size > 0) Measure(face, pixels, weight, &units);
  measured[key] = units;
  return units;
}

}  // namespace winapi::dialog
