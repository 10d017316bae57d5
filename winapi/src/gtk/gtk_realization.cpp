// Dialogs shown with GTK 3: the window of each dialog, its keyboard (Enter
// and Escape through the dialog manager, as the platform's dialog loop
// handles them), the close box, the focus, and the waiting of the modal
// loop.
#include <gtk/gtk.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "gtk/gtk_view.h"
#include "kernel/clock.h"
#include "user/dialog_fonts.h"
#include "user/dialog_text.h"

namespace winapi::gtk {
namespace {

std::map<HWND, std::unique_ptr<DialogView>> g_views;

// Compact controls in the template's font, so that they fit the sizes the
// template gives them.
std::string StyleFor(const std::string& css_class, const dialog::DialogTemplate& t) {
  std::string face = t.font_face.empty() ? "Sans" : t.font_face;
  int points = t.point_size > 0 ? t.point_size : 9;
  std::string scope = "window." + css_class;
  return scope + ", " + scope + " * { font-family: \"" + face +
         "\"; font-size: " + std::to_string(points) + "pt; }\n" + scope +
         " button { padding: 0 2px; min-height: 0; min-width: 0; }\n" + scope +
         " entry { padding: 0 3px; min-height: 0; }\n" + scope +
         " list row { padding: 0 2px; min-height: 0; }\n" + scope +
         " scale { padding: 0 10px; min-height: 0; }\n" + scope +
         " scale slider { min-width: 10px; min-height: 16px; }\n" + scope +
         " frame > border { border-radius: 0; }\n" + scope +
         " headerbar { min-height: 0; padding: 0 4px; }\n" + scope +
         " headerbar button { min-height: 0; min-width: 0; padding: 0 2px; margin: 2px 0; }\n" +
         scope + " headerbar .title { font-weight: bold; }\n";
}

// One style sheet per font, for every dialog that uses it.
std::string StyleClass(const dialog::DialogTemplate& t) {
  static std::map<std::string, std::string> classes;
  std::string key = t.font_face + "/" + std::to_string(t.point_size);
  auto it = classes.find(key);
  if (it != classes.end()) return it->second;
  std::string name = "quibex-dialog-" + std::to_string(classes.size());
  GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, StyleFor(name, t).c_str(), -1, nullptr);
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(provider);
  classes[key] = name;
  return name;
}

HWND ControlOfWidget(DialogView* view, GtkWidget* widget) {
  for (; widget; widget = gtk_widget_get_parent(widget))
    for (auto& [hwnd, cv] : view->controls)
      if (cv.outer == widget || cv.inner == widget) return hwnd;
  return nullptr;
}

gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data) {
  // The close box: the system menu's Close, which the dialog turns into
  // WM_CLOSE and the default handling into Cancel.
  PostMessageA((HWND)data, WM_SYSCOMMAND, SC_CLOSE, 0);
  return TRUE;
}

gboolean OnKey(GtkWidget* window, GdkEventKey* event, gpointer data) {
  HWND dialog = (HWND)data;
  UINT key = 0;
  if (event->keyval == GDK_KEY_Return || event->keyval == GDK_KEY_KP_Enter) key = VK_RETURN;
  if (event->keyval == GDK_KEY_Escape) key = VK_ESCAPE;
  DialogView* view = ViewOf(dialog);
  if (!key || !view) return FALSE;
  HWND focus = ControlOfWidget(view, gtk_window_get_focus(GTK_WINDOW(window)));
  MSG msg = {};
  msg.hwnd = focus ? focus : dialog;
  msg.message = WM_KEYDOWN;
  msg.wParam = key;
  msg.lParam = 1;
  IsDialogMessageA(dialog, &msg);
  return TRUE;
}

// The focus follows the display's, so that Enter on a push button that has
// the focus presses that button.
void OnSetFocus(GtkWindow*, GtkWidget* widget, gpointer data) {
  DialogView* view = ViewOf((HWND)data);
  if (!view || view->syncing) return;
  HWND control = ControlOfWidget(view, widget);
  if (control && GetFocus() != control) SetFocus(control);
}

// The mnemonics stay underlined, as the platform shows them, rather than
// only while Alt is held.
void KeepMnemonicsVisible(GObject* window, GParamSpec*, gpointer) {
  if (!gtk_window_get_mnemonics_visible(GTK_WINDOW(window)))
    gtk_window_set_mnemonics_visible(GTK_WINDOW(window), TRUE);
}

