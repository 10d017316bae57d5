// GetOpenFileNameA on the display: GTK's file chooser with the record's
// filters (each pattern matched without regard to case, as the platform
// does), the folder of the initial name in lpstrFile, a Help button for OFN_SHOWHELP
// that does nothing, and the chosen path and its parts written back.
#include <fnmatch.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "gtk/gtk_view.h"
#include "user/dialog_text.h"

namespace winapi::gtk {
namespace {

struct Patterns {
  std::vector<std::string> list;
};

gboolean MatchesFilter(const GtkFileFilterInfo* info, gpointer data) {
  const char* name = info->display_name ? info->display_name : info->filename;
  if (!name) return FALSE;
  const char* base = std::strrchr(name, '/');
  base = base ? base + 1 : name;
  for (const std::string& pattern : ((Patterns*)data)->list)
    if (fnmatch(pattern.c_str(), base, FNM_CASEFOLD) == 0) return TRUE;
  return FALSE;
}

// The filter text: pairs of a shown name and its patterns ("*.wav;*.wave"),
// each zero-ended, the list ended by a second zero.
void AddFilters(GtkFileChooser* chooser, const char* filter, DWORD index) {
  std::vector<GtkFileFilter*> filters;
  for (const char* p = filter; p && *p;) {
    std::string name = p;
    p += name.size() + 1;
    if (!*p) break;
    std::string patterns = p;
    p += patterns.size() + 1;
    auto* list = new Patterns;
    for (size_t start = 0; start <= patterns.size();) {
      size_t end = patterns.find(';', start);
      if (end == std::string::npos) end = patterns.size();
      if (end > start) list->list.push_back(patterns.substr(start, end - start));
      start = end + 1;
    }
    GtkFileFilter* f = gtk_file_filter_new();
    gtk_file_filter_set_name(f, dialog::DisplayText(name).c_str());
    gtk_file_filter_add_custom(f, GTK_FILE_FILTER_DISPLAY_NAME, MatchesFilter, list,
                               [](gpointer d) { delete (Patterns*)d; });
    gtk_file_chooser_add_filter(chooser, f);
    filters.push_back(f);
  }
  // nFilterIndex counts from 1; 0 is the custom filter, which is not kept.
  if (!filters.empty())
    gtk_file_chooser_set_filter(chooser,
                                filters[index >= 1 && index <= filters.size() ? index - 1 : 0]);
}

// The chooser sizes itself from settings that may not be there; it gets a
// size that fits a small screen.
void OnMapped(GtkWidget* dialog, gpointer) { gtk_window_resize(GTK_WINDOW(dialog), 560, 400); }

void CopyOut(char* buffer, DWORD size, const std::string& text) {
  if (!buffer || size == 0) return;
  size_t n = std::min<size_t>(text.size(), size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
}

}  // namespace

BOOL ChooseOpenFileWithGtk(OPENFILENAMEA* ofn) {
  GtkWindow* parent = nullptr;
  for (HWND owner = ofn->hwndOwner; owner && !parent; owner = GetParent(owner))
    if (DialogView* v = ViewOf(owner)) parent = GTK_WINDOW(v->window);
  std::string title = ofn->lpstrTitle ? dialog::DisplayText(ofn->lpstrTitle) : "ファイルを開く";
  GtkWidget* dialog = gtk_file_chooser_dialog_new(title.c_str(), parent,
                                                  GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
  if (ofn->Flags & OFN_SHOWHELP)
    gtk_dialog_add_button(GTK_DIALOG(dialog), "ヘルプ(_H)", GTK_RESPONSE_HELP);
  gtk_dialog_add_button(GTK_DIALOG(dialog), "キャンセル(_C)", GTK_RESPONSE_CANCEL);
  gtk_dialog_add_button(GTK_DIALOG(dialog), "開く(_O)", GTK_RESPONSE_ACCEPT);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  g_signal_connect(dialog, "map", G_CALLBACK(OnMapped), nullptr);
  gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER_ALWAYS);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  AddFilters(chooser, ofn->lpstrFilter, ofn->nFilterIndex);
  if (ofn->lpstrInitialDir) gtk_file_chooser_set_current_folder(chooser, ofn->lpstrInitialDir);
  // The initial name gives the chooser its folder alone, and the name box
  // starts empty: a text that names no file (the settings' "NO" for no
  // sound) would otherwise stand there as if it could be opened.
  std::string initial = ofn->lpstrFile;
  size_t slash = initial.rfind('/');
  if (slash != std::string::npos)
    gtk_file_chooser_set_current_folder(chooser, slash ? initial.substr(0, slash).c_str() : "/");

  gint response;
  while ((response = gtk_dialog_run(GTK_DIALOG(dialog))) == GTK_RESPONSE_HELP) {
  }
  BOOL chosen = FALSE;
  if (response == GTK_RESPONSE_ACCEPT) {
    if (char* file = gtk_file_chooser_get_filename(chooser)) {
      // The path keeps the file system's bytes, so that it opens again.
      std::string path = file;
      g_free(file);
      if (path.size() < ofn->nMaxFile) {
        CopyOut(ofn->lpstrFile, ofn->nMaxFile, path);
        size_t base = path.rfind('/') + 1;
        size_t dot = path.rfind('.');
        ofn->nFileOffset = (WORD)base;
        ofn->nFileExtension = (WORD)(dot != std::string::npos && dot >= base ? dot + 1 : 0);
        CopyOut(ofn->lpstrFileTitle, ofn->nMaxFileTitle, path.substr(base));
        chosen = TRUE;
      }
    }
  }
  gtk_widget_destroy(dialog);
  while (gtk_events_pending()) gtk_main_iteration();
  return chosen;
}

}  // namespace winapi::gtk
