// Both template layouts. DLGTEMPLATE: style, extended style, item count,
// x, y, cx, cy, then menu, class and caption, and with DS_SETFONT the point
// size and face; each item, 4-byte aligned: style, extended style, x, y, cx,
// cy, a 16-bit id, class, text, and a count of extra bytes. DLGTEMPLATEEX
// starts with version 1 and 0xFFFF, adds help ids, puts the extended style
// first, and has 32-bit item ids and a font weight, italic flag and
// charset. A class, text or menu is 0 (none), 0xFFFF and a number, or a
// zero-ended UTF-16 text.
#include "user/dialog_template.h"

#include "user/dialog_text.h"

namespace winapi::dialog {
namespace {

struct Reader {
  const uint8_t* at;
  const uint8_t* end;
  bool ok = true;

  bool Need(size_t n) {
    if (ok && (size_t)(end - at) >= n) return true;
    ok = false;
    return false;
  }
  uint16_t Word() {
    if (!Need(2)) return 0;
    uint16_t v = (uint16_t)(at[0] | at[1] << 8);
    at += 2;
    return v;
  }
  uint32_t Dword() {
    uint32_t low = Word();
    return low | (uint32_t)Word() << 16;
  }
  void Align4(const uint8_t* base) {
    size_t offset = (size_t)(at - base);
    size_t pad = (4 - offset % 4) % 4;
    if (Need(pad)) at += pad;
  }
  // A zero-ended UTF-16 text, as its units.
  std::u16string Text() {
    std::u16string s;
    for (uint16_t c; ok && (c = Word()) != 0;) s.push_back((char16_t)c);
    return s;
  }
  // None, a number (returned in *number), or a text.
  std::u16string TextOrNumber(int* number) {
    *number = -1;
    if (!Need(2)) return {};
    uint16_t first = (uint16_t)(at[0] | at[1] << 8);
    if (first == 0) {
      at += 2;
      return {};
    }
    if (first == 0xFFFF) {
      at += 2;
      *number = Word();
      return {};
    }
    return Text();
  }
};

std::string Ansi(const std::u16string& s) {
  return Utf16ToAnsi((const uint16_t*)s.data(), s.size());
}

std::string Utf8(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) {
    if (c < 0x80) {
      out.push_back((char)c);
    } else if (c < 0x800) {
      out.push_back((char)(0xC0 | c >> 6));
      out.push_back((char)(0x80 | (c & 0x3F)));
    } else {
      out.push_back((char)(0xE0 | c >> 12));
      out.push_back((char)(0x80 | (c >> 6 & 0x3F)));
      out.push_back((char)(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

// The classes that a template names by number.
const char* PredefinedClass(int number) {
  switch (number) {
    case 0x80:
      return "Button";
    case 0x81:
      return "Edit";
    case 0x82:
      return "Static";
    case 0x83:
      return "ListBox";
    case 0x84:
      return "ScrollBar";
    case 0x85:
      return "ComboBox";
  }
  return "";
}

}  // namespace

bool ParseDialogTemplate(const uint8_t* bytes, size_t size, DialogTemplate* out) {
  Reader r{bytes, bytes + size};
  *out = DialogTemplate{};
  bool extended =
      size >= 4 && bytes[0] == 1 && bytes[1] == 0 && bytes[2] == 0xFF && bytes[3] == 0xFF;
  int count;
  if (extended) {
    r.Dword();  // version and signature
    r.Dword();  // help id
    out->ex_style = r.Dword();
    out->style = r.Dword();
  } else {
    out->style = r.Dword();
    out->ex_style = r.Dword();
  }
  count = r.Word();
  out->x = (int16_t)r.Word();
  out->y = (int16_t)r.Word();
  out->cx = (int16_t)r.Word();
  out->cy = (int16_t)r.Word();
  int number;
  r.TextOrNumber(&number);  // menu: dialogs here have none
  r.TextOrNumber(&number);  // class: the dialog class
  out->caption = Ansi(r.Text());
  if (out->style & DS_SETFONT) {
    out->point_size = r.Word();
    if (extended) {
      out->weight = r.Word();
      if (r.Need(2)) {
        out->italic = r.at[0] != 0;
        r.at += 2;  // italic, charset
      }
    }
    out->font_face = Utf8(r.Text());
  }
  for (int i = 0; i < count && r.ok; ++i) {
    ItemTemplate item;
    r.Align4(bytes);
    if (extended) {
      r.Dword();  // help id
      item.ex_style = r.Dword();
      item.style = r.Dword();
    } else {
      item.style = r.Dword();
      item.ex_style = r.Dword();
    }
    item.x = (int16_t)r.Word();
    item.y = (int16_t)r.Word();
    item.cx = (int16_t)r.Word();
    item.cy = (int16_t)r.Word();
    // A 16-bit id of -1 is 65535 to the platform too.
    item.id = extended ? (int)r.Dword() : (int)r.Word();
    std::u16string cls = r.TextOrNumber(&number);
    item.class_name = number >= 0 ? PredefinedClass(number) : Utf8(cls);
    item.text = Ansi(r.TextOrNumber(&item.text_resource));
    uint16_t extra = r.Word();
    if (r.Need(extra)) r.at += extra;
    out->items.push_back(item);
  }
  return r.ok;
}

}  // namespace winapi::dialog