GtkWidget* OwnerWindow(HWND dialog) {
  for (HWND owner = GetParent(dialog); owner; owner = GetParent(owner))
    if (DialogView* v = ViewOf(owner)) return v->window;
  return nullptr;
}

// A static with a mnemonic moves the focus to the next control that takes
// it, as the platform's dialog does.
void LinkMnemonics(DialogView* view, const dialog::Dialog& d) {
  for (size_t i = 0; i < d.controls.size(); ++i) {
    ControlView& cv = view->controls[d.controls[i]];
    if (!GTK_IS_LABEL(cv.inner) || !gtk_label_get_use_underline(GTK_LABEL(cv.inner))) continue;
    if (gtk_label_get_mnemonic_keyval(GTK_LABEL(cv.inner)) == GDK_KEY_VoidSymbol) continue;
    for (size_t j = i + 1; j < d.controls.size(); ++j) {
      if (GetWindowLongA(d.controls[j], GWL_STYLE) & WS_TABSTOP) {
        gtk_label_set_mnemonic_widget(GTK_LABEL(cv.inner), view->controls[d.controls[j]].inner);
        break;
      }
    }
  }
}

DialogView* Build(dialog::Dialog* d) {
  auto owned = std::make_unique<DialogView>();
  DialogView* view = owned.get();
  view->dialog = d->window;
  g_views[d->window] = std::move(owned);
  view->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* window = GTK_WINDOW(view->window);
  char caption[512] = {};
  GetWindowTextA(d->window, caption, sizeof caption);
  gtk_window_set_title(window, dialog::DisplayText(caption).c_str());
  gtk_window_set_resizable(window, FALSE);
  gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_DIALOG);
  gtk_window_set_modal(window, d->modal);
  if (GtkWidget* owner = OwnerWindow(d->window))
    gtk_window_set_transient_for(window, GTK_WINDOW(owner));
  gtk_window_set_position(window,
                          (d->source.style & DS_CENTER) ? GTK_WIN_POS_CENTER : GTK_WIN_POS_NONE);
  if (!(d->source.style & DS_CENTER)) {
    RECT r;
    GetWindowRect(d->window, &r);
    gtk_window_move(window, r.left, r.top);
  }
  gtk_style_context_add_class(gtk_widget_get_style_context(view->window),
                              StyleClass(d->source).c_str());
  // A GtkLayout keeps the size it is given whatever its children ask for,
  // and clips them, as the platform's dialog does.
  view->layout = gtk_layout_new(nullptr, nullptr);
  RECT client = dialog::DialogUnitsToPixels(*d, 0, 0, d->source.cx, d->source.cy);
  gtk_layout_set_size(GTK_LAYOUT(view->layout), client.right, client.bottom);
  gtk_widget_set_size_request(view->layout, client.right, client.bottom);
  gtk_container_add(GTK_CONTAINER(view->window), view->layout);
  // The caption and the close box, drawn by GTK itself so that they show
  // with or without a window manager.
  GtkWidget* bar = gtk_header_bar_new();
  gtk_header_bar_set_title(GTK_HEADER_BAR(bar), dialog::DisplayText(caption).c_str());
  gtk_header_bar_set_show_close_button(GTK_HEADER_BAR(bar), (d->source.style & WS_SYSMENU) != 0);
  gtk_header_bar_set_decoration_layout(GTK_HEADER_BAR(bar), ":close");
  gtk_window_set_titlebar(window, bar);
  view->syncing = true;
  for (HWND c : d->controls) {
    ControlView cv = MakeControlView(view, c);
    RECT r;
    GetWindowRect(c, &r);
    RECT origin;
    GetWindowRect(d->window, &origin);
    gtk_widget_set_size_request(cv.outer, r.right - r.left, r.bottom - r.top);
    gtk_layout_put(GTK_LAYOUT(view->layout), cv.outer, r.left - origin.left, r.top - origin.top);
    view->controls[c] = cv;
  }
  LinkMnemonics(view, *d);
  // Tab goes through the tab stops in template order, not by position.
  GList* chain = nullptr;
  for (HWND c : d->controls)
    if (gtk_widget_get_can_focus(view->controls[c].inner))
      chain = g_list_append(chain, view->controls[c].outer);
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_container_set_focus_chain(GTK_CONTAINER(view->layout), chain);
  G_GNUC_END_IGNORE_DEPRECATIONS
  g_list_free(chain);
  if (HWND def = d->default_id ? GetDlgItem(d->window, d->default_id) : nullptr) {
    GtkWidget* button = view->controls[def].inner;
    if (GTK_IS_BUTTON(button)) {
      gtk_widget_set_can_default(button, TRUE);
      gtk_window_set_default(window, button);
    }
  }
  view->syncing = false;
  g_signal_connect(view->window, "delete-event", G_CALLBACK(OnDelete), d->window);
  g_signal_connect(view->window, "key-press-event", G_CALLBACK(OnKey), d->window);
  g_signal_connect(view->window, "set-focus", G_CALLBACK(OnSetFocus), d->window);
  g_signal_connect(view->window, "notify::mnemonics-visible", G_CALLBACK(KeepMnemonicsVisible),
                   nullptr);
  return view;
}

