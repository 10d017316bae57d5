// The DCs USER makes on window surfaces (winapi/src/surface.h): every
// drawing call keeps to the DC's clip rectangle, and the handles behave
// like the platform's. Native only: the platform has no such entry points.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tools/render/dib_info.h"
#include "winapi/src/surface.h"

namespace {

// The four bytes all differ, so a swapped channel order shows, and the top byte is set, so a write
// that touches only the colour bytes can be told from one that clears the whole word.
constexpr uint32_t kBefore = 0xAA123456;
constexpr int kW = 12, kH = 10;

// `surface` points into `pixels`, so `pixels` must be declared first and never resized, and a
// copied OwnSurface would still point at the first one's pixels.
struct OwnSurface {
  std::vector<uint32_t> pixels = std::vector<uint32_t>(kW * kH, kBefore);
  winapi::Surface surface{pixels.data(), kW, kH, kW};
};

HDC MakeSource() {
  HDC dc = CreateCompatibleDC(nullptr);
  BITMAPINFO info = TopDownDib32(4, 4);
  void* bits = nullptr;
  SelectObject(dc, CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  // Pixel i gets i + 1 in every byte, 0x01010101 up to 0x10101010, so the sixteen pixels differ
  // from each other and from kBefore, and a source read at the wrong offset shows.
  for (int i = 0; i < 16; ++i) static_cast<uint32_t*>(bits)[i] = 0x01010101u * (i + 1);
  return dc;
}

}  // namespace

// Each call is drawn twice, on an unclipped surface and on a clipped one. The unclipped result
// serves as the expectation inside the rectangle, so clipping must neither shift nor resample what
// is drawn; outside it kBefore must survive.
TEST(SurfaceDc, EveryDrawingCallKeepsToTheClipRectangle) {
  HDC source = MakeSource();
  uint32_t dib[16];
  for (int i = 0; i < 16; ++i) dib[i] = 0x0F0F0F0Fu + i;
  BITMAPINFO info = TopDownDib32(4, 4);
  struct Call {
    const char* name;
    std::function<void(HDC)> draw;  // covers the whole surface
  };
  // The 4 x 4 tiles start at rows 0, 4 and 8, so the last row of tiles hangs two rows over the
  // 10-row surface. The mirrored stretch starts at column 11 and runs left to column 0.
  const Call calls[] = {
      {"PatBlt", [](HDC dc) { PatBlt(dc, -1, -1, kW + 2, kH + 2, BLACKNESS); }},
      {"BitBlt", [&](HDC dc) { for (int y = 0; y < kH; y += 4) for (int x = 0; x < kW; x += 4) BitBlt(dc, x, y, 4, 4, source, 0, 0, SRCCOPY); }},
      {"StretchBlt", [&](HDC dc) { StretchBlt(dc, 0, 0, kW, kH, source, 0, 0, 4, 4, SRCCOPY); }},
      {"mirrored StretchBlt", [&](HDC dc) { StretchBlt(dc, kW - 1, 0, -kW, kH, source, 0, 0, 3, 3, SRCCOPY); }},
      {"SetPixel", [](HDC dc) { for (int y = 0; y < kH; ++y) for (int x = 0; x < kW; ++x) SetPixel(dc, x, y, RGB(x, y, 7)); }},
      {"TextOutA", [](HDC dc) { TextOutA(dc, -2, -3, "WWW", 3); }},
      {"SetDIBitsToDevice", [&](HDC dc) { for (int y = 0; y < kH; y += 4) for (int x = 0; x < kW; x += 4) SetDIBitsToDevice(dc, x, y, 4, 4, 0, 0, 0, 4, dib, &info, DIB_RGB_COLORS); }},
      {"FillRect", [](HDC dc) { RECT r = {0, 0, kW, kH}; FillRect(dc, &r, (HBRUSH)GetStockObject(GRAY_BRUSH)); }},
  };
  // Right and bottom are exclusive: columns 2 to 8 and rows 3 to 7 may change. The left, right and
  // top edges cut through 4 x 4 tiles, so whole tiles cannot simply be kept or dropped.
  const RECT clip = {2, 3, 9, 8};
  for (const Call& call : calls) {
    // Fresh surfaces for each call keep one call's pixels from counting as another's.
    OwnSurface whole, clipped;
    HDC a = winapi::CreateSurfaceDC(&whole.surface, nullptr);
    HDC b = winapi::CreateSurfaceDC(&clipped.surface, &clip);
    call.draw(a);
    call.draw(b);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        bool inside = x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
        uint32_t want = inside ? whole.pixels[y * kW + x] : kBefore;
        ASSERT_EQ(clipped.pixels[y * kW + x], want) << call.name << " at (" << x << "," << y << ")";
      }
    winapi::DeleteSurfaceDC(a);
    winapi::DeleteSurfaceDC(b);
  }
  DeleteDC(source);
}

