// No processor kernels: the stand-in for fast/x86/ on other processors and
// with QUIBEX_PORTABLE. The tuned paths then take their portable ways.
#include <cstdlib>
#include <cstring>

#include "gdi/fast/kernels.h"
#include "gdi/fast/line_rows.h"

namespace winapi::gdi {

FastLevel ProcessorLevel() { return FastLevel::Portable; }

void CopyRowApart(uint32_t* d, const uint32_t* s, int n) { std::memcpy(d, s, (size_t)n * 4); }

bool CopyRectStreaming(const Surface&, const Rect&, const Surface&, int, int) { return false; }

// Unreachable: no axis is mapped as a line without a line kernel.
void DrawLineRows(const LineRows&, const uint32_t* const*, uint32_t* const*, int, RowOp, bool) { std::abort(); }

}  // namespace winapi::gdi
