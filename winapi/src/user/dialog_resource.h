// The program's resources, from compiled .res files that the build embeds
// (winapi_ext_dialog.h): found by type and name as FindResource does.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace winapi::dialog {

struct ResourceData {
  const uint8_t* bytes = nullptr;
  size_t size = 0;
};

enum : WORD { kResIcon = 3, kResDialog = 5, kResGroupIcon = 14 };

// The resource of `type` named `name` (a MAKEINTRESOURCE number, or a text
// compared without regard to case), in any language; false when none.
bool FindResourceData(WORD type, LPCSTR name, ResourceData* out);

// The image of icon group `id` closest to `size` pixels square: a
// BITMAPINFOHEADER with its XOR and AND masks, or a PNG.
bool FindIconImage(WORD id, int size, ResourceData* out);

}  // namespace winapi::dialog
