// The tray icon through a stand-in panel: the menu it shows, a profile chosen
// from it, "Open Ostrel" and "Quit Ostrel", and no panel at all; the fallback
// icon in a tray that speaks only XEmbed; a start at login before the panel.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync } from 'node:fs';
import {
  appWindows,
  bridgeCall,
  sendCloseRequest,
  sleep,
  startApp,
  useHomePerTest,
  visibleAppWindows,
  waitFor,
} from './harness.mjs';
import {
  TRAY_SETTINGS as SETTINGS,
  recordEvents,
  seenEvents,
  startTrayHost,
  startXEmbedTray,
  watchMaps,
} from './tray_tools.mjs';

const DOT = '\u00b7';
const PROFILES = [
  { id: 'p-work', name: 'Ada_Work', email: 'ada@work.example' },
  { id: 'p-home', name: ' Ada Home ', email: 'ada@home.example', pullRebase: true },
];

// The folders the application writes its tray icon into.
const iconFolders = (env) =>
  readdirSync(env.XDG_RUNTIME_DIR).filter((name) => name.startsWith('com.tandrevik.ostrel-'));

const summary = (menu) =>
  menu.items.map((item) =>
    item.type === 'separator' ? '---' : `${item.checked ? '[x] ' : item.toggle ? '[ ] ' : ''}${item.label}${item.enabled ? '' : ' (off)'}`,
  );

