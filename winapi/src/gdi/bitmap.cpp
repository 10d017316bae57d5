// Bitmaps: compatible bitmaps and DIB sections (both 32-bit surfaces here),
// and the copies between them and caller-held DIBs, GetDIBits and
// SetDIBitsToDevice.
#include <algorithm>
#include <cstring>
#include <new>

#include <sys/mman.h>

#include "gdi/clip.h"
#include "gdi/objects.h"

namespace winapi::gdi {
namespace {

// Far above any screen, and small enough that sizes stay inside size_t
// on 32-bit machines.
constexpr long long kMaxPixels = 1LL << 28;

HBITMAP NewBitmap(int width, int height, bool dib, bool bottom_up) {
  if (width <= 0 || height <= 0 || (long long)width * height > kMaxPixels) return nullptr;
  auto b = std::make_unique<BitmapObject>();
  // DIB sections keep the layout their callers address.
  const int stride = dib ? width : SpreadStride(width);
  b->pixels = AllocatePixels((size_t)stride * height);
  if (!b->pixels) return nullptr;
  b->dib = dib;
  // A bottom-up DIB keeps its bottom row first; the surface still counts
  // rows from the top.
  uint32_t* top = bottom_up ? b->pixels.get() + (size_t)(height - 1) * stride : b->pixels.get();
  b->surface = Surface{top, width, height, bottom_up ? -stride : stride};
  b->surface.exposed = dib;
  return AddObject(std::move(b));
}

// The pixel layouts callers' DIBs may have: 32 bits (stored words) or 24
// bits (blue, green, red bytes), no palette.
bool UsableFormat(const BITMAPINFO* info) {
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biHeight == 0) return false;
  if (h.biBitCount == 24) return h.biCompression == BI_RGB;
  if (h.biBitCount != 32) return false;
  if (h.biCompression == BI_RGB) return true;
  if (h.biCompression != BI_BITFIELDS) return false;
  // Only the masks that mean the same as BI_RGB.
  const DWORD* masks = reinterpret_cast<const DWORD*>(info->bmiColors);
  return masks[0] == 0xFF0000 && masks[1] == 0xFF00 && masks[2] == 0xFF;
}

size_t RowBytes(const BITMAPINFOHEADER& h) { return ((size_t)h.biWidth * h.biBitCount + 31) / 32 * 4; }

uint32_t ReadDibPixel(const BYTE* row, int x, int bits) {
  if (bits == 32) {
    uint32_t v;
    std::memcpy(&v, row + (size_t)x * 4, 4);
    return v;
  }
  const BYTE* p = row + (size_t)x * 3;
  return (uint32_t)p[2] << 16 | (uint32_t)p[1] << 8 | p[0];
}

void WriteDibPixel(BYTE* row, int x, int bits, uint32_t v) {
  if (bits == 32) {
    std::memcpy(row + (size_t)x * 4, &v, 4);
    return;
  }
  BYTE* p = row + (size_t)x * 3;
  p[0] = (BYTE)v, p[1] = (BYTE)(v >> 8), p[2] = (BYTE)(v >> 16);
}

constexpr std::align_val_t kPixelAlignment{64};
constexpr size_t kLargePage = (size_t)2 << 20;

// Under AddressSanitizer every surface stays on the heap, where a read
// past its end is reported.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMapLargeSurfaces = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kMapLargeSurfaces = false;
#else
constexpr bool kMapLargeSurfaces = true;
#endif
#else
constexpr bool kMapLargeSurfaces = true;
#endif

}  // namespace

