// The snapshot's place in the saver window's state; kept apart from the walk
// so that the walk can be used without a window.
#include "saver/saver.h"

int CollectSystemSnapshot(HWND window) {
  if (SaverState* state = SaverStateOf(window)) FillSystemSnapshot(window, &state->snapshot);
  return 1;
}
