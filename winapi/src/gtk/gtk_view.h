// The GTK 3 realisation of dialogs: each shown dialog is a GtkWindow with a
// GtkLayout holding one widget per control, placed at the control's pixels.
// The widgets mirror the controls' records (user/controls/controls.h);
// what the user does on them goes back through the controls' User* calls,
// which notify the dialog as the platform's controls do.
#pragma once
#include <gtk/gtk.h>

#include <map>
#include <string>
#include <vector>

#include "user/controls/controls.h"
#include "user/dialog.h"

namespace winapi::gtk {

struct ControlView {
  HWND control = nullptr;
  GtkWidget* outer = nullptr;         // what is placed in the dialog
  GtkWidget* inner = nullptr;         // the widget that shows the state
  std::vector<std::string> rows;      // a list box's rows as shown
  int marks_min = 0, marks_max = -1;  // a trackbar's ticks as shown
};

struct DialogView {
  HWND dialog = nullptr;
  GtkWidget* window = nullptr;
  GtkWidget* layout = nullptr;
  std::map<HWND, ControlView> controls;
  // Set while the view is brought up to date, so that the widgets' own
  // change signals are not taken for the user's doing.
  bool syncing = false;
};

// The view of a dialog window, or null.
DialogView* ViewOf(HWND dialog);

// Makes the widget of one control, and brings it up to date.
ControlView MakeControlView(DialogView* view, HWND control);
void UpdateControlView(DialogView* view, ControlView* cv);

// A window text for a GTK label: "&x" becomes the mnemonic "_x", "&&" a
// plain "&", and a "_" is doubled. `mnemonic` says whether one was found.
std::string MnemonicLabel(const std::string& ansi, bool* mnemonic);

// An icon resource as a picture, or null.
GdkPixbuf* IconPixbuf(int icon_id, int size);

// The GTK file chooser standing for GetOpenFileNameA.
BOOL ChooseOpenFileWithGtk(OPENFILENAMEA* ofn);

}  // namespace winapi::gtk
