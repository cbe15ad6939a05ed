/* Holds a key grab on the X display for the end-to-end shortcut tests, as
 * another program would: x_key_holder <keysym> <modifier mask>. Prints
 * "held" once the grab stands and keeps it until standard input closes, then
 * "released" once the X server has let it go. */
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

static int grab_failed;

static int on_error(Display *display, XErrorEvent *event) {
  (void)display;
  if (event->error_code == BadAccess) grab_failed = 1;
  return 0;
}

int main(int argc, char **argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: x_key_holder <keysym> <modifier mask>\n");
    return 2;
  }
  Display *display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "no display\n");
    return 1;
  }
  KeySym keysym = XStringToKeysym(argv[1]);
  KeyCode keycode = keysym == NoSymbol ? 0 : XKeysymToKeycode(display, keysym);
  if (!keycode) {
    fprintf(stderr, "unknown key %s\n", argv[1]);
    return 1;
  }
  unsigned mask = (unsigned)strtoul(argv[2], NULL, 0);
  XSetErrorHandler(on_error);
  XGrabKey(display, keycode, mask, DefaultRootWindow(display), True, GrabModeAsync, GrabModeAsync);
  XSync(display, False);
  if (grab_failed) {
    fprintf(stderr, "grab refused\n");
    return 1;
  }
  printf("held\n");
  fflush(stdout);
  char buffer[64];
  while (read(0, buffer, sizeof buffer) > 0) {
  }
  XUngrabKey(display, keycode, mask, DefaultRootWindow(display));
  XSync(display, False);
  printf("released\n");
  fflush(stdout);
  XCloseDisplay(display);
  return 0;
}
