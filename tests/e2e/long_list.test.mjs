// A long profile list in the window at its smallest size: scrolled to its end
// in one go, the list shows its last row whole, buttons included, although the
// rows there are laid out at an assumed height until they are drawn.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { useDrivenApp, waitFor } from './harness.mjs';

const COUNT = 200;
const PROFILES = Array.from({ length: COUNT }, (_, i) => {
  const n = String(i).padStart(3, '0');
  const profile = { id: `p-${n}`, name: `Person ${n}`, email: `person${n}@example.com` };
  // Rows taller than the assumed height: a description and a folder.
  if (i % 3 === 0) profile.description = `Team ${i % 7}: a description long enough to take a second line in a narrow window`;
  if (i % 5 === 0) profile.directories = [`/home/person/work-${n}`];
  return profile;
});

describe('a long list in the smallest window', () => {
  const suite = useDrivenApp((home) => home.write('profiles.json', JSON.stringify(PROFILES, null, 2)));

  test("scrolled to its end once, the last row's buttons are inside the list", async () => {
    const { driver } = suite;
    await driver.manage().window().setRect({ width: 720, height: 520 });
    await waitFor(
      () => driver.executeScript(`return innerWidth === 720 && document.querySelectorAll('.profile-row').length === ${COUNT}`),
      'the whole list in the small window',
    );
    // Half a second for the rows' entry animations.
    const faults = await driver.executeAsyncScript(`
      const done = arguments[arguments.length - 1];
      setTimeout(() => {
        const list = document.querySelector('.profile-rows');
        list.scrollTop = list.scrollHeight;
        setTimeout(() => {
          const frame = list.getBoundingClientRect();
          const bottom = Math.min(frame.bottom, innerHeight);
          done(Array.from(list.lastElementChild.querySelectorAll('button'))
            .map((button) => [button.textContent, button.getBoundingClientRect()])
            .filter(([, box]) => box.bottom > bottom + 0.5 || box.top < frame.top - 0.5)
            .map(([text, box]) => text + ' spans ' + Math.round(box.top) + ' to ' + Math.round(box.bottom) + ', the list ends at ' + Math.round(bottom)));
        }, 500);
      }, 500);`);
    assert.deepEqual(faults, []);
  });
});
