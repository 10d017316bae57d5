// The dialog manager's records: one per dialog window, made from its
// template, and the realisation that shows dialogs on a display (or none:
// headless, the controls exist only as data).
#pragma once
#include <windows.h>
#include <commdlg.h>

#include <cstdint>
#include <vector>

#include "user/dialog_fonts.h"
#include "user/dialog_template.h"

namespace winapi::dialog {

struct Dialog {
  HWND window = nullptr;
  DLGPROC proc = nullptr;
  DialogTemplate source;  // positions in dialog units, the font
  BaseUnits units = {8, 16};
  std::vector<HWND> controls;  // in template order, the tab order
  int default_id = 0;          // 0: none set
  bool modal = false;
  bool ended = false;
  INT_PTR result = 0;
  bool realized = false;  // shown by the display realisation
};

// The record of a dialog window, or null.
Dialog* DialogOf(HWND window);

// A modal dialog made from a template record rather than a resource, and
// its modal loop (which DialogBoxParamA runs too); the loop's answer is the
// dialog's result.
HWND CreateDialogFromRecord(HINSTANCE instance, const DialogTemplate& source, HWND owner,
                            DLGPROC proc, LPARAM param);
INT_PTR RunModalDialog(HWND window, HWND owner);

// A control's state or text changed (the dialog's caption when `control`
// is the dialog): the display is told.
void ControlChanged(HWND control);

// Pixels of a rectangle given in the dialog's units.
RECT DialogUnitsToPixels(const Dialog& d, int x, int y, int cx, int cy);

// What shows dialogs on a display. Every call comes from the GUI thread,
// from inside the dialog manager.
class Realization {
 public:
  virtual ~Realization() = default;
  // The dialog's controls exist and WM_INITDIALOG has run: show it.
  virtual void Show(Dialog* d) = 0;
  virtual void Hide(Dialog* d) = 0;
  virtual void Destroy(Dialog* d) = 0;
  virtual void Changed(Dialog* d, HWND control) = 0;
  // Runs the display's work that is ready (its events and redraws) without
  // waiting.
  virtual void Pump() = 0;
  // Runs what is ready, then, when there was nothing, waits until the
  // display has handled an event, or until `deadline` on the process clock
  // (UINT64_MAX: no deadline).
  virtual void Wait(uint64_t deadline) = 0;
  // The open-file dialog: 1 when a file was chosen (lpstrFile filled), 0
  // when cancelled.
  virtual BOOL ChooseOpenFile(OPENFILENAMEA* ofn) = 0;
};

// The display realisation, or null when dialogs run headless.
Realization* ActiveRealization();

// Made by the GTK realisation; null when GTK cannot start.
Realization* CreateGtkRealization();

// Registers the dialog class and the control classes (again after USER was
// reset).
void RegisterDialogClasses();

}  // namespace winapi::dialog
