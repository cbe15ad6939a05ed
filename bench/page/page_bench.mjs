// How quickly the real window answers with a long profile list: a search
// keystroke, clearing a search that hid every row by its Clear button and by
// deleting the text (until the rows fill the list's visible area, and the
// longest frame in the second after it), opening New profile, Edit and the
// preview (until painted, and the longest frame in the second after the
// press), closing Edit by Escape (the longest frame in the second after the
// key), opening the quick switcher, and an activation until its toast and the
// Active mark are painted. Each figure is taken with 10 and with 500 stored
// profiles, in two windows side by side sampled in turn, each driven through
// WebKitWebDriver under a private Xvfb, and reported as the median of its
// samples, as their ratio (500 over 10) and against its budget.
//
// Takes the benchmark runner's --benchmark_out=FILE (Google Benchmark's JSON
// form, read by scripts/run-benchmarks.sh); --samples=N sets the samples per figure.
import { writeFileSync } from 'node:fs';
import { killAppProcesses, makeHome, sleep, startDisplay, startDriven, waitFor, waitForBridge } from '../../tests/e2e/harness.mjs';

const SIZES = [10, 500];
// WebDriver's Escape key (selenium's Key.ESCAPE; its package lives with the tests).
const ESCAPE = '\uE00C';
const option = (name) => process.argv.find((arg) => arg.startsWith(`--${name}=`))?.slice(name.length + 3);
const SAMPLES = Number(option('samples') ?? 7);

// The budgets the page must keep at 500 profiles: what a user feels as at once,
// and, for an activation, a little more than the same activation with 10.
const FIGURES = [
  { key: 'keystroke', what: 'search keystroke', budgetMs: 100 },
  { key: 'clear', what: 'cleared by Clear', budgetMs: 100 },
  { key: 'frame', what: 'longest frame, Clear', budgetMs: 100 },
  { key: 'deleted', what: 'cleared by deleting', budgetMs: 100 },
  { key: 'deletedFrame', what: 'longest frame, deleting', budgetMs: 100 },
  { key: 'new', what: 'New profile opened', budgetMs: 100 },
  { key: 'newFrame', what: 'longest frame, New', budgetMs: 100 },
  { key: 'edit', what: 'Edit opened', budgetMs: 100 },
  { key: 'editFrame', what: 'longest frame, Edit', budgetMs: 100 },
  { key: 'editClose', what: 'longest frame, Escape', budgetMs: 100 },
  { key: 'preview', what: 'preview opened', budgetMs: 100 },
  { key: 'previewFrame', what: 'longest frame, preview', budgetMs: 100 },
  { key: 'switcher', what: 'quick switcher opened', budgetMs: 100 },
  { key: 'activation', what: 'activation shown', ratioGoal: 1.3 },
];

function profilesOf(count) {
  return Array.from({ length: count }, (_, i) => {
    const n = String(i).padStart(3, '0');
    const profile = { id: `bench-${n}`, name: `Person ${n}`, email: `person${n}@example.com` };
    if (i % 3 === 0) profile.description = `Team ${i % 7} work`;
    return profile;
  });
}

// Runs inside the page: `act` changes the page; the answer is the time from
// just before it to the first frame painted once `ready` holds. Both are
// written into the script itself: the page's policy allows no eval of its own.
async function timed(driver, act, ready) {
  return driver.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    const start = performance.now();
    ${act}
    const painted = () => requestAnimationFrame(() => setTimeout(() => done(performance.now() - start), 0));
    const poll = () => ((${ready}) ? painted() : setTimeout(poll, 2));
    poll();`);
}

// The longest time between two frames during the next `ms`: how long the page was held up.
async function longestFrame(driver, ms = 1000) {
  return driver.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    const start = performance.now();
    let last = start;
    let longest = 0;
    const tick = (now) => {
      longest = Math.max(longest, now - last);
      last = now;
      if (now - start < ${ms}) requestAnimationFrame(tick);
      else done(longest);
    };
    requestAnimationFrame(tick);`);
}

// Notes every frame from now on, and when the next key or click arrives, so
// the frames an action costs can be read after it (`framesSinceAction`).
async function watchFrames(driver) {
  await driver.executeScript(`
    const watch = { frames: [performance.now()], action: null, on: true };
    window.__frameWatch = watch;
    const tick = (now) => {
      watch.frames.push(now);
      if (watch.on) requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
    const noted = (event) => {
      watch.action ??= event.timeStamp;
    };
    window.addEventListener('keydown', noted, { capture: true, once: true });
    window.addEventListener('click', noted, { capture: true, once: true });`);
}

