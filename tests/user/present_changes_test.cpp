// Presenting what changed: every drawing call's pixels reach the screen
// when its DC is given back, what no call changed is not sent again, a
// window shown again is sent whole, and the changes record
// (surface_changes.h) covers every changed pixel however many calls there
// were.
#include <cstring>
#include <random>

#include "surface_changes.h"
#include "tools/render/dib_info.h"
#include "user/native_fixture.h"

namespace {

constexpr int kWidth = 64, kHeight = 48;

// Every pixel of the screen is the window's (it covers the screen), or the
// first that is not.
void ExpectScreenShowsWindow(HWND window, const char* after) {
  HDC dc = GetDC(window);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (ScreenPixel(x, y) != DCPixel(dc, x, y)) {
        ADD_FAILURE() << "after " << after << ": screen (" << x << ", " << y << ") is "
                      << std::hex << ScreenPixel(x, y) << ", the window's pixel "
                      << DCPixel(dc, x, y);
        ReleaseDC(window, dc);
        return;
      }
  ReleaseDC(window, dc);
}

// A 2 x 2 bitmap of four colours, in a memory DC.
HDC FourColours(HBITMAP* bitmap) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  *bitmap = CreateCompatibleBitmap(screen, 2, 2);
  ReleaseDC(nullptr, screen);
  SelectObject(dc, *bitmap);
  SetPixel(dc, 0, 0, RGB(255, 0, 0));
  SetPixel(dc, 1, 0, RGB(0, 255, 0));
  SetPixel(dc, 0, 1, RGB(0, 0, 255));
  SetPixel(dc, 1, 1, RGB(255, 255, 0));
  return dc;
}

struct DrawCase {
  const char* name;
  void (*draw)(HDC window, HDC source);
};

const DrawCase kDrawCases[] = {
    {"PatBlt", [](HDC dc, HDC) { PatBlt(dc, 3, 4, 9, 5, WHITENESS); }},
    {"FillRect",
     [](HDC dc, HDC) {
       RECT r = {20, 2, 27, 30};
       HBRUSH brush = CreateSolidBrush(RGB(1, 200, 3));
       FillRect(dc, &r, brush);
       DeleteObject(brush);
     }},
    {"SetPixel", [](HDC dc, HDC) { SetPixel(dc, 60, 40, RGB(9, 8, 7)); }},
    {"BitBlt", [](HDC dc, HDC source) { BitBlt(dc, 40, 30, 2, 2, source, 0, 0, SRCCOPY); }},
    {"BitBltOntoItself", [](HDC dc, HDC) { BitBlt(dc, 33, 1, 20, 10, dc, 0, 30, SRCCOPY); }},
    {"StretchBlt", [](HDC dc, HDC source) { StretchBlt(dc, 5, 30, 12, 9, source, 0, 0, 2, 2, SRCCOPY); }},
    {"StretchBltAnd", [](HDC dc, HDC) { StretchBlt(dc, 44, 12, 17, 15, dc, 2, 2, 6, 6, SRCAND); }},
    {"TextOutA", [](HDC dc, HDC) { TextOutA(dc, 30, 36, "Wj", 2); }},
    {"SetDIBitsToDevice",
     [](HDC dc, HDC) {
       uint32_t bits[4] = {0x123456, 0x654321, 0xABCDEF, 0xFEDCBA};
       BITMAPINFO info = TopDownDib32(2, 2);
       SetDIBitsToDevice(dc, 50, 2, 2, 2, 0, 0, 0, 2, bits, &info, DIB_RGB_COLORS);
     }},
};

class PresentChangesTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    ASSERT_TRUE(WinapiSetScreenSize(kWidth, kHeight));
    window_ = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight);
    ASSERT_NE(window_, nullptr);
    Pump();
  }
  HWND window_ = nullptr;
};

TEST_F(PresentChangesTest, EveryDrawingCallReachesTheScreenWhenItsDCIsGivenBack) {
  HBITMAP bitmap;
  HDC source = FourColours(&bitmap);
  ExpectScreenShowsWindow(window_, "the first paint");
  for (const DrawCase& c : kDrawCases) {
    HDC dc = GetDC(window_);
    c.draw(dc, source);
    ReleaseDC(window_, dc);
    ExpectScreenShowsWindow(window_, c.name);
  }
  DeleteDC(source);
  DeleteObject(bitmap);
}

