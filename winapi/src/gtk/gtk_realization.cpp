// The display realisation of dialogs. Until it is built, dialogs run
// headless everywhere.
#include "user/dialog.h"

namespace winapi::dialog {
Realization* CreateGtkRealization() { return nullptr; }
}  // namespace winapi::dialog
