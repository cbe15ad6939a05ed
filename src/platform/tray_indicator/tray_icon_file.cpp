/*
 * Turns an RGBA image into a PNG inside a folder named after the process id, and hands back the
 * folder rather than the file. The pixel data is checked before the folder is asked for, so bad
 * input leaves nothing on disk. A failure in either step comes back as a Result with a readable
 * text.
 */
#include "platform/tray_indicator/tray_icon_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <glib.h>

namespace ostrel::tray_indicator {

Result<std::filesystem::path> tray_icon_folder() {
  std::filesystem::path base = g_get_user_runtime_dir();  // falls back to the cache folder
  g_mkdir_with_parents(base.c_str(), 0700);
  std::filesystem::path folder = base / ("com.tandrevik.ostrel-" + std::to_string(getpid()));
  // A second call in the same process finds the folder it made before, so EEXIST is no failure
  // here and goes on to the checks below.
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    return failure("Could not create the tray icon folder " + folder.string() + ": " + std::strerror(errno));
  }
  // An existing folder must be ours alone: another user's folder could swap the icon.
  struct stat info {};
  // lstat looks at a symbolic link itself, so a link under this name is refused as not being a
  // directory. Any group or other permission fails the mask: 0750 & 077 leaves 050, while 0700
  // leaves 0.
  if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid() ||
      (info.st_mode & 077) != 0) {
    return failure("The tray icon folder " + folder.string() + " is not a private folder of this user");
  }
  return folder;
}

Result<std::filesystem::path> write_tray_icon(const config::RgbaImage& icon) {
  // A 32 by 32 icon must have exactly 4096 bytes, since the pixbuf below takes unpadded rows of
  // width * 4 = 128 bytes.
  if (icon.width == 0 || icon.height == 0 || icon.pixels.size() != std::size_t{icon.width} * icon.height * 4) {
    return failure("Missing app icon for tray");
  }
  auto folder = tray_icon_folder();
  if (!folder) return folder;
  GBytes* bytes = g_bytes_new(icon.pixels.data(), icon.pixels.size());
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
                                                static_cast<int>(icon.height), static_cast<int>(icon.width * 4));
  g_bytes_unref(bytes);
  std::filesystem::path file = folder.value() / (std::string(kTrayIconName) + ".png");
  GError* error = nullptr;
  gboolean saved = gdk_pixbuf_save(pixbuf, file.c_str(), "png", &error, nullptr);
  g_object_unref(pixbuf);
  if (!saved) {
    std::string text = "Could not write the tray icon: " + std::string(error ? error->message : "unknown error");
    g_clear_error(&error);
    return failure(text);
  }
  return folder;
}

}  // namespace ostrel::tray_indicator
