// The built page in Debian's chromium, outside the desktop shell.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { artifacts, dist, useBrowser } from '../views/browser.mjs';

const openPage = useBrowser();

async function waitReady(page) {
  await page.waitForSelector('.app:not(.app--loading)');
  await page.evaluate(() => document.fonts.ready);
}

describe('the build output', () => {
  it('holds the entry document, one bundle, the window chunk, one sheet, the icon and 21 faces in two formats', () => {
    const files = readdirSync(join(dist, 'assets')).sort();
    const count = (re) => files.filter((f) => re.test(f)).length;
    assert.deepEqual(
      [count(/^index-[\w-]+\.js$/), count(/^window-[\w-]+\.js$/), count(/^index-[\w-]+\.css$/)],
      [1, 1, 1],
    );
    assert.equal(count(/-normal-[\w-]+\.woff2$/), 21);
    assert.equal(count(/-normal-[\w-]+\.woff$/), 21);
    assert.equal(files.length, 45);
    assert.deepEqual(readdirSync(dist).sort(), ['app-icon.png', 'assets', 'index.html']);
  });

  it('lays the entry document out in boot order', () => {
    const html = readFileSync(join(dist, 'index.html'), 'utf8');
    const order = [
      '<html lang="en">',
      '<meta charset="UTF-8"',
      '<link rel="icon" type="image/png" href="/app-icon.png"',
      '<meta name="viewport" content="width=device-width, initial-scale=1.0"',
      '<meta name="description" content="Ostrel — switch global Git identity and config profiles"',
      '<title>Ostrel</title>',
      '<style nonce="__OSTREL_STYLE_NONCE__">',
      '<script>',
      '<script type="module" crossorigin src="/assets/index-',
      '<link rel="stylesheet" crossorigin href="/assets/index-',
      '<div id="root"><div class="boot-splash">Loading Ostrel…</div></div>',
    ];
    let at = 0;
    for (const piece of order) {
      const found = html.indexOf(piece, at);
      assert.ok(found >= at, `${piece} out of order`);
      at = found + piece.length;
    }
    // The theme script is the only inline script: its hash is all the policy allows.
    assert.equal(html.match(/<script>/g).length, 1);
  });
});

describe('boot theme, before the bundle runs', () => {
  const cases = [
    { title: 'no stored theme, dark system', scheme: 'dark', stored: null, theme: 'dark', bg: 'rgb(14, 17, 23)' },
    { title: 'stored "system", dark system', scheme: 'dark', stored: 'system', theme: 'dark', bg: 'rgb(14, 17, 23)' },
    { title: 'stored "light", dark system', scheme: 'dark', stored: 'light', theme: 'light', bg: 'rgb(238, 241, 244)' },
    { title: 'stored "dark", light system', scheme: 'light', stored: 'dark', theme: 'dark', bg: 'rgb(14, 17, 23)' },
    { title: 'unknown stored value, light system', scheme: 'light', stored: 'sepia', theme: 'light', bg: 'rgb(238, 241, 244)' },
    // Without storage the boot keeps the light colours; the page's own theme code follows later.
    { title: 'storage unavailable, dark system', scheme: 'dark', noStorage: true, theme: null, bg: 'rgb(238, 241, 244)' },
  ];
  for (const c of cases) {
    it(c.title, async () => {
      const { page, errors, release } = await openPage({
        scheme: c.scheme,
        theme: c.stored ?? null,
        noStorage: c.noStorage,
        holdBundle: true,
      });
      try {
        const boot = await page.evaluate(() => ({
          theme: document.documentElement.getAttribute('data-theme'),
          bg: getComputedStyle(document.body).backgroundColor,
          splash: document.querySelector('.boot-splash')?.textContent,
        }));
        assert.deepEqual(boot, { theme: c.theme, bg: c.bg, splash: 'Loading Ostrel…' });
        release();
        await waitReady(page);
        // Outside the shell the settings are the defaults, whose theme follows the system.
        assert.equal(await page.getAttribute('html', 'data-theme'), c.scheme);
        if (!c.noStorage) assert.equal(await page.evaluate(() => localStorage.getItem('osl-theme')), 'system');
        assert.deepEqual(errors, []);
      } finally {
        release();
        await page.close();
      }
    });
  }
});

