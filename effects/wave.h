// The wave that Raster Man, Typoon, Snow and X Zone move along: 256 steps
// a turn, one step pi/128 with pi taken to ten decimals, 3.1415926535 (not
// the double nearest pi).
#pragma once
#include <cstdint>

// The shift of wave step k (taken modulo 256) for an amplitude in pixels:
// sin(k steps) * amplitude, truncated toward zero.
//
// Every build truncates alike. The sines are doubles in a table, so a
// compiler working in x87's extended precision multiplies the same two
// numbers as one using SSE, and the products differ at most in their last
// bits (rounded to extended or to double, or from a libm whose sine is a
// unit in the last place off). Apart from the exact products (steps 0, 64
// and 192, where the sine is 0, 1 and -1) and those below 1 in size (step
// 128, whose sine is about 9e-11), no product for an amplitude from 1 to
// 8192 lies within 2.9e-6 of an integer, far beyond such differences.
int32_t WaveShift(int32_t k, int32_t amplitude);
