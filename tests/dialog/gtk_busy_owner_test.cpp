// A dialog shown with GTK while its owner's timer is always due: each tick
// takes longer than the timer's period, as on a loaded machine, so the
// modal loop's queue is never empty. The dialog must still be drawn and
// answer, since the display's own work runs on every turn of the loop, not
// only when the queue is empty.
#include <gtest/gtest.h>
#include <windows.h>

#include <winapi_ext_dialog.h>

#include "x11/x_server.h"

namespace {

XServer g_server;
HWND g_box;
DWORD g_shown_at;
DWORD g_drawn_after = ~0u;

// The dialog is centred on the screen; it is drawn once the screen's
// middle column shows more than a few pixels that are not the root's black.
bool BoxDrawn() {
  int lit = 0;
  for (unsigned long p : g_server.Column(g_server.width() / 2)) lit += p != 0;
  return lit > 40;
}

void CALLBACK OverrunningTick(HWND, UINT, UINT_PTR, DWORD) {
  Sleep(15);
  if (!g_box) return;
  DWORD waited = GetTickCount() - g_shown_at;
  if (BoxDrawn()) {
    g_drawn_after = waited;
    EndDialog(g_box, IDOK);
  } else if (waited > 10000) {
    EndDialog(g_box, IDOK);
  }
  if (!IsWindow(g_box) || g_drawn_after != ~0u || waited > 10000) g_box = nullptr;
}

void RecordBox(HWND dialog, void*) {
  g_box = dialog;
  g_shown_at = GetTickCount();
}

TEST(GtkBusyOwnerTest, AMessageBoxIsDrawnWhileTheOwnersTimerOverruns) {
  ASSERT_TRUE(g_server.Start(640, 480, 24));
  g_server.PaintRoot(0x000000, 0, 0, 0, 0, 0x000000);
  WinapiUseHeadlessDialogs(FALSE);
  ASSERT_TRUE(WinapiDialogsShown());
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "busy owner";
  ASSERT_TRUE(RegisterClassA(&wc));
  HWND owner = CreateWindowExA(0, "busy owner", "", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                               nullptr, wc.hInstance, nullptr);
  ASSERT_TRUE(owner);
  SetTimer(owner, 1, 10, OverrunningTick);
  WinapiSetDialogHook(RecordBox, nullptr);
  EXPECT_EQ(MessageBoxA(owner, "The owner is busy.", "Busy", MB_OK), IDOK);
  WinapiSetDialogHook(nullptr, nullptr);
  // Generous: the bound is for a machine whose processors are all busy.
  EXPECT_LT(g_drawn_after, 10000u) << "the box was never drawn";
  DestroyWindow(owner);
  g_server.Stop();
}

}  // namespace
