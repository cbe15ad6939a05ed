// A long profile list in the window at its smallest size: scrolled to its end
// in one go, the list shows its last row whole, buttons included, although its
// rows are of several heights and drawn over several frames; the rows a
// search hides go out of sight at once, and a cleared search draws a screenful
// of rows first, and so does the quick switcher, whose
// arrows and filter still reach every profile; and while an activation runs,
// every row's Activate waits.
// Screenshot among the artifacts: long-list-activating.png.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { closeSync, constants, openSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { By, Key } from 'selenium-webdriver';
import { artifact, captureWindow, takeToast, useDrivenApp, waitFor } from './harness.mjs';


const COUNT = 200;
const PROFILES = Array.from({ length: COUNT }, (_, i) => {
  const n = String(i).padStart(3, '0');
  const profile = { id: `p-${n}`, name: `Person ${n}`, email: `person${n}@example.com` };
  // Rows taller than the others: a description and a folder.
  if (i % 3 === 0) profile.description = `Team ${i % 7}: a description long enough to take a second line in a narrow window`;
  if (i % 5 === 0) profile.directories = [`/home/person/work-${n}`];
  return profile;
});

describe('a long list in the smallest window', () => {
  const suite = useDrivenApp((home) => home.write('profiles.json', JSON.stringify(PROFILES, null, 2)));

  test("scrolled to its end once, the last row's buttons are inside the list", async () => {
    const { driver } = suite;
    await driver.manage().window().setRect({ width: 720, height: 520 });
    await waitFor(
      () => driver.executeScript(`return innerWidth === 720 && document.querySelectorAll('.profile-row').length === ${COUNT} && !document.querySelector('.is-leaving')`),
      'the whole list in the small window',
    );
    // Measured once the rows' entry animations have ended, however long a
    // busy machine takes over them (the status dot's pulse never ends).
    const faults = await driver.executeAsyncScript(`
      const done = arguments[arguments.length - 1];
      const settled = () => Promise.all(document.getAnimations()
        .filter((animation) => animation.effect?.getComputedTiming().endTime !== Infinity)
        .map((animation) => animation.finished.catch(() => {})));
      settled().then(() => {
        const list = document.querySelector('.profile-rows');
        // The card above it keeps its height: the main area scrolls down to the list.
        list.scrollIntoView({ block: 'nearest' });
        list.scrollTop = list.scrollHeight;
        return settled().then(() => list);
      }).then((list) => {
        const frame = list.getBoundingClientRect();
        const bottom = Math.min(frame.bottom, innerHeight);
        done(Array.from(list.lastElementChild.querySelectorAll('button'))
          .map((button) => [button.textContent, button.getBoundingClientRect()])
          .filter(([, box]) => box.bottom > bottom + 0.5 || box.top < frame.top - 0.5)
          .map(([text, box]) => text + ' spans ' + Math.round(box.top) + ' to ' + Math.round(box.bottom) + ', the list ends at ' + Math.round(bottom)));
      });`);
    assert.deepEqual(faults, []);
  });

  test('clearing a search that hid every row draws a screenful first, by Clear and by deleting the text', async () => {
    const { driver } = suite;
    // The rows a search hides leave the page over a few frames, in a list of
    // their own that is out of sight meanwhile; the rows in sight are the others.
    const LIVE = `.profile-rows:not(.is-leaving)`;
    const allDrawn = () =>
      waitFor(
        () => driver.executeScript(`return document.querySelectorAll('${LIVE} .profile-row').length === ${COUNT} && !document.querySelector('.is-leaving')`),
        'every row',
      );
    // In the frame after each input and click: how many rows are drawn, whether
    // the last of them reaches the list's visible bottom, and how many rows
    // that are still in the page can be seen, or reached by the keyboard.
    await driver.executeScript(`
      window.drawnAfter = [];
      const note = () => requestAnimationFrame(() => {
        const list = document.querySelector('${LIVE}');
        const rows = document.querySelectorAll('${LIVE} .profile-row');
        const leaving = Array.from(document.querySelectorAll('.profile-rows.is-leaving'));
        window.drawnAfter.push({
          search: document.querySelector('.search-input').value,
          rows: rows.length,
          fills: !!list && rows.length > 0 && rows[rows.length - 1].getBoundingClientRect().bottom >= list.getBoundingClientRect().bottom,
          leavingInSight: leaving.filter((ul) => ul.getBoundingClientRect().height > 0 || getComputedStyle(ul).opacity !== '0' || ul.tabIndex >= 0 || ul.getAttribute('aria-hidden') !== 'true').length,
        });
      });
      document.addEventListener('input', note, true);
      document.addEventListener('click', note, true);`);
    const keys = (...sent) => driver.actions().sendKeys(...sent).perform();
    await allDrawn();
    for (const [way, clear] of [
      ['Clear', () => keys(Key.TAB, Key.ENTER)],
      ['deleting the text', () => keys(Key.BACK_SPACE, Key.BACK_SPACE)],
    ]) {
      await driver.findElement(By.css('.search-input')).click();
      await driver.executeScript('window.drawnAfter = []');
      await keys('zz');
      await waitFor(() => driver.executeScript(`return !!document.querySelector('.no-results')`), 'every row hidden');
      // The hidden rows are out of sight at once and out of the page soon after.
      await waitFor(() => driver.executeScript(`return !document.querySelector('.is-leaving')`), 'the hidden rows to leave the page', 5000);
      const hiding = await driver.executeScript('return window.drawnAfter');
      assert.deepEqual(hiding.map((frame) => [frame.rows, frame.leavingInSight]), [[0, 0], [0, 0]], way);
      await driver.executeScript('window.drawnAfter = []');
      await clear();
      await allDrawn();
      const frames = (await driver.executeScript('return window.drawnAfter')).filter((frame) => frame.search === '');
      assert.equal(frames.length, 1, way);
      assert.ok(frames[0].rows < COUNT, `${way}: ${frames[0].rows} rows drawn in the first frame`);
      assert.ok(frames[0].fills, `${way}: the first frame's rows fill the list`);
    }
  });

  test('the quick switcher draws a screenful first; its arrows and filter reach every profile', async () => {
    const { driver } = suite;
    const keys = (...sent) => driver.actions().sendKeys(...sent).perform();
    // Opened as the global shortcut opens it; what its first frame shows.
    const first = await driver.executeAsyncScript(`
      const done = arguments[arguments.length - 1];
      window.__OSTREL_IPC__.dispatch('quick-switch', null);
      requestAnimationFrame(() => {
        const list = document.querySelector('.quick-list');
        const items = document.querySelectorAll('.quick-item');
        done({
          items: items.length,
          fills: !!list && items.length > 0 && items[items.length - 1].getBoundingClientRect().bottom >= list.getBoundingClientRect().bottom,
        });
      });`);
    assert.ok(first.items < COUNT, `${first.items} choices drawn in the first frame`);
    assert.ok(first.fills, 'the first frame fills the switcher');
    await waitFor(() => driver.executeScript(`return document.activeElement?.matches('.quick-search')`), 'the filter field');
    // The highlighted choice: its name, and whether the list shows it whole.
    const highlighted = () =>
      driver.executeScript(`
        const item = document.querySelector('.quick-item.is-highlighted');
        const list = document.querySelector('.quick-list').getBoundingClientRect();
        const box = item?.getBoundingClientRect();
        const field = document.querySelector('.quick-search');
        return item && {
          name: item.querySelector('.quick-name').textContent,
          inView: box.top >= list.top - 0.5 && box.bottom <= list.bottom + 0.5,
          announced: field.getAttribute('aria-activedescendant') === item.id,
        };`);
    const at = (name) => ({ name, inView: true, announced: true });
    try {
      // The pointer rests on the list while the keys scroll it: the choices
      // passing under it must not take the highlight from the keys.
      await driver.actions().move({ origin: await driver.findElement(By.css('.quick-list')), duration: 0 }).perform();
      // Up from the first choice goes round to the last, drawn or not yet.
      await keys(Key.ARROW_UP);
      await waitFor(async () => (await highlighted())?.inView, 'the last choice in view');
      assert.deepEqual(await highlighted(), at('Person 199'));
      await keys(Key.ARROW_DOWN);
      await waitFor(async () => (await highlighted())?.inView, 'the first choice in view');
      assert.deepEqual(await highlighted(), at('Person 000'));
      // Filtered, the arrows go round the matches alone.
      await keys('9', '8');
      await waitFor(async () => (await highlighted())?.name === 'Person 098', 'the first match');
      await keys(Key.ARROW_UP);
      await waitFor(async () => (await highlighted())?.inView, 'the last match in view');
      assert.deepEqual(await highlighted(), at('Person 198'));
      await keys(Key.ENTER);
      await waitFor(() => driver.executeScript(`return !!document.querySelector('.diff-modal')`), 'the preview');
      assert.ok(
        await driver.executeScript(`return document.querySelector('.diff-table').textContent.includes('Person 198')`),
        'the preview is for the chosen profile',
      );
    } finally {
      await keys(Key.ESCAPE);
      await waitFor(
        () => driver.executeScript(`return !document.querySelector('.diff-modal, .quick-switch')`),
        'the dialogs to close',
      ).catch(() => {});
    }
  });

  test('while an activation runs, every Activate of the list waits, those out of sight too', async () => {
    const { driver, home } = suite;
    // The activation reads the global configuration with its includes once it
    // has written it; an include that is a pipe holds it there until the pipe is written.
    const pipe = join(home.home, 'held.inc');
    execFileSync('mkfifo', [pipe]);
    await home.git('config', '--global', 'include.path', pipe);
    // Released by taking the include out of the file, without a `git` run that
    // would read the pipe itself, and by ending the pipe for any run reading it.
    let feeder;
    const release = () => {
      if (feeder) return;
      const config = home.env.GIT_CONFIG_GLOBAL;
      writeFileSync(config, readFileSync(config, 'utf8').replace(/^\s*\[include\]\s*$|^\s*path = .*held\.inc\s*$/gm, ''));
      feeder = setInterval(() => {
        try {
          closeSync(openSync(pipe, constants.O_WRONLY | constants.O_NONBLOCK));
        } catch (error) {
          if (error.code !== 'ENXIO') throw error;
        }
      }, 20);
    };
    try {
      await driver.executeScript(`
        const list = document.querySelector('.profile-rows');
        list.scrollTop = list.scrollHeight / 2;`);
      await driver.executeScript(`
        const list = document.querySelector('.profile-rows').getBoundingClientRect();
        const row = Array.from(document.querySelectorAll('.profile-row')).find((r) => r.getBoundingClientRect().top >= list.top);
        Array.from(row.querySelectorAll('button')).find((b) => b.textContent === 'Activate').click();`);
      await waitFor(() => driver.executeScript(`return !!document.querySelector('.diff-confirm')`), 'the preview');
      await driver.executeScript(`document.querySelector('.diff-confirm').click()`);
      // A few frames on, with the native side still at work.
      const buttons = await driver.executeAsyncScript(`
        const done = arguments[arguments.length - 1];
        requestAnimationFrame(() => requestAnimationFrame(() => requestAnimationFrame(() =>
          done(Array.from(document.querySelectorAll('.profile-row .action-primary')).map((b) => [b.textContent, b.disabled])))));`);
      // No stored profile is the live identity yet: every row has its Activate.
      assert.equal(buttons.length, COUNT);
      assert.deepEqual(buttons.filter(([text, disabled]) => text !== 'Wait…' || !disabled), []);
      assert.equal(await driver.executeScript(`return document.querySelector('.status-strip')?.textContent`), 'Applying profile to git…');
      await captureWindow(home.env, artifact('long-list-activating.png'));

      release();
      // Whatever the outcome, it is told; a loaded machine may stretch the writes.
      const outcome = await takeToast(driver, /(?:)/, 60000);
      assert.equal(outcome.type, 'success', outcome.text);
      await waitFor(
        () => driver.executeScript(`return Array.from(document.querySelectorAll('.profile-row .action-primary')).every((b) => b.textContent === 'Activate' && !b.disabled)`),
        'the buttons back',
      );
    } finally {
      release();
      // The outcome's own reads of the configuration are done once the page has it.
      await waitFor(() => driver.executeScript(`return !document.querySelector('.status-strip')`), 'the activation to end').catch(() => {});
      clearInterval(feeder);
    }
  });
});
