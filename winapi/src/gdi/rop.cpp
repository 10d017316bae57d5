#include "gdi/rop.h"

#include "gdi/vector.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace winapi::gdi {
namespace {

// Op is a pixel formula, (D, S, P) -> result, for pixels and Pixels8.
template <class Op>
void RowOf(uint32_t* dst, const uint32_t* src, int n, uint32_t pattern) {
  MapRow(dst, src, n, pattern, Op());
}

void CopyRow(uint32_t* dst, const uint32_t* src, int n, uint32_t) {
  std::memmove(dst, src, (size_t)n * 4);
}
void ZeroRow(uint32_t* dst, const uint32_t*, int n, uint32_t) { std::memset(dst, 0, (size_t)n * 4); }
void OnesRow(uint32_t* dst, const uint32_t*, int n, uint32_t) { std::memset(dst, 0xFF, (size_t)n * 4); }
void PatternRow(uint32_t* dst, const uint32_t*, int n, uint32_t p) { std::fill_n(dst, n, p); }

// The named operations, each with its formula; D is the destination, S the
// source, P the pattern (the selected brush).
#define ROP(code, expr)                                                              \
  Rop {                                                                              \
    code, #expr, RowOf<decltype([](auto D, auto S, auto P) {                        \
      (void)D, (void)S, (void)P;                                                     \
      return expr;                                                                   \
    })>                                                                              \
  }
#define ROP_FAST(code, expr, fn) Rop{code, #expr, fn}

constexpr Rop kRops[] = {
    ROP_FAST(0x00, 0, ZeroRow),                // BLACKNESS
    ROP(0x11, ~(S | D)),                       // NOTSRCERASE
    ROP(0x33, ~S),                             // NOTSRCCOPY
    ROP(0x44, S & ~D),                         // SRCERASE
    ROP(0x55, ~D),                             // DSTINVERT
    ROP(0x5A, P ^ D),                          // PATINVERT
    ROP(0x66, S ^ D),                          // SRCINVERT
    ROP(0x88, S & D),                          // SRCAND
    ROP(0xAA, D),                              // (no change)
    ROP(0xBB, ~S | D),                         // MERGEPAINT
    ROP(0xC0, P & S),                          // MERGECOPY
    ROP_FAST(0xCC, S, CopyRow),                // SRCCOPY
    ROP(0xEE, S | D),                          // SRCPAINT
    ROP_FAST(0xF0, P, PatternRow),             // PATCOPY
    ROP(0xFB, P | ~S | D),                     // PATPAINT
    ROP_FAST(0xFF, ~0u, OnesRow),              // WHITENESS
};

// The 256 codes, each as the named operation or its truth table.
constexpr std::array<Rop, 256> MakeTable() {
  std::array<Rop, 256> table{};
  for (int c = 0; c < 256; ++c) table[c] = Rop{(uint8_t)c, "truth table", nullptr};
  for (const Rop& r : kRops) table[r.code] = r;
  return table;
}

}  // namespace

constinit const std::array<Rop, 256> g_rops = MakeTable();

void TruthTableRow(uint8_t code, uint32_t* dst, const uint32_t* src, int n, uint32_t p) {
  for (int x = 0; x < n; ++x) {
    uint32_t d = dst[x], s = src ? src[x] : 0, r = 0;
    // The OR of the minterms the truth table selects.
    for (int i = 0; i < 8; ++i)
      if (code >> i & 1) r |= (i & 4 ? p : ~p) & (i & 2 ? s : ~s) & (i & 1 ? d : ~d);
    dst[x] = r;
  }
}

}  // namespace winapi::gdi
