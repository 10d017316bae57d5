// bmp-diff: says where two BMP pictures first differ, for the golden-frame
// comparison. Exit 0 when equal, 1 when they differ, 2 on a bad file.
#include <cstdio>

#include "render/image.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: bmp-diff A.bmp B.bmp NAME_A NAME_B\n");
    return 2;
  }
  Image a, b;
  std::string error;
  if (!ReadBmp(argv[1], &a, &error) || !ReadBmp(argv[2], &b, &error)) {
    std::fprintf(stderr, "bmp-diff: %s\n", error.c_str());
    return 2;
  }
  // The pixel loop indexes both pictures with A's width and height, so unequal sizes must end
  // here; otherwise the same index would mean different places, or lie past B's end.
  if (a.width != b.width || a.height != b.height) {
    std::printf("sizes differ: %s %dx%d, %s %dx%d\n", argv[3], a.width, a.height, argv[4],
                b.width, b.height);
    return 1;
  }
  long differing = 0;
  int first_x = -1, first_y = -1;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      size_t i = (size_t)y * a.width + x;
      if (a.pixels[i] == b.pixels[i]) continue;
      // The count is tested before it grows, so only the first difference, in row order from the
      // top, sets the coordinates; later ones are just counted.
      if (!differing++) first_x = x, first_y = y;
    }
  if (!differing) return 0;
  size_t i = (size_t)first_y * a.width + first_x;
  // Six hex digits suffice because ReadBmp leaves the top byte of each pixel zero.
  std::printf("first difference at (%d, %d): %s 0x%06X, %s 0x%06X; %ld pixels differ\n", first_x,
              first_y, argv[3], a.pixels[i], argv[4], b.pixels[i], differing);
  return 1;
}
