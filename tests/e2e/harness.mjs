// Shared pieces of the end-to-end tests: a private X display, a throw-away
// HOME with the real git, the application started directly or through
// WebKitWebDriver, and window queries through the X server.
import { spawn, execFile } from 'node:child_process';
import { chmodSync, mkdtempSync, mkdirSync, rmSync, writeFileSync, existsSync, readFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { constants as osConstants, tmpdir } from 'node:os';
import { basename, join } from 'node:path';
import { after, afterEach, before, beforeEach } from 'node:test';
import { promisify } from 'node:util';
import { Builder, By, Key } from 'selenium-webdriver';

const run = promisify(execFile);

export const APP = process.env.OSTREL_BIN;
export const CLOSE_REQUEST = process.env.OSTREL_CLOSE_REQUEST;
if (!APP || !existsSync(APP)) throw new Error('OSTREL_BIN must name the built ostrel executable');
if (!process.env.DBUS_SESSION_BUS_ADDRESS) throw new Error('run the tests inside dbus-run-session');

// Screenshots and reports go to the build folder the tests run from, which
// CMake names; the folder may not exist yet in a fresh build.
const ARTIFACTS = process.env.OSTREL_ARTIFACTS;
if (!ARTIFACTS) throw new Error('OSTREL_ARTIFACTS must name the folder for screenshots and reports');
mkdirSync(ARTIFACTS, { recursive: true });
/** The path of a screenshot or report of this run. */
export const artifact = (name) => join(ARTIFACTS, name);

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Keeps the last part of a child's output, for a failure's record.
function tailOf(stream, limit = 65536) {
  let text = '';
  stream.on('data', (chunk) => {
    text = (text + chunk).slice(-limit);
  });
  return () => text;
}

// Started applications by HOME, until stopped: a wait on behalf of a HOME's
// application ends once every one of them has ended.
const startedIn = new Map();
function noteStarted(env, app) {
  if (!startedIn.has(env.HOME)) startedIn.set(env.HOME, new Set());
  startedIn.get(env.HOME).add(app);
  return () => startedIn.get(env.HOME)?.delete(app);
}

// The applications a wait is for: `app` alone, or those started in `env`'s HOME.
function watchedApps({ app, env } = {}) {
  if (app) return [app];
  return env ? [...(startedIn.get(env.HOME) ?? [])] : [];
}

// How an application ended, in words.
const endWords = ({ code, signal }) => (signal ? `was killed by ${signal}` : `exited with status ${code}`);

// The failure of a wait whose applications have all ended: each one's exit
// status and the end of its standard error, and a word when the cause is that
// the tests' own display cannot be opened.
async function appsEnded(apps, what) {
  // The last of the standard error may still be on its way.
  await Promise.race([Promise.all(apps.map((app) => app.drained)), sleep(1000)]);
  const accounts = apps.map((app) => {
    const stderr = app.stderr().slice(-4000).trimEnd();
    return `the application ${endWords(app.ended())} while the test waited for ${what}; ` +
      `its standard error${stderr ? `:\n${stderr}` : ' was empty'}`;
  });
  const display = apps[0].env.DISPLAY;
  const fault = display && (await displayFault(display));
  if (fault) accounts.unshift(`the tests' own display ${display} cannot be opened (${fault})`);
  return new Error(accounts.join('\n'));
}

const allEnded = (apps) => apps.length > 0 && apps.every((app) => app.ended());
// One look of a probe, as {value} or {error}.
const look = (probe) => Promise.resolve().then(probe).then((value) => ({ value }), (error) => ({ error }));
const GONE = Symbol('the watched applications have ended');

/** Polls `probe` until it answers something truthy and answers that. With
 * `watch.app` (an answer of startApp or startDriven) or `watch.env` (every
 * application started in that HOME and not stopped), the wait ends as soon as
 * the application has ended: with what the probe then sees, if that will do,
 * else with a failure that gives its exit status and standard error. */
export async function waitFor(probe, what, timeoutMs = 20000, watch = {}) {
  const apps = watchedApps(watch);
  const gone = apps.length > 0 ? Promise.all(apps.map((app) => app.exited)).then(() => GONE) : new Promise(() => {});
  const deadline = Date.now() + timeoutMs;
  let last;
  while (Date.now() < deadline) {
    const seen = await Promise.race([look(probe), gone]);
    if (seen === GONE) break;
    if (seen.error) {
      // A probe of a page or a window fails as its application goes.
      if (apps.length > 0 && (await Promise.race([gone, sleep(2000)])) === GONE) break;
      throw seen.error;
    }
    if (seen.value) return seen.value;
    last = seen.value;
    if ((await Promise.race([sleep(100), gone])) === GONE) break;
  }
  if (allEnded(apps)) {
    // What an application leaves as it ends may be the state waited for.
    const seen = await Promise.race([look(probe), sleep(5000)]);
    if (seen?.value) return seen.value;
    throw await appsEnded(apps, what);
  }
  throw new Error(`timed out waiting for ${what} (last: ${JSON.stringify(last)})`);
}

// Why a client cannot open `display`, or null when it can.
async function displayFault(display) {
  try {
    await run('xdpyinfo', ['-display', display], { timeout: 20000 });
    return null;
  } catch (error) {
    return (error.stderr?.trim() || error.message).split('\n').slice(-3).join(' ');
  }
}

// An Xvfb of our own on the first free display number, large enough for the
// largest window size the tests look at, once a client can open it.
async function startXvfb() {
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1920x1200x24', '-nolisten', 'tcp'], {
    stdio: ['ignore', 'ignore', 'pipe', 'pipe'],
  });
  const stderr = tailOf(xvfb.stderr, 4000);
  let ended = null;
  const number = await new Promise((resolve, reject) => {
    let text = '';
    xvfb.stdio[3].on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) resolve(text.trim());
    });
    xvfb.on('exit', (code, signal) => {
      ended = { code, signal };
      reject(new Error(`Xvfb ${endWords(ended)}: ${stderr().trim().split('\n').slice(-3).join(' ')}`));
    });
  });
  const display = {
    display: `:${number}`,
    stop: () => xvfb.kill('SIGTERM'),
    // Why the display cannot be opened now, or null.
    fault: async () => (ended ? `its Xvfb ${endWords(ended)}` : displayFault(`:${number}`)),
  };
  const fault = await display.fault();
  if (!fault) return display;
  display.stop();
  throw new Error(`${display.display}: ${fault}`);
}

