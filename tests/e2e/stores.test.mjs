// Storing profiles from the real window against the real file and git: a list
// that could not be read is never stored over, a profile added to the file by
// hand survives the next edit, and a double click on Save stores once.
import { before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { By } from 'selenium-webdriver';
import { bridgeCall, pageHelpers, seenToasts, takeToast, useDrivenApp, waitFor, waitForBridge } from './harness.mjs';

const ADA = { id: 'p-ada', name: 'Ada Work', email: 'ada@work.example' };
const BOB = { id: 'p-bob', name: 'Bob Home', email: 'bob@home.example' };
const CYD = { id: 'p-cyd', name: 'Cyd', email: 'cyd@example.org', directories: ['~/cyd'] };
// Written into the file by hand while the application runs.
const EVE = { id: 'p-eve', name: 'Eve Sync', email: 'eve@sync.example' };

const asStored = (list) => JSON.stringify(list, null, 2);

describe('stores from the window', () => {
  let driver;

  const storedNames = () => JSON.parse(suite.home.read('profiles.json')).map((p) => p.name);
  const texts = (css) =>
    driver.executeScript(`return [...document.querySelectorAll(arguments[0])].map((e) => e.textContent.trim())`, css);
  const { present, rowButton } = pageHelpers(() => driver);
  const rowNames = () => texts('.profile-row h3');
  const waitToast = (text) => takeToast(driver, text);
  // Toasts sit over the header's right end; the user closes them to reach its buttons.
  async function dismissToasts() {
    for (const close of await driver.findElements(By.css('.toast-close'))) await close.click().catch(() => {});
    await waitFor(async () => !(await present('.toast')), 'the toasts to go');
  }
  async function fill(fields) {
    for (const [css, value] of Object.entries(fields)) {
      const input = await driver.findElement(By.css(css));
      await input.clear();
      await input.sendKeys(value);
    }
  }
  async function openForm(button) {
    await dismissToasts();
    await button.click();
    await waitFor(() => present('.form-popup'), 'the form');
  }

  // Each test starts from a page loaded over a file of its own.
  async function loadPageOver(text) {
    suite.home.write('profiles.json', text);
    await driver.navigate().refresh();
    await waitForBridge(driver);
    await waitFor(() => present('.app:not(.app--loading)'), 'the page to load');
  }

  const suite = useDrivenApp();
  before(() => {
    driver = suite.driver;
  });

  test('a list that could not be read shows why, is never stored over, and Refresh reads it again', async () => {
    // A file the store refuses to read: the list must not load.
    const unreadable = `${asStored([ADA, BOB, CYD]).slice(0, -2)},\n]`;
    await loadPageOver(unreadable);
    const refusal = await bridgeCall(driver, 'get_profiles', {});
    assert.equal(refusal.ok, false);
    assert.deepEqual(await texts('.no-results'), [refusal.value]);
    await waitToast('Error loading profiles');

    await openForm(await driver.findElement(By.css('.header-actions .btn-primary')));
    await fill({ '#name': 'Dee', '#email': 'dee@example.net' });
    await driver.findElement(By.css('.save-btn')).click();
    await waitToast('Error saving profiles');
    assert.equal(suite.home.read('profiles.json'), unreadable);
    assert.equal(await present('.form-popup'), true);
    await driver.findElement(By.css('.cancel-btn')).click();

    suite.home.write('profiles.json', asStored([ADA, BOB, CYD]));
    await dismissToasts();
    await driver.findElement(By.css('.btn-refresh')).click();
    await waitFor(async () => (await rowNames()).length === 3, 'the list after Refresh');
    assert.deepEqual(await rowNames(), [ADA.name, BOB.name, CYD.name]);
  });

  test('a profile added to the file by hand survives an edit of another', async () => {
    await loadPageOver(asStored([ADA, BOB, CYD]));
    suite.home.write('profiles.json', asStored([ADA, BOB, CYD, EVE]));
    await openForm(await rowButton(BOB.name, 'Edit'));
    await fill({ '#name': 'Bob Away' });
    await driver.findElement(By.css('.save-btn')).click();
    await waitToast('Profile "Bob Away" updated');
    assert.deepEqual(storedNames(), [ADA.name, 'Bob Away', CYD.name, EVE.name]);
    assert.deepEqual(await rowNames(), storedNames());
  });

  test('a double click on Save stores the profile once', async () => {
    await loadPageOver(asStored([ADA, BOB, CYD]));
    await openForm(await driver.findElement(By.css('.header-actions .btn-primary')));
    await fill({ '#name': 'Dee', '#email': 'dee@example.net' });
    const save = await driver.findElement(By.css('.save-btn'));
    // The second click lands while the first one's store still runs.
    await driver.actions().move({ origin: save }).click().click().perform();
    await waitToast('Profile "Dee" added');
    // Room for a second store to land, had the second click sent one.
    await waitFor(async () => !(await present('.status-strip')), 'the page to settle');
    await new Promise((resolve) => setTimeout(resolve, 500));
    assert.deepEqual(storedNames(), [ADA.name, BOB.name, CYD.name, 'Dee']);
    assert.deepEqual(await seenToasts(driver), [], 'no toast but the one "added"');
  });
});
