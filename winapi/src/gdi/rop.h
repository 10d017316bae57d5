// Ternary raster operations on rows of 32-bit pixels. Every bit of the
// result is the operation's truth table looked up with the same bit of the
// destination D, the source S and the pattern P, so all 32 bits take part,
// the top byte included.
#pragma once
#include <windows.h>

#include <array>
#include <cstdint>

namespace winapi::gdi {

// Combines n source pixels (null when the operation reads no source) and
// the pattern pixel into n destination pixels. The rows must not overlap,
// except for a plain copy (SRCCOPY), which may overlap in any way.
using RopRowFn = void (*)(uint32_t* dst, const uint32_t* src, int n, uint32_t pattern);

struct Rop {
  uint8_t code;         // the truth table, bits 16..23 of the DWORD operation
  const char* formula;  // what the row computes
  RopRowFn row;         // null: evaluated from the truth table
};

// Every one of the 256 codes, looked up by index: each drawing call asks,
// and the table is built by the compiler, so there is nothing to set up.
extern const std::array<Rop, 256> g_rops;

// The entry for a raster operation.
inline const Rop& FindRop(DWORD rop) { return g_rops[(uint8_t)(rop >> 16)]; }

void TruthTableRow(uint8_t code, uint32_t* dst, const uint32_t* src, int n, uint32_t pattern);

inline void ApplyRop(const Rop& rop, uint32_t* dst, const uint32_t* src, int n, uint32_t pattern) {
  if (rop.row)
    rop.row(dst, src, n, pattern);
  else
    TruthTableRow(rop.code, dst, src, n, pattern);
}

// Which inputs a truth table depends on: bit i of the code is the result
// for P = i & 4, S = i & 2, D = i & 1.
constexpr bool RopUsesSource(uint8_t code) { return (((code >> 2) ^ code) & 0x33) != 0; }
constexpr bool RopUsesPattern(uint8_t code) { return (((code >> 4) ^ code) & 0x0F) != 0; }

}  // namespace winapi::gdi