// A full-screen surface is 8 MB (33 MB at 3840 x 2160), and the effects
// read and write all of it every frame: in 2 MiB pages it takes a few
// address translations instead of thousands, and a whole copy runs about a
// fifth faster. The mapping starts on such a page; where the system has
// none to give, the pages are ordinary ones and nothing else changes.
PixelMemory AllocatePixels(size_t pixels) {
  size_t bytes = pixels * 4;
  if (kMapLargeSurfaces && bytes >= kLargePage) {
    size_t length = bytes + 2 * kLargePage;
    void* mapping = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) return nullptr;
    uintptr_t start = ((uintptr_t)mapping + kLargePage - 1) & ~(uintptr_t)(kLargePage - 1);
    madvise((void*)start, (bytes + kLargePage - 1) & ~(kLargePage - 1), MADV_HUGEPAGE);
    return PixelMemory((uint32_t*)start, FreePixels{mapping, length});
  }
  PixelMemory p(static_cast<uint32_t*>(::operator new[](bytes, kPixelAlignment, std::nothrow)));
  if (p) std::memset(p.get(), 0, bytes);
  return p;
}

void FreePixels::operator()(uint32_t* p) const {
  if (mapping)
    munmap(mapping, length);
  else
    ::operator delete[](p, kPixelAlignment);
}

}  // namespace winapi::gdi

using namespace winapi;
using namespace winapi::gdi;

HBITMAP WINAPI CreateCompatibleBitmap(HDC dc, int width, int height) {
  if (!FindDc(dc) || width < 0 || height < 0) return nullptr;
  // Every DC here is 32 bits deep, memory DCs holding their default
  // bitmap included, so every compatible bitmap is too.
  if (width == 0 || height == 0) return DefaultBitmap();
  return NewBitmap(width, height, false, false);
}

HBITMAP WINAPI CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits,
                                HANDLE section, DWORD) {
  if (bits) *bits = nullptr;
  if ((dc && !FindDc(dc)) || !info || usage != DIB_RGB_COLORS || section) return nullptr;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (!UsableFormat(info) || h.biBitCount != 32 || h.biPlanes != 1) return nullptr;
  bool bottom_up = h.biHeight > 0;
  int height = bottom_up ? h.biHeight : -h.biHeight;
  HBITMAP bitmap = NewBitmap(h.biWidth, height, true, bottom_up);
  if (bitmap && bits) *bits = FindBitmap(bitmap)->pixels.get();
  return bitmap;
}

int WINAPI GetObjectA(HGDIOBJ object, int size, void* out) {
  BitmapObject* b = FindBitmap(object);
  if (!b) return 0;
  if (!out) return sizeof(BITMAP);
  if (size < (int)sizeof(BITMAP)) return 0;
  BITMAP bm = {};
  bm.bmWidth = b->surface.width;
  bm.bmHeight = b->surface.height;
  bm.bmWidthBytes = b->surface.width * 4;
  bm.bmPlanes = 1;
  bm.bmBitsPixel = 32;
  bm.bmBits = b->dib ? b->pixels.get() : nullptr;
  std::memcpy(out, &bm, sizeof bm);
  return sizeof(BITMAP);
}

