// Debian's chromium driven by Playwright against the built page, for every
// browser suite of the page: one browser per suite, one page per test.
import { after, before } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { startStaticServer } from '../browser/static-server.mjs';
import { installShellStandIn } from './shellStandIn.mjs';

const web = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
export const dist = process.env.OSTREL_WEB_DIST ?? join(web, 'dist');
// Screenshots and reports go to the build folder the tests run from, which
// CMake names; the folder may not exist yet in a fresh build.
export const artifacts = process.env.OSTREL_ARTIFACTS;
if (!artifacts) throw new Error('OSTREL_ARTIFACTS must name the folder for screenshots and reports');
mkdirSync(artifacts, { recursive: true });
const CHROMIUM = process.env.OSTREL_CHROMIUM ?? '/usr/bin/chromium';
const FLAGS = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

/** Starts the server and the browser around the calling suite; answers its page opener. */
export function useBrowser() {
  let server;
  let context;
  let profileDir;

  before(async () => {
    assert.ok(existsSync(join(dist, 'index.html')), `build the page first (no ${dist}/index.html)`);
    server = await startStaticServer(dist);
    profileDir = mkdtempSync(join(tmpdir(), 'ostrel-views-'));
    context = await chromium.launchPersistentContext(profileDir, { executablePath: CHROMIUM, headless: true, args: FLAGS });
  });

  after(async () => {
    await context?.close();
    await server?.close();
    if (profileDir) rmSync(profileDir, { recursive: true, force: true });
  });

  /**
   * A ready page with `theme` stored (null: none; `noStorage`: storage refused)
   * under the system colour `scheme`, with the shell stand-in when `shell` is
   * given; collects errors and the fonts asked for. With `holdBundle` the
   * page's script waits for `release`, and the answer comes at the boot splash.
   */
  return async function openPage({
    theme = 'light',
    scheme = 'light',
    shell = null,
    viewport = { width: 1000, height: 800 },
    noStorage = false,
    holdBundle = false,
  } = {}) {
    const page = await context.newPage();
    const errors = [];
    page.on('console', (msg) => msg.type() === 'error' && errors.push(msg.text()));
    page.on('pageerror', (err) => errors.push(String(err)));
    const fonts = [];
    page.on('request', (req) => {
      if (/\.woff2?$/.test(req.url())) fonts.push(req.url().split('/').pop());
    });
    await page.setViewportSize(viewport);
    await page.emulateMedia({ colorScheme: scheme });
    await page.addInitScript(
      ([value, blocked]) => {
        if (blocked) {
          Object.defineProperty(window, 'localStorage', {
            get() {
              throw new DOMException('The operation is insecure.', 'SecurityError');
            },
          });
        } else if (value === null) localStorage.removeItem('osl-theme');
        else localStorage.setItem('osl-theme', value);
      },
      [theme, noStorage],
    );
    if (shell) await page.addInitScript(installShellStandIn, shell);
    let release = () => {};
    if (holdBundle) {
      const held = new Promise((resolve) => (release = resolve));
      await page.route(/\/assets\/index-[^/]+\.js$/, async (route) => {
        await held;
        await route.continue();
      });
    }
    // The module script holds DOMContentLoaded back, so a held bundle is awaited at its splash.
    await page.goto(server.url + '/', { waitUntil: holdBundle ? 'commit' : 'load' });
    if (holdBundle) {
      await page.waitForSelector('.boot-splash');
    } else {
      await page.waitForSelector('.app:not(.app--loading)');
      await page.evaluate(() => document.fonts.ready);
    }
    return { page, errors, release, fonts };
  };
}

export const row = (page, name) => page.locator('.profile-row', { has: page.locator('h3', { hasText: name }) });

/** Written among the artifacts as <name>.png once every animation has settled. */
export async function shoot(page, name) {
  await page.evaluate(() => Promise.all(document.getAnimations().map((a) => a.finished.catch(() => undefined))));
  await page.screenshot({ path: join(artifacts, `${name}.png`) });
}
