#include "effects/effects.h"

const char* const EffectNames[kEffectCount + 1] = {
    "Virus",      "DoroDoro",    "Tile Break", "Small Hole", "Hot",   "Fling Desktop",
    "Bird Eye",   "Raster Man",  "Typoon",     "White",      "Cragy Vsync",
    "Snow",       "X Zone",      "Black",      "Dot",        "System Infomation",
    nullptr};

const EffectDrawFn EffectDrawFns[kEffectCount] = {
    DrawVirus,  DrawDoroDoro,   DrawTileBreak, DrawSmallHole, DrawHot,   DrawFlingDesktop,
    DrawBirdEye, DrawRasterMan, DrawTypoon,    DrawWhite,     DrawCragyVsync,
    DrawSnow,   DrawXZone,      DrawBlack,     DrawDot,       DrawSystemInformation};
