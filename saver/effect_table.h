// The effect catalogue's one table: a row an effect, in index order, with
// its `EffectId`, its display name (an 8-bit text, exactly as the settings
// file and the configuration dialog hold it), the short name that the
// bench's cases and the README's pictures are named by, and its draw
// operation (effects/effects.h).
//
// `EffectId` and `kEffectCount` (saver/effect_names.h), `EffectNames` and
// `EffectDrawFns` (saver/catalogue.cpp), the draw operations' declarations
// (effects/effects.h), the bench's case names (bench/cases.cpp) and the
// README pictures' list (tools/make-readme-pictures.sh, which reads the
// short names from this file) are all made from these rows, so an effect
// is added here and in effects/, and given its option in
// res/quibex.xml and its line in docs/quibex.6, which a test
// (tests/saver/effect_lists_test.cpp) holds to these names. Keep one row a
// line, in this shape.
#pragma once

#define QUIBEX_EFFECT_TABLE(ROW)                                               \
  ROW(kVirus,             "Virus",             "virus",              DrawVirus) \
  ROW(kDoroDoro,          "DoroDoro",          "dorodoro",           DrawDoroDoro) \
  ROW(kTileBreak,         "Tile Break",        "tile_break",         DrawTileBreak) \
  ROW(kSmallHole,         "Small Hole",        "small_hole",         DrawSmallHole) \
  ROW(kHot,               "Hot",               "hot",                DrawHot) \
  ROW(kFlingDesktop,      "Fling Desktop",     "fling_desktop",      DrawFlingDesktop) \
  ROW(kBirdEye,           "Bird Eye",          "bird_eye",           DrawBirdEye) \
  ROW(kRasterMan,         "Raster Man",        "raster_man",         DrawRasterMan) \
  ROW(kTypoon,            "Typoon",            "typoon",             DrawTypoon) \
  ROW(kWhite,             "White",             "white",              DrawWhite) \
  ROW(kCragyVsync,        "Cragy Vsync",       "cragy_vsync",        DrawCragyVsync) \
  ROW(kSnow,              "Snow",              "snow",               DrawSnow) \
  ROW(kXZone,             "X Zone",            "x_zone",             DrawXZone) \
  ROW(kBlack,             "Black",             "black",              DrawBlack) \
  ROW(kDot,               "Dot",               "dot",                DrawDot) \
  ROW(kSystemInformation, "System Infomation", "system_information", DrawSystemInformation)
