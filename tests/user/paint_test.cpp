// Painting as the platform does it: the erase that BeginPaint sends, the
// paint DC's clip, a class's own DC, and what a new window's surface holds.
// The same cases pass on Windows (under Wine) and on winapi/.
#include "common/picture.h"
#include "tools/render/dib_info.h"
#include "user/recorder.h"

namespace {

// A 32-bit DIB section to read a surface's stored pixels through.
struct Capture {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  // The bitmap owns this memory, so it is readable only until the destructor deletes the bitmap.
  uint32_t* bits = nullptr;
  int width, height;

  Capture(int w, int h) : width(w), height(h) {
    // Rows run top down at four bytes a pixel, so they need no padding and row y starts at y *
    // width, as At() assumes.
    BITMAPINFO info = TopDownDib32(w, h);
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, (void**)&bits, nullptr, 0);
    // The DC's first bitmap is kept because a bitmap still selected into a DC cannot be deleted;
    // the destructor puts it back before DeleteObject.
    old = SelectObject(dc, bitmap);
  }
  ~Capture() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  void From(HDC src, int x, int y) { BitBlt(dc, 0, 0, width, height, src, x, y, SRCCOPY); }
  // The mask drops the unused top byte. A DIB pixel is 0x00RRGGBB while a COLORREF has red lowest,
  // so RGB(0, 200, 0) reads here as 0x00C800.
  uint32_t At(int x, int y) const { return bits[y * width + x] & 0xFFFFFF; }
};

// Paints the client area green before the loop sees the window, so that
// what the erase and the paint do shows against it.
void FillGreen(HWND w) {
  HDC dc = GetDC(w);
  RECT all;
  GetClientRect(w, &all);
  for (int y = 0; y < all.bottom; ++y)
    for (int x = 0; x < all.right; ++x) SetPixel(dc, x, y, RGB(0, 200, 0));
  ReleaseDC(w, dc);
}

// Kept after EndPaint so that the test can read rcPaint and fErase; its hdc is no longer valid by
// then.
PAINTSTRUCT g_paint;
bool g_paint_erase_seen = false;
int g_erase_count = 0;

// Counts each erase but leaves it to DefWindowProcA by returning false; only WM_PAINT is answered
// here.
bool RecordPaint(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
  if (message == WM_ERASEBKGND) ++g_erase_count;
  if (message != WM_PAINT) return false;
  // BeginPaint sends WM_ERASEBKGND back through this same handler before it returns, so a count
  // that grew across the call means this paint asked for an erase.
  int erases_before = g_erase_count;
  BeginPaint(hwnd, &g_paint);
  g_paint_erase_seen = g_erase_count > erases_before;
  // Red over everything: only the update rectangle takes it.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) SetPixel(g_paint.hdc, x, y, RGB(255, 0, 0));
  EndPaint(hwnd, &g_paint);
  *result = 0;
  (void)wparam, (void)lparam;
  return true;
}

}  // namespace

TEST_CASE("BeginPaint erases only when asked, and its DC reaches only the update rectangle") {
  struct Row {
    const char* what;
    BOOL erase;
  };
  const Row rows[] = {{"without erase", FALSE}, {"with erase", TRUE}};
  for (const Row& row : rows) {
    Fresh();
    HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 30, 20);
    // The new window's own first paint is done here. Left pending, it would join the later update
    // rectangle and rcPaint would be the whole client area.
    Pump();
    FillGreen(w);
    Pump();
    CurrentHandler() = RecordPaint;
    g_erase_count = 0;
    RECT part = {4, 5, 12, 9};
    InvalidateRect(w, &part, row.erase);
    Pump();
    CHECK_MSG(g_paint_erase_seen == (row.erase != 0), "%s: erase sent %d", row.what,
              g_paint_erase_seen);
    // Clear in both rows: either no erase was asked for, or DefWindowProcA did it and answered
    // nonzero.
    CHECK_MSG(!g_paint.fErase, "%s: fErase %d after the default erase", row.what, g_paint.fErase);
    CHECK(g_paint.rcPaint.left == 4 && g_paint.rcPaint.top == 5 && g_paint.rcPaint.right == 12 &&
          g_paint.rcPaint.bottom == 9);
    Capture cap(30, 20);
    HDC dc = GetDC(w);
    cap.From(dc, 0, 0);
    ReleaseDC(w, dc);
    // The red covers whatever the erase filled, so both rows expect one picture: 8 x 4 red pixels,
    // right and bottom edges excluded, on untouched green. Only the erase count tells the rows
    // apart.
    const std::string where = FirstDifference(
        30, 20, [&](int x, int y) { return cap.At(x, y); },
        [](int x, int y) { return x >= 4 && x < 12 && y >= 5 && y < 9 ? 0xFF0000u : 0x00C800u; });
    CHECK_MSG(where.empty(), "%s: %s", row.what, where.c_str());
    CurrentHandler() = nullptr;
    DestroyWindow(w);
  }
}

