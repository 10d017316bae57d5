// One GTK widget per control kind, made from the control's window style and
// kept up to date from its record:
//   push button      GtkButton with the text's mnemonic
//   group box        GtkFrame with its label
//   static text      GtkLabel, aligned by SS_LEFT/SS_CENTER/SS_RIGHT and
//                    wrapped, in a sunken GtkFrame for SS_SUNKEN
//   static icon      GtkImage of the icon resource
//   black frame      a drawing area outlined in black
//   edit box         GtkEntry
//   list box         GtkListBox in a scrolled window, one selected row at most
//   trackbar         GtkScale with a tick at each value, on both sides for TBS_BOTH
#include <gtk/gtk.h>
#include <commctrl.h>

#include <algorithm>
#include <cmath>

#include "gtk/gtk_view.h"
#include "user/dialog_text.h"

namespace winapi::gtk {
namespace {

using controls::Control;
using controls::Kind;

// Read afresh by UpdateControlView, so a later change of WS_DISABLED reaches the widget at the
// next update, while bits read only by MakeControlView are settled when the widget is made.
DWORD Style(HWND control) { return (DWORD)GetWindowLongA(control, GWL_STYLE); }

// The buffer has one byte more than the text for the terminating zero, which the final resize cuts
// off: for "OK" the length is 2, the buffer 3 bytes and the result 2. A negative count becomes an
// empty text instead of a huge size.
std::string WindowText(HWND control) {
  int length = (int)SendMessageA(control, WM_GETTEXTLENGTH, 0, 0);
  std::string text((size_t)length + 1, '\0');
  int got = GetWindowTextA(control, &text[0], length + 1);
  text.resize((size_t)std::max(0, got));
  return text;
}

// Every signal handler gets the view and its control through this.
struct Link {
  // Not owned: the view must outlive the widget, because UserDid reads it on each signal.
  DialogView* view;
  HWND control;
};

// The owner widget frees the link when it is finalised. The key holds one link per widget, and
// setting it again would free the one before, so signals of the same widget must share a link.
Link* NewLink(DialogView* view, HWND control, GtkWidget* owner) {
  Link* link = new Link{view, control};
  g_object_set_data_full(G_OBJECT(owner), "quibex-link", link, [](gpointer p) { delete (Link*)p; });
  return link;
}

// Setting a widget from code emits the same signals as the user does, so whoever updates a view
// must have syncing set. The window check covers a signal that comes after the control was
// destroyed.
bool UserDid(const Link* link) { return !link->view->syncing && IsWindow(link->control); }

void OnClicked(GtkButton*, gpointer data) {
  Link* link = (Link*)data;
  if (UserDid(link)) controls::UserClicksButton(link->control);
}

void OnEntryChanged(GtkEditable* editable, gpointer data) {
  Link* link = (Link*)data;
  if (!UserDid(link)) return;
  // Copied first, since GTK owns the returned text and the notified dialog may change the entry.
  std::string text = gtk_entry_get_text(GTK_ENTRY(editable));
  controls::UserEditsText(link->control, dialog::TextFromDisplay(text));
}

// GTK passes a null row when the selection is cleared, which is reported as -1.
void OnRowSelected(GtkListBox*, GtkListBoxRow* row, gpointer data) {
  Link* link = (Link*)data;
  if (UserDid(link))
    controls::UserSelectsRow(link->control, row ? gtk_list_box_row_get_index(row) : -1);
}

void OnRowActivated(GtkListBox*, GtkListBoxRow* row, gpointer data) {
  Link* link = (Link*)data;
  if (UserDid(link) && row)
    controls::UserDoubleClicksRow(link->control, gtk_list_box_row_get_index(row));
}

// The scale's value is a double, so it is rounded to the nearest position: 2.6 gives 3, where a
// plain cast would give 2.
void OnValueChanged(GtkRange* range, gpointer data) {
  Link* link = (Link*)data;
  if (UserDid(link))
    controls::UserMovesSlider(link->control, (int)std::lround(gtk_range_get_value(range)));
}

// Here data is a flag held in the pointer itself, not a Link: nonzero fills the area, zero draws
// only the outline.
gboolean DrawBlackFrame(GtkWidget* widget, cairo_t* cr, gpointer data) {
  int width = gtk_widget_get_allocated_width(widget),
      height = gtk_widget_get_allocated_height(widget);
  cairo_set_source_rgb(cr, 0, 0, 0);
  if ((intptr_t)data) {
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_fill(cr);
  } else {
    cairo_set_line_width(cr, 1);
    // A line one pixel wide is centred on its path, so the half-pixel offset makes it cover whole
    // pixels. At width 10 the path runs from 0.5 to 9.5, and the strokes fill the first and last
    // columns.
    cairo_rectangle(cr, 0.5, 0.5, std::max(0, width - 1), std::max(0, height - 1));
    cairo_stroke(cr);
  }
  return TRUE;
}

// The type is a number within the mask, not a set of flags, so it is compared whole; types other
// than centre and right align left.
float XAlign(DWORD style) {
  switch (style & SS_TYPEMASK) {
    case SS_CENTER:
      return 0.5f;
    case SS_RIGHT:
      return 1.0f;
  }
  return 0.0f;
}

void MakeStatic(ControlView* cv, const Control& c, DWORD style) {
  DWORD type = style & SS_TYPEMASK;
  if (type == SS_ICON) {
    GdkPixbuf* picture = c.icon >= 0 ? IconPixbuf(c.icon, 32) : nullptr;
    cv->inner = picture ? gtk_image_new_from_pixbuf(picture) : gtk_image_new();
    // The image holds its own reference to the picture, so the one from IconPixbuf is given up
    // here.
    if (picture) g_object_unref(picture);
    gtk_widget_set_halign(cv->inner, GTK_ALIGN_START);
    gtk_widget_set_valign(cv->inner, GTK_ALIGN_START);
    cv->outer = cv->inner;
    return;
  }
  if (type == SS_BLACKFRAME || type == SS_BLACKRECT) {
    cv->inner = cv->outer = gtk_drawing_area_new();
    g_signal_connect(cv->inner, "draw", G_CALLBACK(DrawBlackFrame),
                     (gpointer)(intptr_t)(type == SS_BLACKRECT));
    return;
  }
  cv->inner = gtk_label_new(nullptr);
  GtkLabel* label = GTK_LABEL(cv->inner);
  gtk_label_set_xalign(label, XAlign(style));
  gtk_label_set_yalign(label, (style & SS_CENTERIMAGE) ? 0.5f : 0.0f);
  gtk_label_set_justify(label, type == SS_CENTER  ? GTK_JUSTIFY_CENTER
                               : type == SS_RIGHT ? GTK_JUSTIFY_RIGHT
                                                  : GTK_JUSTIFY_LEFT);
  gtk_label_set_line_wrap(label, TRUE);
  gtk_label_set_line_wrap_mode(label, PANGO_WRAP_WORD_CHAR);
  cv->outer = cv->inner;
  if (style & SS_SUNKEN) {
    // Only outer becomes the frame. Inner stays the label, which UpdateControlView looks for when
    // it sets the text.
    cv->outer = gtk_frame_new(nullptr);
    gtk_frame_set_shadow_type(GTK_FRAME(cv->outer), GTK_SHADOW_IN);
    gtk_container_add(GTK_CONTAINER(cv->outer), cv->inner);
  }
}

void MakeList(ControlView* cv, DWORD style) {
  cv->outer = gtk_scrolled_window_new(nullptr, nullptr);
  GtkScrolledWindow* scrolled = GTK_SCROLLED_WINDOW(cv->outer);
  // Without WS_VSCROLL there is no bar, whatever LBS_DISABLENOSCROLL says; with both, the bar
  // stays even when all rows fit.
  GtkPolicyType vertical = !(style & WS_VSCROLL)           ? GTK_POLICY_NEVER
                           : (style & LBS_DISABLENOSCROLL) ? GTK_POLICY_ALWAYS
                                                           : GTK_POLICY_AUTOMATIC;
  gtk_scrolled_window_set_policy(scrolled, GTK_POLICY_NEVER, vertical);
  gtk_scrolled_window_set_overlay_scrolling(scrolled, FALSE);
  gtk_scrolled_window_set_shadow_type(scrolled,
                                      (style & WS_BORDER) ? GTK_SHADOW_IN : GTK_SHADOW_NONE);
  cv->inner = gtk_list_box_new();
  gtk_list_box_set_selection_mode(GTK_LIST_BOX(cv->inner), GTK_SELECTION_SINGLE);
  // Leaves row-activated to a double click or the keyboard, as OnRowActivated reports it as a
  // double click.
  gtk_list_box_set_activate_on_single_click(GTK_LIST_BOX(cv->inner), FALSE);
  gtk_container_add(GTK_CONTAINER(cv->outer), cv->inner);
}

// The rows are rebuilt only when their texts differ from those last shown, so a mere change of
// selection keeps the existing row widgets. The selection is set each time, after the rows exist.
void UpdateList(ControlView* cv, const Control& c) {
  GtkListBox* list = GTK_LIST_BOX(cv->inner);
  if (cv->rows != c.list.rows) {
    GList* children = gtk_container_get_children(GTK_CONTAINER(list));
    // The list from GTK is a separate copy, so destroying the rows while walking it is sound;
    // afterwards only the list's own nodes are freed.
    for (GList* l = children; l; l = l->next) gtk_widget_destroy(GTK_WIDGET(l->data));
    g_list_free(children);
    for (const std::string& row : c.list.rows) {
      GtkWidget* label = gtk_label_new(dialog::DisplayText(row).c_str());
      gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
      gtk_widget_show(label);
      gtk_container_add(GTK_CONTAINER(list), label);
    }
    cv->rows = c.list.rows;
  }
  // An index past the last row also gives null, and so clears the selection.
  GtkListBoxRow* row =
      c.list.selected >= 0 ? gtk_list_box_get_row_at_index(list, c.list.selected) : nullptr;
  if (row)
    gtk_list_box_select_row(list, row);
  else
    gtk_list_box_unselect_all(list);
}

void UpdateTrackbar(ControlView* cv, const Control& c, DWORD style) {
  GtkRange* range = GTK_RANGE(cv->inner);
  const controls::TrackbarState& s = c.bar;
  // GTK wants a range of some width; an empty one shows the single value.
  gtk_range_set_range(range, s.min, std::max(s.max, s.min + 1));
  gtk_range_set_increments(range, s.line, s.page);
  // Must follow the range, because GTK clamps the value to the limits in force: going from 0..10
  // to 0..100 with position 50, setting the value first would stop at 10.
  gtk_range_set_value(range, s.pos);
  bool ticks = (style & TBS_AUTOTICKS) && !(style & TBS_NOTICKS);
  // The initial 0 and -1 match no range that has ticks, so the first update draws them; later ones
  // redraw only when a limit changes.
  if (ticks && (cv->marks_min != s.min || cv->marks_max != s.max)) {
    GtkScale* scale = GTK_SCALE(cv->inner);
    gtk_scale_clear_marks(scale);
    // At most 1001 ticks are made: a range of 0 to 5000 gets them at 0 to 1000 only.
    for (int v = s.min; v <= s.max && v - s.min <= 1000; ++v) {
      if ((style & TBS_BOTH) || (style & TBS_TOP))
        gtk_scale_add_mark(scale, v, GTK_POS_TOP, nullptr);
      if ((style & TBS_BOTH) || !(style & TBS_TOP))
        gtk_scale_add_mark(scale, v, GTK_POS_BOTTOM, nullptr);
    }
    cv->marks_min = s.min;
    cv->marks_max = s.max;
  }
}

}  // namespace

// For example "&Save_as && go" becomes "_Save__as & go" and sets mnemonic. An "&" at the very end
// has nothing to mark and stays as it is. Going byte by byte is sound in UTF-8, where neither "&"
// nor "_" occurs inside a longer character.
std::string MnemonicLabel(const std::string& ansi, bool* mnemonic) {
  std::string utf8 = dialog::DisplayText(ansi), out;
  *mnemonic = false;
  for (size_t i = 0; i < utf8.size(); ++i) {
    char ch = utf8[i];
    if (ch == '_') {
      out += "__";
    } else if (ch == '&' && i + 1 < utf8.size() && utf8[i + 1] == '&') {
      out += '&';
      ++i;
    } else if (ch == '&' && i + 1 < utf8.size()) {
      out += '_';
      *mnemonic = true;
    } else {
      out += ch;
    }
  }
  return out;
}

ControlView MakeControlView(DialogView* view, HWND control) {
  ControlView cv;
  cv.control = control;
  const Control* c = controls::ControlOf(control);
  DWORD style = Style(control);
  if (!c) {
    // A window without a control record gets an empty label, so the view still has a widget to
    // place; UpdateControlView leaves it alone.
    cv.outer = cv.inner = gtk_label_new(nullptr);
    return cv;
  }
  Link* link = nullptr;
  switch (c->kind) {
    case Kind::kButton:
      // A group box is a button by kind but takes no clicks, so it gets neither link nor handler.
      if ((style & BS_TYPEMASK) == BS_GROUPBOX) {
        cv.outer = cv.inner = gtk_frame_new(nullptr);
        break;
      }
      cv.outer = cv.inner = gtk_button_new_with_label("");
      link = NewLink(view, control, cv.inner);
      g_signal_connect(cv.inner, "clicked", G_CALLBACK(OnClicked), link);
      break;
    case Kind::kStatic:
      MakeStatic(&cv, *c, style);
      break;
    case Kind::kEdit:
      cv.outer = cv.inner = gtk_entry_new();
      gtk_entry_set_has_frame(GTK_ENTRY(cv.inner), (style & WS_BORDER) != 0);
      // Lowers the width GTK asks for by default, so that a narrow edit box can keep its own size.
      gtk_entry_set_width_chars(GTK_ENTRY(cv.inner), 1);
      link = NewLink(view, control, cv.inner);
      g_signal_connect(cv.inner, "changed", G_CALLBACK(OnEntryChanged), link);
      break;
    case Kind::kListBox:
      MakeList(&cv, style);
      link = NewLink(view, control, cv.inner);
      g_signal_connect(cv.inner, "row-selected", G_CALLBACK(OnRowSelected), link);
      g_signal_connect(cv.inner, "row-activated", G_CALLBACK(OnRowActivated), link);
      break;
    case Kind::kTrackbar:
      cv.outer = cv.inner = gtk_scale_new(
          (style & TBS_VERT) ? GTK_ORIENTATION_VERTICAL : GTK_ORIENTATION_HORIZONTAL, nullptr);
      gtk_scale_set_draw_value(GTK_SCALE(cv.inner), FALSE);
      gtk_scale_set_digits(GTK_SCALE(cv.inner), 0);
      gtk_range_set_round_digits(GTK_RANGE(cv.inner), 0);
      link = NewLink(view, control, cv.inner);
      g_signal_connect(cv.inner, "value-changed", G_CALLBACK(OnValueChanged), link);
      break;
  }
  gtk_widget_set_can_focus(cv.inner, (style & WS_TABSTOP) != 0 && c->kind != Kind::kStatic);
  // The handlers are already connected, so syncing must be set before this call, or filling in the
  // first text, selection or position would be reported as the user's doing.
  UpdateControlView(view, &cv);
  return cv;
}

// Does not set syncing itself; the caller must. If the control's record is gone, the widget keeps
// its last state.
void UpdateControlView(DialogView*, ControlView* cv) {
  const Control* c = controls::ControlOf(cv->control);
  if (!c) return;
  DWORD style = Style(cv->control);
  // Set on the outer widget, since GTK passes insensitivity down to the children, so a frame or
  // scroller greys with its content.
  gtk_widget_set_sensitive(cv->outer, !(style & WS_DISABLED));
  bool mnemonic;
  switch (c->kind) {
    case Kind::kButton:
      // The widget's type tells what MakeControlView made, a frame for a group box or a button
      // otherwise.
      if (GTK_IS_FRAME(cv->inner)) {
        std::string label = dialog::DisplayText(WindowText(cv->control));
        gtk_frame_set_label(GTK_FRAME(cv->inner), label.empty() ? nullptr : label.c_str());
      } else {
        gtk_button_set_label(GTK_BUTTON(cv->inner),
                             MnemonicLabel(WindowText(cv->control), &mnemonic).c_str());
        gtk_button_set_use_underline(GTK_BUTTON(cv->inner), mnemonic);
      }
      break;
    case Kind::kStatic:
      // Icons and black frames are not labels and show no window text.
      if (GTK_IS_LABEL(cv->inner)) {
        std::string text = WindowText(cv->control);
        if (style & SS_NOPREFIX) {
          gtk_label_set_text(GTK_LABEL(cv->inner), dialog::DisplayText(text).c_str());
        } else {
          gtk_label_set_text_with_mnemonic(GTK_LABEL(cv->inner),
                                           MnemonicLabel(text, &mnemonic).c_str());
        }
      }
      break;
    case Kind::kEdit: {
      std::string text = dialog::DisplayText(WindowText(cv->control));
      // Setting even an equal text would move the cursor to the start, which would disturb the
      // user when an update follows each typed character.
      if (text != gtk_entry_get_text(GTK_ENTRY(cv->inner)))
        gtk_entry_set_text(GTK_ENTRY(cv->inner), text.c_str());
      break;
    }
    case Kind::kListBox:
      UpdateList(cv, *c);
      break;
    case Kind::kTrackbar:
      UpdateTrackbar(cv, *c, style);
      break;
  }
}

}  // namespace winapi::gtk