// The longest time between two frames in the `ms` after the action, counted
// from the action itself to the first frame after it.
async function framesSinceAction(driver, ms = 1000) {
  return driver.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    const watch = window.__frameWatch;
    const settle = () => {
      if (watch.action === null || performance.now() - watch.action < ${ms}) return setTimeout(settle, 20);
      watch.on = false;
      let last = watch.action;
      let longest = 0;
      for (const frame of watch.frames) {
        if (frame <= watch.action) continue;
        if (frame - watch.action > ${ms}) break;
        longest = Math.max(longest, frame - last);
        last = frame;
      }
      done(longest);
    };
    settle();`);
}

// Times the action `act` until `ready` is painted, and the longest frame in the second after it.
async function timedWithFrames(driver, act, ready) {
  await watchFrames(driver);
  const shown = await timed(driver, act, ready);
  return [shown, await framesSinceAction(driver)];
}

const median = (samples) => [...samples].sort((a, b) => a - b)[Math.floor(samples.length / 2)];

async function closeForm(driver) {
  await driver.executeScript(`document.querySelector('.form-popup .cancel-btn').click()`);
  await waitFor(() => driver.executeScript(`return !document.querySelector('.form-popup')`), 'the form to close');
}

// Samples the page with `count` profiles into `samples`: set up at the first
// step, one sample at each further step, ended by the generator's return.
async function* measure(count, samples) {
  const display = await startDisplay();
  const home = makeHome(display.display);
  let app;
  try {
    home.write('profiles.json', JSON.stringify(profilesOf(count), null, 2));
    await home.git('config', '--global', 'user.name', 'Person 000');
    await home.git('config', '--global', 'user.email', 'person000@example.com');
    app = await startDriven(home.env);
    const { driver } = app;
    await waitForBridge(driver);
    await waitFor(
      () => driver.executeScript(`return document.querySelectorAll('.app:not(.app--loading) .profile-row').length === ${count}`),
      'the list',
    );
    await sleep(1500); // the rows' entry animations

    const type = (text) =>
      `const input = document.querySelector('.search-input'); input.value = '${text}'; input.dispatchEvent(new Event('input', { bubbles: true }));`;
    // The rows of the list in sight; the rows a search hid leave the page over a few frames.
    const settled = `!document.querySelector('.profile-rows.is-leaving')`;
    const wholeList = async () => {
      await waitFor(
        () => driver.executeScript(`return document.querySelectorAll('.profile-row').length === ${count} && ${settled}`),
        'the whole list',
      );
      await sleep(400); // the rows' entry animations
    };
    // Cleared once the rows fill the list's visible area: the page may draw the rows below later.
    const filled = `(() => {
      const list = document.querySelector('.profile-rows');
      const rows = list ? list.querySelectorAll('.profile-row') : [];
      if (document.querySelector('.clear-search') || rows.length === 0) return false;
      return rows.length === ${count} || rows[rows.length - 1].getBoundingClientRect().bottom >= list.getBoundingClientRect().bottom;
    })()`;
    // A search that hides every row, then its clearing by `act`.
    const cleared = async (act) => {
      await driver.executeScript(type('zz'));
      await waitFor(() => driver.executeScript(`return !!document.querySelector('.no-results') && ${settled}`), 'every row hidden');
      return timed(driver, act, filled);
    };
    yield;
    for (let i = 0; ; i++) {
      samples.keystroke.push(await timed(driver, type('1'), `document.querySelector('.clear-search') !== null`));
      await driver.executeScript(type(''));
      await wholeList();

      samples.clear.push(await cleared(`document.querySelector('.clear-search').click();`));
      samples.frame.push(await longestFrame(driver));
      await wholeList();
      samples.deleted.push(await cleared(type('')));
      samples.deletedFrame.push(await longestFrame(driver));
      await wholeList();

      const [newShown, newFrame] = await timedWithFrames(
        driver,
        `document.querySelector('.header-actions .btn-primary').click();`,
        `!!document.querySelector('.form-popup')`,
      );
      samples.new.push(newShown);
      samples.newFrame.push(newFrame);
      await closeForm(driver);

      // Rows from the middle of the list, never the live one.
      const target = 1 + ((Math.floor(count / 2) + i) % (count - 1));
      const row = `Array.from(document.querySelectorAll('.profile-row')).find((r) => r.querySelector('h3').textContent === 'Person ${String(target).padStart(3, '0')}')`;
      const button = (text) => `Array.from((${row}).querySelectorAll('button')).find((b) => b.textContent === '${text}')`;
      const [editShown, editFrame] = await timedWithFrames(driver, `${button('Edit')}.click();`, `!!document.querySelector('.form-popup')`);
      samples.edit.push(editShown);
      samples.editFrame.push(editFrame);
      // Closed by the real key.
      await watchFrames(driver);
      await driver.actions().sendKeys(ESCAPE).perform();
      samples.editClose.push(await framesSinceAction(driver));
      await waitFor(() => driver.executeScript(`return !document.querySelector('.form-popup')`), 'the form to close');

      // Opened as the global shortcut opens it.
      samples.switcher.push(
        await timed(driver, `window.__OSTREL_IPC__.dispatch('quick-switch', null);`, `!!document.querySelector('.quick-search')`),
      );
      await driver.executeScript(`document.querySelector('.quick-close').click()`);
      await waitFor(() => driver.executeScript(`return !document.querySelector('.quick-switch')`), 'the quick switcher to close');
      await sleep(300);

      const [previewShown, previewFrame] = await timedWithFrames(
        driver,
        `${button('Activate')}.click();`,
        `!!document.querySelector('.diff-modal')`,
      );
      samples.preview.push(previewShown);
      samples.previewFrame.push(previewFrame);
      // Nobody confirms within a frame of the preview appearing; the preview's
      // own settling belongs to its opening, not to the activation.
      await sleep(300);
      samples.activation.push(
        await timed(
          driver,
          `document.querySelector('.diff-confirm').click();`,
          `!!document.querySelector('.toast-success') && !!(${row}).querySelector('.pill')`,
        ),
      );
      // The live identity is read again after each activation; the toasts go.
      await sleep(3200);
      yield;
    }
  } finally {
    await app?.stop();
    await killAppProcesses(home.env);
    display.stop();
    home.cleanup();
  }
}

// Both sizes run side by side and are sampled in turn, so a change in the
// machine's load over the run weighs on both alike.
const samplesOf = Object.fromEntries(SIZES.map((count) => [count, Object.fromEntries(FIGURES.map((f) => [f.key, []]))]));
const runs = [];
try {
  for (const count of SIZES) {
    runs.push(measure(count, samplesOf[count]));
    await runs[runs.length - 1].next();
  }
  for (let i = 0; i < SAMPLES; i++) for (const run of runs) await run.next();
} finally {
  for (const run of runs) await run.return();
}
const results = Object.fromEntries(
  SIZES.map((count) => [count, Object.fromEntries(FIGURES.map((f) => [f.key, median(samplesOf[count][f.key])]))]),
);

const [few, many] = SIZES;
const benchmarks = [];
const run = (name, ms, extra = {}) =>
  benchmarks.push({ name, run_type: 'iteration', iterations: SAMPLES, real_time: ms, cpu_time: ms, time_unit: 'ms', ...extra });
console.log(`${'figure'.padEnd(24)} ${String(few).padStart(9)} ${String(many).padStart(9)}   ratio`);
for (const figure of FIGURES) {
  const a = results[few][figure.key];
  const b = results[many][figure.key];
  console.log(`${figure.what.padEnd(24)} ${a.toFixed(1).padStart(7)}ms ${b.toFixed(1).padStart(7)}ms  ${(b / a).toFixed(2)}`);
  run(`page/${figure.key}/${few}`, a);
  run(`page/${figure.key}/${many}`, b);
  const ratio = { ratio: b / a, label: `${figure.what}: ${many} over ${few} profiles` };
  if (figure.ratioGoal) ratio.goal = figure.ratioGoal;
  run(`page/${figure.key}/ratio`, 0, ratio);
  if (figure.budgetMs) {
    run(`page/${figure.key}/budget`, 0, { ratio: b / figure.budgetMs, goal: 1, label: `${figure.what} at ${many} profiles over ${figure.budgetMs} ms` });
  }
}

const out = option('benchmark_out');
if (out) writeFileSync(out, JSON.stringify({ context: { executable: 'bench_page' }, benchmarks }, null, 2));
