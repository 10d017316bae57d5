// A dialog template (DLGTEMPLATE or DLGTEMPLATEEX) read into a plain record,
// its texts turned into the program's 8-bit code page.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace winapi::dialog {

struct ItemTemplate {
  DWORD style = 0;
  DWORD ex_style = 0;
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  int id = 0;
  std::string class_name;  // the control class, by its registered name
  std::string text;        // code page 932
  int text_resource = -1;  // an icon's number when the text is a number
};

struct DialogTemplate {
  DWORD style = 0;
  DWORD ex_style = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
  std::string caption;    // code page 932
  std::string font_face;  // UTF-8, for the font lookup
  int point_size = 0;     // 0: no DS_SETFONT
  int weight = 0;
  bool italic = false;
  std::vector<ItemTemplate> items;
};

// False when the bytes are not a whole template.
bool ParseDialogTemplate(const uint8_t* bytes, size_t size, DialogTemplate* out);

}  // namespace winapi::dialog
