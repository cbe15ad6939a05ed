// Focus under a window manager that prevents focus stealing, as GNOME's does
// (metacity): the window that the shortcut or the tray brings up takes the
// keyboard from the program the user was just working in.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import { promisify } from 'node:util';
import { sendCloseRequest, startWindowManager, useDrivenApp, visibleAppWindows, waitFor } from './harness.mjs';
import { startTrayHost } from './tray_tools.mjs';

const run = promisify(execFile);

const PROFILES = [
  { id: 'p-ada', name: 'Ada', email: 'ada@example.org' },
  { id: 'p-bob', name: 'Bob', email: 'bob@example.org' },
];

describe('focus under a window manager that prevents focus stealing', () => {
  let other;
  let mine;
  let otherId;

  // Ends before the harness takes the display away.
  after(() => other?.kill('SIGTERM'));
  const suite = useDrivenApp((home) => home.write('profiles.json', JSON.stringify(PROFILES)), {
    alongside: { manager: startWindowManager, panel: startTrayHost },
  });

  const xdotool = async (...args) => (await run('xdotool', args, { env: suite.home.env })).stdout.trim();
  const focused = () => xdotool('getwindowfocus');

  before(async () => {
    await suite.panel.shown();
    [mine] = await waitFor(async () => {
      const ids = await visibleAppWindows(suite.home.env);
      return ids.length === 1 && ids;
    }, 'the window');
    // The user has worked in the window before, so the manager knows when.
    await xdotool('mousemove', '--window', mine, '300', '300', 'click', '1');
    other = spawn('zenity', ['--entry', '--title', 'Other program'], { env: suite.home.env, stdio: 'ignore' });
    otherId = await waitFor(async () => {
      try {
        return (await xdotool('search', '--onlyvisible', '--name', '^Other program$')).split('\n')[0];
      } catch {
        return false; // not mapped yet
      }
    }, 'the other program');
  });

  // Puts the window away to the tray and types into the other program, whose
  // input is then the newest the manager has seen.
  async function workElsewhere() {
    await sendCloseRequest(suite.home.env, mine);
    await waitFor(async () => (await visibleAppWindows(suite.home.env)).length === 0, 'the window to hide');
    await xdotool('mousemove', '--window', otherId, '40', '40', 'click', '1');
    await waitFor(async () => (await focused()) === otherId, 'the other program to have the keyboard');
    await xdotool('type', '--delay', '30', 'xyz');
  }

  test('the shortcut gives the quick switcher\'s filter field the keyboard', async () => {
    await workElsewhere();
    await xdotool('key', 'ctrl+alt+shift+g');
    const { driver } = suite;
    await waitFor(() => driver.executeScript("return !!document.querySelector('.quick-search')"), 'the quick switcher');
    await waitFor(async () => (await focused()) === mine, 'the window to have the keyboard', 5000);
    await xdotool('type', '--delay', '50', 'bo');
    const filter = () => driver.executeScript("return document.querySelector('.quick-search').value");
    await waitFor(async () => (await filter()) === 'bo', 'the typed filter', 5000).catch(() => {});
    assert.equal(await filter(), 'bo');
    await xdotool('key', 'Escape');
  });

  test('"Open Ostrel" in the tray gives the window the keyboard', async () => {
    await workElsewhere();
    assert.deepEqual(await suite.panel.click('Open Ostrel'), { clicked: true });
    await waitFor(async () => (await visibleAppWindows(suite.home.env)).length === 1, 'the window to show');
    await waitFor(async () => (await focused()) === mine, 'the window to have the keyboard', 5000);
  });
});
