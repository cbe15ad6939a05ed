/* A stand-in tray host for the end-to-end tests: it owns the
 * StatusNotifierWatcher name on the session bus, accepts the application's
 * indicator, and on lines read from standard input reports the indicator's
 * menu ("menu") or clicks a menu item by its label ("click <label>"), as a
 * panel would: with the X server's time of the click when there is a display.
 * It answers each line with one line of JSON on standard output. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gio/gio.h>
#include <stdio.h>
#include <string.h>

/* GDBus checks incoming calls against this description before on_watcher_call runs, so `params`
   there already has the declared signature. The names compared in the two handlers have to match
   the ones written here. */
static const char *kWatcherXml =
    "<node><interface name='org.kde.StatusNotifierWatcher'>"
    "<method name='RegisterStatusNotifierItem'><arg type='s' direction='in'/></method>"
    "<method name='RegisterStatusNotifierHost'><arg type='s' direction='in'/></method>"
    "<property name='RegisteredStatusNotifierItems' type='as' access='read'/>"
    "<property name='IsStatusNotifierHostRegistered' type='b' access='read'/>"
    "<property name='ProtocolVersion' type='i' access='read'/>"
    "<signal name='StatusNotifierItemRegistered'><arg type='s'/></signal>"
    "</interface></node>";

/* An application under valgrind on a loaded machine may take many seconds
 * to answer; the tests' own waits for a reply are longer still. */
static const int kCallTimeoutMs = 25000;

static GDBusConnection *bus;
/* Both strings are owned copies and are replaced together on registration. A NULL name means that
   no application has registered yet, which handle_line tests before any call to the item. */
static char *item_name;
static char *item_path;

static void print_json_string(GString *out, const char *text) {
  g_string_append_c(out, '"');
  for (const unsigned char *p = (const unsigned char *)text; *p; ++p) {
    if (*p == '"' || *p == '\\') g_string_append_printf(out, "\\%c", *p);
    else if (*p < 0x20) g_string_append_printf(out, "\\u%04x", *p);
    else g_string_append_c(out, (char)*p);
  }
  g_string_append_c(out, '"');
}

/* A menu label as a panel shows it: "__" is one underscore, a lone "_" marks
 * the access key and is not shown. */
static char *shown_label(const char *label) {
  /* "_Quit" gives "Quit" and "my__key" gives "my_key". The caller frees the result. */
  GString *out = g_string_new(NULL);
  for (const char *p = label; *p; ++p) {
    if (*p == '_') {
      /* The extra step skips the second underscore of a pair, which would otherwise be taken for
         an access key mark of its own or pair up with a third. */
      if (p[1] == '_') g_string_append_c(out, '_'), ++p;
      continue;
    }
    g_string_append_c(out, *p);
  }
  return g_string_free(out, FALSE);
}

/* Takes ownership of `line`. The flush is needed because standard output is block buffered on a
   pipe, where the waiting reader would not see the answer. */
static void reply(GString *line) {
  printf("%s\n", line->str);
  fflush(stdout);
  g_string_free(line, TRUE);
}

/* Frees `error` as well, so the caller must not touch it afterwards. Without an error the text
   after the colon is "failed", as in "click: failed". */
static void reply_error(const char *what, GError *error) {
  GString *out = g_string_new("{\"error\":");
  char *text = g_strdup_printf("%s: %s", what, error ? error->message : "failed");
  print_json_string(out, text);
  g_free(text);
  g_string_append_c(out, '}');
  g_clear_error(&error);
  reply(out);
}

