// The page views in Debian's chromium against the built page: the profile
// round trip in the browser fallback, real keyboard paths, and a screenshot of
// every dialog in both themes (views-*.png among the artifacts).
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { row, shoot as shootAs, useBrowser } from './browser.mjs';
import { shellFor } from './threeProfiles.mjs';

const openPage = useBrowser();
const toast = (page, text) => page.locator('.toast-content', { hasText: text }).first().waitFor();

const shoot = (page, name) => shootAs(page, `views-${name}`);

describe('profile round trip in the browser fallback', () => {
  it('creates, edits, activates through the preview, and deletes after confirming', async () => {
    const { page, errors } = await openPage();
    try {
      await page.click('text=New profile');
      await page.click('.tab-button:text("Folders")');
      await page.click('.save-btn');
      // The empty name sits on a hidden tab: the form shows that tab and the browser's message.
      await page.waitForSelector('.tab-button.active:text("Basic Info")');
      await page.waitForFunction(() => document.activeElement?.id === 'name');
      assert.notEqual(await page.$eval('#name', (el) => el.validationMessage), '');

      await page.fill('#name', 'Ada Lovelace');
      await page.fill('#email', 'ada@example.com');
      await page.click('.tab-button:text("Git Config")');
      await page.selectOption('#pullMode', 'rebase');
      await page.click('.tab-button:text("Folders")');
      await page.fill('#folderDraft', 'work');
      await page.press('#folderDraft', 'Enter');
      await page.waitForSelector('.field-result.is-error:text("Use an absolute path, e.g. ~/work or /Users/me/work")');
      await page.fill('#folderDraft', '~/work/');
      await page.press('#folderDraft', 'Enter');
      await page.waitForSelector('.folder-list code:text-is("~/work")');
      assert.equal(await page.locator('.form-popup').count(), 1, 'Enter in the folder field must not save');
      await page.click('.save-btn');
      await toast(page, 'Profile "Ada Lovelace" added');
      assert.equal(await page.locator('.form-popup').count(), 0);
      assert.equal(await row(page, 'Ada Lovelace').locator('.profile-folders').textContent(), 'Automatic in ~/work');

      await row(page, 'Ada Lovelace').locator('button:text("Edit")').click();
      await page.waitForSelector('.profile-form h2:text("Edit Profile")');
      assert.equal(await page.inputValue('#name'), 'Ada Lovelace');
      await page.fill('#description', 'Analytical engine');
      await page.click('.save-btn');
      await toast(page, 'Profile "Ada Lovelace" updated');
      assert.equal(await row(page, 'Ada Lovelace').locator('.description').textContent(), 'Analytical engine');

      await row(page, 'Ada Lovelace').locator('button:text("Activate")').click();
      const preview = page.getByRole('dialog', { name: 'Review changes' });
      await preview.waitFor();
      assert.equal(await preview.locator('.diff-sub').textContent(), '3 fields will change.');
      const changed = await preview.locator('tr.is-changed td:first-child').allTextContents();
      assert.deepEqual(changed, ['Name', 'Email', 'Pull rebase']);
      // Activate holds the focus, so Enter confirms.
      await page.keyboard.press('Enter');
      await toast(page, 'Profile "Ada Lovelace" activated');
      assert.equal(await preview.count(), 0);

      await row(page, 'Ada Lovelace').locator('button:text("Delete")').click();
      const confirm = page.getByRole('alertdialog', { name: 'Delete profile?' });
      await confirm.waitFor();
      assert.equal(
        await confirm.locator('#confirm-message').textContent(),
        '"Ada Lovelace" (ada@example.com) will be removed. This cannot be undone.',
      );
      // Cancel holds the focus: Enter right after opening keeps the profile.
      await page.keyboard.press('Enter');
      await confirm.waitFor({ state: 'detached' });
      assert.equal(await row(page, 'Ada Lovelace').count(), 1);

      await row(page, 'Ada Lovelace').locator('button:text("Delete")').click();
      await page.click('.confirm-ok');
      await toast(page, 'Profile "Ada Lovelace" deleted');
      assert.equal(await row(page, 'Ada Lovelace').count(), 0);
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });
});

describe('keyboard paths in the browser', () => {
  it('Escape closes only the topmost dialog; the quick switcher moves with the arrows', async () => {
    const { page, errors } = await openPage({ shell: shellFor('light') });
    try {
      await page.click('text=New profile');
      await page.evaluate(() => window.__standIn.emit('quick-switch', null));
      const quick = page.getByRole('dialog', { name: 'Choose a profile' });
      await quick.waitFor();
      await page.waitForFunction(() => document.activeElement?.classList.contains('quick-search'));
      assert.equal(await quick.locator('.is-highlighted .quick-name').textContent(), 'Grace Hopper');
      await page.keyboard.press('ArrowUp');
      await page.keyboard.press('ArrowUp');
      assert.equal(await quick.locator('.is-highlighted .quick-name').textContent(), 'Linus T');

      await page.keyboard.press('Escape');
      await quick.waitFor({ state: 'detached' });
      assert.equal(await page.locator('.form-popup').count(), 1, 'the form beneath stays open');
      await page.keyboard.press('Escape');
      await page.locator('.form-popup').waitFor({ state: 'detached' });

      await page.evaluate(() => window.__standIn.emit('quick-switch', null));
      await quick.waitFor();
      await page.keyboard.type('hopper');
      await page.keyboard.press('Enter');
      const preview = page.getByRole('dialog', { name: 'Review changes' });
      await preview.waitFor();
      assert.equal(await quick.count(), 0);
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });

  it('records shortcuts from real key presses and keeps Settings open on Escape while recording', async () => {
    const { page, errors } = await openPage({ shell: shellFor('light') });
    try {
      await page.click('.toolbar button:text("Settings")');
      const display = page.locator('.shortcut-display');
      for (const [keys, text] of [
        ['Control+Alt+Shift+KeyG', 'Control+Alt+Shift+G'],
        ['Meta+KeyK', 'Super+K'],
        ['F9', 'F9'],
      ]) {
        await page.click('.shortcut-action:text("Record")');
        await page.keyboard.press('Shift+KeyG');
        await page.keyboard.press('Tab');
        assert.equal(await display.textContent(), 'Press the new shortcut…');
        await page.keyboard.press(keys);
        assert.equal(await display.textContent(), text);
      }
      await page.click('.shortcut-action:text("Record")');
      await page.keyboard.press('Escape');
      assert.equal(await display.textContent(), 'F9');
      assert.equal(await page.locator('.settings-modal').count(), 1);
      await page.click('.settings-save');
      await toast(page, 'Settings saved');
      assert.equal(await page.evaluate(() => window.__standIn.state.settings.globalShortcut), 'F9');
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });
});

describe('dialog screenshots', () => {
  for (const theme of ['light', 'dark']) {
    it(`every dialog in the ${theme} theme`, async () => {
      const { page, errors } = await openPage({ theme, shell: shellFor(theme) });
      try {
        assert.equal(await page.getAttribute('html', 'data-theme'), theme);
        await page.click('.advanced-toggle');
        await shoot(page, `${theme}-main`);

        await row(page, 'Grace Hopper').locator('button:text("Edit")').click();
        await shoot(page, `${theme}-form-basic`);
        await page.click('.tab-button:text("Git Config")');
        await shoot(page, `${theme}-form-git`);
        await page.click('.tab-button:text("SSH & Signing")');
        await page.fill('#sshKey', '~/.ssh/id_grace');
        await page.selectOption('#signingMode', 'ssh');
        await page.click('.file-browse-btn:text("Test")');
        await page.waitForSelector('.field-result.is-ok');
        await shoot(page, `${theme}-form-ssh`);
        await page.click('.tab-button:text("Folders")');
        await page.click('[data-tab="folders"] .file-browse-btn:text("Browse")');
        await page.waitForSelector('.folder-list code:text-is("/home/ada/code")');
        await shoot(page, `${theme}-form-folders`);
        await page.keyboard.press('Escape');

        await row(page, 'Grace Hopper').locator('button:text("Activate")').click();
        await page.getByRole('dialog', { name: 'Review changes' }).waitFor();
        await shoot(page, `${theme}-preview`);
        await page.click('.diff-cancel');

        await row(page, 'Grace Hopper').locator('button:text("Delete")').click();
        await shoot(page, `${theme}-confirm`);
        await page.click('.confirm-cancel');

        await page.evaluate(() => window.__standIn.emit('quick-switch', null));
        await page.getByRole('dialog', { name: 'Choose a profile' }).waitFor();
        await shoot(page, `${theme}-quick-switch`);
        await page.keyboard.press('Escape');

        await page.click('.toolbar button:text("Settings")');
        await page.click('.shortcut-action:text("Record")');
        await shoot(page, `${theme}-settings`);
        await page.keyboard.press('Escape');
        await page.keyboard.press('Escape');

        await page.click('.toolbar button:text("About")');
        await page.waitForSelector('.about-grid dd:text-is("1.1.1")');
        await shoot(page, `${theme}-about`);
        await page.keyboard.press('Escape');
        assert.equal(await page.locator('.overlay').count(), 0);
        assert.deepEqual(errors, []);
      } finally {
        await page.close();
      }
    });
  }
});
