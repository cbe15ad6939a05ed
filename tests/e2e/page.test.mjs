// The page inside the real window: served from our scheme under its policy,
// commands and shell operations through the bridge.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { bridgeCall, makeHome, startDisplay, startDriven, waitForBridge } from './harness.mjs';

const PROFILES = [
  { id: 'p-work', name: 'Ada Work', email: 'ada@work.example', directories: ['~/work'] },
  { id: 'p-home', name: 'Ada Home', email: 'ada@home.example', pullRebase: true },
];

describe('page in the window', () => {
  let display;
  let home;
  let app;

  before(async () => {
    display = await startDisplay();
    home = makeHome(display.display);
    home.write('profiles.json', JSON.stringify(PROFILES, null, 2));
    app = await startDriven(home.env);
    await waitForBridge(app.driver);
  });

  after(async () => {
    await app?.stop();
    display?.stop();
    home?.cleanup();
  });

  test('loads from the app scheme with the policy enforced', async () => {
    const { driver } = app;
    assert.equal(await driver.executeScript('return location.origin + location.pathname'), 'ostrel://localhost/');
    // The served entry document's own inline theme script ran (its hash is in the policy)...
    assert.match(await driver.executeScript('return document.documentElement.dataset.theme || ""'), /^(light|dark)$/);
    // ...while an inline script without a hash source is blocked.
    const outcome = await driver.executeAsyncScript(`
      const done = arguments[arguments.length - 1];
      let violation = null;
      document.addEventListener('securitypolicyviolation', (e) => { violation = e.violatedDirective; });
      const script = document.createElement('script');
      script.textContent = 'window.__inlineRan = true;';
      document.head.appendChild(script);
      setTimeout(() => done({ ran: window.__inlineRan === true, violation }), 200);`);
    assert.deepEqual(outcome, { ran: false, violation: 'script-src-elem' });
  });

  test('a command answers through the bridge with the stored profiles', async () => {
    const answer = await bridgeCall(app.driver, 'get_profiles', {});
    assert.deepEqual(answer, { ok: true, value: PROFILES });
  });

  test('refusals arrive as plain texts', async () => {
    const cases = [
      ['save_profiles', {}, 'command save_profiles missing required key profiles'],
      ['Get_profiles', {}, 'Command Get_profiles not found'],
      ['get_profiles ', {}, 'Command get_profiles  not found'],
    ];
    for (const [cmd, args, text] of cases) {
      assert.deepEqual(await bridgeCall(app.driver, cmd, args), { ok: false, value: text }, cmd);
    }
  });

  test('shell operations pass only when the table grants them', async () => {
    const { driver } = app;
    assert.deepEqual(await bridgeCall(driver, 'plugin:app|version', {}), { ok: true, value: '1.1.1' });
    assert.deepEqual(await bridgeCall(driver, 'plugin:window|set_theme', { theme: 'dark' }), { ok: true, value: null });
    assert.deepEqual(await bridgeCall(driver, 'plugin:window|set_background_color', { color: '#0e1117' }), {
      ok: true,
      value: null,
    });
    for (const key of ['plugin:window|set_title', 'plugin:global-shortcut|register_all', 'plugin:fs|read_file']) {
      const answer = await bridgeCall(driver, key, { title: 'x' });
      assert.equal(answer.ok, false, key);
      assert.equal(typeof answer.value, 'string', key);
    }
    // A fixed dark theme reaches the page's colour-scheme query.
    assert.equal(await driver.executeScript("return matchMedia('(prefers-color-scheme: dark)').matches"), true);
    await bridgeCall(driver, 'plugin:window|set_theme', { theme: null });
  });

  test('the bridge objects cannot be replaced by the page', async () => {
    const kept = await app.driver.executeScript(`
      const before = window.__OSTREL__;
      try { window.__OSTREL__ = {}; } catch (e) {}
      return window.__OSTREL__ === before && Object.isFrozen(before);`);
    assert.equal(kept, true);
  });
});