static void on_watcher_call(GDBusConnection *c, const char *sender, const char *path, const char *iface,
                            const char *method, GVariant *params, GDBusMethodInvocation *call, gpointer data) {
  (void)c; (void)path; (void)iface; (void)data;
  /* Stays FALSE for RegisterStatusNotifierHost, which gets the same empty reply but prints no
     line. */
  gboolean registered = FALSE;
  if (strcmp(method, "RegisterStatusNotifierItem") == 0) {
    const char *service = NULL;
    /* "&s" borrows the string from `params`, and `sender` is borrowed too, so whatever outlives
       this call has to be duplicated. */
    g_variant_get(params, "(&s)", &service);
    g_free(item_name);
    g_free(item_path);
    /* An item names itself by object path (on the caller's connection) or by bus name. */
    item_name = g_strdup(service[0] == '/' ? sender : service);
    /* From sender ":1.42", the service "/my/item" is stored as name ":1.42" and path "/my/item";
       the service "org.my.Item" is stored under that name with the default path. */
    item_path = g_strdup(service[0] == '/' ? service : "/StatusNotifierItem");
    registered = TRUE;
  }
  /* NULL sends an empty tuple, which fits both methods as neither declares an output argument. */
  g_dbus_method_invocation_return_value(call, NULL);
  if (registered) {
    /* Told only once the reply is on its way: the item counts itself shown
     * when it has the reply, and a test acts on this line. */
    g_dbus_connection_flush_sync(bus, NULL, NULL);
    printf("{\"registered\":true}\n");
    fflush(stdout);
  }
}

static GVariant *on_watcher_property(GDBusConnection *c, const char *sender, const char *path, const char *iface,
                                     const char *name, GError **error, gpointer data) {
  (void)c; (void)sender; (void)path; (void)iface; (void)error; (void)data;
  if (strcmp(name, "IsStatusNotifierHostRegistered") == 0) return g_variant_new_boolean(TRUE);
  if (strcmp(name, "ProtocolVersion") == 0) return g_variant_new_int32(0);
  const char *items[] = {item_name, NULL};
  /* A length of 0 makes the NULL array valid and yields an empty list, so the property can be read
     before an item has registered. */
  return g_variant_new_strv(item_name ? items : NULL, item_name ? 1 : 0);
}

/* Returns a reference the caller must release, or NULL with `error` set. Passing NULL for `error`
   drops the reason. */
static GVariant *item_property(const char *name, GError **error) {
  GVariant *got = g_dbus_connection_call_sync(bus, item_name, item_path, "org.freedesktop.DBus.Properties", "Get",
                                              g_variant_new("(ss)", "org.kde.StatusNotifierItem", name),
                                              G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, NULL, error);
  if (!got) return NULL;
  GVariant *value = NULL;
  /* The reply wraps the value in a variant. Reading it with "v" unwraps it and gives a reference
     of its own, so the tuple can be released before the return. */
  g_variant_get(got, "(v)", &value);
  g_variant_unref(got);
  return value;
}

/* Two calls in sequence: the item's Menu property gives the object path of the menu, which is then
   asked for its layout. If the second call fails, `menu_path` is already set, so the caller frees
   it on failure too. */
static GVariant *menu_layout(char **menu_path, GError **error) {
  GVariant *menu = item_property("Menu", error);
  if (!menu) return NULL;
  *menu_path = g_variant_dup_string(menu, NULL);
  g_variant_unref(menu);
  const char *no_names[] = {NULL};
  /* Parent 0 is the root, depth -1 asks for the whole tree, and an empty name list asks for all
     properties. */
  GVariant *got = g_dbus_connection_call_sync(bus, item_name, *menu_path, "com.canonical.dbusmenu", "GetLayout",
                                              g_variant_new("(ii^as)", 0, -1, no_names), NULL,
                                              G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, NULL, error);
  return got;
}

/* Calls `visit` for every child of the root, top to bottom. */
typedef gboolean (*Visit)(gint32 id, GVariant *props, gpointer data);
/* The reply is a revision followed by the root node, and a node is (id, properties, children),
   hence the indexes 1 and 2. Children of submenus are not visited. The walk ends early when
   `visit` returns TRUE. */
static void each_child(GVariant *layout, Visit visit, gpointer data) {
  GVariant *root = g_variant_get_child_value(layout, 1);
  GVariant *children = g_variant_get_child_value(root, 2);
  for (gsize i = 0; i < g_variant_n_children(children); ++i) {
    GVariant *boxed = g_variant_get_child_value(children, i);
    GVariant *child = g_variant_get_variant(boxed);
    gint32 id = 0;
    GVariant *props = NULL;
    g_variant_get_child(child, 0, "i", &id);
    props = g_variant_get_child_value(child, 1);
    /* `props` is released right after the visit, so strings a visitor borrows from it must not be
       kept. */
    gboolean stop = visit(id, props, data);
    g_variant_unref(props);
    g_variant_unref(child);
    g_variant_unref(boxed);
    if (stop) break;
  }
  g_variant_unref(children);
  g_variant_unref(root);
}