TEST(SurfaceDc, ReadsStopAtTheClipAndTheClipCanChange) {
  OwnSurface s;
  const RECT clip = {2, 3, 9, 8};
  HDC dc = winapi::CreateSurfaceDC(&s.surface, &clip);
  EXPECT_EQ(GetPixel(dc, 1, 3), CLR_INVALID);
  // A COLORREF holds red in its low byte, so the stored 0x123456 (red 0x12, blue 0x56) reads back
  // as 0x563412, without the top byte 0xAA.
  EXPECT_EQ(GetPixel(dc, 2, 3), 0x563412u);
  winapi::SetSurfaceDCClip(dc, nullptr);
  EXPECT_EQ(GetPixel(dc, 1, 3), 0x563412u);
  EXPECT_TRUE(PatBlt(dc, 0, 0, kW, kH, BLACKNESS));
  // Pixel (0, 0) lay outside the first clip, so this shows that writes follow the new clip too.
  EXPECT_EQ(s.pixels[0], 0u);
  winapi::DeleteSurfaceDC(dc);
}

TEST(SurfaceDc, StartsInThePlatformsDefaultState) {
  OwnSurface s;
  HDC dc = winapi::CreateSurfaceDC(&s.surface, nullptr);
  // The DC refers to the caller's Surface itself, not to a copy, so that object has to outlive the
  // DC.
  EXPECT_EQ(winapi::SurfaceOfDC(dc), &s.surface);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), kW);
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), kH);
  EXPECT_EQ(GetStretchBltMode(dc), BLACKONWHITE);
  // These setters return the value they replace, so the first call of each reveals the default.
  EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
  EXPECT_EQ(SetTextColor(dc, 0), 0u);
  EXPECT_EQ(SetBkColor(dc, 0), 0xFFFFFFu);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
  // A window DC holds no bitmap.
  HDC mem = CreateCompatibleDC(dc);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 3, 2);
  EXPECT_EQ(SelectObject(dc, bitmap), nullptr);
  SelectObject(mem, bitmap);
  EXPECT_EQ(winapi::SurfaceOfDC(mem)->width, 3);
  EXPECT_EQ(GetDeviceCaps(mem, HORZRES), 3);
  // The DC goes first, because a bitmap still selected into a DC is not freed at once.
  DeleteDC(mem);
  DeleteObject(bitmap);
  winapi::DeleteSurfaceDC(dc);
  EXPECT_EQ(winapi::CreateSurfaceDC(nullptr, nullptr), nullptr);
}

TEST(SurfaceDc, EachKindOfDcIsReleasedOnlyItsOwnWay) {
  OwnSurface s;
  HDC window = winapi::CreateSurfaceDC(&s.surface, nullptr);
  HDC memory = CreateCompatibleDC(nullptr);
  EXPECT_FALSE(DeleteDC(window));
  winapi::DeleteSurfaceDC(memory);
  // Asking for a capability serves as the sign that the handle is still alive.
  EXPECT_EQ(GetDeviceCaps(memory, BITSPIXEL), 32) << "DeleteSurfaceDC must leave a memory DC alone";
  winapi::DeleteSurfaceDC(window);
  // A released DC's handle is dead; its surface keeps its pixels.
  EXPECT_FALSE(PatBlt(window, 0, 0, kW, kH, BLACKNESS));
  EXPECT_EQ(winapi::SurfaceOfDC(window), nullptr);
  // BLACKNESS would have left 0 here, so the refused PatBlt did not reach the surface through the
  // old handle.
  EXPECT_EQ(s.pixels[0], kBefore);
  EXPECT_TRUE(DeleteDC(memory));
  EXPECT_FALSE(DeleteDC(memory));
}

