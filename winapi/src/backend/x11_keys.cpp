/*
 * Turns an X key symbol into a virtual-key code, by arithmetic where both sides number their keys
 * in consecutive runs and by a linear search of a table for the rest. It keeps no state, and
 * several symbols may share one code, as the left and right Shift do.
 */
#include "backend/x11_keys.h"

#include <X11/keysym.h>

namespace winapi::x11 {
namespace {

struct KeyRow {
  KeySym symbol;
  UINT virtual_key;
};

// Keys outside the letter, digit, function-key and keypad-digit runs.
const KeyRow kKeys[] = {
    {XK_BackSpace, 0x08},   {XK_Tab, 0x09},         {XK_ISO_Left_Tab, 0x09},
    {XK_Clear, 0x0C},       {XK_Return, 0x0D},      {XK_KP_Enter, 0x0D},
    {XK_Shift_L, 0x10},     {XK_Shift_R, 0x10},     {XK_Control_L, 0x11},
    {XK_Control_R, 0x11},   {XK_Alt_L, 0x12},       {XK_Alt_R, 0x12},
    {XK_Meta_L, 0x12},      {XK_Meta_R, 0x12},      {XK_ISO_Level3_Shift, 0x12},
    {XK_Pause, 0x13},       {XK_Caps_Lock, 0x14},   {XK_Escape, 0x1B},
    {XK_space, 0x20},       {XK_Prior, 0x21},       {XK_Next, 0x22},
    {XK_End, 0x23},         {XK_Home, 0x24},        {XK_Left, 0x25},
    {XK_Up, 0x26},          {XK_Right, 0x27},       {XK_Down, 0x28},
    {XK_Select, 0x29},      {XK_Print, 0x2C},       {XK_Execute, 0x2B},
    {XK_Insert, 0x2D},      {XK_Delete, 0x2E},      {XK_Help, 0x2F},
    {XK_Super_L, 0x5B},     {XK_Super_R, 0x5C},     {XK_Menu, 0x5D},
    {XK_KP_Multiply, 0x6A}, {XK_KP_Add, 0x6B},      {XK_KP_Separator, 0x6C},
    {XK_KP_Subtract, 0x6D}, {XK_KP_Decimal, 0x6E},  {XK_KP_Divide, 0x6F},
    {XK_Num_Lock, 0x90},    {XK_Scroll_Lock, 0x91}, {XK_semicolon, 0xBA},
    {XK_equal, 0xBB},       {XK_comma, 0xBC},       {XK_minus, 0xBD},
    {XK_period, 0xBE},      {XK_slash, 0xBF},       {XK_grave, 0xC0},
    {XK_bracketleft, 0xDB}, {XK_backslash, 0xDC},   {XK_bracketright, 0xDD},
    {XK_apostrophe, 0xDE},  {XK_less, 0xE2},
};

}  // namespace

// Expects the unshifted symbol: a semicolon is found in the table, while a colon falls through to
// 0xFF.
UINT VirtualKeyOf(KeySym s) {
  // Both cases of a letter give the capital's code, so XK_c becomes 0x43, the same as XK_C.
  if (s >= XK_a && s <= XK_z) return (UINT)('A' + (s - XK_a));
  if (s >= XK_A && s <= XK_Z) return (UINT)s;
  if (s >= XK_0 && s <= XK_9) return (UINT)s;
  // F1 is 0x70, so F5 gives 0x74 and F24 gives 0x87.
  if (s >= XK_F1 && s <= XK_F24) return (UINT)(0x70 + (s - XK_F1));
  // Keypad digits stay distinct from the main row: keypad 7 gives 0x67, the other 7 gives 0x37.
  if (s >= XK_KP_0 && s <= XK_KP_9) return (UINT)(0x60 + (s - XK_KP_0));
  for (const KeyRow& row : kKeys)
    if (row.symbol == s) return row.virtual_key;
  return 0xFF;
}

}  // namespace winapi::x11
