// The desktop's picture through the desktop portal's Screenshot call over
// D-Bus, where the compositor has no screen copy of its own (GNOME, Plasma;
// on wlroots, xdg-desktop-portal-wlr). The portal answers with a signal on
// a request object, and may first ask the user.
#include "backend/wayland_portal.h"

#include <gio/gio.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>

#include "backend/headless.h"

namespace winapi::wayland {
namespace {

// Long enough for a user to answer the portal's question on first use.
constexpr int kAnswerLimitSeconds = 60;

struct Answer {
  bool came = false;
  guint32 code = 2;
  std::string uri;
};

void OnResponse(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                GVariant* parameters, gpointer data) {
  Answer* answer = static_cast<Answer*>(data);
  GVariant* results = nullptr;
  g_variant_get(parameters, "(u@a{sv})", &answer->code, &results);
  const gchar* uri = nullptr;
  if (results && g_variant_lookup(results, "uri", "&s", &uri) && uri) answer->uri = uri;
  if (results) g_variant_unref(results);
  answer->came = true;
}

gboolean OnLimit(gpointer data) {
  *static_cast<bool*>(data) = true;
  return G_SOURCE_REMOVE;
}

}  // namespace

bool PortalScreenshot(std::unique_ptr<uint32_t[]>* pixels, int* width, int* height,
                      std::string* why) {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus) {
    *why = std::string("no session bus for the desktop portal: ") + error->message;
    g_error_free(error);
    return false;
  }
  // The request's object path is known before the call, so that the answer
  // cannot come before we listen for it.
  std::string sender = g_dbus_connection_get_unique_name(bus) + 1;
  for (char& c : sender)
    if (c == '.') c = '_';
  std::string token = "quibex" + std::to_string(getpid());
  std::string handle = "/org/freedesktop/portal/desktop/request/" + sender + "/" + token;
  GMainContext* context = g_main_context_new();
  g_main_context_push_thread_default(context);
  Answer answer;
  guint subscription = g_dbus_connection_signal_subscribe(
      bus, "org.freedesktop.portal.Desktop", "org.freedesktop.portal.Request", "Response",
      handle.c_str(), nullptr, G_DBUS_SIGNAL_FLAGS_NO_MATCH_RULE, OnResponse, &answer, nullptr);
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
  g_variant_builder_add(&options, "{sv}", "interactive", g_variant_new_boolean(FALSE));
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
      "org.freedesktop.portal.Screenshot", "Screenshot", g_variant_new("(sa{sv})", "", &options),
      G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, &error);
  bool ok = false;
  if (!reply) {
    *why = std::string("the desktop portal's Screenshot call failed: ") + error->message;
    g_error_free(error);
  } else {
    g_variant_unref(reply);
    bool late = false;
    GSource* limit = g_timeout_source_new_seconds(kAnswerLimitSeconds);
    g_source_set_callback(limit, OnLimit, &late, nullptr);
    g_source_attach(limit, context);
    while (!answer.came && !late) g_main_context_iteration(context, TRUE);
    g_source_destroy(limit);
    g_source_unref(limit);
    gchar* path = answer.uri.empty() ? nullptr : g_filename_from_uri(answer.uri.c_str(), nullptr, nullptr);
    if (!answer.came) {
      *why = "the desktop portal did not answer";
    } else if (answer.code != 0 || !path) {
      *why = answer.code == 1 ? "the desktop portal's screenshot was refused"
                              : "the desktop portal gave no screenshot";
    } else if (!ReadPng(path, pixels, width, height)) {
      *why = "the desktop portal's screenshot could not be read";
    } else {
      ok = true;
    }
    // The picture was made for this start alone.
    if (path) unlink(path);
    g_free(path);
  }
  g_dbus_connection_signal_unsubscribe(bus, subscription);
  g_main_context_pop_thread_default(context);
  g_main_context_unref(context);
  g_object_unref(bus);
  return ok;
}

}  // namespace winapi::wayland
