// The System font, the face every stock font draws with: glyphs for byte
// codes 0..255 as monochrome masks, read once.
#pragma once
#include <windows.h>

#include <cstdint>
#include <vector>

namespace winapi::gdi {

struct Glyph {
  int advance = 0;
  int left = 0, top = 0;     // of the mask, from the pen position and the cell's top
  int width = 0, rows = 0;   // of the mask
  size_t offset = 0;         // of the mask in Font::ink, one byte per pixel
};

struct Font {
  TEXTMETRICA metrics = {};
  Glyph glyphs[256];
  std::vector<uint8_t> ink;  // 1 where a glyph has ink
};

// Wine's own bitmap System font (vgasys.fon of Debian's fonts-wine), the
// file the platform itself draws with, so that text has the same pixels;
// QUIBEX_SYSTEM_FONT names another font file. Without it, a bold sans
// face found through fontconfig, rendered monochrome 16 pixels high.
const Font& SystemFont();

}  // namespace winapi::gdi