describe('the page outside the shell', () => {
  it('shows the fallback profile and identity, with no console errors, loading only the latin WOFF2 fonts', async () => {
    const { page, errors, fonts } = await openPage();
    try {
      await waitReady(page);
      assert.equal(await page.textContent('.active-name'), 'Test User');
      assert.equal(await page.textContent('.profile-row h3'), 'Test User');
      assert.equal(await page.textContent('.profile-row .description'), 'Test profile');
      assert.equal(await page.textContent('.panel-meta'), '1');
      assert.equal(await page.locator('#root > .app').count(), 1);
      assert.deepEqual(errors, []);
      // English text needs the latin subset alone: each face's unicode-range holds.
      assert.ok(fonts.length >= 3, `fonts requested: ${fonts}`);
      for (const file of fonts) assert.match(file, /-latin-\d00-normal-[\w-]+\.woff2$/);
    } finally {
      await page.close();
    }
  });

  it('exports as a dated download and opens no context menu', async () => {
    const { page, errors } = await openPage();
    try {
      await waitReady(page);
      const [download] = await Promise.all([page.waitForEvent('download'), page.click('text=Export')]);
      assert.match(download.suggestedFilename(), /^git-profiles-\d{4}-\d{2}-\d{2}\.json$/);
      await page.waitForSelector(`.toast-success >> text=Exported to ${download.suggestedFilename()}`);
      // The toast lies over the header's end; its close button takes it away at once.
      await page.click('.toast-close');
      assert.equal(await page.locator('.toast').count(), 0);

      await page.click('text=New profile');
      const prevented = await page.evaluate(() => {
        const field = document.querySelector('.form-popup input');
        const event = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
        field.dispatchEvent(event);
        return event.defaultPrevented;
      });
      assert.equal(prevented, true);
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });

  for (const theme of ['light', 'dark']) {
    for (const viewport of [
      { width: 1000, height: 800 },
      { width: 720, height: 520 },
    ]) {
      it(`renders in the ${theme} theme at ${viewport.width} x ${viewport.height}`, async () => {
        const { page, errors } = await openPage({ scheme: theme, theme: null, viewport });
        try {
          await waitReady(page);
          const look = await page.evaluate(async () => {
            // Each family's latin face must load from the served files.
            const loaded = await Promise.all(
              ['600 28px Sora', '400 13px "IBM Plex Sans"', '500 13px "IBM Plex Sans"', '400 12px "IBM Plex Mono"'].map(
                (font) => document.fonts.load(font, 'Ostrel'),
              ),
            );
            return {
              canvas: getComputedStyle(document.querySelector('.app')).backgroundColor,
              title: getComputedStyle(document.querySelector('.brand-block h1')).fontSize,
              padding: getComputedStyle(document.querySelector('.app')).padding,
              font: loaded.every((faces) => faces.length === 1 && faces[0].status === 'loaded'),
            };
          });
          const compact = viewport.width <= 720;
          assert.deepEqual(look, {
            canvas: theme === 'dark' ? 'rgb(14, 17, 23)' : 'rgb(238, 241, 244)',
            title: compact ? '22px' : '28px',
            padding: compact ? '18px 16px' : '28px 32px 24px',
            font: true,
          });
          await page.screenshot({
            path: join(artifacts, `page-${theme}-${viewport.width}x${viewport.height}.png`),
            animations: 'disabled',
          });
          assert.deepEqual(errors, []);
        } finally {
          await page.close();
        }
      });
    }
  }
});