// Tall narrow copies and fills are held back to be drawn together
// (gdi/fast/held_columns.h): giving the DC back still presents their
// pixels, read here straight off the screen with no drawing call between.
TEST_F(PresentChangesTest, ColumnsHeldBackReachTheScreenWhenTheirDCIsGivenBack) {
  constexpr int kTall = 100;
  DestroyWindow(window_);
  ASSERT_TRUE(WinapiSetScreenSize(kWidth, kTall));
  window_ = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kTall);
  ASSERT_NE(window_, nullptr);
  Pump();
  HDC screen = GetDC(nullptr);
  HDC source = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, kWidth, kTall);
  ReleaseDC(nullptr, screen);
  SelectObject(source, bitmap);
  PatBlt(source, 0, 0, kWidth, kTall, WHITENESS);
  HDC dc = GetDC(window_);
  PatBlt(dc, 0, 0, kWidth, kTall, BLACKNESS);
  for (int x = 0; x < 32; x += 8) BitBlt(dc, x, 0, 8, kTall, source, x, 0, SRCCOPY);
  ReleaseDC(window_, dc);
  EXPECT_EQ(ScreenPixel(5, 90), 0xFFFFFFu) << "a copied column was not presented";
  dc = GetDC(window_);
  for (int x = 0; x < 32; x += 2) PatBlt(dc, x, 0, 1, kTall, BLACKNESS);
  ReleaseDC(window_, dc);
  EXPECT_EQ(ScreenPixel(4, 80), 0u) << "a filled column was not presented";
  EXPECT_EQ(ScreenPixel(5, 80), 0xFFFFFFu);
  DeleteDC(source);
  DeleteObject(bitmap);
}

// A pixel of the screen that the program did not draw on is left as it is
// when the window presents a change elsewhere.
TEST_F(PresentChangesTest, APresentSendsOnlyWhatDrawingChanged) {
  WinapiPixels screen;
  ASSERT_TRUE(WinapiScreenSurface(&screen));
  screen.bits[40 * screen.stride + 50] = 0x00ABCDEF;
  HDC dc = GetDC(window_);
  PatBlt(dc, 2, 2, 3, 3, BLACKNESS);
  ReleaseDC(window_, dc);
  EXPECT_EQ(ScreenPixel(3, 3), 0u);
  EXPECT_EQ(ScreenPixel(50, 40), 0xABCDEFu) << "a pixel no call changed was sent again";
}

// A window that keeps its pixels, as the saver's does: no erase, and a
// paint that draws nothing.
bool KeepPixels(HWND window, UINT message, WPARAM, LPARAM, LRESULT* result) {
  if (message == WM_ERASEBKGND) {
    *result = 1;
    return true;
  }
  if (message != WM_PAINT) return false;
  PAINTSTRUCT paint;
  BeginPaint(window, &paint);
  EndPaint(window, &paint);
  *result = 0;
  return true;
}

TEST_F(PresentChangesTest, AWindowShownAgainIsSentWhole) {
  CurrentHandler() = KeepPixels;
  HDC dc = GetDC(window_);
  PatBlt(dc, 0, 0, kWidth, kHeight, BLACKNESS);
  ReleaseDC(window_, dc);
  ShowWindow(window_, SW_HIDE);
  ShowWindow(window_, SW_SHOW);
  Pump();
  ExpectScreenShowsWindow(window_, "showing again");
}

// ---- the record itself

// Marks `r` in a map of changed pixels.
void Mark(std::vector<bool>* map, int width, const RECT& r) {
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) (*map)[(size_t)y * width + x] = true;
}

struct RecordCase {
  const char* name;
  int calls;      // random rectangles recorded before the take
  int max_side;
  RECT within;    // what the take asks for
};

