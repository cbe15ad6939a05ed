// Dialogs are modal for the keyboard: focus goes in at opening, Tab and
// Shift+Tab stay inside, the page behind is inert, and closing gives the focus
// back to the control that opened the dialog. Keyboard focus shows in the
// accent colour, and Enter in the SSH test's host field runs the test.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { row, useBrowser } from './browser.mjs';
import { LONG_OTHER, SHORT, longShell } from './longProfiles.mjs';

const openPage = useBrowser();

/** Where the focus is: the selector it matches among `candidates`, or a description. */
const focusAt = (page) =>
  page.evaluate(() => {
    const element = document.activeElement;
    if (!element || element === document.body) return 'body';
    if (element.dataset.opener) return 'opener';
    return [element.tagName.toLowerCase(), element.id && `#${element.id}`, element.className && `.${element.className.split(' ').join('.')}`]
      .filter(Boolean)
      .join('');
  });

// Every control beneath the dialogs is inert, but the rows and what holds
// them: restyling them all would hold up the dialog's opening. The backdrop
// covers them and the dialog keeps the keyboard: a focus put there goes back
// into the dialog.
const beneathShut = (page) =>
  page.evaluate(() => {
    const rows = document.querySelector('.profile-rows');
    return Array.from(document.querySelectorAll('.app :is(button, input, select, textarea, [tabindex])'))
      .filter((element) => !element.closest('.overlay, .toast-container'))
      .filter((element) => !element.closest('[inert]') && !rows.contains(element) && !element.contains(rows))
      .map((element) => element.outerHTML.slice(0, 60));
  });
const rowFocusGoesBack = (page, box) =>
  page.evaluate((css) => {
    document.querySelector('.profile-row .action').focus();
    return document.activeElement?.closest(css) != null;
  }, box);

const inBox = (page, box) => page.evaluate((css) => document.activeElement?.closest(css) != null, box);

/** A name for the focused element that stays the same while the dialog is open. */
const stopAt = (page) =>
  page.evaluate(() => {
    const element = document.activeElement;
    if (!element || element === document.body) return null;
    element.dataset.stop ??= String(document.querySelectorAll('[data-stop]').length);
    return element.dataset.stop;
  });

const DIALOGS = [
  { name: 'the form from New profile', opener: '.header-actions .btn-primary', box: '.form-popup', first: 'input#name', also: 'button.save-btn' },
  {
    name: 'the form from a row',
    opener: (page) => row(page, LONG_OTHER.name).locator('button:text("Edit")'),
    box: '.form-popup',
    first: 'input#name',
    also: 'button.save-btn',
  },
  {
    name: 'the preview',
    opener: (page) => row(page, SHORT.name).locator('button:text("Activate")'),
    box: '.diff-modal',
    first: 'button.diff-confirm',
    also: 'button.diff-cancel',
  },
  {
    name: 'the confirmation',
    opener: (page) => row(page, SHORT.name).locator('button:text("Delete")'),
    box: '.confirm-modal',
    first: 'button.confirm-cancel',
    also: 'button.confirm-ok.is-danger',
  },
  { name: 'Settings', opener: '.toolbar button:text("Settings")', box: '.settings-modal', first: 'select', also: 'button.settings-save' },
  { name: 'About', opener: '.toolbar button:text("About")', box: '.about-modal', first: 'button.about-close', also: 'button.about-done' },
  {
    name: 'the quick switcher',
    opener: '.search-input',
    open: (page) => page.evaluate(() => window.__standIn.emit('quick-switch', null)),
    box: '.quick-switch',
    first: 'input.quick-search',
    also: 'button.quick-close',
  },
];