describe('tray', () => {
  const suite = useHomePerTest(async (home) => {
    home.write('profiles.json', JSON.stringify(PROFILES, null, 2));
    await home.git('config', '--global', 'user.name', 'Ada Home');
    await home.git('config', '--global', 'user.email', 'ada@home.example');
  });

  test('shows the profiles and activates one chosen from the menu', async () => {
    suite.panel = await startTrayHost(suite.home.env);
    const app = await suite.driven(['--background']);
    assert.deepEqual(await suite.panel.registered(), { registered: true });

    const menu = await suite.panel.menu();
    assert.equal(menu.status, 'Active');
    assert.equal(menu.title, 'Ostrel: Ada Home <ada@home.example>');
    assert.deepEqual(summary(menu), [
      'Switch Git Profile (off)',
      '---',
      'Open Ostrel',
      '---',
      `[ ] Ada_Work  ${DOT}  ada@work.example`,
      `[x]  Ada Home   ${DOT}  ada@home.example`,
      '---',
      'Quit Ostrel',
    ]);

    await recordEvents(app.driver, ['profile-activated', 'tray-toast']);
    assert.deepEqual(await suite.panel.click(`Ada_Work  ${DOT}  ada@work.example`), { clicked: true });
    const events = await waitFor(async () => {
      const seen = await seenEvents(app.driver);
      return seen.length >= 2 && seen;
    }, 'the activation events');
    assert.deepEqual(events, [
      ['profile-activated', 'Ada_Work'],
      ['tray-toast', 'Git profile activated: Ada_Work'],
    ]);
    assert.equal((await suite.home.git('config', '--global', 'user.name')).stdout, 'Ada_Work\n');
    assert.equal((await suite.home.git('config', '--global', 'user.email')).stdout, 'ada@work.example\n');

    // The menu is rebuilt after the activation.
    const after = await waitFor(async () => {
      const m = await suite.panel.menu();
      // While the menu is being replaced the panel may briefly get no answer.
      return m.title?.startsWith('Ostrel: Ada_Work') && m;
    }, 'the rebuilt menu');
    assert.equal(after.title, 'Ostrel: Ada_Work <ada@work.example>');
    assert.deepEqual(
      after.items.filter((item) => item.checked).map((item) => item.label),
      [`Ada_Work  ${DOT}  ada@work.example`],
    );
    // The window stayed hidden: only a failure brings it up.
    assert.equal((await visibleAppWindows(suite.home.env)).length, 0);
  });

  test('a failed activation brings the window up with the error and keeps the check mark', async () => {
    const broken = { id: 'p-bad', name: 'Broken', email: 'not an address' };
    suite.home.write('profiles.json', JSON.stringify([...PROFILES, broken], null, 2));
    suite.panel = await startTrayHost(suite.home.env);
    const app = await suite.driven(['--background']);
    await suite.panel.registered();
    await recordEvents(app.driver, ['profile-activated', 'tray-toast']);
    assert.equal((await visibleAppWindows(suite.home.env)).length, 0);

    assert.deepEqual(await suite.panel.click(`Broken  ${DOT}  not an address`), { clicked: true });
    const events = await waitFor(async () => {
      const seen = await seenEvents(app.driver);
      return seen.length > 0 && seen;
    }, 'the failure notice');
    assert.deepEqual(events, [['tray-toast', 'Invalid email address']]);
    await waitFor(async () => (await visibleAppWindows(suite.home.env)).length === 1, 'the window to show');
    assert.equal((await suite.home.git('config', '--global', 'user.name')).stdout, 'Ada Home\n');
    const menu = await suite.panel.menu();
    assert.deepEqual(
      menu.items.filter((item) => item.checked).map((item) => item.label),
      [` Ada Home   ${DOT}  ada@home.example`],
    );
  });

  test('"Open Ostrel" shows the hidden window and "Quit Ostrel" ends with code 0', async () => {
    suite.panel = await startTrayHost(suite.home.env);
    const app = startApp(suite.home.env, ['--background']);
    suite.running.push(app);
    await suite.panel.registered();
    assert.equal((await visibleAppWindows(suite.home.env)).length, 0);
    assert.deepEqual(await suite.panel.click('Open Ostrel'), { clicked: true });
    await waitFor(async () => (await visibleAppWindows(suite.home.env)).length === 1, 'the window to show');
    assert.deepEqual(await suite.panel.click('Quit Ostrel'), { clicked: true });
    assert.deepEqual(await app.exited, { code: 0, signal: null });
    // The icon written for the panel goes with the application.
    assert.deepEqual(iconFolders(suite.home.env), []);
  });

  test('turning the tray off hides the icon and turning it on shows it again with a fresh menu', async () => {
    suite.panel = await startTrayHost(suite.home.env);
    const app = await suite.driven();
    await suite.panel.registered();
    const settings = { ...SETTINGS, trayEnabled: false };
    assert.deepEqual(await bridgeCall(app.driver, 'save_settings', { settings }), {
      ok: true,
      value: { settings, warning: null },
    });
    assert.equal((await suite.panel.menu()).status, 'Passive');

    suite.home.write('profiles.json', JSON.stringify(PROFILES.slice(0, 1), null, 2));
    const on = await bridgeCall(app.driver, 'save_settings', { settings: SETTINGS });
    assert.deepEqual(on.value.warning, null);
    const menu = await suite.panel.menu();
    assert.equal(menu.status, 'Active');
    assert.equal(menu.title, 'Ostrel \u2014 switch Git identity');
    assert.deepEqual(summary(menu), [
      'Switch Git Profile (off)',
      '---',
      'Open Ostrel',
      '---',
      `[ ] Ada_Work  ${DOT}  ada@work.example`,
      '---',
      'Quit Ostrel',
    ]);
  });

  test('without a panel the settings answer the tray warning, and turning the tray off clears it', async () => {
    const app = await suite.driven();
    const settings = SETTINGS;
    const on = await bridgeCall(app.driver, 'save_settings', { settings });
    assert.equal(on.ok, true);
    assert.match(on.value.warning, /^Menu bar: No system tray: no StatusNotifierWatcher on the session bus$/);
    const off = await bridgeCall(app.driver, 'save_settings', { settings: { ...settings, trayEnabled: false } });
    assert.deepEqual(off, { ok: true, value: { settings: { ...settings, trayEnabled: false }, warning: null } });
  });

  test('in a tray that speaks only XEmbed the fallback icon counts: no warning, and closing hides', async () => {
    suite.panel = await startXEmbedTray(suite.home.env);
    const app = await suite.driven();
    // The fallback icon is embedded a moment after the indicator finds no host.
    await waitFor(async () => {
      const answer = await bridgeCall(app.driver, 'save_settings', { settings: SETTINGS });
      return answer.ok && answer.value.warning === null;
    }, 'the settings to answer without a tray warning');
    const [window] = await visibleAppWindows(suite.home.env);
    await sendCloseRequest(suite.home.env, window);
    await waitFor(async () => (await visibleAppWindows(suite.home.env)).length === 0, 'the window to hide');
    // Hidden, not closed: the application and its window are still there.
    assert.deepEqual(await appWindows(suite.home.env), [window]);
    assert.equal(await app.driver.executeScript('return 1 + 1'), 2);
  });

  // A start at login may come before the panel: the start stays hidden when a
  // tray takes the icon within the wait, and the window is never mapped.
  const lateTrays = [
    { name: 'a StatusNotifier panel', start: startTrayHost },
    { name: 'an XEmbed tray', start: startXEmbedTray },
  ];
  for (const tray of lateTrays) {
    test(`--background before ${tray.name} stays hidden and never maps the window`, async (t) => {
      const maps = await watchMaps(suite.home.env);
      t.after(() => maps.stop());
      const app = startApp(suite.home.env, ['--background']);
      suite.running.push(app);
      // Setup has reached the tray once the icon's file is written; the
      // hidden window has no X window to look for yet.
      await waitFor(() => iconFolders(suite.home.env).length > 0, 'the tray icon');
      const setupDone = Date.now();
      await sleep(1000);
      suite.panel = await tray.start(suite.home.env);
      // Past the wait for a tray, counted from setup.
      await sleep(Math.max(0, setupDone + 6500 - Date.now()));
      assert.equal((await visibleAppWindows(suite.home.env)).length, 0, 'the window stays hidden');
      assert.deepEqual(maps.mapped.filter((name) => name === 'Ostrel'), [], 'the window was never mapped');
      assert.equal(app.child.exitCode, null);
    });
  }
});
