// Stand-ins that end-to-end tests of the tray and the shortcut talk to: a
// panel that hosts the application's indicator and a program that holds a
// key grab. Both are built beside the application (tests/e2e).
import { execFile, spawn } from 'node:child_process';
import { dirname, join } from 'node:path';
import { createInterface } from 'node:readline';
import { promisify } from 'node:util';
import { APP, waitFor } from './harness.mjs';

const beside = (name) => join(dirname(APP), name);
const run = promisify(execFile);

// Stored settings with the tray and running in the background on, and no
// global shortcut to grab.
export const TRAY_SETTINGS = {
  theme: 'system',
  launchAtLogin: false,
  trayEnabled: true,
  runInBackground: true,
  globalShortcut: '',
  showProfileInMenuBar: false,
};

// Line-wise JSON answers of a child process, in order; registrations (which
// come whenever the indicator re-registers) are kept apart from answers. A
// wait for a registration ends once the applications started in `env` have.
function lineReader(child, env) {
  const lines = [];
  const registrations = [];
  createInterface({ input: child.stdout }).on('line', (line) => {
    const value = JSON.parse(line);
    (value.registered ? registrations : lines).push(value);
  });
  // A loaded machine may take its time to start the application; an answer
  // comes within the panel's own limit on a call to it (25 s).
  const take = async (queue, what, timeoutMs = 60000, watch = {}) => {
    await waitFor(() => queue.length > 0, what, timeoutMs, watch);
    return queue.shift();
  };
  return {
    next: (what) => take(lines, what),
    registration: (timeoutMs) => take(registrations, 'the indicator to register', timeoutMs, { env }),
  };
}

// The panel: owns the StatusNotifierWatcher name until stopped.
export async function startTrayHost(env) {
  const child = spawn(beside('tray_host_standin'), [], { env, stdio: ['pipe', 'pipe', 'inherit'] });
  const reader = lineReader(child, env);
  const ready = await reader.next('the stand-in panel');
  if (!ready.ready) throw new Error(`panel did not start: ${JSON.stringify(ready)}`);
  const ask = async (line) => {
    child.stdin.write(`${line}\n`);
    return reader.next(line);
  };
  return {
    // A loaded machine or valgrind may need more than the minute given by default.
    registered: (timeoutMs) => reader.registration(timeoutMs),
    // The next registration, once the application counts its icon as shown:
    // the panel tells a registration after its reply has left, and the
    // application takes that reply before it answers the menu asked after it.
    // A restarted application is given `timeoutMs` to register.
    async shown(timeoutMs) {
      await reader.registration(timeoutMs);
      await ask('menu');
    },
    menu: () => ask('menu'),
    click: (label) => ask(`click ${label}`),
    stop() {
      child.stdin.end();
      child.kill('SIGTERM');
    },
  };
}

// A tray that speaks only XEmbed (trayer), once it has taken the display's
// tray selection.
export async function startXEmbedTray(env) {
  const child = spawn('trayer', ['--edge', 'top', '--align', 'right', '--height', '24'], { env, stdio: 'ignore' });
  await waitFor(async () => {
    try {
      const { stdout } = await run('xdotool', ['search', '--class', 'trayer'], { env });
      return stdout.trim().length > 0;
    } catch {
      return false; // xdotool search exits 1 when nothing matches
    }
  }, 'trayer', 10000);
  return { stop: () => child.kill('SIGTERM') };
}

// Names of the top-level windows mapped from now on, as they are mapped.
export async function watchMaps(env) {
  const child = spawn(beside('x_map_watcher'), [], { env, stdio: ['ignore', 'pipe', 'inherit'] });
  const mapped = [];
  let ready = false;
  createInterface({ input: child.stdout }).on('line', (line) => {
    if (line === 'watching') ready = true;
    else if (line.startsWith('mapped ')) mapped.push(line.slice('mapped '.length));
  });
  await waitFor(() => ready, 'the map watcher', 10000);
  return { mapped, stop: () => child.kill('SIGTERM') };
}

// Another program's grab of `keysym` with the X modifier `mask`.
export async function holdKey(env, keysym, mask) {
  const child = spawn(beside('x_key_holder'), [keysym, String(mask)], { env, stdio: ['pipe', 'pipe', 'inherit'] });
  let out = '';
  child.stdout.on('data', (chunk) => (out += chunk));
  await waitFor(() => out.includes('held'), 'the key grab of another program', 10000);
  return {
    // Settled once the X server has let the grab go.
    async release() {
      child.stdin.end();
      await waitFor(() => out.includes('released'), 'the other program to let the key go', 30000);
    },
  };
}

// X modifier masks.
export const X_SHIFT = 1;
export const X_CONTROL = 4;
export const X_MOD1 = 8;

// Collects the named native events in the page (window.__seenEvents).
export async function recordEvents(driver, names) {
  await driver.executeAsyncScript(
    `const done = arguments[arguments.length - 1];
     window.__seenEvents = [];
     Promise.all(arguments[0].map((name) =>
       window.__OSTREL__.listen(name, (e) => window.__seenEvents.push([e.event, e.payload])))).then(() => done());`,
    names,
  );
}

export const seenEvents = (driver) => driver.executeScript('return window.__seenEvents || []');