class GtkRealization : public dialog::Realization {
 public:
  void Show(dialog::Dialog* d) override {
    DialogView* view = ViewOf(d->window);
    if (!view) view = Build(d);
    // The focus is set before showing, or GTK would choose its own.
    auto it = view->controls.find(GetFocus());
    if (it != view->controls.end()) {
      view->syncing = true;
      gtk_window_set_focus(GTK_WINDOW(view->window), it->second.inner);
      view->syncing = false;
    }
    gtk_widget_show_all(view->window);
    gtk_window_set_mnemonics_visible(GTK_WINDOW(view->window), TRUE);
    gtk_window_present(GTK_WINDOW(view->window));
  }

  void Hide(dialog::Dialog* d) override {
    if (DialogView* view = ViewOf(d->window)) gtk_widget_hide(view->window);
  }

  void Destroy(dialog::Dialog* d) override {
    auto it = g_views.find(d->window);
    if (it == g_views.end()) return;
    GtkWidget* window = it->second->window;
    g_views.erase(it);
    gtk_widget_destroy(window);
  }

  void Changed(dialog::Dialog* d, HWND control) override {
    DialogView* view = ViewOf(d->window);
    if (!view) return;
    view->syncing = true;
    if (control == d->window) {
      char caption[512] = {};
      GetWindowTextA(d->window, caption, sizeof caption);
      gtk_window_set_title(GTK_WINDOW(view->window), dialog::DisplayText(caption).c_str());
      if (GtkWidget* bar = gtk_window_get_titlebar(GTK_WINDOW(view->window)))
        gtk_header_bar_set_title(GTK_HEADER_BAR(bar), dialog::DisplayText(caption).c_str());
    } else {
      auto it = view->controls.find(control);
      if (it != view->controls.end()) UpdateControlView(view, &it->second);
    }
    view->syncing = false;
  }

  // A pass of GLib's loop dispatches only the most urgent sources that are
  // ready, so the passes go on while it has more: the redraws, which rank
  // below the display's events, run too. The bound keeps a source that is
  // always ready from holding the dialog manager's loop.
  void Pump() override {
    for (int pass = 0; pass < 100 && g_main_context_iteration(nullptr, FALSE); ++pass) {
    }
  }

  void Wait(uint64_t deadline) override {
    Pump();
    uint64_t now = ClockNow();
    if (deadline <= now || g_main_context_pending(nullptr)) return;
    guint timer = 0;
    if (deadline != UINT64_MAX) {
      guint ms = (guint)std::min<uint64_t>(deadline - now, 1u << 30);
      timer = g_timeout_add(
          ms, [](gpointer) -> gboolean { return G_SOURCE_REMOVE; }, nullptr);
    }
    g_main_context_iteration(nullptr, TRUE);
    if (timer) {
      GSource* source = g_main_context_find_source_by_id(nullptr, timer);
      if (source && !g_source_is_destroyed(source)) g_source_remove(timer);
    }
  }

  BOOL ChooseOpenFile(OPENFILENAMEA* ofn) override { return ChooseOpenFileWithGtk(ofn); }
};

}  // namespace

DialogView* ViewOf(HWND dialog) {
  auto it = g_views.find(dialog);
  return it == g_views.end() ? nullptr : it->second.get();
}

}  // namespace winapi::gtk

namespace winapi::dialog {

Realization* CreateGtkRealization() {
  // The aliases go first: the display reads fontconfig's rules once.
  AddFontAliases();
  // Without a session bus the file chooser's settings would go to a store
  // that cannot be reached, with a warning at every change.
  if (!g_getenv("DBUS_SESSION_BUS_ADDRESS")) g_setenv("GSETTINGS_BACKEND", "memory", FALSE);
  if (!gtk_init_check(nullptr, nullptr)) return nullptr;
  static gtk::GtkRealization realization;
  return &realization;
}

}  // namespace winapi::dialog
