// A desktop picture made from an image file: the image scaled to fit the
// screen, keeping its proportions, centred, black around it (the way
// XScreenSaver's display programs show an image from the user's folder).
#pragma once
#include "surface.h"

namespace winapi {

// Where a `src_width` x `src_height` image goes on a `dest_width` x
// `dest_height` screen: scaled to `width` x `height`, its pixel
// (`from_x`, `from_y`) at the screen's (`to_x`, `to_y`). An image that
// fits one side exactly and the other within is not scaled; otherwise the
// smaller of the two ratios scales both sides. A screen more than five
// times wider than high (or higher than wide) takes a middle slice: the
// ratio grows by that proportion.
struct ImagePlacement {
  int width, height;
  int from_x, from_y;
  int to_x, to_y;
};
ImagePlacement FitImage(int src_width, int src_height, int dest_width, int dest_height);

// Draws the image at `path` into `out` so; false, and `out` untouched, when
// the file cannot be read as an image.
bool DrawImageDesktop(const char* path, Surface* out);

}  // namespace winapi