static gboolean describe(gint32 id, GVariant *props, gpointer data) {
  (void)id;
  GString *out = data;
  /* A lookup leaves its variable alone when the property is absent, and menus may omit properties
     that have their default value. These initial values are therefore what gets reported for them:
     a standard, enabled, unchecked item. */
  const char *label = "", *type = "standard", *toggle = "";
  gboolean enabled = TRUE;
  gint32 state = -1;
  g_variant_lookup(props, "label", "&s", &label);
  g_variant_lookup(props, "type", "&s", &type);
  g_variant_lookup(props, "toggle-type", "&s", &toggle);
  g_variant_lookup(props, "enabled", "b", &enabled);
  g_variant_lookup(props, "toggle-state", "i", &state);
  /* handle_line ends the text with "[" before the walk and each object ends with "}", so the comma
     is left out just for the first item. */
  if (out->str[out->len - 1] != '[') g_string_append_c(out, ',');
  g_string_append(out, "{\"label\":");
  char *shown = shown_label(label);
  print_json_string(out, shown);
  g_free(shown);
  g_string_append_printf(out, ",\"type\":\"%s\",\"toggle\":\"%s\",\"enabled\":%s,\"checked\":%s}", type, toggle,
                         enabled ? "true" : "false", state == 1 ? "true" : "false");
  return FALSE;
}

/* The question and the answer of one search. `label` is borrowed from the input line, and `id`
   keeps its initial -1 when nothing matches. */
struct Find {
  const char *label;
  gint32 id;
};

static gboolean find_label(gint32 id, GVariant *props, gpointer data) {
  struct Find *find = data;
  const char *label = NULL;
  /* Separators and other items without a label are passed over, so they cannot match an empty
     search text. */
  if (!g_variant_lookup(props, "label", "&s", &label)) return FALSE;
  /* Compared in the shown form: a test writes "click Quit" for an item labelled "_Quit". */
  char *shown = shown_label(label);
  gboolean same = strcmp(shown, find->label) == 0;
  g_free(shown);
  if (same) find->id = id;
  return same;
}

/* The X server's time now, as a click would carry it: the time of a property
 * change on a window of our own. 0 without a display. */
static guint32 x_server_time(void) {
  /* Opened on first use and kept for the life of the process. After a failed open it is still
     NULL, so the next click tries again. */
  static Display *display;
  static Window window;
  if (!display) {
    display = XOpenDisplay(NULL);
    if (!display) return 0;
    window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(display, window, PropertyChangeMask);
  }
  Atom stamp = XInternAtom(display, "_OSTREL_STANDIN_TIME", False);
  /* Even a write of zero bytes makes the server send a PropertyNotify event carrying its time. */
  XChangeProperty(display, window, stamp, XA_STRING, 8, PropModeReplace, (const unsigned char *)"", 0);
  XEvent event;
  /* Sends the buffered requests and blocks until that event arrives. */
  XWindowEvent(display, window, PropertyChangeMask, &event);
  return (guint32)event.xproperty.time;
}

/* Gives one reply on each path. The layout is read anew before the command is looked at, so ids
   are current, and even an unknown command first needs an item whose menu answers. */