TEST_CASE("DefWindowProc's WM_ERASEBKGND fills with the class brush and answers 1") {
  Fresh();
  HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 12, 8);
  Pump();
  FillGreen(w);
  HDC dc = GetDC(w);
  // The message carries its DC in wparam. The recorder class has a white brush, so the green must
  // turn to 0xFFFFFF.
  CHECK_EQ(SendMessageA(w, WM_ERASEBKGND, (WPARAM)dc, 0), 1);
  Capture cap(12, 8);
  cap.From(dc, 0, 0);
  ReleaseDC(w, dc);
  CHECK_MSG(cap.At(0, 0) == 0xFFFFFF && cap.At(11, 7) == 0xFFFFFF, "corners 0x%06X, 0x%06X",
            (unsigned)cap.At(0, 0), (unsigned)cap.At(11, 7));
  DestroyWindow(w);
}

TEST_CASE("a CS_OWNDC window keeps one DC whose settings persist") {
  Fresh();
  HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, "own", kOwnDCClass);
  Pump();
  HDC first = GetDC(w);
  SetTextColor(first, RGB(1, 2, 3));
  SetBkMode(first, TRANSPARENT);
  ReleaseDC(w, first);
  HDC second = GetDC(w);
  CHECK(second == first);
  // Each setter returns the value it replaces, so these two calls read back what was set before
  // the release.
  CHECK_EQ(SetTextColor(second, RGB(0, 0, 0)), RGB(1, 2, 3));
  CHECK_EQ(SetBkMode(second, OPAQUE), TRANSPARENT);
  ReleaseDC(w, second);
  InvalidateRect(w, nullptr, FALSE);
  PAINTSTRUCT ps;
  CHECK(BeginPaint(w, &ps) == first);
  EndPaint(w, &ps);
  DestroyWindow(w);
}

namespace {
Capture* g_at_create = nullptr;
// Returns false even for WM_CREATE, so the default handling still runs and creation goes on.
bool CaptureAtCreate(HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT*) {
  if (message == WM_CREATE && g_at_create) {
    HDC dc = GetDC(hwnd);
    g_at_create->From(dc, 0, 0);
    ReleaseDC(hwnd, dc);
  }
  return false;
}
}  // namespace

// The saver takes its copy of the desktop this way, in WM_CREATE.
TEST_CASE("at WM_CREATE a new window's surface holds the screen at its place") {
  Fresh();
  const int x = 40, y = 30, w = 16, h = 12;
  Capture screen(w, h);
  HDC sdc = GetDC(nullptr);
  // Taken before the window exists, so it is the screen the new surface is compared with.
  screen.From(sdc, x, y);
  ReleaseDC(nullptr, sdc);
  Capture mine(w, h);
  // WM_CREATE arrives inside CreateWindowExA, so the pointer and handler are needed only around
  // MakeWindow.
  g_at_create = &mine;
  CurrentHandler() = CaptureAtCreate;
  HWND window = MakeWindow(WS_POPUP | WS_VISIBLE, x, y, w, h);
  CurrentHandler() = nullptr;
  g_at_create = nullptr;
  // Counts every differing pixel but reports only the first three.
  int wrong = 0;
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i)
      if (mine.At(i, j) != screen.At(i, j) && wrong++ < 3)
        CHECK_MSG(false, "(%d, %d): window 0x%06X, screen 0x%06X", i, j, (unsigned)mine.At(i, j),
                  (unsigned)screen.At(i, j));
  DestroyWindow(window);
}

TEST_CASE("UpdateWindow paints at once when something is invalid, and not otherwise") {
  Fresh();
  HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
  Pump();
  // Drops the WM_PAINT that the first Pump logged, so the counts below start from zero.
  Log().clear();
  UpdateWindow(w);
  CHECK_EQ(Count(WM_PAINT, w), 0);
  InvalidateRect(w, nullptr, FALSE);
  UpdateWindow(w);
  CHECK_EQ(Count(WM_PAINT, w), 1);
  MSG msg;
  // The paint went straight to the window procedure and validated the window, so none is left to
  // fetch.
  CHECK(!PeekMessageA(&msg, w, WM_PAINT, WM_PAINT, PM_NOREMOVE));
  DestroyWindow(w);
}

CHECK_MAIN()