TEST(GdiHandles, AHandleStaysDeadWhenItsSlotIsReused) {
  // `old` is deleted before `fresh` is created so that its slot is free to be taken again; with
  // both alive the case would not arise.
  HBRUSH old = CreateSolidBrush(RGB(1, 2, 3));
  ASSERT_TRUE(DeleteObject(old));
  HBRUSH fresh = CreateSolidBrush(RGB(4, 5, 6));
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_NE(old, fresh);
  EXPECT_EQ(SelectObject(dc, old), nullptr);
  EXPECT_FALSE(DeleteObject(old));
  EXPECT_FALSE(PatBlt(reinterpret_cast<HDC>(fresh), 0, 0, 1, 1, BLACKNESS)) << "a brush is not a DC";
  DeleteObject(fresh);
  DeleteDC(dc);
}

TEST(GdiHandles, ADeletedBitmapGoesWhenItsDcLetsGo) {
  // Deleting a selected bitmap is deferred; deleting the DC then frees it,
  // and its handle stops working.
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 2, 2);
  SelectObject(dc, bitmap);
  EXPECT_TRUE(DeleteObject(bitmap));
  BITMAP bm = {};
  // GetObjectA returns the number of bytes it stored, so the full size means a live bitmap and 0 a
  // dead handle.
  EXPECT_EQ(GetObjectA(bitmap, sizeof bm, &bm), (int)sizeof bm);
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_EQ(GetObjectA(bitmap, sizeof bm, &bm), 0);
}

TEST(GdiBitmaps, ImpossibleSizesFailCleanly) {
  HDC dc = CreateCompatibleDC(nullptr);
  // 2^20 x 2^20 is 2^40 pixels, which a 32-bit product would wrap to 0. Likewise 70000 x 70000 is
  // 4,900,000,000, which would wrap to 605,032,704 and pass for a plausible size.
  EXPECT_EQ(CreateCompatibleBitmap(dc, 1 << 20, 1 << 20), nullptr);
  BITMAPINFO info = TopDownDib32(70000, 70000);
  // A non-null start value makes the later null check prove that the failing call cleared the
  // pointer.
  void* bits = reinterpret_cast<void*>(1);
  EXPECT_EQ(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  EXPECT_EQ(bits, nullptr);
  info.bmiHeader.biWidth = 4, info.bmiHeader.biHeight = 4, info.bmiHeader.biBitCount = 8;
  EXPECT_EQ(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  DeleteDC(dc);
}

TEST(GdiExtents, HugeCoordinatesAndExtentsDrawOnlyWhatIsVisible) {
  OwnSurface s;
  HDC dc = winapi::CreateSurfaceDC(&s.surface, nullptr);
  HDC source = MakeSource();
  // Reaching back from INT32_MAX by INT32_MIN covers everything.
  EXPECT_TRUE(PatBlt(dc, INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN, WHITENESS));
  // None of these has a visible pixel with a source.
  EXPECT_TRUE(BitBlt(dc, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, source, INT32_MAX, 0, SRCCOPY));
  // The source columns run from INT32_MIN to -2, all left of the bitmap, though the destination
  // covers the whole surface.
  EXPECT_TRUE(BitBlt(dc, 0, 0, INT32_MAX, INT32_MAX, source, INT32_MIN, INT32_MIN, SRCCOPY));
  EXPECT_TRUE(StretchBlt(dc, INT32_MAX, 0, INT32_MIN, 5, source, 0, 0, 4, 4, SRCCOPY));
  // The destination ends at column -1, just short of the surface.
  EXPECT_TRUE(StretchBlt(dc, -(1 << 30), 0, 1 << 30, 5, source, INT32_MIN, 0, 3, 4, SRCCOPY));
  // The source runs left from INT32_MAX down to 2^30, never reaching the bitmap's columns 0 to 3.
  EXPECT_TRUE(StretchBlt(dc, 0, 0, 1 << 30, 5, source, INT32_MAX, 0, -(1 << 30), 4, SRCCOPY));
  // Only three more columns fit in an int here, so a right edge computed as x plus the text's
  // width would overflow and could wrap round to the left of the surface.
  EXPECT_TRUE(TextOutA(dc, INT32_MAX - 3, INT32_MAX - 3, "WW", 2));
  EXPECT_TRUE(TextOutA(dc, INT32_MIN, 0, "WW", 2));
  for (uint32_t p : s.pixels) EXPECT_EQ(p, 0xFFFFFFFFu);
  DeleteDC(source);
  winapi::DeleteSurfaceDC(dc);
}
