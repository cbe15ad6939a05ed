// Runs inside the page before its bundle: a stand-in for the objects the
// desktop shell injects, answering the page's commands from an in-page store
// and letting a test send native events. Used where the browser fallback
// cannot reach a view (the quick switcher opens only on a native event).
export function installShellStandIn({ profiles, active, settings }) {
  const listeners = {};
  const state = { profiles, active, settings, calls: [] };
  const answers = {
    get_profiles: () => state.profiles,
    save_profiles: ({ profiles: list }) => {
      state.profiles = list;
      return null;
    },
    get_active_profile: () => state.active,
    update_profile: () => ({ success: true }),
    get_settings: () => state.settings,
    save_settings: ({ settings: next }) => {
      state.settings = next;
      return { settings: next, warning: null };
    },
    select_ssh_key_file: () => '/home/ada/.ssh/id_ed25519',
    select_directory: () => '/home/ada/code',
    test_ssh_connection: () => ({ success: true, message: "Hi ada! You've successfully authenticated." }),
    // The page's silent update check runs a few seconds after start; the
    // channel names the running version, so nothing is offered unless a test
    // puts another document into `state.channel`.
    fetch_update_channel: () => state.channel ?? { version: '1.1.1' },
  };
  window.__standIn = {
    state,
    emit(event, payload) {
      for (const handler of listeners[event] ?? []) handler({ event, payload });
    },
  };
  window.__OSTREL__ = {
    async invoke(cmd, args = {}) {
      state.calls.push(cmd);
      const answer = answers[cmd];
      if (!answer) throw `No stand-in answer for ${cmd}`;
      return JSON.parse(JSON.stringify(answer(args)));
    },
    async listen(event, handler) {
      (listeners[event] ??= []).push(handler);
      return () => {
        listeners[event] = listeners[event].filter((h) => h !== handler);
      };
    },
    app: { getVersion: async () => '1.1.1' },
    window: { setTheme: async () => {}, setBackgroundColor: async () => {} },
    updater: { check: async () => null },
  };
}
