// A long profile list in a small window: the list's end is reachable, a
// search and its clearing show the right rows, the quick switcher's field
// stays where it is while its list shrinks, a toast with a long text stays
// inside the window, and an activation moves nothing.
// Screenshots among the artifacts: long-list-<theme>-<view>.png.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { artifacts, row, shoot, useBrowser } from './browser.mjs';

const openPage = useBrowser();
const SMALL = { width: 720, height: 520 };

function manyProfiles(count) {
  return Array.from({ length: count }, (_, i) => {
    const n = String(i).padStart(3, '0');
    const profile = { id: `p-${n}`, name: `Person ${n}`, email: `person${n}@example.com` };
    // Rows of different heights: some with a description, some with folders too.
    if (i % 3 === 0) profile.description = `Team ${i % 7}: a description long enough to take a second line in a narrow window`;
    if (i % 5 === 0) profile.directories = [`/home/person/work-${n}`];
    return profile;
  });
}

function shellWith(profiles, theme = 'light') {
  const live = profiles[0];
  return {
    profiles,
    active: { name: live.name, email: live.email, editor: '', pullRebase: false, autocrlf: '', defaultBranch: '', pushDefault: '', colorUi: '', sshKey: '', signingMode: 'off', signingKey: '', matchedProfileId: live.id },
    settings: { theme, launchAtLogin: false, trayEnabled: true, runInBackground: true, globalShortcut: 'Ctrl+Alt+Shift+G', showProfileInMenuBar: false },
  };
}

// The native answer is held back so the page stays in its activation until `window.__release()`.
const holdActivation = (page) =>
  page.evaluate(() => {
    const invoke = window.__OSTREL__.invoke;
    window.__release = null;
    window.__OSTREL__.invoke = (cmd, args) =>
      cmd === 'update_profile'
        ? new Promise((resolve) => (window.__release = () => resolve({ success: true })))
        : invoke(cmd, args);
  });

const nextFrames = (page) => page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));