// Fewer calls than kMaxExact come back as their own rectangles; more go
// through the tiles. Either way, every changed pixel inside `within` is in
// the answer, the answer lies inside `within`, and what was left outside
// comes back from the next take.
TEST(SurfaceChangesTest, TheAnswerHoldsEveryChangedPixel) {
  constexpr int W = 300, H = 200;
  const RecordCase cases[] = {
      {"FewSmall", 5, 8, {0, 0, W, H}},
      {"ManySmall", 400, 8, {0, 0, W, H}},
      {"ManyLarge", 300, 120, {0, 0, W, H}},
      {"FewInPart", 20, 40, {13, 7, 171, 150}},
      {"ManyInPart", 500, 20, {45, 33, 250, 199}},
  };
  std::mt19937 random(20261221);
  for (const RecordCase& c : cases) {
    winapi::SurfaceChanges changes;
    ASSERT_TRUE(winapi::InitChanges(&changes, W, H));
    std::vector<bool> changed((size_t)W * H, false);
    for (int i = 0; i < c.calls; ++i) {
      int x = (int)(random() % W), y = (int)(random() % H);
      RECT r = {x, y, std::min(W, x + 1 + (int)(random() % c.max_side)),
                std::min(H, y + 1 + (int)(random() % c.max_side))};
      winapi::RecordChange(changes, r.left, r.top, r.right, r.bottom);
      Mark(&changed, W, r);
    }
    std::vector<bool> sent((size_t)W * H, false);
    int count = winapi::TakeChanges(changes, c.within);
    for (int i = 0; i < count; ++i) {
      const RECT& r = changes.list[i];
      EXPECT_TRUE(r.left >= c.within.left && r.top >= c.within.top && r.right <= c.within.right &&
                  r.bottom <= c.within.bottom)
          << c.name << ": rectangle " << i << " leaves the area asked for";
      Mark(&sent, W, r);
    }
    // The rest, asked for next.
    std::vector<bool> later((size_t)W * H, false);
    int rest = winapi::TakeChanges(changes, RECT{0, 0, W, H});
    for (int i = 0; i < rest; ++i) Mark(&later, W, changes.list[i]);
    for (int y = 0, shown = 0; y < H && shown < 3; ++y)
      for (int x = 0; x < W && shown < 3; ++x) {
        size_t at = (size_t)y * W + x;
        bool inside = x >= c.within.left && x < c.within.right && y >= c.within.top && y < c.within.bottom;
        if (changed[at] && !(inside ? sent[at] : later[at])) {
          ADD_FAILURE() << c.name << ": changed pixel (" << x << ", " << y << ") was not "
                        << (inside ? "in the answer" : "kept for the next take");
          ++shown;
        }
      }
    EXPECT_EQ(winapi::TakeChanges(changes, RECT{0, 0, W, H}), 0) << c.name << ": changes left over";
  }
}

// Scattered small calls come back as themselves, not as tiles or their
// bounding rectangle; one that covers the surface makes the rest nothing.
TEST(SurfaceChangesTest, SparseCallsStayExactAndAWholeSurfaceCallIsOne) {
  winapi::SurfaceChanges changes;
  ASSERT_TRUE(winapi::InitChanges(&changes, 1920, 1080));
  const RECT squares[] = {{10, 10, 14, 14}, {900, 500, 908, 508}, {1800, 1000, 1801, 1001}};
  for (const RECT& r : squares) winapi::RecordChange(changes, r.left, r.top, r.right, r.bottom);
  ASSERT_EQ(winapi::TakeChanges(changes, RECT{0, 0, 1920, 1080}), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(changes.list[i].left, squares[i].left) << i;
    EXPECT_EQ(changes.list[i].bottom, squares[i].bottom) << i;
  }
  winapi::RecordChange(changes, 5, 5, 6, 6);
  winapi::RecordChange(changes, 0, 0, 1920, 1080);
  winapi::RecordChange(changes, 7, 7, 9, 9);
  ASSERT_EQ(winapi::TakeChanges(changes, RECT{0, 0, 1920, 1080}), 1);
  EXPECT_EQ(changes.list[0].right, 1920);
  EXPECT_EQ(changes.list[0].bottom, 1080);
}

}  // namespace
