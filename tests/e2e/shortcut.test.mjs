// The global shortcut on the X display: a press brings the hidden window up
// with the quick switcher, holding the keys acts once, and a combination
// another program holds is reported by the settings.
import { afterEach, beforeEach, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { promisify } from 'node:util';
import { execFile } from 'node:child_process';
import {
  bridgeCall,
  sleep,
  useHomePerTest,
  visibleAppWindows,
  waitFor,
} from './harness.mjs';
import { X_CONTROL, X_MOD1, X_SHIFT, holdKey, recordEvents, seenEvents, startTrayHost } from './tray_tools.mjs';

const run = promisify(execFile);

const SETTINGS = {
  theme: 'system',
  launchAtLogin: false,
  trayEnabled: false,
  runInBackground: true,
  globalShortcut: 'Ctrl+Alt+Shift+G',
  showProfileInMenuBar: false,
};

describe('global shortcut', () => {
  const suite = useHomePerTest();
  const { driven } = suite;
  let holders;
  beforeEach(() => {
    holders = [];
  });
  afterEach(async () => {
    for (const holder of holders) await holder.release();
  });

  const press = (keys) => run('xdotool', ['key', keys], { env: suite.home.env });

  const quickSwitches = async (app, count) => {
    await waitFor(async () => (await seenEvents(app.driver)).length >= count, `${count} quick-switch events`);
    await sleep(500); // room for any that should not come
    return seenEvents(app.driver);
  };

  test('a press shows the hidden window and opens the quick switcher', async () => {
    // Hidden start: the tray and running in the background are on by default,
    // and a tray host holds the icon.
    suite.panel = await startTrayHost(suite.home.env);
    const app = await driven(['--background']);
    await suite.panel.shown();
    await recordEvents(app.driver, ['quick-switch']);
    assert.equal((await visibleAppWindows(suite.home.env)).length, 0);

    await press('ctrl+alt+shift+g');
    await waitFor(async () => (await visibleAppWindows(suite.home.env)).length === 1, 'the window to show');
    const events = await waitFor(async () => {
      const seen = await seenEvents(app.driver);
      return seen.length > 0 && seen;
    }, 'the quick-switch event');
    assert.deepEqual(events, [['quick-switch', null]]);

    // An empty shortcut releases the grab: the same keys do nothing more.
    const saved = await bridgeCall(app.driver, 'save_settings', { settings: { ...SETTINGS, globalShortcut: '  ' } });
    assert.deepEqual(saved.value.warning, null);
    await press('ctrl+alt+shift+g');
    await sleep(500);
    assert.deepEqual(await seenEvents(app.driver), [['quick-switch', null]]);
  });

  test('holding the keys acts once, and the next press acts again', async () => {
    const app = await driven([]);
    await recordEvents(app.driver, ['quick-switch']);
    // X repeats the press of a held key many times a second.
    await run('xdotool', ['keydown', 'ctrl+alt+shift+g'], { env: suite.home.env });
    await sleep(2000);
    await run('xdotool', ['keyup', 'ctrl+alt+shift+g'], { env: suite.home.env });
    assert.deepEqual(await quickSwitches(app, 1), [['quick-switch', null]]);
    await press('ctrl+alt+shift+g');
    assert.deepEqual(await quickSwitches(app, 2), [
      ['quick-switch', null],
      ['quick-switch', null],
    ]);
  });

  test('a combination held by another program gives the warning until it is free', async () => {
    const holder = await holdKey(suite.home.env, 'g', X_CONTROL | X_MOD1 | X_SHIFT);
    holders.push(holder);
    const app = await driven([]);

    const held = await bridgeCall(app.driver, 'save_settings', { settings: SETTINGS });
    assert.deepEqual(held, {
      ok: true,
      value: {
        settings: SETTINGS,
        warning:
          'Shortcut: Failed to register shortcut: The key combination Ctrl+Alt+Shift+G is held by another program or cannot be grabbed',
      },
    });

    await holder.release();
    const free = await bridgeCall(app.driver, 'save_settings', { settings: SETTINGS });
    assert.deepEqual(free, { ok: true, value: { settings: SETTINGS, warning: null } });
  });
});