describe('a long list in the smallest window', () => {
  for (const theme of ['light', 'dark']) {
    it(`scrolled to its end, the last row's buttons are in view: ${theme}`, async () => {
      const profiles = manyProfiles(200);
      const { page, errors } = await openPage({ theme, shell: shellWith(profiles, theme), viewport: SMALL });
      try {
        // The page draws a long list over a few frames.
        await page.waitForFunction((count) => document.querySelectorAll('.profile-row').length === count, profiles.length);
        // As a scroll wheel does: to the end in one go, once the rows there are drawn and again;
        // the main area, where the card above keeps its height, scrolls down to the list first.
        for (let i = 0; i < 2; i++) {
          await page.evaluate(() => {
            const list = document.querySelector('.profile-rows');
            list.scrollIntoView({ block: 'nearest' });
            list.scrollTop = list.scrollHeight;
          });
          await nextFrames(page);
        }
        const last = profiles[profiles.length - 1].name;
        // The rows' entry animations end first, however long a busy machine
        // takes over them (the status dot's pulse never ends).
        await page.evaluate(() => Promise.all(document.getAnimations()
          .filter((animation) => animation.effect?.getComputedTiming().endTime !== Infinity)
          .map((animation) => animation.finished.catch(() => {}))));
        const faults = await page.evaluate((name) => {
          const list = document.querySelector('.profile-rows');
          const rows = Array.from(list.querySelectorAll('.profile-row'));
          const lastRow = rows.find((r) => r.querySelector('h3').textContent === name);
          const frame = list.getBoundingClientRect();
          const out = [];
          for (const button of lastRow.querySelectorAll('button')) {
            const box = button.getBoundingClientRect();
            if (box.bottom > Math.min(frame.bottom, innerHeight) + 0.5 || box.top < frame.top - 0.5) {
              out.push(`${button.textContent} spans ${Math.round(box.top)} to ${Math.round(box.bottom)} in a list ending at ${Math.round(frame.bottom)}`);
            }
          }
          return out;
        }, last);
        assert.deepEqual(faults, []);
        await shoot(page, `long-list-${theme}-end`);
        assert.deepEqual(errors, []);
      } finally {
        await page.close();
      }
    });
  }

  it('a search on a long list shows its matches in order and a clear the whole list', async () => {
    const profiles = manyProfiles(200);
    const names = profiles.map((p) => p.name);
    const { page, errors } = await openPage({ shell: shellWith(profiles), viewport: SMALL });
    // The list's rows as shown, and how many rows the page holds, shown or not.
    const listed = () =>
      page.evaluate(() => {
        const rows = Array.from(document.querySelectorAll('.profile-row'));
        const shown = rows.filter((r) => getComputedStyle(r).display !== 'none');
        return { shown: shown.map((r) => r.querySelector('h3').textContent), held: rows.length };
      });
    const settled = async (expected) => {
      // Once the frames have run: every row held is shown.
      await page.waitForFunction((count) => {
        const rows = Array.from(document.querySelectorAll('.profile-row'));
        return rows.length === count && rows.every((r) => getComputedStyle(r).display !== 'none');
      }, expected.length);
      assert.deepEqual(await listed(), { shown: expected, held: expected.length });
      const named = await page.getByRole('list', { name: 'Profiles' }).getByRole('listitem').evaluateAll((rows) => rows.map((r) => r.getAttribute('aria-label')));
      assert.deepEqual(named, expected);
    };
    try {
      await page.waitForFunction((count) => document.querySelectorAll('.profile-row').length === count, profiles.length);
      const field = page.locator('.search-input');
      await field.fill('Person ');
      await settled(names);

      // One keystroke leaving half the list.
      await field.press('1');
      const matches = names.filter((name) => name.startsWith('Person 1'));
      await settled(matches);

      // By the keyboard: Clear, then more keys and a Backspace.
      await field.focus();
      await page.keyboard.press('Tab');
      assert.equal(await page.evaluate(() => document.activeElement?.getAttribute('aria-label')), 'Clear search');
      await page.keyboard.press('Enter');
      await settled(names);
      await page.keyboard.type('Person 19');
      await settled(names.filter((name) => name.startsWith('Person 19')));
      await page.keyboard.press('Backspace');
      await settled(matches);
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });

  it('the quick switcher keeps its field in place while the list below it shrinks', async () => {
    const { page, errors } = await openPage({ shell: shellWith(manyProfiles(40)), viewport: SMALL });
    try {
      await page.evaluate(() => window.__standIn.emit('quick-switch', null));
      const field = page.locator('.quick-search');
      await field.waitFor();
      await page.evaluate(() => Promise.all(document.getAnimations().map((a) => a.finished.catch(() => undefined))));
      const tops = [await field.evaluate((input) => input.getBoundingClientRect().top)];
      for (const text of ['3', '03', '033', 'nobody']) {
        await field.fill(text);
        await nextFrames(page);
        tops.push(await field.evaluate((input) => input.getBoundingClientRect().top));
      }
      assert.deepEqual(tops.map(Math.round), tops.map(() => Math.round(tops[0])), `field tops ${tops.join(', ')}`);
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });

  it('a toast with a long text stays inside the window and its text scrolls from the keyboard', async () => {
    const { page, errors } = await openPage({ shell: shellWith(manyProfiles(3)), viewport: SMALL });
    try {
      const text = Array.from({ length: 40 }, (_, i) => `Skipped duplicate number ${i + 1}`).join('\n');
      await page.evaluate((payload) => window.__standIn.emit('tray-toast', payload), text);
      const toast = page.locator('.toast');
      await toast.waitFor();
      await page.evaluate(() => Promise.all(document.getAnimations().map((a) => a.finished.catch(() => undefined))));
      const box = await toast.boundingBox();
      assert.ok(box.y >= 0 && box.y + box.height <= SMALL.height, `the toast spans ${box.y} to ${box.y + box.height}`);
      // The whole text is still there, behind a scroll region that Tab reaches and the arrows move.
      const region = toast.locator('.toast-content');
      assert.equal(await region.evaluate((r) => r.scrollHeight > r.clientHeight), true);
      await region.focus();
      assert.equal(await region.evaluate((r) => r === document.activeElement && r.tabIndex === 0), true);
      await page.keyboard.press('End');
      await nextFrames(page);
      assert.ok((await region.evaluate((r) => r.scrollTop)) > 0, 'End scrolls the text');
      assert.equal(await region.evaluate((r) => r.textContent), text);
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });

  it('an activation on a long list: every Activate waits at once, the page turns live after the outcome, the focus stays in the row', async () => {
    const profiles = manyProfiles(300);
    const { page, errors } = await openPage({ shell: shellWith(profiles), viewport: SMALL });
    try {
      await page.waitForFunction((count) => document.querySelectorAll('.profile-row').length === count, profiles.length);
      await holdActivation(page);
      // A row from the middle of the list, chosen by the keyboard.
      await page.evaluate(() => {
        const list = document.querySelector('.profile-rows');
        list.scrollTop = list.scrollHeight / 2;
      });
      await nextFrames(page);
      const chosen = await page.evaluate(() => {
        const list = document.querySelector('.profile-rows').getBoundingClientRect();
        const row = Array.from(document.querySelectorAll('.profile-row')).find((r) => r.getBoundingClientRect().top >= list.top);
        return row.querySelector('h3').textContent;
      });
      await row(page, chosen).locator('button:text("Activate")').focus();
      await page.keyboard.press('Enter');
      await page.waitForSelector('.diff-modal');
      await nextFrames(page);

      // The preview's Activate, and the page as the first frame after it shows it.
      const first = await page.evaluate(async () => {
        document.querySelector('.diff-confirm').click();
        await Promise.resolve();
        return {
          buttons: Array.from(document.querySelectorAll('.profile-row .action-primary')).map((b) => [b.textContent, b.disabled]),
          inert: document.querySelector('.search-input').closest('[inert]') !== null,
        };
      });
      assert.equal(first.buttons.length, profiles.length - 1);
      assert.deepEqual(first.buttons.filter(([text, disabled]) => text !== 'Wait…' || !disabled), []);
      // Restyling the whole long page as it turns live would hold that frame and
      // the answer up: the page is given back once the outcome is shown.
      assert.equal(first.inert, true);

      await page.evaluate(() => window.__release());
      await page.waitForSelector('.toast-success');
      await page.waitForFunction(() => !document.querySelector('.app [inert]'));
      await nextFrames(page);
      assert.equal(
        await page.evaluate(() => Array.from(document.querySelectorAll('.profile-row .action-primary')).filter((b) => b.textContent !== 'Activate' || b.disabled).length),
        0,
      );
      // The chosen row's Activate was disabled under the keyboard: its row keeps it.
      assert.equal(
        await page.evaluate(() => document.activeElement?.matches('.profile-row') && document.activeElement.querySelector('h3').textContent),
        chosen,
      );
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });

  it('an activation moves nothing on the page and keeps the buttons their width', async () => {
    const profiles = manyProfiles(6);
    const { page, errors } = await openPage({ shell: shellWith(profiles), viewport: SMALL });
    try {
      await holdActivation(page);
      const layout = () =>
        page.evaluate(() => ({
          main: Math.round(document.querySelector('.app-main').getBoundingClientRect().top),
          widths: Array.from(document.querySelectorAll('.profile-row .action-primary')).map((b) => Math.round(b.getBoundingClientRect().width)),
        }));
      await page.evaluate(() => Promise.all(document.getAnimations().map((a) => a.finished.catch(() => undefined))));
      const before = await layout();
      await row(page, profiles[2].name).locator('button:text("Activate")').click();
      await page.click('.diff-confirm');
      await page.waitForSelector('.status-strip');
      const during = await layout();
      assert.equal(await page.locator('.profile-row .action-primary:text("Wait…")').count(), profiles.length - 1);
      // The status dot pulses for as long as the activation runs, so no waiting for animations here.
      await page.screenshot({ path: join(artifacts, 'long-list-light-activating.png') });
      assert.deepEqual(during, before);
      await page.evaluate(() => window.__release());
      await page.waitForSelector('.toast-success');
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });
});
