// The reference path of the rectangle primitives: what BitBlt, PatBlt and
// StretchBlt do to pixels, stated once and plainly. The tuned paths
// (fast/) give exactly these pixels, faster, or decline a call and leave
// it here.
#pragma once
#include <cstdint>

#include "gdi/clip.h"
#include "gdi/rop.h"
#include "gdi/stretch.h"

namespace winapi::gdi {

// The reference path's working buffers (scratch.h).
enum class ReferenceScratch { Source, Picture, Count };

// CombineRect (blit.h) as the platform states it: a source that overlaps
// the area on the same surface is read whole before anything is written,
// then each row meets its source row and the pattern by the raster
// operation.
void ReferenceCombineRect(const Surface& dst, const Rect& area, const Surface* src, int sx, int sy,
                          const Rop& rop, uint32_t pattern);

// StretchBlt past the API layer: each axis mapped to spans of source
// pixels, each destination pixel the merge of its block by the stretch
// mode, the whole picture built before it meets the destination.
void ReferenceStretch(const StretchCall& call);

}  // namespace winapi::gdi
