// Where the keyboard goes in the real window, with real key events, when what
// had it goes away: a removed folder, a save, a toast. It never falls to the
// page body, and every place it is given is read out with a name.
import { afterEach, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { By, Key } from 'selenium-webdriver';
import { pageHelpers, takeToast, useDrivenApp, waitFor } from './harness.mjs';

const FOLDERS = ['/srv/one', '/srv/two', '/srv/three'];
const PROFILES = [
  { id: 'p-ada', name: 'Ada', email: 'ada@example.org' },
  { id: 'p-bob', name: 'Bob', email: 'bob@example.org', directories: FOLDERS },
  { id: 'p-cy', name: 'Cy', email: 'cy@example.org' },
  { id: 'p-dee', name: 'Dee', email: 'dee@example.org' },
];

describe('the keyboard keeps a named place', () => {
  let driver;

  const suite = useDrivenApp(async (home) => {
    home.write('profiles.json', JSON.stringify(PROFILES, null, 2));
    await home.git('config', '--global', 'user.name', 'Ada');
    await home.git('config', '--global', 'user.email', 'ada@example.org');
  });

  const { present, waitPresent, waitGone, press, shiftTab, rowButton } = pageHelpers(() => driver);
  // The focused element as a screen reader names it: its labelling, its label
  // or its text, after its tag and classes; the body when nothing has it.
  const focused = () =>
    driver.executeScript(`
      const e = document.activeElement;
      if (!e || e === document.body) return 'the page body';
      const by = e.getAttribute('aria-labelledby');
      const name = (by ? by.split(' ').map((id) => document.getElementById(id)?.textContent ?? '').join(' ') : null)
        ?? e.getAttribute('aria-label')
        ?? (e.labels?.[0]?.textContent)
        ?? (e.matches('button') ? e.textContent : '');
      return [e.tagName.toLowerCase(), ...e.classList].join('.') + ' "' + name.trim() + '"';`);
  const focusOn = async (element) => driver.executeScript('arguments[0].focus()', await element);
  // Notes, in every frame and at every focus change while it runs, whether the
  // keyboard has fallen to the page body; `fallsSeen` reads the count. The
  // classes of the elements that took the keyboard meanwhile are kept in order.
  const watchForFalls = ({ once = 'now' } = {}) =>
    driver.executeScript(`
      window.__falls = 0;
      window.__focusTrail = ${once === 'now' ? "['now']" : '[]'};
      const fell = () => document.activeElement === document.body || !document.activeElement;
      const frame = () => {
        // Counted from now, or once the keyboard has moved: it may start at the body.
        if (fell() && window.__focusTrail.length > 0) window.__falls += 1;
        window.__fallWatch = requestAnimationFrame(frame);
      };
      frame();
      if (window.__fallListeners) return;
      window.__fallListeners = true;
      document.addEventListener('focusin', (event) => window.__focusTrail.push(event.target.className));
      document.addEventListener('focusout', (event) => {
        if (!event.relatedTarget) setTimeout(() => { if (fell()) window.__falls += 1; });
      });`);
  const fallsSeen = () => driver.executeScript('cancelAnimationFrame(window.__fallWatch); return window.__falls');

  before(async () => {
    driver = suite.driver;
    await waitPresent('.app:not(.app--loading) .profile-row.is-active');
  });
  // A test that failed with a dialog open leaves the next one the page.
  afterEach(async () => {
    for (let n = 0; n < 3 && (await present('.overlay')); n += 1) {
      await driver.executeScript('document.activeElement?.blur()');
      await press(Key.ESCAPE);
    }
  });

  test('removing folders gives the keyboard to the next Remove, else the previous one, else the folder field', async () => {
    await focusOn(rowButton('Bob', 'Edit'));
    await press(Key.ENTER);
    await waitPresent('.form-popup');
    await driver.findElement(By.xpath("//button[@role='tab'][normalize-space()='Folders']")).click();
    await driver.findElement(By.css('#folderDraft')).click();
    // Add is disabled with the field empty: Browse, then the folders' Remove buttons.
    await press(Key.TAB, Key.TAB, Key.TAB);
    assert.equal(await focused(), 'button.folder-remove "Remove /srv/two"');
    for (const next of ['Remove /srv/three', 'Remove /srv/one']) {
      await press(Key.ENTER);
      assert.equal(await focused(), `button.folder-remove "${next}"`);
    }
    await press(Key.ENTER);
    await waitPresent('.folder-empty');
    assert.equal(await focused(), 'input.file-path-input "Use This Profile Automatically In"');
    // Shift+Tab goes on from there, back through the field's own buttons to the tabs, not to Save.
    await shiftTab();
    assert.equal(await focused(), 'button.tab-button.active "Folders"');
    await press(Key.ESCAPE);
    await waitGone('.form-popup');
  });

  test('a save keeps the keyboard in the form while it runs, and on Save when it is refused', async () => {
    await focusOn(driver.findElement(By.css('.header-actions .btn-primary')));
    await press(Key.ENTER);
    await waitPresent('.form-popup');
    await press('Eve', Key.TAB, 'eve@example.org');
    await driver.findElement(By.xpath("//button[@role='tab'][normalize-space()='Folders']")).click();
    // The same folder twice, as the store sees it: the store refuses the list.
    await driver.findElement(By.css('#folderDraft')).click();
    await press('C:\\work', Key.ENTER, 'C:/work', Key.ENTER);
    await waitFor(async () => (await driver.findElements(By.css('.folder-remove'))).length === 2, 'both folders');
    await focusOn(driver.findElement(By.css('.save-btn')));
    await watchForFalls();
    await press(Key.ENTER);
    await takeToast(driver, 'Error saving profiles');
    assert.equal(await present('.form-popup'), true);
    assert.equal(await focused(), 'button.save-btn "Save"');
    assert.equal(await fallsSeen(), 0, 'the keyboard fell to the page body while the save ran');
    await press(Key.ESCAPE);
    await waitGone('.form-popup');
  });

  // A toast from the native side, as the tray sends one, through the page's own listener.
  const toast = async (text) => {
    await driver.executeScript("window.__OSTREL_IPC__.dispatch('tray-toast', arguments[0])", text);
    await waitFor(
      () => driver.executeScript("return document.querySelector('.toast-container').textContent.includes(arguments[0])", text),
      `the toast ${text}`,
    );
  };
  const toastGone = (text) =>
    waitFor(
      () => driver.executeScript("return !document.querySelector('.toast-container').textContent.includes(arguments[0])", text),
      `the toast ${text} to go`,
    );

  test("a toast gives the keyboard back to where it was before, or to the list", async () => {
    const lastRowsDelete = () => focusOn(rowButton('Dee', 'Delete'));
    const cases = [
      // The toasts follow the list's last row in the Tab order.
      { way: 'closed by its button', from: lastRowsDelete, keys: (a) => a.sendKeys(Key.TAB, Key.ENTER), back: 'button.action.action-danger "Delete Dee"' },
      { way: 'ended by its time', from: lastRowsDelete, keys: (a) => a.sendKeys(Key.TAB), back: 'button.action.action-danger "Delete Dee"' },
      // From nowhere, Shift+Tab goes to the page's last stop, the toast.
      {
        way: 'closed, reached from nowhere',
        from: () => driver.executeScript('document.activeElement?.blur()'),
        keys: (a) => a.keyDown(Key.SHIFT).sendKeys(Key.TAB).keyUp(Key.SHIFT).sendKeys(Key.ENTER),
        back: 'ul.profile-rows "Profiles"',
      },
    ];
    for (const c of cases) {
      // The keys go in one go, well within the toast's time; a busy machine
      // that lets the toast end before they arrive has the case tried again.
      let reached = false;
      for (let attempt = 1; !reached && attempt <= 3; attempt += 1) {
        const text = `Toast ${c.way} ${attempt}`;
        await toast(text);
        await c.from();
        await watchForFalls({ once: 'moved' });
        await c.keys(driver.actions()).perform();
        await toastGone(text);
        reached = (await driver.executeScript('return window.__focusTrail')).includes('toast-close');
      }
      assert.ok(reached, `${c.way}: the keys never reached the toast`);
      assert.equal(await focused(), c.back, c.way);
      assert.equal(await fallsSeen(), 0, `${c.way}: the keyboard fell to the page body`);
    }
  });

  test('rows given the keyboard are named by their profile', async () => {
    // A delete by the keyboard: the next row takes it.
    await focusOn(rowButton('Cy', 'Delete'));
    await press(Key.ENTER);
    await waitPresent('.confirm-modal');
    await press(Key.TAB, Key.ENTER);
    await takeToast(driver, 'Profile "Cy" deleted');
    await waitFor(async () => (await focused()) !== 'the page body', 'the keyboard back on the list');
    assert.equal(await focused(), 'li.profile-row "Dee"');
    // An activation by the keyboard: its row keeps it.
    await focusOn(rowButton('Bob', 'Activate'));
    await press(Key.ENTER);
    await waitPresent('.diff-modal');
    await press(Key.ENTER);
    await takeToast(driver, 'Profile "Bob" activated');
    await waitFor(async () => (await focused()) === 'li.profile-row.is-active "Bob"', "the keyboard on Bob's row", 10000).catch(() => {});
    assert.equal(await focused(), 'li.profile-row.is-active "Bob"');
  });

  test('the buttons of the SSH and signing tab say which field they act on; their texts stay', async () => {
    await focusOn(rowButton('Dee', 'Edit'));
    await press(Key.ENTER);
    await waitPresent('.form-popup');
    await driver.findElement(By.xpath("//button[@role='tab'][normalize-space()='SSH & Signing']")).click();
    await driver.findElement(By.css('#sshKey')).sendKeys('~/.ssh/id_dee');
    await driver.executeScript(`
      const mode = document.querySelector('#signingMode');
      mode.value = 'ssh';
      mode.dispatchEvent(new Event('change', { bubbles: true }));`);
    await waitPresent('#signingKey');
    // Each button by the keyboard, from the field before it.
    const names = [];
    for (const field of ['#sshKey', '#sshHost', '#signingKey']) {
      await driver.findElement(By.css(field)).click();
      await press(Key.TAB);
      names.push(await focused());
    }
    assert.deepEqual(names, [
      'button.file-browse-btn "Browse for SSH key file"',
      'button.file-browse-btn "Test SSH connection"',
      'button.file-browse-btn "Browse for SSH public key file"',
    ]);
    const texts = await driver.executeScript(
      "return Array.from(document.querySelectorAll('#profile-panel-ssh .file-browse-btn')).map((b) => b.textContent)",
    );
    assert.deepEqual(texts, ['Browse', 'Test', 'Browse']);
    await press(Key.ESCAPE);
    await waitGone('.form-popup');
  });
});
