// The page's look where WebKit differs from chromium, in the real window at
// its default, smallest and a large size, in both themes, with long texts:
// nothing leaves the window, the identity card keeps its natural height and
// the list keeps a row; selects look like the text
// fields (not painted by GTK); the list search shows only our Clear; dialogs
// hold the keyboard and give it back. Screenshots among the artifacts: look-*.png.
import { before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { dirname } from 'node:path';
import { promisify } from 'node:util';
import { By, Key } from 'selenium-webdriver';
import { artifact, bridgeCall, captureWindow, chooseTheme, pageHelpers, useDrivenApp, waitFor } from './harness.mjs';
import { cardWhole, wholeRowShown, layoutFaults } from '../../web/tests/views/layoutProbe.mjs';
import { LONG_ACTIVE, LONG_OTHER, LONG_PROFILES } from '../../web/tests/views/longProfiles.mjs';

const run = promisify(execFile);
const SIZES = [
  { width: 1000, height: 800 },
  { width: 720, height: 520 },
  { width: 1600, height: 1000 },
];

describe('the page in the real window', () => {
  let driver;

  const { $, present, waitPresent, waitGone, press, rowButton } = pageHelpers(() => driver);
  const settle = () =>
    waitFor(
      () => driver.executeScript("return document.getAnimations().every((a) => a.playState !== 'running')"),
      'the animations to end',
    );
  const rect = (css) =>
    driver.executeScript(
      'const r = document.querySelector(arguments[0]).getBoundingClientRect(); return { x: r.left, y: r.top, width: r.width, height: r.height };',
      css,
    );

  // The colour painted a few pixels inside the element's left edge, from the X server.
  async function paintedAt(file, box) {
    const x = Math.round(box.x + 4);
    const y = Math.round(box.y + box.height / 2);
    const { stdout } = await run('convert', [file, '-format', `%[pixel:p{${x},${y}}]`, 'info:']);
    return stdout.trim();
  }

  async function assertInside(what) {
    await settle();
    assert.deepEqual(await driver.executeScript(layoutFaults), [], what);
  }

  const suite = useDrivenApp((home) => {
    home.write('profiles.json', JSON.stringify(LONG_PROFILES, null, 2));
    home.write('settings.json', JSON.stringify({ theme: 'light' }));
    // The live key must exist for the activation to take it.
    const key = LONG_ACTIVE.sshKey.replace('~', home.home);
    mkdirSync(dirname(key), { recursive: true });
    writeFileSync(key, 'not a real key\n', { mode: 0o600 });
  });

  before(async () => {
    driver = suite.driver;
    await waitPresent('.app:not(.app--loading)');
    const input = { ...LONG_ACTIVE, editor: '', pullRebase: true, autocrlf: '', defaultBranch: '', pushDefault: '', colorUi: '', signingMode: '', signingKey: '' };
    delete input.id;
    delete input.description;
    delete input.directories;
    const answer = await bridgeCall(driver, 'update_profile', { profile: input });
    assert.equal(answer.value?.success, true, JSON.stringify(answer));
    await (await $('.btn-refresh')).click();
    await waitPresent('.profile-row.is-active');
  });

  test('the list search shows only our Clear', async () => {
    const search = await $('.search-input');
    await search.sendKeys('ada');
    // A click where WebKit would draw its own clear icon, just left of our button, keeps the text.
    const box = await rect('.search-input');
    for (const fromRight of [76, 80, 84]) {
      await driver
        .actions()
        .move({ x: Math.round(box.x + box.width - fromRight), y: Math.round(box.y + box.height / 2), origin: 'viewport' })
        .click()
        .perform();
      assert.equal(await search.getAttribute('value'), 'ada', `${fromRight}px from the right`);
    }
    await (await $('.clear-search')).click();
    assert.equal(await search.getAttribute('value'), '');
  });

  test('the form holds the keyboard and gives it back to New profile', async () => {
    await driver.executeScript("document.querySelector('.header-actions .btn-primary').focus()");
    await press(Key.ENTER);
    await waitPresent('.form-popup');
    assert.equal(await driver.executeScript('return document.activeElement.id'), 'name');
    // Shift+Tab from the first field goes back to the tab bar's one stop, the
    // selected tab, ringed in the accent colour; the arrows move along the bar.
    await driver.actions().keyDown(Key.SHIFT).sendKeys(Key.TAB).keyUp(Key.SHIFT).perform();
    const focused = () =>
      driver.executeScript(
        'const e = document.activeElement, s = getComputedStyle(e); return [e.textContent, s.outlineStyle, s.outlineColor];',
      );
    assert.deepEqual(await focused(), ['Basic Info', 'solid', 'rgb(15, 118, 110)']);
    await press(Key.ARROW_LEFT);
    assert.deepEqual(await focused(), ['Folders', 'solid', 'rgb(15, 118, 110)']);
    for (let step = 1; step <= 12; step += 1) {
      await press(Key.TAB);
      assert.ok(await driver.executeScript("return !!document.activeElement.closest('.form-popup')"), `Tab ${step}`);
    }
    await press(Key.ESCAPE);
    await waitGone('.form-popup');
    assert.equal(await driver.executeScript('return document.activeElement.textContent'), 'New profile');
  });

  for (const theme of ['light', 'dark']) {
    test(`${theme} theme: nothing leaves the window, the card keeps its height, the list keeps a row, selects look like fields`, async () => {
      if (theme === 'dark') {
        await chooseTheme(driver, 'dark');
        for (const close of await driver.findElements(By.css('.toast-close'))) await close.click().catch(() => {});
      }
      for (const size of SIZES) {
        const tag = `${theme}-${size.width}x${size.height}`;
        await driver.manage().window().setRect(size);
        await waitFor(async () => (await driver.executeScript('return innerWidth')) === size.width, `width ${size.width}`);
        if (!(await present('.advanced-grid'))) await (await $('.advanced-toggle')).click();
        await assertInside(`${tag} main view`);
        assert.ok(await driver.executeScript(cardWhole), `${tag}: the card keeps its natural height`);
        await captureWindow(suite.home.env, artifact(`look-${tag}-main.png`));
        assert.ok(await driver.executeScript(wholeRowShown), `${tag}: a whole row is in view`);
        await captureWindow(suite.home.env, artifact(`look-${tag}-main-list.png`));

        await driver.executeScript('arguments[0].scrollIntoView()', await rowButton(LONG_OTHER.name, 'Edit'));
        await (await rowButton(LONG_OTHER.name, 'Edit')).click();
        await waitPresent('.form-popup');
        for (const tab of ['SSH & Signing', 'Folders', 'Git Config']) {
          await (await driver.findElement(By.xpath(`//button[contains(@class,'tab-button')][normalize-space()='${tab}']`))).click();
          await assertInside(`${tag} form, ${tab}`);
        }
        // The editor "atom" is offered by no list and shows as itself.
        assert.equal(await driver.executeScript("return document.querySelector('#editor').selectedOptions[0].text"), 'atom');
        const shot = artifact(`look-${tag}-form.png`);
        await captureWindow(suite.home.env, shot);
        const field = await rect('#defaultBranch');
        const select = await rect('#pullMode');
        assert.equal(select.height, field.height, 'a select is as high as a text field');
        assert.equal(await paintedAt(shot, select), await paintedAt(shot, field), 'a select is filled like a text field');
        await press(Key.ESCAPE);
        await waitGone('.form-popup');

        await (await $('.toolbar button:nth-child(3)')).click();
        await waitPresent('.settings-modal');
        await assertInside(`${tag} settings`);
        assert.equal((await rect('.settings-field select')).height, field.height, 'the theme list is as high as a text field');
        await press(Key.ESCAPE);
        await waitGone('.settings-modal');
      }
      await driver.manage().window().setRect(SIZES[0]);
    });
  }
});