/** The tests' display. One that cannot be opened is said so in the log and
 * replaced by a fresh one, once. */
export async function startDisplay() {
  try {
    return await startXvfb();
  } catch (error) {
    console.error(`the tests' own display cannot be opened (${error.message}); starting a fresh one`);
    try {
      return await startXvfb();
    } catch (again) {
      throw new Error(`the tests' own display cannot be opened, nor can a fresh one: ${error.message}; then ${again.message}`);
    }
  }
}

// A fresh HOME with its own config, data and Git global file.
export function makeHome(display) {
  const home = mkdtempSync(join(tmpdir(), 'ostrel-e2e-'));
  const runtime = join(home, 'runtime');
  mkdirSync(runtime, { mode: 0o700 });
  const env = {
    ...process.env,
    HOME: home,
    XDG_CONFIG_HOME: join(home, '.config'),
    XDG_DATA_HOME: join(home, '.local', 'share'),
    XDG_CACHE_HOME: join(home, '.cache'),
    XDG_RUNTIME_DIR: runtime,
    GIT_CONFIG_GLOBAL: join(home, '.gitconfig'),
    GIT_CONFIG_NOSYSTEM: '1',
    DISPLAY: display,
    GDK_BACKEND: 'x11',
    MESA_SHADER_CACHE_DISABLE: 'true',
    NO_AT_BRIDGE: '1',
  };
  const dataDir = join(env.XDG_CONFIG_HOME, 'com.tandrevik.ostrel');
  mkdirSync(dataDir, { recursive: true });
  return {
    home,
    env,
    dataDir,
    write: (name, text) => writeFileSync(join(dataDir, name), text),
    exists: (name) => existsSync(join(dataDir, name)),
    read: (name) => readFileSync(join(dataDir, name), 'utf8'),
    git: (...args) => run('git', args, { env }),
    // The web process may still be writing its caches for a moment after the
    // window is gone. A folder a straggler keeps filling is left behind with a
    // word in the log: it is not what a test checks.
    cleanup: () => {
      try {
        rmSync(home, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
      } catch (error) {
        console.error(`left ${home} behind: ${error.message}`);
      }
    },
  };
}

async function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
    server.on('error', reject);
  });
}