static void handle_line(const char *line) {
  GError *error = NULL;
  if (!item_name) {
    reply(g_string_new("{\"error\":\"no item registered\"}"));
    return;
  }
  char *menu_path = NULL;
  GVariant *layout = menu_layout(&menu_path, &error);
  if (!layout) {
    reply_error("menu", error);
    g_free(menu_path);
    return;
  }
  if (strcmp(line, "menu") == 0) {
    GString *out = g_string_new("{\"title\":");
    /* A failed read is not reported as an error here; the field becomes an empty string. */
    GVariant *title = item_property("Title", NULL);
    GVariant *status = item_property("Status", NULL);
    print_json_string(out, title ? g_variant_get_string(title, NULL) : "");
    g_string_append(out, ",\"status\":");
    print_json_string(out, status ? g_variant_get_string(status, NULL) : "");
    g_string_append(out, ",\"items\":[");
    each_child(layout, describe, out);
    g_string_append(out, "]}");
    if (title) g_variant_unref(title);
    if (status) g_variant_unref(status);
    reply(out);
  } else if (strncmp(line, "click ", 6) == 0) {
    /* Everything after the six characters of "click " is the label, spaces included. */
    struct Find find = {line + 6, -1};
    each_child(layout, find_label, &find);
    if (find.id < 0) {
      reply(g_string_new("{\"error\":\"no such item\"}"));
    } else {
      GVariant *done = g_dbus_connection_call_sync(
          bus, item_name, menu_path, "com.canonical.dbusmenu", "Event",
          g_variant_new("(isvu)", find.id, "clicked", g_variant_new_int32(0), x_server_time()), NULL,
          G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, NULL, &error);
      /* A reply shows that the application accepted the event, not that the item's action has
         finished. */
      if (done) {
        g_variant_unref(done);
        reply(g_string_new("{\"clicked\":true}"));
      } else {
        reply_error("click", error);
      }
    }
  } else {
    reply(g_string_new("{\"error\":\"unknown command\"}"));
  }
  g_variant_unref(layout);
  g_free(menu_path);
}

static gboolean on_stdin(GIOChannel *channel, GIOCondition condition, gpointer loop) {
  char *line = NULL;
  gsize end = 0;
  GIOStatus status = g_io_channel_read_line(channel, &line, NULL, &end, NULL);
  /* A hang-up that still delivers a line does not end the loop; that line is answered first. */
  if (status == G_IO_STATUS_EOF || (condition & G_IO_HUP && !line)) {
    g_main_loop_quit(loop);
    return G_SOURCE_REMOVE;
  }
  if (line) {
    /* `end` is the position of the line ending, so "menu\n" is cut at 4 and compares equal to
       "menu". */
    line[end] = '\0';
    /* Blocks the main loop while the application answers. Watcher calls are dispatched by the same
       loop, so `item_name` and `item_path` cannot change in the middle of a command. */
    handle_line(line);
    g_free(line);
  }
  return G_SOURCE_CONTINUE;
}

static void on_name_acquired(GDBusConnection *c, const char *name, gpointer data) {
  (void)c; (void)name; (void)data;
  /* Printed once the name is owned; an application started after this line finds the watcher. */
  printf("{\"ready\":true}\n");
  fflush(stdout);
}

/* Also called when the name could not be obtained in the first place. */
static void on_name_lost(GDBusConnection *c, const char *name, gpointer loop) {
  (void)c; (void)name;
  fprintf(stderr, "could not own the watcher name\n");
  g_main_loop_quit(loop);
}

int main(void) {
  GError *error = NULL;
  bus = g_bus_get_sync(G_BUS_TYPE_SESSION, NULL, &error);
  if (!bus) {
    fprintf(stderr, "no session bus: %s\n", error->message);
    return 1;
  }
  GDBusNodeInfo *node = g_dbus_node_info_new_for_xml(kWatcherXml, NULL);
  GDBusInterfaceVTable vtable = {on_watcher_call, on_watcher_property, NULL, {0}};
  /* The object is registered before the name is requested, so a caller that sees the name finds
     the object behind it. */
  g_dbus_connection_register_object(bus, "/StatusNotifierWatcher", node->interfaces[0], &vtable, NULL, NULL, NULL);
  GMainLoop *loop = g_main_loop_new(NULL, FALSE);
  g_bus_own_name_on_connection(bus, "org.kde.StatusNotifierWatcher", G_BUS_NAME_OWNER_FLAGS_NONE, on_name_acquired,
                               on_name_lost, loop, NULL);
  GIOChannel *in = g_io_channel_unix_new(0);
  g_io_add_watch(in, G_IO_IN | G_IO_HUP, on_stdin, loop);
  g_main_loop_run(loop);
  return 0;
}
