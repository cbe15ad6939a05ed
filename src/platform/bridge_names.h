#pragma once
// How the page reaches the native side. The bridge script (bridge_script.cpp)
// is injected at document start into the top frame of every page we serve and
// defines two read-only globals:
//
//   window.__OSTREL_IPC__   the low-level channel
//     .postMessage(cmd, args) -> Promise   one call, answered by call id
//     .dispatch(event, payload)            used by the native side to deliver events
//     .progress(channel, message)          used by the native side to deliver the
//                                          progress of a download, before its answer
//
//   window.__OSTREL__       what the page uses
//     .invoke(cmd, args) -> Promise        a command by name with a JSON argument
//                                          object; resolves with the answer's JSON
//                                          value, rejects with the refusal (a string)
//     .listen(event, handler) -> Promise<unlisten function>
//                                          handler({event, id, payload})
//     .unlisten(event, id) -> Promise
//     .app.getVersion() -> Promise<string>
//     .window.setTheme("light" | "dark" | null) -> Promise
//     .window.setBackgroundColor("#rrggbb") -> Promise
//     .updater.check() -> Promise<package | null>
//     .updater.downloadAndInstall(package, onProgress) -> Promise
//                                          installs the package the last check
//                                          offered; onProgress gets {event, data}
//
// A name of the form "plugin:<set>|<operation>" passed to invoke is a shell
// operation (the helpers above are shorthands for them) and passes only when
// the permission table grants it to window "main"; every other name goes to
// the command dispatcher. Wire format of one call: the page posts the text
// {"key":k,"id":n,"cmd":name,"args":{...}} on the script message handler
// kMessageHandler and gets back the text {"id":n,"ok":true|false,"value":<json>}.
// The handler is there in every frame, so a call counts only with the key `k`,
// which the bridge script alone holds and which is never given to another frame.
// The pages' own scheme and origin are in app/config/origins.h.

#include <string>

namespace ostrel::platform {

inline constexpr const char* kMessageHandler = "ostrel";
inline constexpr const char* kPublicGlobal = "__OSTREL__";
inline constexpr const char* kIpcGlobal = "__OSTREL_IPC__";
inline constexpr const char* kShellOperationPrefix = "plugin:";

// The bridge script's source text, holding `frame_key` (digits only).
std::string bridge_script(const std::string& frame_key);

}  // namespace ostrel::platform