// WebKitWebDriver starts the application itself, so its exit status would be
// the driver's alone: each driven start goes through a launcher of its own,
// which writes the status to a file. The application keeps its own pid (a
// restart replaces the image in place) and is sent SIGTERM should the
// launcher be killed, as the driver does at the end of a session.
const launchers = mkdtempSync(join(tmpdir(), 'ostrel-e2e-launchers-'));
process.on('exit', () => rmSync(launchers, { recursive: true, force: true }));
let launches = 0;
const quoted = (text) => `'${text.replaceAll("'", "'\\''")}'`;

function launcherFor(binary) {
  launches += 1;
  const script = join(launchers, `launch-${launches}`);
  const status = `${script}.status`;
  writeFileSync(script, `#!/bin/sh
setpriv --pdeathsig TERM -- ${quoted(binary)} "$@"
echo $? > ${quoted(`${status}.part`)} && mv ${quoted(`${status}.part`)} ${quoted(status)}
`);
  chmodSync(script, 0o755);
  // The shell's status: 128 + the number of a signal that ended the program.
  const read = () => {
    if (!existsSync(status)) return null;
    const code = Number(readFileSync(status, 'utf8'));
    const signal = code > 128 ? Object.keys(osConstants.signals).find((name) => osConstants.signals[name] === code - 128) : undefined;
    return signal ? { code: null, signal } : { code, signal: null };
  };
  let poll;
  const exited = new Promise((resolve) => {
    poll = setInterval(() => {
      const ended = read();
      if (!ended) return;
      clearInterval(poll);
      resolve(ended);
    }, 100);
    poll.unref();
  });
  return { script, exited, ended: read, forget: () => clearInterval(poll) };
}

