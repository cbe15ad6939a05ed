// The window's life: hidden starts, close requests, a second launch and a
// restart. The window hides only while a tray host (the stand-in panel) holds
// the tray icon: without one nothing could bring it back.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  appWindows,
  bridgeCall,
  restartedWindow,
  sendCloseRequest,
  startApp,
  tagWindow,
  useHomePerTest,
  visibleAppWindows,
  waitFor,
} from './harness.mjs';
import { TRAY_SETTINGS as SETTINGS, startTrayHost } from './tray_tools.mjs';

const MARKER = 'show-on-next-launch';
// A restart starts the application and WebKit's processes afresh, which a
// loaded machine stretches well past the usual waits.
const RESTART_WAIT = 90000;

describe('window', () => {
  const suite = useHomePerTest();
  const { driven } = suite;

  async function startPanel() {
    suite.panel = await startTrayHost(suite.home.env);
  }

  // Setup shows the window some time after it exists; a busy machine
  // stretches that, so a window that must show is awaited. One that must stay
  // hidden does so for good once the application counts the tray icon as
  // shown (the panel's next registration), and is looked at then.
  async function expectVisibility(visible, { window = null, timeoutMs = 20000 } = {}) {
    await waitFor(async () => (await appWindows(suite.home.env)).length > 0, 'the window', timeoutMs);
    const shown = async () => {
      const ids = await visibleAppWindows(suite.home.env);
      return window ? ids.includes(window) : ids.length > 0;
    };
    if (visible) {
      await waitFor(shown, 'the window to show', timeoutMs);
    } else {
      await suite.panel.shown(Math.max(timeoutMs, 60000));
      assert.equal(await shown(), false, 'the window stays hidden');
    }
  }

  const starts = [
    {
      name: '--background with tray and background on starts hidden',
      args: ['--background'],
      panel: true,
      visible: false,
    },
    { name: '--background without a tray host starts visible', args: ['--background'], visible: true },
    {
      name: '--background with running in the background off starts visible',
      args: ['--background'],
      settings: { runInBackground: false },
      visible: true,
    },
    {
      name: '--background with the tray off starts visible',
      args: ['--background'],
      settings: { trayEnabled: false },
      visible: true,
    },
    {
      name: 'an argument differing in letter case starts visible',
      args: ['--Background'],
      panel: true,
      visible: true,
    },
    { name: 'the marker wins over --background, once', args: ['--background'], panel: true, marker: true, visible: true },
  ];
  for (const start of starts) {
    test(start.name, async () => {
      if (start.settings) suite.home.write('settings.json', JSON.stringify(start.settings));
      if (start.marker) suite.home.write(MARKER, '');
      if (start.panel) await startPanel();
      await driven(start.args);
      await expectVisibility(start.visible);
      assert.equal(suite.home.exists(MARKER), false, 'every start consumes the marker');
    });
  }

  // `panel`: 'holds' the icon from the start, 'comes' after the start, 'goes'
  // after holding it, or none at all.
  const closes = [
    { name: 'a close request hides the window while a tray host holds the icon', panel: 'holds', hides: true },
    { name: 'a close request hides the window once a tray host comes after the start', panel: 'comes', hides: true },
    { name: 'a close request ends the application without a tray host', hides: false },
    { name: 'a close request ends the application once the tray host has gone', panel: 'goes', hides: false },
    {
      name: 'a close request ends the application when running in the background is off',
      settings: { trayEnabled: true, runInBackground: false },
      panel: 'holds',
      hides: false,
    },
  ];
  for (const close of closes) {
    test(close.name, async () => {
      if (close.settings) suite.home.write('settings.json', JSON.stringify(close.settings));
      if (close.panel && close.panel !== 'comes') await startPanel();
      const app = await driven([]);
      await expectVisibility(true);
      if (close.panel) {
        if (close.panel === 'comes') await startPanel();
        await suite.panel.shown();
      }
      if (close.panel === 'goes') {
        suite.panel.stop();
        // Saving answers the tray's warning once the application has seen the
        // host go; a refused call tells nothing.
        await waitFor(async () => {
          const saved = await bridgeCall(app.driver, 'save_settings', { settings: SETTINGS });
          return saved.ok && typeof saved.value.warning === 'string';
        }, 'the tray host to go');
      }
      const [id] = await visibleAppWindows(suite.home.env);
      await sendCloseRequest(suite.home.env, id);
      if (close.hides) {
        await waitFor(async () => (await visibleAppWindows(suite.home.env)).length === 0, 'the window to hide');
        // Still running: the page answers.
        assert.deepEqual((await bridgeCall(app.driver, 'get_profiles', {})).ok, true);
      } else {
        await waitFor(async () => (await appWindows(suite.home.env)).length === 0, 'the window to be destroyed');
      }
    });
  }

  test('a window hidden to the tray shows again when the tray host goes', async () => {
    await startPanel();
    await driven([]);
    await expectVisibility(true);
    await suite.panel.shown();
    const [id] = await visibleAppWindows(suite.home.env);
    await sendCloseRequest(suite.home.env, id);
    await waitFor(async () => (await visibleAppWindows(suite.home.env)).length === 0, 'the window to hide');
    suite.panel.stop();
    await waitFor(async () => (await visibleAppWindows(suite.home.env)).length === 1, 'the window to show');
  });

  test('a second launch shows the first window and ends', async () => {
    await startPanel();
    const first = startApp(suite.home.env, ['--background']);
    suite.running.push(first);
    await expectVisibility(false);
    const second = startApp(suite.home.env, ['--some-argument']);
    suite.running.push(second);
    const { code } = await second.exited;
    assert.equal(code, 0);
    await waitFor(async () => (await visibleAppWindows(suite.home.env)).length === 1, 'the first window to show');
    assert.equal((await appWindows(suite.home.env)).length, 1, 'the second launch opens no window of its own');
    assert.equal(first.child.exitCode, null, 'the first instance keeps running');
  });

  const restarts = [
    { name: 'restart_app while visible comes back visible', marker: true, visible: true },
    { name: 'restart_app while hidden comes back hidden', marker: false, visible: false },
  ];
  for (const restart of restarts) {
    test(restart.name, async () => {
      // Started with --background; a marker makes this start visible.
      if (restart.marker) suite.home.write(MARKER, '');
      await startPanel();
      const app = await driven(['--background']);
      await expectVisibility(restart.visible);
      const [before] = await appWindows(suite.home.env);
      await tagWindow(suite.home.env, before);
      // The call never answers: the process image is replaced under the session.
      app.driver.executeScript("window.__OSTREL__.invoke('restart_app', {}); return true;").catch(() => {});
      const after = await waitFor(() => restartedWindow(suite.home.env), 'the restarted window', RESTART_WAIT);
      await expectVisibility(restart.visible, { window: after, timeoutMs: RESTART_WAIT });
      assert.equal(suite.home.exists(MARKER), false);
    });
  }
});