// Scan lines are counted from the bottom of the caller's DIB, whose top row
// lies on the bitmap's top row; the band [start, start + lines) is stored
// bottom line first in a bottom-up DIB and top line first in a top-down
// one. Returns the lines that came from inside the bitmap.
int WINAPI GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, void* bits,
                     LPBITMAPINFO info, UINT usage) {
  BitmapObject* b = FindBitmap(bitmap);
  if (!FindDc(dc) || !b || !info || usage != DIB_RGB_COLORS) return 0;
  const Surface& s = b->surface;
  BITMAPINFOHEADER& h = info->bmiHeader;
  if (!bits) {
    if (h.biBitCount == 0) {
      // A query: describe the bitmap. BI_RGB, so that no colour masks are
      // written past a header that has no room for them.
      h.biWidth = s.width;
      h.biHeight = s.height;
      h.biPlanes = 1;
      h.biBitCount = 32;
      h.biCompression = BI_RGB;
      h.biSizeImage = (DWORD)((size_t)s.width * s.height * 4);
      h.biXPelsPerMeter = h.biYPelsPerMeter = 0;
      h.biClrUsed = h.biClrImportant = 0;
    } else if (UsableFormat(info)) {
      h.biSizeImage = (DWORD)(RowBytes(h) * (h.biHeight < 0 ? -(size_t)h.biHeight : (size_t)h.biHeight));
    }
    return s.height;
  }
  if (!UsableFormat(info)) return 0;
  long long height = h.biHeight < 0 ? -(long long)h.biHeight : h.biHeight;
  bool top_down = h.biHeight < 0;
  size_t row_bytes = RowBytes(h);
  h.biSizeImage = (DWORD)(row_bytes * height);
  long long n = std::clamp(height - (long long)start, 0LL, (long long)lines);
  int copied = 0;
  for (long long m = 0; m < n; ++m) {
    long long scan = top_down ? start + n - 1 - m : start + m;
    long long t = height - 1 - scan;  // the row counted from the top
    BYTE* row = static_cast<BYTE*>(bits) + (size_t)m * row_bytes;
    std::memset(row, 0, row_bytes);
    if (t < 0 || t >= s.height) continue;
    ++copied;
    const uint32_t* from = RowOf(s, (int)t);
    int w = std::min((int)h.biWidth, s.width);
    for (int x = 0; x < w; ++x) WriteDibPixel(row, x, h.biBitCount, from[x]);
  }
  return copied;
}

// The source rectangle is (src_x, src_y) to (src_x + width, src_y + height)
// with src_y counted in scan lines from the DIB's bottom; `bits` holds scan
// lines [start, start + lines), bottom line first in a bottom-up DIB and
// top line first in a top-down one.
int WINAPI SetDIBitsToDevice(HDC dc, int x, int y, DWORD width, DWORD height, int src_x,
                             int src_y, UINT start, UINT lines, const void* bits,
                             const BITMAPINFO* info, UINT usage) {
  DcObject* d = FindDc(dc);
  if (!d || !bits || !info || usage != DIB_RGB_COLORS || !UsableFormat(info)) return 0;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  bool top_down = h.biHeight < 0;
  long long dib_height = top_down ? -(long long)h.biHeight : h.biHeight;
  long long w = std::min<long long>(width, 1 << 30), hh = std::min<long long>(height, 1 << 30);
  long long band_end = (long long)start + lines;
  size_t row_bytes = RowBytes(h);
  // Scan lines inside the source rectangle, the band and the DIB.
  long long s0 = std::max({(long long)src_y, (long long)start, 0LL});
  long long s1 = std::min({(long long)src_y + hh, band_end, dib_height});
  long long c0 = std::max<long long>(src_x, 0), c1 = std::min<long long>((long long)src_x + w, h.biWidth);
  Rect clip = DrawableRect(*d);
  const Surface& dst = *d->surface;
  NoteDrawn(dst, Intersect(RectOfExtent(x, y, (int)w, (int)hh), clip));
  for (long long scan = s0; scan < s1; ++scan) {
    long long dy = y + (src_y + hh - 1 - scan);
    if (dy < clip.top || dy >= clip.bottom) continue;
    long long m = top_down ? band_end - 1 - scan : scan - start;
    const BYTE* row = static_cast<const BYTE*>(bits) + (size_t)m * row_bytes;
    uint32_t* out = RowOf(dst, (int)dy);
    long long lo = std::max(c0, clip.left - (long long)x + src_x);
    long long hi = std::min(c1, clip.right - (long long)x + src_x);
    for (long long c = lo; c < hi; ++c) out[x + (c - src_x)] = ReadDibPixel(row, (int)c, h.biBitCount);
  }
  // What the platform reports: every line of a top-down band; for a
  // bottom-up one, the band cut to the DIB and to the source's top.
  if (top_down) return (int)lines;
  long long band = std::min<long long>(lines, dib_height - (long long)start);
  return (int)std::max(0LL, std::min(band, (long long)src_y + hh - start));
}