// WebKitWebDriver on a free port with `driverArgs`, and a session of it with
// `capabilities` for `app`, whose standard error, unless it has one, is the
// driver's (the application the driver starts inherits it).
async function openSession(app, driverArgs, capabilities) {
  const port = await freePort();
  const driverProcess = spawn('WebKitWebDriver', [`--port=${port}`, ...driverArgs], {
    env: app.env,
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  const stderr = tailOf(driverProcess.stderr);
  app.stderr ??= stderr;
  try {
    await waitFor(async () => {
      try {
        const response = await fetch(`http://127.0.0.1:${port}/status`);
        return response.ok;
      } catch {
        return false;
      }
    }, 'WebKitWebDriver');
    const session = new Builder().usingServer(`http://127.0.0.1:${port}`).withCapabilities(capabilities).build();
    // The session is there once the application's window is: a limit only for a driver that hangs.
    const driver = await waitFor(() => session, 'the driven window', 300000, { app });
    drivenApps.set(driver, app);
    return {
      driver,
      quit: () => within(driver.quit().catch(() => {}), 5000),
      kill: () => driverProcess.kill('SIGTERM'),
    };
  } catch (error) {
    // A driver left running would hold the whole suite open until its time limit.
    driverProcess.kill('SIGTERM');
    console.error(`WebKitWebDriver and the application said: ${stderr().slice(-2000)}`);
    throw error;
  }
}

// The application driven by WebKitWebDriver; `args` go after "--automation".
// `binary` runs another copy of the executable.
export async function startDriven(env, args = [], binary = APP) {
  const launcher = launcherFor(binary);
  const app = { env, exited: launcher.exited, ended: launcher.ended };
  const forget = noteStarted(env, app);
  let session;
  try {
    session = await openSession(app, [], {
      browserName: 'ostrel',
      'webkitgtk:browserOptions': { binary: launcher.script, args: ['--automation', ...args] },
    });
  } catch (error) {
    forget();
    launcher.forget();
    throw error;
  }
  app.driver = session.driver;
  app.stop = async () => {
    forget();
    await session.quit();
    // Closing the session closes the window, which ends the application.
    await waitFor(async () => (await appWindows(env)).length === 0, 'the application to end', 10000).catch(() => {});
    launcher.forget();
    session.kill();
  };
  return app;
}

/** A new session on a driven application `app` (startDriven's answer) that
 * has restarted itself, which ended the session on the image it replaced: it
 * goes through the inspector port the first driver gave the application. Its
 * stop ends that session, and with it the window. */
export async function attachDriven(app) {
  const [id] = await appWindows(app.env);
  const [pid] = await xdotool(app.env, 'getwindowpid', id);
  const inspector = readFileSync(`/proc/${pid}/environ`, 'utf8')
    .split('\0')
    .find((entry) => entry.startsWith('WEBKIT_INSPECTOR_SERVER='));
  if (!inspector) throw new Error(`the application ${pid} was not started by WebKitWebDriver`);
  const session = await openSession(app, [`--target=${inspector.split('=')[1]}`], { browserName: 'ostrel' });
  await waitForBridge(session.driver);
  return {
    ...app,
    driver: session.driver,
    async stop() {
      await session.quit();
      session.kill();
    },
  };
}

// The application behind each driver, for waits on its page.
const drivenApps = new WeakMap();
const pageOf = (driver) => ({ app: drivenApps.get(driver) });

// One display, one HOME and one driven application for the whole of the
// calling suite; `seed(home)` prepares the HOME before the start. `alongside`
// names programs to start in order, each given the HOME's environment, before
// the application (a window manager, a tray host); each is found on the answer
// under its name. The fields of the answer are set once the suite's `before`
// has run. Applications a test puts in `running` are stopped first, then the
// driven one, then those started alongside it.
export function useDrivenApp(seed = () => {}, { alongside = {} } = {}) {
  const suite = { running: [] };
  before(async () => {
    suite.display = await startDisplay();
    suite.home = makeHome(suite.display.display);
    await seed(suite.home);
    for (const [name, start] of Object.entries(alongside)) suite[name] = await start(suite.home.env);
    suite.app = await startDriven(suite.home.env);
    suite.driver = suite.app.driver;
    await waitForBridge(suite.driver);
  });
  afterEach(async (t) => {
    if (!t.passed && suite.home) await recordFailure(t, suite.home.env, [suite.app, ...suite.running].filter(Boolean));
  });
  after(async () => {
    for (const app of suite.running) await app.stop();
    await suite.app?.stop();
    for (const name of Object.keys(alongside).reverse()) suite[name]?.stop();
    if (suite.home) await killAppProcesses(suite.home.env);
    suite.display?.stop();
    suite.home?.cleanup();
  });
  return suite;
}

// One display for the whole of the calling suite and a fresh HOME for each
// test, prepared by `seed(home)`. `driven(args)` starts the driven application,
// from the HOME's environment unless `env` is given and from `binary` when
// another copy is to run; after each test the applications and `panel` (a
// tray host) are stopped.
export function useHomePerTest(seed = () => {}) {
  const suite = {
    running: [],
    async driven(args, { env = suite.home.env, binary = APP } = {}) {
      const app = await startDriven(env, args, binary);
      suite.running.push(app);
      await waitForBridge(app.driver);
      return app;
    },
  };
  before(async () => {
    suite.display = await startDisplay();
  });
  after(() => suite.display?.stop());
  beforeEach(async () => {
    // A display that can no longer be opened (its Xvfb was ended, say) is
    // said so and replaced, once.
    const fault = await suite.display.fault();
    if (fault) {
      const broken = `the tests' own display ${suite.display.display} cannot be opened (${fault})`;
      if (suite.displayReplaced) throw new Error(`${broken}, and it was a fresh one already`);
      console.error(`${broken}; starting a fresh one`);
      suite.display.stop();
      suite.display = await startDisplay();
      suite.displayReplaced = true;
    }
    suite.home = makeHome(suite.display.display);
    suite.running = [];
    await seed(suite.home);
  });
  afterEach(async (t) => {
    if (!t.passed) await recordFailure(t, suite.home.env, suite.running);
    for (const app of suite.running) await app.stop();
    suite.panel?.stop();
    suite.panel = undefined;
    await killAppProcesses(suite.home.env);
    suite.home.cleanup();
  });
  return suite;
}

// A window manager that prevents focus stealing, as GNOME's does (metacity),
// once it has taken over the display.
export async function startWindowManager(env) {
  const manager = spawn('metacity', ['--sm-disable', '--compositor=none'], { env, stdio: 'ignore' });
  await waitFor(async () => (await run('xprop', ['-root'], { env })).stdout.includes('_NET_SUPPORTING_WM_CHECK'),
    'the window manager');
  return { stop: () => manager.kill('SIGTERM') };
}

// The application started directly, as a user or a login session would;
// `under` is a program and its arguments to run it with (valgrind).
export function startApp(env, args = [], { under = [] } = {}) {
  const [program, ...rest] = [...under, APP, ...args];
  const child = spawn(program, rest, { env, stdio: ['ignore', 'ignore', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (chunk) => (stderr += chunk));
  const exited = new Promise((resolve) => child.on('exit', (code, signal) => resolve({ code, signal })));
  const app = {
    child,
    env,
    exited,
    drained: new Promise((resolve) => child.stderr.on('close', resolve)),
    ended: () => (child.exitCode === null && child.signalCode === null ? null : { code: child.exitCode, signal: child.signalCode }),
    stderr: () => stderr,
    stop: async () => {
      forget();
      if (!app.ended()) child.kill('SIGTERM');
      await exited;
    },
  };
  const forget = noteStarted(env, app);
  return app;
}

async function xdotool(env, ...args) {
  try {
    const { stdout } = await run('xdotool', args, { env });
    return stdout.split('\n').filter(Boolean);
  } catch {
    return []; // xdotool search exits 1 when nothing matches
  }
}

// xdotool matches names without regard to case ("ostrel" is GDK's leader window).
async function titled(env, ids) {
  const kept = [];
  for (const id of ids) {
    const [name] = await xdotool(env, 'getwindowname', id);
    if (name === 'Ostrel') kept.push(id);
  }
  return kept;
}

// Ids of the application's top-level windows (title "Ostrel"), mapped or not.
export const appWindows = async (env) => titled(env, await xdotool(env, 'search', '--name', '^Ostrel$'));
// Only those shown on the screen.
export const visibleAppWindows = async (env) =>
  titled(env, await xdotool(env, 'search', '--onlyvisible', '--name', '^Ostrel$'));

/** Writes the shown window as a PNG, taken from the X server: the web view's
 * own snapshot never answers with software painting. */
export async function captureWindow(env, file) {
  const [id] = await visibleAppWindows(env);
  await run('import', ['-window', id, file], { env });
}

// The X map state of a window: "IsViewable", "IsUnMapped" or "IsUnviewable".
async function mapState(env, id) {
  try {
    const { stdout } = await run('xwininfo', ['-id', id], { env });
    return stdout.match(/Map State: (\S+)/)?.[1] ?? null;
  } catch (error) {
    return `unknown: ${error.message}`;
  }
}

// A process that has ended but is not yet reaped (a zombie) counts as gone.
function alive(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    return stat.slice(stat.lastIndexOf(')') + 2, stat.lastIndexOf(')') + 3) !== 'Z';
  } catch {
    return false;
  }
}

// A page answers when a bridge call comes back within a few seconds.
async function pageAnswers(driver) {
  try {
    const answer = await within(bridgeCall(driver, 'get_settings', {}), 5000);
    return answer ? { answers: true, ok: answer.ok } : { answers: false };
  } catch (error) {
    return { answers: false, error: error.message };
  }
}

/** After a failed test (a wait that timed out, say), records what the
 * application was doing: each window's map state and process, whether each
 * driven page still answers, and each process's standard error, in
 * the artifacts folder as failed-<test file>-<test>.json. `apps` are startApp's or
 * startDriven's answers. */
export async function recordFailure(t, env, apps) {
  try {
    const windows = [];
    for (const id of await appWindows(env)) {
      const [pid] = await xdotool(env, 'getwindowpid', id);
      windows.push({
        id,
        mapState: await mapState(env, id),
        pid: pid ? Number(pid) : null,
        alive: pid ? alive(Number(pid)) : null,
      });
    }
    const processes = [];
    for (const app of apps) {
      const entry = {};
      if (app.child) entry.process = { pid: app.child.pid, code: app.child.exitCode, signal: app.child.signalCode };
      else if (app.ended) entry.process = app.ended() ?? 'running';
      if (app.driver) entry.page = await pageAnswers(app.driver);
      entry.stderr = app.stderr?.() ?? '';
      processes.push(entry);
    }
    const name = `${basename(process.argv[1] ?? 'e2e', '.test.mjs')}-${t.name}`.replace(/[^A-Za-z0-9_.-]+/g, '_');
    const record = { test: t.name, error: String(t.error?.cause ?? t.error), windows, processes };
    writeFileSync(artifact(`failed-${name}.json`), JSON.stringify(record, null, 2));
    // A CI run keeps its log, not the artifacts folder: the gist goes there too.
    const brief = processes.map((entry) => ({ ...entry, stderr: entry.stderr.slice(-2000) }));
    console.error(`failure record: ${JSON.stringify({ ...record, processes: brief })}`);
  } catch (error) {
    console.error(`could not record the failure: ${error.message}`);
  }
}

export async function windowState(env, id) {
  const { stdout } = await run('xprop', ['-id', id, '_NET_WM_STATE'], { env });
  return stdout;
}

export async function sendCloseRequest(env, id) {
  await run(CLOSE_REQUEST, [id], { env });
}

// Runs a bridge call in the page and reports {ok, value}.
export async function bridgeCall(driver, cmd, args) {
  return driver.executeAsyncScript(
    `const done = arguments[arguments.length - 1];
     window.__OSTREL__.invoke(arguments[0], arguments[1]).then(
       (value) => done({ ok: true, value }),
       (value) => done({ ok: false, value }));`,
    cmd,
    args,
  );
}

// Waits until the page has our bridge.
export async function waitForBridge(driver) {
  await waitFor(() => driver.executeScript('return !!(window.__OSTREL__ && window.__OSTREL_IPC__)'), 'the bridge', 20000,
    pageOf(driver));
  await recordToasts(driver);
}

// A toast goes after a few seconds, sooner than a probe on a busy machine may
// look: from each page load on, the page keeps every toast that shows, as
// {type, text}, in window.__toastsSeen.
async function recordToasts(driver) {
  await driver.executeScript(`
    window.__toastsSeen = [];
    const noted = new WeakSet();
    const note = () => {
      for (const toast of document.querySelectorAll('.toast')) {
        if (noted.has(toast)) continue;
        noted.add(toast);
        const type = [...toast.classList].find((name) => name.startsWith('toast-'))?.slice('toast-'.length) ?? '';
        window.__toastsSeen.push({ type, text: toast.querySelector('.toast-content')?.textContent.trim() ?? '' });
      }
    };
    new MutationObserver(note).observe(document.body, { childList: true, subtree: true });
    note();`);
}

/** The toasts shown since the page loaded, and not yet taken, in order. */
export const seenToasts = (driver) => driver.executeScript('return window.__toastsSeen');

/** Waits for a toast whose text `match`es (a string is compared whole, a
 * RegExp tested) and takes it from the record, so that the next wait needs a
 * toast of its own. Answers {type, text}. */
export async function takeToast(driver, match, timeoutMs = 20000) {
  const test = typeof match === 'string' ? `text === arguments[0]` : `new RegExp(arguments[0], arguments[1]).test(text)`;
  const args = typeof match === 'string' ? [match] : [match.source, match.flags];
  return waitFor(
    () => driver.executeScript(
      `const at = window.__toastsSeen.findIndex(({ text }) => ${test});
       return at < 0 ? null : window.__toastsSeen.splice(at, 1)[0];`,
      ...args,
    ),
    `the toast ${match}`,
    timeoutMs,
    pageOf(driver),
  );
}

// Ends whatever application process owns a window on this display (after a
// restart the process is no longer the driver's child).
export async function killAppProcesses(env) {
  const pids = [];
  for (const id of await appWindows(env)) {
    const [pid] = await xdotool(env, 'getwindowpid', id);
    if (pid) {
      pids.push(Number(pid));
      try {
        process.kill(Number(pid), 'SIGTERM');
      } catch {
        // already gone
      }
    }
  }
  // Its window goes before the process has finished its teardown, and its
  // files in the HOME are only done once the process is.
  await waitFor(async () => (await appWindows(env)).length === 0 && !pids.some(alive), 'the application to end', 30000)
    .catch(() => {});
}

// Gives up on a promise after `ms` (a session whose application was replaced may never answer).
export const within = (promise, ms) => Promise.race([promise, sleep(ms)]);

// Tags a window with a property of our own; a window created later (even one
// that reuses the id) does not carry it.
export async function tagWindow(env, id) {
  await run('xprop', ['-id', id, '-f', '_OSTREL_E2E_TAG', '8s', '-set', '_OSTREL_E2E_TAG', 'before'], { env });
}

// Whether the window carries the tag; null when it cannot be read, as when
// the window went while we looked.
export async function isTagged(env, id) {
  try {
    const { stdout } = await run('xprop', ['-id', id, '_OSTREL_E2E_TAG'], { env });
    return stdout.includes('"before"');
  } catch {
    return null;
  }
}

// The application's one window once the tagged one has gone, or null. The X
// server hands a window's id to the next one, so an id alone proves nothing:
// the window must be there, without the tag.
export async function restartedWindow(env) {
  const ids = await appWindows(env);
  return ids.length === 1 && (await isTagged(env, ids[0])) === false ? ids[0] : null;
}

// Stores `theme` through the page's Settings dialog and waits until the page shows it.
export async function chooseTheme(driver, theme) {
  const present = (css) => driver.executeScript('return !!document.querySelector(arguments[0])', css);
  await driver.findElement(By.css('.toolbar button:nth-child(3)')).click();
  await waitFor(() => present('.settings-modal'), 'the settings dialog', 20000, pageOf(driver));
  await driver.findElement(By.css(`.settings-field select option[value="${theme}"]`)).click();
  await driver.findElement(By.css('.settings-save')).click();
  await waitFor(async () => !(await present('.settings-modal')), 'the settings dialog to close', 20000, pageOf(driver));
  await waitFor(
    async () => (await driver.executeScript('return document.documentElement.dataset.theme')) === theme,
    `the ${theme} theme`,
    20000,
    pageOf(driver),
  );
}

/**
 * What the tests ask of a driven page, for the driver `driverOf` gives (set
 * once the application has started). A row's button is one of the list in
 * sight: the rows a search hides may stay in the page for a few frames.
 */
export function pageHelpers(driverOf) {
  const present = (css) => driverOf().executeScript('return !!document.querySelector(arguments[0])', css);
  return {
    $: (css) => driverOf().findElement(By.css(css)),
    present,
    waitPresent: (css, what = css) => waitFor(() => present(css), what),
    waitGone: (css, what = `${css} to close`) => waitFor(async () => !(await present(css)), what),
    press: (...keys) => driverOf().actions().sendKeys(...keys).perform(),
    shiftTab: () => driverOf().actions().keyDown(Key.SHIFT).sendKeys(Key.TAB).keyUp(Key.SHIFT).perform(),
    rowButton: (name, label) =>
      driverOf().findElement(
        By.xpath(
          `//ul[contains(@class,'profile-rows') and not(contains(@class,'is-leaving'))]` +
            `/li[contains(@class,'profile-row')][.//h3[normalize-space()='${name}']]//button[normalize-space()='${label}']`,
        ),
      ),
  };
}
