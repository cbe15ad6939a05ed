// The page at the window's default and smallest sizes, in both themes, with
// long texts: nothing leaves the window, the list keeps a whole row, the form
// stays put across its tabs, the preview breaks labels only between words, and
// the pills share their tracking.
// Screenshots among the artifacts: layout-<theme>-<size>-<view>.png.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { row, shoot, useBrowser } from './browser.mjs';
import { cardWhole, wholeRowShown, layoutFaults } from './layoutProbe.mjs';
import { LONG_OTHER, longShell } from './longProfiles.mjs';

const openPage = useBrowser();
const SIZES = [
  { width: 1000, height: 800 },
  { width: 720, height: 520 },
];
const TABS = ['Basic Info', 'Git Config', 'SSH & Signing', 'Folders'];

const settle = (page) =>
  page.evaluate(() => Promise.all(document.getAnimations().map((a) => a.finished.catch(() => undefined))));

async function assertInside(page, what) {
  await settle(page);
  assert.deepEqual(await page.evaluate(layoutFaults), [], what);
}

const editLong = (page) => row(page, LONG_OTHER.name).locator('button:text("Edit")').click();
const DIALOGS = [
  { name: 'form', box: '.form-popup', open: editLong, shot: true },
  {
    name: 'preview',
    box: '.diff-modal',
    open: (page) => row(page, LONG_OTHER.name).locator('button:text("Activate")').click(),
    shot: true,
  },
  { name: 'confirm', box: '.confirm-modal', open: (page) => row(page, LONG_OTHER.name).locator('button:text("Delete")').click() },
  {
    name: 'quick-switch',
    box: '.quick-switch',
    open: (page) => page.evaluate(() => window.__standIn.emit('quick-switch', null)),
    // The switcher's "Active" pill is tracked like the list's.
    check: async (page) =>
      assert.deepEqual(
        await page.evaluate(() => ['.pill', '.quick-pill'].map((css) => getComputedStyle(document.querySelector(css)).letterSpacing)),
        ['0.4px', '0.4px'],
      ),
  },
  { name: 'settings', box: '.settings-modal', open: (page) => page.click('.toolbar button:text("Settings")'), shot: true },
  { name: 'about', box: '.about-modal', open: (page) => page.click('.toolbar button:text("About")') },
];

describe('nothing leaves the window', () => {
  for (const theme of ['light', 'dark']) {
    for (const size of SIZES) {
      const tag = `${theme}-${size.width}x${size.height}`;
      it(`the list keeps a whole row and every dialog fits: ${tag}`, async () => {
        const { page, errors } = await openPage({ theme, shell: longShell(theme), viewport: size });
        try {
          // The tallest card: SSH key shown and the advanced grid open.
          await page.click('.advanced-toggle');
          await assertInside(page, 'main view');
          assert.ok(await page.evaluate(cardWhole), 'the card keeps its natural height');
          assert.ok(await page.evaluate(wholeRowShown), 'a whole row is in view');
          await shoot(page, `layout-${tag}-main`);
          for (const dialog of DIALOGS) {
            await dialog.open(page);
            await page.waitForSelector(dialog.box);
            if (dialog.name === 'form') {
              for (const tab of TABS) {
                await page.click(`.tab-button:text("${tab}")`);
                await assertInside(page, `form, ${tab}`);
              }
            } else {
              await assertInside(page, dialog.name);
            }
            await dialog.check?.(page);
            if (dialog.shot) await shoot(page, `layout-${tag}-${dialog.name}`);
            await page.keyboard.press('Escape');
            await page.waitForSelector(dialog.box, { state: 'detached' });
          }
          assert.deepEqual(errors, []);
        } finally {
          await page.close();
        }
      });
    }
  }
});

describe('dialog layout', () => {
  for (const size of SIZES) {
    it(`the form keeps its place and height on every tab at ${size.width}x${size.height}`, async () => {
      const { page } = await openPage({ shell: longShell('light'), viewport: size });
      try {
        await editLong(page);
        const place = () =>
          page.evaluate(() => {
            const box = document.querySelector('.form-popup').getBoundingClientRect();
            return { top: box.top, height: box.height, tabs: document.querySelector('.tab-navigation').getBoundingClientRect().top };
          });
        await settle(page);
        const first = await place();
        for (const tab of [...TABS, TABS[0]]) {
          await page.click(`.tab-button:text("${tab}")`);
          await settle(page);
          assert.deepEqual(await place(), first, tab);
        }
      } finally {
        await page.close();
      }
    });

    it(`the preview breaks labels only between words at ${size.width}x${size.height}`, async () => {
      const { page } = await openPage({ shell: longShell('light'), viewport: size });
      try {
        await row(page, LONG_OTHER.name).locator('button:text("Activate")').click();
        await page.waitForSelector('.diff-modal');
        await settle(page);
        const split = await page.evaluate(() => {
          const broken = [];
          for (const cell of document.querySelectorAll('.diff-table td:first-child')) {
            const text = cell.firstChild;
            for (const match of text.data.matchAll(/\S+/g)) {
              const range = document.createRange();
              range.setStart(text, match.index);
              range.setEnd(text, match.index + match[0].length);
              if (range.getClientRects().length > 1) broken.push(match[0]);
            }
          }
          return broken;
        });
        assert.deepEqual(split, []);
      } finally {
        await page.close();
      }
    });
  }
});
