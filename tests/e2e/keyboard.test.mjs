// The keyboard in the real window, with real key events: Tab and Shift+Tab
// (which WebKitGTK sends as X's ISO_Left_Tab, without a key name) take the
// focus through every stop of a dialog in turn and round, never out of it,
// while toasts are on screen, and the focus never falls to the page body when
// what had it goes away.
import { before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { By, Key } from 'selenium-webdriver';
import { pageHelpers, useDrivenApp, waitFor } from './harness.mjs';

const PROFILES = [
  { id: 'p-ada', name: 'Ada', email: 'ada@example.org' },
  { id: 'p-bob', name: 'Bob', email: 'bob@example.org' },
  { id: 'p-cy', name: 'Cy', email: 'cy@example.org' },
];

describe('the keyboard in the real window', () => {
  let driver;

  const suite = useDrivenApp(async (home) => {
    home.write('profiles.json', JSON.stringify(PROFILES, null, 2));
    await home.git('config', '--global', 'user.name', 'Ada');
    await home.git('config', '--global', 'user.email', 'ada@example.org');
  });

  const { waitPresent, waitGone, press, shiftTab, rowButton } = pageHelpers(() => driver);
  const focused = () =>
    driver.executeScript(`
      const e = document.activeElement;
      if (!e || e === document.body) return 'the page body';
      return [e.tagName.toLowerCase(), ...e.classList].join('.');`);
  const click = async (css) => (await driver.findElement(By.css(css))).click();
  // A toast from the native side, as the tray sends one, through the page's own listener.
  const toast = async (text) => {
    await driver.executeScript("window.__OSTREL_IPC__.dispatch('tray-toast', arguments[0])", text);
    await waitFor(
      () => driver.executeScript("return document.querySelector('.toast-container').textContent.includes(arguments[0])", text),
      `the toast ${text}`,
    );
  };
  // The global shortcut's event, as the native side sends it.
  const openSwitcher = () => driver.executeScript("window.__OSTREL_IPC__.dispatch('quick-switch', null)");
  // The switcher opened while nothing in the page has the keyboard.
  const openSwitcherFromNowhere = async () => {
    await driver.executeScript('document.activeElement?.blur()');
    await openSwitcher();
    await waitFor(async () => (await focused()) === 'input.quick-search', 'the filter field to have the keyboard');
  };

  before(async () => {
    driver = suite.driver;
    await waitPresent('.app:not(.app--loading) .profile-row.is-active');
  });

  // Opened from the keyboard: the toasts lie over the header's buttons.
  const enterOn = async (element) => {
    await driver.executeScript('arguments[0].focus()', await element);
    await press(Key.ENTER);
  };
  const DIALOGS = [
    { name: 'About', box: '.about-modal', open: () => enterOn(driver.findElement(By.css('.toolbar button:nth-child(4)'))) },
    { name: 'Settings', box: '.settings-modal', open: () => enterOn(driver.findElement(By.css('.toolbar button:nth-child(3)'))) },
    { name: 'the profile form', box: '.form-popup', open: () => enterOn(driver.findElement(By.css('.header-actions .btn-primary'))) },
    { name: 'the preview', box: '.diff-modal', open: () => enterOn(rowButton('Bob', 'Activate')) },
    { name: 'the confirmation', box: '.confirm-modal', open: () => enterOn(rowButton('Cy', 'Delete')) },
    {
      name: 'the quick switcher',
      box: '.quick-switch',
      open: openSwitcher,
    },
  ];
  // The dialog's Tab stops in document order, as the page's focus trap takes
  // them, and the focus among them: its index, -1 on the box itself, or a
  // description of where else it is.
  const tabPlace = (box) =>
    driver.executeScript(
      `const box = document.querySelector(arguments[0]);
       const name = (e) => [e.tagName.toLowerCase(), ...e.classList].join('.') +
         (e.textContent.trim() ? ' "' + e.textContent.trim().slice(0, 30) + '"' : '');
       const stops = Array.from(box.querySelectorAll('a[href], button, input, select, textarea, [tabindex]'))
         .filter((e) => e.tabIndex >= 0 && !e.matches(':disabled') && e.checkVisibility());
       const active = document.activeElement;
       const at = active === box ? -1 : stops.indexOf(active);
       return { stops: stops.map(name), at: at >= 0 || active === box ? at : (box.contains(active) ? 'inside, on ' : 'outside, on ') + name(active) };`,
      box,
    );
  for (const dialog of DIALOGS) {
    test(`${dialog.name} takes Tab and Shift+Tab through each of its stops in turn and round, beside toasts`, async () => {
      await dialog.open();
      await waitPresent(dialog.box);
      await toast(`Beside ${dialog.name}`);
      let { stops, at } = await tabPlace(dialog.box);
      const where = (place) => (typeof place !== 'number' ? place : place < 0 ? 'the dialog box' : stops[place]);
      try {
        assert.ok(stops.length > 0, `${dialog.name} has no Tab stop`);
        assert.equal(typeof at, 'number', `${dialog.name} opened with the focus ${at}`);
        // Once round the dialog and one more, each way: from the box itself
        // Tab enters at the first stop and Shift+Tab at the last.
        for (const [way, step, by] of [
          ['Shift+Tab', shiftTab, -1],
          ['Tab', () => press(Key.TAB), 1],
        ]) {
          for (let n = 1; n <= stops.length + 1; n += 1) {
            const before = at;
            const expected = ((before === -1 && by < 0 ? 0 : before) + by + stops.length) % stops.length;
            await step();
            ({ at } = await tabPlace(dialog.box));
            assert.equal(
              at,
              expected,
              `${way} ${n} of ${stops.length + 1} in ${dialog.name} went from ${where(before)} to ${where(at)}, ` +
                `not to ${where(expected)}; its stops: ${JSON.stringify(stops)}`,
            );
          }
        }
      } finally {
        await press(Key.ESCAPE);
        await waitGone(dialog.box);
      }
    });
  }

  test('Clear in the search field leaves the keyboard in the field', async () => {
    await click('.search-input');
    await press('zz');
    await waitPresent('.no-results');
    // By the keyboard: the button follows the field.
    await press(Key.TAB);
    assert.equal(await focused(), 'button.clear-search');
    await press(Key.ENTER);
    await waitGone('.clear-search');
    assert.equal(await focused(), 'input.search-input');
    // And by the pointer.
    await press('zz');
    await click('.clear-search');
    await waitGone('.clear-search');
    assert.equal(await focused(), 'input.search-input');
  });

  test('the quick switcher closed with nothing focused before gives the keyboard to the list', async () => {
    await openSwitcherFromNowhere();
    await press(Key.ESCAPE);
    await waitGone('.quick-switch');
    assert.equal(await focused(), 'ul.profile-rows');
  });

  test("an activation from the quick switcher with nothing focused before ends on the profile's row", async () => {
    await openSwitcherFromNowhere();
    await press('bob', Key.ENTER);
    await waitFor(async () => (await focused()) === 'button.diff-confirm', 'the preview to have the keyboard');
    await press(Key.ENTER);
    const bobsRow = "Array.from(document.querySelectorAll('.profile-row')).find((row) => row.querySelector('h3').textContent === 'Bob')";
    await waitFor(() => driver.executeScript(`return ${bobsRow}.classList.contains('is-active')`), 'Bob active');
    const onBobsRow = () => driver.executeScript(`return document.activeElement === ${bobsRow}`);
    await waitFor(onBobsRow, "the keyboard on Bob's row", 10000).catch(() => {});
    assert.ok(await onBobsRow(), `the keyboard is on ${await focused()}`);
  });
});
