/*
 * Produces the JavaScript that gives a page promise-based calls to the native side. Each helper
 * ends in postMessage, which numbers the call, sends it as one text and settles the promise by the
 * reply's ok flag. Events come back through dispatch and download messages through progress, which
 * find their handlers in maps held by the closure. A listener enters its map only once the native
 * side has answered with its id, and a progress handler leaves its map when the download settles
 * either way. A listener that throws is logged, so those after it still run.
 */
#include "platform/bridge_names.h"

namespace ostrel::platform {

// The key is pasted unescaped between single quotes, so it must hold no quote, backslash or line
// break; digits meet that. keyMember ends in a comma and body loses its opening brace, which joins
// the two into one object: key 12 and a first call for plugin:app|version give
// {"key":"12","id":1,"cmd":"plugin:app|version","args":{}}. A second run in the same document
// returns at once, because the globals cannot be redefined.
std::string bridge_script(const std::string& frame_key) {
  // The key is kept in this closure, and what the page could replace later
  // (postMessage, JSON.stringify) is taken before any page script runs.
  return R"JS((() => {
  'use strict';
  if (window.__OSTREL_IPC__) return;
  const handlers = window.webkit && window.webkit.messageHandlers;
  const channel = handlers && handlers.ostrel;
  if (!channel) return;
  const send = channel.postMessage.bind(channel);
  const stringify = JSON.stringify;
  const keyMember = '{"key":' + stringify(')JS" + frame_key + R"JS(') + ',';

  let nextCallId = 1;
  const listeners = new Map();
  let nextChannel = 1;
  const channels = new Map();

  function postMessage(cmd, args) {
    const id = nextCallId++;
    const body = stringify({ id, cmd: String(cmd), args: args === undefined ? {} : args });
    return send(keyMember + body.substring(1)).then((reply) => {
      const outcome = JSON.parse(reply);
      if (outcome.ok) return outcome.value;
      throw outcome.value;
    });
  }

  function dispatch(event, payload) {
    for (const [id, listener] of Array.from(listeners)) {
      if (listener.event !== event) continue;
      try {
        listener.handler({ event, id, payload });
      } catch (error) {
        console.error(error);
      }
    }
  }

  // Messages of one long operation (download progress), in the order sent.
  function progress(channel, message) {
    const handler = channels.get(channel);
    if (!handler) return;
    try {
      handler(message);
    } catch (error) {
      console.error(error);
    }
  }

  function downloadAndInstall(pkg, onProgress) {
    const channel = nextChannel++;
    if (typeof onProgress === 'function') channels.set(channel, onProgress);
    const args = { onEvent: channel };
    if (pkg && typeof pkg.version === 'string') args.version = pkg.version;
    const done = () => { channels.delete(channel); };
    return postMessage('plugin:updater|download_and_install', args).then(
      (value) => { done(); return value; },
      (reason) => { done(); throw reason; });
  }

  function unlisten(event, id) {
    listeners.delete(id);
    return postMessage('plugin:event|unlisten', { event, eventId: id });
  }

  function listen(event, handler) {
    return postMessage('plugin:event|listen', { event }).then((id) => {
      listeners.set(id, { event, handler });
      return () => { unlisten(event, id); };
    });
  }

  const define = (name, value) =>
    Object.defineProperty(window, name, { value: Object.freeze(value), writable: false, configurable: false });

  define('__OSTREL_IPC__', { postMessage, dispatch, progress });
  define('__OSTREL__', {
    invoke: postMessage,
    listen,
    unlisten,
    app: Object.freeze({ getVersion: () => postMessage('plugin:app|version', {}) }),
    window: Object.freeze({
      setTheme: (theme) => postMessage('plugin:window|set_theme', { theme: theme === undefined ? null : theme }),
      setBackgroundColor: (color) => postMessage('plugin:window|set_background_color', { color }),
    }),
    updater: Object.freeze({
      check: () => postMessage('plugin:updater|check', {}),
      downloadAndInstall,
    }),
  });
})();
)JS";
}

}  // namespace ostrel::platform
