/* Reports every top-level window that is mapped on the X display, for the
 * end-to-end tests of a start that must never show its window: prints
 * "watching" once it listens, then "mapped <window name>" for each map,
 * until it is ended. */
#include <X11/Xlib.h>
#include <stdio.h>

static int ignore_errors(Display *display, XErrorEvent *event) {
  (void)display;
  (void)event;
  return 0; /* a window may be gone before its name is read */
}

int main(void) {
  Display *display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "x_map_watcher: cannot open the display\n");
    return 1;
  }
  XSetErrorHandler(ignore_errors);
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);
  printf("watching\n");
  fflush(stdout);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type != MapNotify) continue;
    char *name = NULL;
    XFetchName(display, event.xmap.window, &name);
    printf("mapped %s\n", name ? name : "");
    fflush(stdout);
    if (name) XFree(name);
  }
}
