// GDI objects and DCs: selection, deletion, stock objects, device caps and
// the default state of a memory DC.
#include "gdi/dib.h"

TEST_CASE("a fresh memory DC's state") {
  HDC dc = CreateCompatibleDC(nullptr);
  CHECK(dc != nullptr);
  CHECK_EQ(GetStretchBltMode(dc), BLACKONWHITE);
  CHECK(GetCurrentObject(dc, OBJ_FONT) == GetStockObject(SYSTEM_FONT));
  CHECK(GetCurrentObject(dc, OBJ_BRUSH) == GetStockObject(WHITE_BRUSH));
  CHECK_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
  CHECK_EQ(GetDeviceCaps(dc, PLANES), 1);
  CHECK_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
  CHECK_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
  // Stretch modes outside 1..4 are refused and change nothing.
  CHECK_EQ(SetStretchBltMode(dc, 0), 0);
  CHECK_EQ(SetStretchBltMode(dc, 5), 0);
  CHECK_EQ(SetStretchBltMode(dc, HALFTONE), BLACKONWHITE);
  CHECK_EQ(SetStretchBltMode(dc, COLORONCOLOR), HALFTONE);
  CHECK_EQ(GetStretchBltMode(dc), COLORONCOLOR);
  // A DC made from a memory DC is another memory DC.
  HDC second = CreateCompatibleDC(dc);
  CHECK(second != nullptr);
  CHECK(DeleteDC(second));
  CHECK(DeleteDC(dc));
}

TEST_CASE("compatible bitmaps of a 32-bit DC") {
  Dib dib(4, 4);
  HBITMAP bitmap = CreateCompatibleBitmap(dib.dc, 5, 3);
  BITMAP bm = {};
  CHECK_EQ(GetObjectA(bitmap, sizeof bm, &bm), (int)sizeof bm);
  CHECK_EQ(bm.bmWidth, 5);
  CHECK_EQ(bm.bmHeight, 3);
  CHECK_EQ(bm.bmBitsPixel, 32);
  CHECK(CreateCompatibleBitmap(dib.dc, 0, 0) != nullptr);
  CHECK(CreateCompatibleBitmap(dib.dc, -3, 2) == nullptr);
  // A compatible bitmap keeps every bit a copy brings.
  HDC dc = CreateCompatibleDC(dib.dc);
  HGDIOBJ old = SelectObject(dc, bitmap);
  dib.At(1, 1) = 0xAA123456;
  CHECK(BitBlt(dc, 0, 0, 4, 4, dib.dc, 0, 0, SRCCOPY));
  dib.Fill(0);
  CHECK(BitBlt(dib.dc, 0, 0, 4, 4, dc, 0, 0, SRCCOPY));
  CHECK_EQ(dib.At(1, 1), 0xAA123456u);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bitmap);
}

TEST_CASE("selecting and deleting objects") {
  Dib dib(2, 2);
  HDC a = CreateCompatibleDC(nullptr), b = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dib.dc, 2, 2);
  HGDIOBJ a_default = SelectObject(a, bitmap);
  CHECK(a_default != nullptr);
  // A bitmap lives in one DC at a time.
  CHECK(SelectObject(b, bitmap) == nullptr);
  // Selecting a brush gives back the one before.
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  CHECK(SelectObject(a, brush) == GetStockObject(WHITE_BRUSH));
  CHECK(SelectObject(a, GetStockObject(BLACK_BRUSH)) == brush);
  CHECK(DeleteObject(brush));
  // Deleting a selected bitmap waits until the DC lets go of it: the DC
  // still draws on it meanwhile.
  CHECK(SetPixel(a, 1, 1, RGB(9, 9, 9)) == RGB(9, 9, 9));
  CHECK(DeleteObject(bitmap));
  CHECK_EQ(GetPixel(a, 1, 1), RGB(9, 9, 9));
  CHECK(SelectObject(a, a_default) == bitmap);
  // Stock objects are never deleted; unknown handles are refused.
  CHECK(DeleteObject(GetStockObject(BLACK_BRUSH)));
  CHECK(GetStockObject(BLACK_BRUSH) != nullptr);
  CHECK(!DeleteObject(nullptr));
  CHECK(GetStockObject(SYSTEM_FONT) != nullptr);
  CHECK(DeleteDC(a));
  CHECK(DeleteDC(b));
}
