// Debian's chromium driven by Playwright against the built page, for the
// suites of this folder: one browser per suite, one page per test.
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
const dist = process.env.OSTREL_WEB_DIST ?? join(web, 'dist');
export const artifacts = join(web, '..', 'build', 'artifacts');
const CHROMIUM = process.env.OSTREL_CHROMIUM ?? '/usr/bin/chromium';
const FLAGS = ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'];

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
    mkdirSync(artifacts, { recursive: true });
  });

  after(async () => {
    await context?.close();
    await server?.close();
    if (profileDir) rmSync(profileDir, { recursive: true, force: true });
  });

  /** A ready page in the stored theme, with the shell stand-in when `shell` is given; collects errors. */
  return async function openPage({ theme = 'light', shell = null, viewport = { width: 1000, height: 800 } } = {}) {
    const page = await context.newPage();
    const errors = [];
    page.on('console', (msg) => msg.type() === 'error' && errors.push(msg.text()));
    page.on('pageerror', (err) => errors.push(String(err)));
    await page.setViewportSize(viewport);
    await page.addInitScript((value) => localStorage.setItem('osl-theme', value), theme);
    if (shell) await page.addInitScript(installShellStandIn, shell);
    await page.goto(server.url + '/');
    await page.waitForSelector('.app:not(.app--loading)');
    await page.evaluate(() => document.fonts.ready);
    return { page, errors };
  };
}

export const row = (page, name) => page.locator('.profile-row', { has: page.locator('h3', { hasText: name }) });

/** Written as build/artifacts/<name>.png once every animation has settled. */
export async function shoot(page, name) {
  await page.evaluate(() => Promise.all(document.getAnimations().map((a) => a.finished.catch(() => undefined))));
  await page.screenshot({ path: join(artifacts, `${name}.png`) });
}
