// The dialogs' fonts: the names the program's templates use, found through
// fontconfig, and the base units that turn dialog units into pixels.
#pragma once
#include <string>

namespace winapi::dialog {

// Teaches fontconfig the platform's Japanese face names ("ＭＳ Ｐゴシック" and
// the like), so that they resolve to their metric-compatible IPA faces.
// Called before any font of a dialog is looked up, also by the display.
void AddFontAliases();

struct BaseUnits {
  int x;  // average character width in pixels
  int y;  // character height in pixels
};

// The base units of `face` (UTF-8) at `point_size` points on a 96-dpi
// screen, as the platform measures them: the height of the font, and the
// width of the 52 letters A..Z a..z halved per 26, rounded. The System
// font's (8, 16) when the face cannot be found or measured.
BaseUnits FontBaseUnits(const std::string& face, int point_size, int weight);

}  // namespace winapi::dialog
