// How a call's rows go through a line kernel's steps: the same order for
// the eight-pixel (AVX2) and the sixteen-pixel (AVX-512) kernels. Each
// kernel file includes this inside its own namespace, with
// LINE_KERNEL_TARGET its instruction set's attribute, and RunRows<K> takes
// from K:
//   K::kLanes, K::kTableSteps    pixels a step; steps a table holds
//   K::Walk                      the steps worked out as they come, in order
//   K::Table                     steps kept for all rows: Keep(i, step)
//   K::Rows<Count>(steps, n, rows, outs)  Count rows (1 or 2) through n steps
//   K::kRowSteps, K::WholeRows(table, n, p, rows, outs, count)
//                                every row of at most kRowSteps steps
//   K::Short(walk, n, row, out)  a row shorter than one step
// Before it, each kernel has kRowSteps and WholeRowsOf<Op, N>(table, p,
// rows, outs, count), N steps on every row.
// No include guard: it is included once in each kernel's namespace.

// Whole rows of `steps` steps, up to kRowSteps: one instance of the
// kernel's WholeRowsOf<Op, N> for each raster operation and number of
// steps, the directions being in the table already.
template <RowOp Op, int N = kRowSteps>
LINE_KERNEL_TARGET __attribute__((always_inline)) inline void WholeRowsUpTo(
    const StepTable& t, int steps, const LineRows& p, const uint32_t* const* rows, uint32_t* const* outs,
    int count) {
  if constexpr (N > 1)
    if (steps < N) return WholeRowsUpTo<Op, N - 1>(t, steps, p, rows, outs, count);
  WholeRowsOf<Op, N>(t, p, rows, outs, count);
}

template <RowOp Op>
LINE_KERNEL_TARGET void WholeRows(const StepTable& t, int steps, const LineRows& p, const uint32_t* const* rows,
                                  uint32_t* const* outs, int count) {
  WholeRowsUpTo<Op>(t, steps, p, rows, outs, count);
}

// Two rows or one (X Zone's strips) share each step as it is walked.
// More rows take the steps from a table worked out once: enlarged rows of
// a few steps (blocks) each whole, one after the other; others in pieces
// of up to kTableSteps steps, each piece on every row before the next: a
// call's rows are distinct and none reads another's destination.
template <class K>
LINE_KERNEL_TARGET inline void RunRows(const LineRows& p, const typename K::Walk& start,
                                       const uint32_t* const* rows, uint32_t* const* outs, int count,
                                       bool together) {
  const int n = p.width;
  // Windows are in source coordinates, and each row is given at `lo`.
  const uint32_t* src[2];
  auto row_at = [&](int i) { return rows[i] - p.lo; };
  typename K::Walk walk = start;
  if (n < K::kLanes) {
    for (int i = 0; i < count; ++i) K::Short(walk, n, row_at(i), outs[i]);
    return;
  }
  const int steps = n / K::kLanes + (n % K::kLanes != 0);
  if (count <= 2) {
    src[0] = row_at(0);
    if (count == 2 && together) {
      src[1] = row_at(1);
      return K::template Rows<2>(walk, steps, src, outs);
    }
    K::template Rows<1>(walk, steps, src, outs);
    if (count == 2) {
      typename K::Walk again = start;
      src[0] = row_at(1);
      K::template Rows<1>(again, steps, src, outs + 1);
    }
    return;
  }
  typename K::Table table;
  if (steps <= K::kRowSteps) {
    for (int i = 0; i < steps; ++i) table.Keep(i, walk(i));
    return K::WholeRows(table, steps, p, rows, outs, count);
  }
  for (int first = 0; first < steps; first += K::kTableSteps) {
    const int piece = std::min(K::kTableSteps, steps - first);
    for (int i = 0; i < piece; ++i) table.Keep(i, walk(first + i));
    int i = 0;
    if (together)
      for (; i + 2 <= count; i += 2) {
        src[0] = row_at(i), src[1] = row_at(i + 1);
        K::template Rows<2>(table, piece, src, outs + i);
      }
    for (; i < count; ++i) {
      src[0] = row_at(i);
      K::template Rows<1>(table, piece, src, outs + i);
    }
  }
}
