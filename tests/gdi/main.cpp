/*
 * Gives the GDI test cases the program entry point they share.
 */
#include "common/check.h"

CHECK_MAIN()
