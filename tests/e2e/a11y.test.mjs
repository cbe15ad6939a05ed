// axe-core in the real window (WebKitGTK), in both themes: the main view and
// every dialog the toolbar and a row open find no broken rule, colour contrast
// aside. The counts go to axe-window-<theme>.json among the run's artifacts.
import { before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { By, Key } from 'selenium-webdriver';
import { artifact, captureWindow, chooseTheme, pageHelpers, useDrivenApp, waitFor } from './harness.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const AXE = readFileSync(createRequire(join(here, '..', '..', 'web', 'package.json')).resolve('axe-core/axe.min.js'), 'utf8');

const PROFILES = [
  { id: 'ada', name: 'Ada Lovelace', email: 'ada@example.com', description: 'Analytical engine', directories: ['/srv/ada/work'] },
  { id: 'grace', name: 'Grace Hopper', email: 'grace@example.com', pullRebase: true },
];

describe('accessibility rules in the real window', () => {
  let driver;
  const page = pageHelpers(() => driver);
  const { $, waitPresent, waitGone, press } = page;
  // Scrolled into the list's view first: at this size the list shows little more than a row.
  const rowButton = async (name, label) => {
    const button = await page.rowButton(name, label);
    await driver.executeScript("arguments[0].scrollIntoView({ block: 'center' })", button);
    return button;
  };

  async function scan() {
    await waitFor(
      () => driver.executeScript("return document.getAnimations().every((a) => a.playState !== 'running')"),
      'the animations to end',
    );
    if (!(await driver.executeScript("return 'axe' in window"))) await driver.executeScript(AXE);
    return driver.executeAsyncScript(`
      const done = arguments[arguments.length - 1];
      window.axe.run(document, { rules: { 'color-contrast': { enabled: false } } }).then(
        (result) => done(result.violations.map((v) => ({ id: v.id, nodes: v.nodes.map((n) => n.target.join(' ')) }))),
        (error) => done([{ id: 'axe failed', nodes: [String(error)] }]),
      );`);
  }

  const suite = useDrivenApp((home) => {
    home.write('profiles.json', JSON.stringify(PROFILES, null, 2));
    home.write('settings.json', JSON.stringify({ theme: 'light' }));
  });

  before(async () => {
    driver = suite.driver;
    await driver.manage().window().setRect({ width: 720, height: 520 });
    await waitPresent('.app:not(.app--loading)');
  });

  for (const theme of ['light', 'dark']) {
    test(`every view and dialog in the ${theme} theme`, async () => {
      if (theme === 'dark') await chooseTheme(driver, 'dark');
      const found = {};
      const take = async (name) => {
        found[name] = await scan();
        await captureWindow(suite.home.env, artifact(`axe-window-${theme}-${name}.png`));
      };

      await take('main');
      await (await rowButton('Ada Lovelace', 'Edit')).click();
      await waitPresent('.form-popup');
      for (const tab of ['Basic Info', 'Git Config', 'SSH & Signing', 'Folders']) {
        await (await driver.findElement(By.xpath(`//button[contains(@class,'tab-button')][normalize-space()='${tab}']`))).click();
        await take(`form-${tab.split(' ')[0].toLowerCase()}`);
      }
      await press(Key.ESCAPE);
      await waitGone('.form-popup');

      await (await rowButton('Grace Hopper', 'Activate')).click();
      await waitPresent('.diff-modal');
      await take('preview');
      await (await $('.diff-cancel')).click();
      await waitGone('.diff-modal');

      await (await rowButton('Grace Hopper', 'Delete')).click();
      await waitPresent('.confirm-modal');
      await take('confirm');
      await (await $('.confirm-cancel')).click();
      await waitGone('.confirm-modal');

      await (await $('.toolbar button:nth-child(3)')).click();
      await waitPresent('.settings-modal');
      await take('settings');
      await press(Key.ESCAPE);
      await waitGone('.settings-modal');

      await (await $('.toolbar button:nth-child(4)')).click();
      await waitPresent('.about-modal');
      await take('about');
      await press(Key.ESCAPE);
      await waitGone('.about-modal');

      const counts = Object.fromEntries(Object.entries(found).map(([view, list]) => [view, list.length]));
      writeFileSync(artifact(`axe-window-${theme}.json`), JSON.stringify({ counts, found }, null, 2));
      assert.deepEqual(Object.entries(found).filter(([, list]) => list.length > 0), []);
    });
  }
});
