// axe-core over every view and dialog of the built page in both themes, at the
// window's smallest size (where the preview's table scrolls) and at a roomy one.
// Colour contrast is left to the design; every other rule must pass. The counts
// per view go to axe-<theme>-<size>.json among the artifacts; what axe cannot see
// is checked in a11y.test.mjs.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { artifacts, row, shoot, useBrowser } from './browser.mjs';
import { shellFor } from './threeProfiles.mjs';

const openPage = useBrowser();
const AXE = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

/** The rules axe finds broken on the page as it stands, colour contrast aside: id -> nodes. */
async function scan(page) {
  await page.evaluate(() => Promise.all(document.getAnimations().map((a) => a.finished.catch(() => undefined))));
  if (!(await page.evaluate(() => 'axe' in window))) await page.evaluate(AXE);
  const violations = await page.evaluate(async () => {
    const result = await window.axe.run(document, { rules: { 'color-contrast': { enabled: false } } });
    return result.violations.map((v) => ({ id: v.id, nodes: v.nodes.map((n) => n.target.join(' ')) }));
  });
  return violations;
}

/** Opens each view and dialog in turn and scans it; answers view name -> violations. */
async function scanEveryView(page, theme, size) {
  const found = {};
  const take = async (name) => {
    found[name] = await scan(page);
    await shoot(page, `axe-${theme}-${size}-${name}`);
  };

  await page.click('.advanced-toggle');
  await page.evaluate(() => window.__standIn.emit('tray-toast', '"Grace Hopper" is ready'));
  await page.waitForSelector('.toast');
  await take('main');
  await page.locator('.toast').waitFor({ state: 'detached' });

  await page.fill('.search-input', 'zzz');
  await take('main-no-match');
  await page.fill('.search-input', '');

  await row(page, 'Grace Hopper').locator('button:text("Edit")').click();
  await take('form-basic');
  await page.click('.tab-button:text("Git Config")');
  await take('form-git');
  await page.click('.tab-button:text("SSH & Signing")');
  await page.fill('#sshKey', '~/.ssh/id_grace');
  await page.selectOption('#signingMode', 'ssh');
  await page.click('.file-browse-btn:text("Test")');
  await page.waitForSelector('.field-result.is-ok');
  await take('form-ssh');
  await page.click('.tab-button:text("Folders")');
  await page.click('[data-tab="folders"] .file-browse-btn:text("Browse")');
  await page.waitForSelector('.folder-list code');
  await take('form-folders');
  await page.keyboard.press('Escape');

  await row(page, 'Grace Hopper').locator('button:text("Activate")').click();
  await page.getByRole('dialog', { name: 'Review changes' }).waitFor();
  await take('preview');
  await page.click('.diff-cancel');

  await row(page, 'Grace Hopper').locator('button:text("Delete")').click();
  await page.getByRole('alertdialog').waitFor();
  await take('confirm');
  await page.click('.confirm-cancel');

  await page.evaluate(() => window.__standIn.emit('quick-switch', null));
  await page.getByRole('dialog', { name: 'Choose a profile' }).waitFor();
  await take('quick-switch');
  await page.keyboard.press('Escape');

  await page.click('.toolbar button:text("Settings")');
  await take('settings');
  await page.click('.shortcut-action:text("Record")');
  await take('settings-recording');
  await page.keyboard.press('Escape');

  // After the page's own silent check, which must find nothing.
  await page.waitForFunction(() => window.__standIn.state.calls.includes('fetch_update_channel'));
  await page.evaluate(() => (window.__standIn.state.channel = { version: '9.9.9', notes: 'Faster switching.' }));
  await page.click('.settings-check-updates');
  await page.waitForSelector('.update-modal');
  await take('update');
  await page.click('.update-later');
  await page.keyboard.press('Escape');

  await page.click('.toolbar button:text("About")');
  await page.waitForSelector('.about-grid dd:text-is("1.1.1")');
  await take('about');
  await page.keyboard.press('Escape');
  assert.equal(await page.locator('.overlay').count(), 0);
  return found;
}

describe('accessibility rules', () => {
  for (const theme of ['light', 'dark']) {
    for (const viewport of [
      { width: 720, height: 520 },
      { width: 1000, height: 800 },
    ]) {
      const size = `${viewport.width}x${viewport.height}`;
      it(`every view and dialog passes axe in the ${theme} theme at ${size}`, async (t) => {
        const { page, errors } = await openPage({ theme, viewport, shell: shellFor(theme) });
        try {
          const found = await scanEveryView(page, theme, size);
          const counts = Object.fromEntries(Object.entries(found).map(([view, list]) => [view, list.length]));
          writeFileSync(join(artifacts, `axe-${theme}-${size}.json`), JSON.stringify({ counts, found }, null, 2));
          t.diagnostic(JSON.stringify(counts));
          const broken = Object.entries(found).filter(([, list]) => list.length > 0);
          assert.deepEqual(broken, []);
          assert.deepEqual(errors, []);
        } finally {
          await page.close();
        }
      });
    }
  }
});