describe('dialogs hold the keyboard', () => {
  for (const dialog of DIALOGS) {
    it(`${dialog.name}: focus in, Tab and Shift+Tab cycle inside, the page inert, focus back on close`, async () => {
      const { page, errors } = await openPage({ shell: longShell('light') });
      try {
        const opener = typeof dialog.opener === 'string' ? page.locator(dialog.opener) : dialog.opener(page);
        await opener.evaluate((element) => (element.dataset.opener = 'yes'));
        await opener.focus();
        if (dialog.open) await dialog.open(page);
        else await page.keyboard.press('Enter');
        await page.waitForSelector(dialog.box);
        assert.equal(await focusAt(page), dialog.first);

        // Tab walks a ring inside the dialog, back to where it started...
        const ring = [await stopAt(page)];
        const met = [];
        for (let step = 1; ; step += 1) {
          await page.keyboard.press('Tab');
          assert.ok(await inBox(page, dialog.box), `Tab ${step} stays inside`);
          const stop = await stopAt(page);
          if (stop === ring[0]) break;
          assert.ok(step < 30 && !ring.includes(stop), `Tab ${step} goes round`);
          ring.push(stop);
          met.push(await focusAt(page));
        }
        assert.ok(met.includes(dialog.also), `Tab reaches ${dialog.also}: ${met}`);
        // ...and Shift+Tab walks it backwards.
        for (const stop of [...ring.slice(1).reverse(), ring[0]]) {
          await page.keyboard.press('Shift+Tab');
          assert.equal(await stopAt(page), stop);
        }
        // The page beneath is shut as the dialog shows.
        assert.deepEqual(await beneathShut(page), []);
        assert.equal(await rowFocusGoesBack(page, dialog.box), true);

        await page.keyboard.press('Escape');
        await page.waitForSelector(dialog.box, { state: 'detached' });
        assert.equal(await focusAt(page), 'opener');
        assert.equal(await page.evaluate(() => document.querySelector('.app [inert]')), null);
        assert.deepEqual(errors, []);
      } finally {
        await page.close();
      }
    });
  }

  it('a dialog over the form holds the keyboard alone, and each close gives the focus back a level', async () => {
    const { page, errors } = await openPage({ shell: longShell('light') });
    try {
      await page.locator('.header-actions .btn-primary').evaluate((element) => (element.dataset.opener = 'yes'));
      await page.focus('.header-actions .btn-primary');
      await page.keyboard.press('Enter');
      await page.waitForSelector('.form-popup');
      await page.keyboard.press('Tab');
      assert.equal(await focusAt(page), 'input#email');

      await page.evaluate(() => window.__standIn.emit('quick-switch', null));
      await page.waitForSelector('.quick-switch');
      for (let step = 0; step < 6; step += 1) {
        await page.keyboard.press('Tab');
        assert.ok(await inBox(page, '.quick-switch'), `Tab ${step + 1} stays in the switcher`);
      }
      assert.equal(await page.evaluate(() => document.querySelector('.form-popup').closest('[inert]') !== null), true);

      await page.keyboard.press('Escape');
      await page.waitForSelector('.quick-switch', { state: 'detached' });
      assert.equal(await focusAt(page), 'input#email');
      await page.keyboard.press('Escape');
      await page.waitForSelector('.form-popup', { state: 'detached' });
      assert.equal(await focusAt(page), 'opener');
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });
});

describe('keyboard details', () => {
  for (const [theme, accent] of [
    ['light', 'rgb(15, 118, 110)'],
    ['dark', 'rgb(45, 212, 191)'],
  ]) {
    it(`keyboard focus shows the accent colour in the ${theme} theme`, async () => {
      const { page } = await openPage({ theme, shell: longShell(theme) });
      try {
        await page.keyboard.press('Tab');
        const ring = await page.evaluate(() => {
          const style = getComputedStyle(document.activeElement);
          return { text: document.activeElement.textContent, style: style.outlineStyle, colour: style.outlineColor };
        });
        assert.deepEqual(ring, { text: 'Import', style: 'solid', colour: accent });
      } finally {
        await page.close();
      }
    });
  }

  it('Enter in the SSH test host field runs the test and keeps the form open', async () => {
    const { page, errors } = await openPage({ shell: longShell('light') });
    try {
      await row(page, SHORT.name).locator('button:text("Edit")').click();
      await page.click('.tab-button:text("SSH & Signing")');
      await page.fill('#sshKey', '~/.ssh/id_ada');
      await page.focus('#sshHost');
      await page.keyboard.press('Enter');
      await page.waitForSelector('.field-result.is-ok');
      assert.equal(await page.locator('.form-popup').count(), 1);
      const calls = await page.evaluate(() => window.__standIn.state.calls);
      assert.ok(calls.includes('test_ssh_connection'));
      assert.ok(!calls.includes('save_profiles'));
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });
});
