// What axe cannot see, in the built page: where the focus goes after an
// activation or a delete, scrolling boxes by keys, a drag out of a dialog,
// texts in right-to-left scripts, long paths, and reduced motion.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { row, shoot, useBrowser } from './browser.mjs';
import { LONG_OTHER, longShell } from './longProfiles.mjs';
import { ada, linus, shellFor } from './threeProfiles.mjs';

const openPage = useBrowser();

const rowFocused = (page) =>
  page.evaluate(() => {
    const element = document.activeElement;
    if (element?.classList.contains('profile-list')) return 'the list';
    return element?.classList.contains('profile-row') ? element.querySelector('h3').textContent : element?.outerHTML.slice(0, 80);
  });
const toastSeen = (page, text) => page.locator('.toast-content', { hasText: text }).first().waitFor();

describe('the keyboard stays where the user was', () => {
  it('after a delete on the next row, after an activation on the now active row', async () => {
    const { page, errors } = await openPage({ shell: shellFor('light') });
    try {
      await row(page, 'Grace Hopper').locator('.action-danger').focus();
      await page.keyboard.press('Enter');
      await page.getByRole('alertdialog').waitFor();
      await page.keyboard.press('Tab');
      await page.keyboard.press('Enter');
      await toastSeen(page, 'Profile "Grace Hopper" deleted');
      assert.equal(await rowFocused(page), 'Linus T');

      await row(page, 'Linus T').locator('.action-primary').focus();
      await page.keyboard.press('Enter');
      await page.getByRole('dialog', { name: 'Review changes' }).waitFor();
      // The live identity the stand-in reads back after the switch.
      await page.evaluate(() => {
        const { state } = window.__standIn;
        state.active = { ...state.active, name: 'Linus T', email: 'linus@example.com', matchedProfileId: 'linus' };
      });
      await page.keyboard.press('Enter');
      await toastSeen(page, 'Profile "Linus T" activated');
      await page.locator('.profile-row.is-active', { hasText: 'Linus T' }).waitFor();
      // The preview hands the page over to the activation, and it is live again once the outcome is shown.
      await page.waitForFunction(() => !document.querySelector('.app [inert]'));
      assert.equal(await rowFocused(page), 'Linus T');
      // Tab goes on from there, into the row's buttons.
      await page.keyboard.press('Tab');
      assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-label')), 'Edit Linus T');
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });

  it('after the last profile is deleted, on the list', async () => {
    const shell = { ...shellFor('light'), profiles: [linus] };
    const { page, errors } = await openPage({ shell });
    try {
      await row(page, 'Linus T').locator('.action-danger').focus();
      await page.keyboard.press('Enter');
      await page.click('.confirm-ok');
      await page.waitForSelector('.no-results');
      assert.equal(await rowFocused(page), 'the list');
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });
});

describe('dialogs under the pointer and the keys', () => {
  it('a text selection dragged out of the form keeps it; a click on the backdrop closes it', async () => {
    const { page, errors } = await openPage({ shell: shellFor('light') });
    try {
      await page.click('text=New profile');
      await page.fill('#name', 'Ada Lovelace');
      const field = await page.locator('#name').boundingBox();
      const box = await page.locator('.form-popup').boundingBox();
      const outside = { x: box.x - 40, y: field.y + field.height / 2 };
      await page.mouse.move(field.x + field.width - 4, outside.y);
      await page.mouse.down();
      await page.mouse.move(outside.x, outside.y, { steps: 5 });
      await page.mouse.up();
      assert.equal(await page.locator('.form-popup').count(), 1);
      assert.equal(await page.inputValue('#name'), 'Ada Lovelace');
      await page.mouse.click(outside.x, outside.y);
      await page.locator('.form-popup').waitFor({ state: 'detached' });
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });

  // The scrolling boxes of the smallest window, each opened as a user would.
  const REGIONS = [
    { name: 'Identity and profiles', open: (page) => page.click('.advanced-toggle') },
    { name: 'Profiles', open: async () => {} },
    { name: 'Changes', open: (page) => row(page, LONG_OTHER.name).locator('.action-primary').click() },
  ];
  for (const region of REGIONS) {
    it(`at 720 x 520 "${region.name}" scrolls, is a stop of Tab, and the keys scroll it`, async () => {
      const { page, errors } = await openPage({ viewport: { width: 720, height: 520 }, shell: longShell('light') });
      try {
        await region.open(page);
        const box = page.locator(`[aria-label="${region.name}"]`);
        await box.waitFor();
        const scrolled = (where) =>
          box.evaluate((el, at) => {
            const max = el.scrollHeight - el.clientHeight;
            return at === 'top' ? el.scrollTop === 0 : at === 'end' ? el.scrollTop >= max - 1 : el.scrollTop > 0;
          }, where);
        assert.ok(await box.evaluate((el) => el.scrollHeight > el.clientHeight + 1), 'it scrolls at this size');
        await box.evaluate((el) => (el.scrollTop = 0));
        for (let step = 0; step < 40 && !(await box.evaluate((el) => el === document.activeElement)); step += 1) {
          await page.keyboard.press('Tab');
        }
        assert.equal(await box.evaluate((el) => el === document.activeElement), true, 'Tab reaches it');
        for (const [key, where] of [
          ['End', 'end'],
          ['Home', 'top'],
          ['PageDown', 'down'],
        ]) {
          await page.keyboard.press(key);
          await assert.doesNotReject(() => waitUntil(() => scrolled(where)), `${key} scrolls it`);
          // A smooth scroll still running would swallow the next key.
          await waitUntil(() => box.evaluate((el) => new Promise((done) => {
            const at = el.scrollTop;
            setTimeout(() => done(el.scrollTop === at), 150);
          })));
        }
        assert.deepEqual(errors, []);
      } finally {
        await page.close();
      }
    });
  }

  it('the preview labels at 720 x 520 stay on one line', async () => {
    const { page, errors } = await openPage({ viewport: { width: 720, height: 520 }, shell: longShell('light') });
    try {
      await row(page, LONG_OTHER.name).locator('.action-primary').click();
      await page.waitForSelector('.diff-modal');
      const lines = await page.evaluate(() =>
        Array.from(document.querySelectorAll('.diff-table td:first-child')).map((cell) => {
          const range = document.createRange();
          range.selectNodeContents(cell);
          return [cell.textContent, new Set(Array.from(range.getClientRects()).map((r) => Math.round(r.top))).size];
        }),
      );
      assert.deepEqual(lines.filter(([, count]) => count !== 1), []);
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });
});

/** Polls `probe` (scrolling is smooth, so it takes a moment) until it answers true. */
async function waitUntil(probe, timeoutMs = 10000) {
  const deadline = Date.now() + timeoutMs;
  while (!(await probe())) {
    if (Date.now() > deadline) throw new Error('timed out');
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

describe('texts', () => {
  const rtl = {
    id: 'rtl',
    name: 'עבודה (main)',
    email: 'rtl@example.com',
    directories: ['/home/مستخدم/مشاريع/work'],
  };

  it('right-to-left names stay whole and path segments keep their order', async () => {
    const shell = { ...shellFor('light'), profiles: [ada, rtl] };
    const { page, errors } = await openPage({ shell });
    try {
      const order = await row(page, 'עבודה').evaluate((element) => {
        const lefts = (path) =>
          Array.from(element.querySelectorAll(path)).map((segment) => Math.round(segment.getBoundingClientRect().left));
        return lefts('.profile-folders bdi bdi');
      });
      assert.equal(order.length, 4);
      assert.deepEqual([...order].sort((a, b) => a - b), order, 'home, مستخدم, مشاريع, work from left to right');
      // Inside its isolate the Hebrew name reads right to left: "(main)" stands at its left end.
      const [open, word] = await row(page, 'עבודה').locator('h3 bdi').evaluate((bdi) => {
        const text = bdi.firstChild;
        const at = (from, to) => {
          const range = document.createRange();
          range.setStart(text, from);
          range.setEnd(text, to);
          return range.getBoundingClientRect().left;
        };
        return [at(6, 7), at(0, 5)];
      });
      assert.ok(open < word, '"(main)" at the left of the Hebrew word');
      await shoot(page, 'a11y-right-to-left');
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });

  it('a long folder in the form shows its end, the whole path as its tooltip', async () => {
    const parent = '/home/wilhelmina/projects/clients/platform-engineering/repositories/customers';
    const folders = [`${parent}/alpha-service`, `${parent}/beta-service`];
    const shell = { ...shellFor('light'), profiles: [{ ...linus, directories: folders }] };
    const { page, errors } = await openPage({ viewport: { width: 720, height: 520 }, shell });
    try {
      await row(page, 'Linus T').locator('button:text("Edit")').click();
      await page.click('.tab-button:text("Folders")');
      const shown = await page.locator('.folder-list .folder-path').evaluateAll((paths) =>
        paths.map((path) => {
          const box = path.getBoundingClientRect();
          const text = path.querySelector('code').firstChild;
          const charAt = (index) => {
            const range = document.createRange();
            range.setStart(text, index);
            range.setEnd(text, index + 1);
            return range.getBoundingClientRect();
          };
          const first = charAt(0);
          const last = charAt(text.length - 1);
          return { title: path.title, endShown: last.right <= box.right + 1, startCut: first.left < box.left };
        }),
      );
      assert.deepEqual(
        shown,
        folders.map((title) => ({ title, endShown: true, startCut: true })),
      );
      await shoot(page, 'a11y-long-folders');
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });

  it('no motion when the system asks for less', async () => {
    const { page, errors } = await openPage({ shell: shellFor('light') });
    try {
      const motion = async () => {
        await page.click('text=New profile');
        const names = await page.evaluate(() =>
          ['.form-popup', '.overlay', '.profile-row'].map((css) => getComputedStyle(document.querySelector(css)).animationName),
        );
        await page.keyboard.press('Escape');
        return names;
      };
      assert.deepEqual(await motion(), ['rise-in', 'fade-in', 'row-in']);
      await page.emulateMedia({ reducedMotion: 'reduce' });
      assert.deepEqual(await motion(), ['none', 'none', 'none']);
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });
});
