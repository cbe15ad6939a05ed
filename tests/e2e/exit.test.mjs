// How the application ends: a close without a tray host, the tray's "Quit
// Ostrel", also while an activation is writing the Git identity, and a
// logout's SIGTERM or a terminal's Ctrl+C. Each ends it with code 0 and tears
// it down as a quit does, leaving no tray icon behind. The first three run
// under valgrind, which fails the run on any read or write of freed memory in
// the application's own process.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { closeSync, constants, existsSync, mkdirSync, openSync, readdirSync, writeFileSync, writeSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { sendCloseRequest, startApp, useHomePerTest, visibleAppWindows, waitFor } from './harness.mjs';
import { TRAY_SETTINGS, startTrayHost } from './tray_tools.mjs';

// The web processes are WebKit's own and are not traced. Only third-party
// noise is suppressed (valgrind.supp); leaks are not looked for here.
const VALGRIND = [
  'valgrind',
  '--error-exitcode=99',
  '--leak-check=no',
  '--undef-value-errors=no',
  '--num-callers=40',
  `--suppressions=${fileURLToPath(new URL('valgrind.supp', import.meta.url))}`,
];
// GLib hands freed objects back to the system at once, so valgrind sees them.
const valgrindEnv = (env) => ({ ...env, G_SLICE: 'always-malloc', G_DEBUG: 'gc-friendly' });
// Valgrind runs the application some ten times slower, and a loaded machine
// stretches that again.
const SLOW = 300000;

const trayIcons = (env) => readdirSync(env.XDG_RUNTIME_DIR).filter((name) => name.startsWith('com.tandrevik.ostrel-'));

// A git that, once armed, stops at the write whose arguments contain `held`
// until the test lets it go, on PATH before the real one. Letting go never
// blocks, so that it can be done again in any case once the test is over.
function holdGitWrite(home, held) {
  const dir = join(home.home, 'held-git');
  mkdirSync(dir);
  const realGit = execFileSync('sh', ['-c', 'command -v git'], { env: home.env }).toString().trim();
  const gate = join(dir, 'gate');
  execFileSync('mkfifo', [gate]);
  writeFileSync(join(dir, 'git'), `#!/bin/sh
case "$*" in
  *'${held}'*) if [ -e '${dir}/armed' ]; then : > '${dir}/held'; read go < '${gate}'; fi ;;
esac
exec '${realGit}' "$@"
`, { mode: 0o755 });
  return {
    env: { ...home.env, PATH: `${dir}:${home.env.PATH}` },
    arm: () => writeFileSync(join(dir, 'armed'), ''),
    held: () => existsSync(join(dir, 'held')),
    release: () => {
      const fd = openSync(gate, constants.O_RDWR | constants.O_NONBLOCK);
      writeSync(fd, 'go\n');
      closeSync(fd);
    },
  };
}

async function expectCleanEnd(app) {
  const ended = await app.exited;
  const stderr = app.stderr();
  assert.deepEqual(ended, { code: 0, signal: null }, stderr);
  assert.doesNotMatch(stderr, /CRITICAL|invalid \(NULL\) class pointer|Invalid (read|write)/, stderr);
}

describe('exit', () => {
  const suite = useHomePerTest((home) => home.write('settings.json', JSON.stringify(TRAY_SETTINGS)));

  test('a close without a tray host ends the application cleanly (valgrind)', async () => {
    const env = valgrindEnv(suite.home.env);
    const app = startApp(env, [], { under: VALGRIND });
    suite.running.push(app);
    const [id] = await waitFor(async () => {
      const ids = await visibleAppWindows(env);
      return ids.length > 0 && ids;
    }, 'the window to show', SLOW, { app });
    await sendCloseRequest(env, id);
    await expectCleanEnd(app);
  });

  test('"Quit Ostrel" ends the application cleanly (valgrind)', async () => {
    const env = valgrindEnv(suite.home.env);
    suite.panel = await startTrayHost(env);
    const app = startApp(env, ['--background'], { under: VALGRIND });
    suite.running.push(app);
    await suite.panel.registered(SLOW);
    await waitFor(async () => (await suite.panel.menu()).items?.some((item) => item.label === 'Quit Ostrel'),
      'the tray menu', SLOW, { app });
    assert.deepEqual(await suite.panel.click('Quit Ostrel'), { clicked: true });
    await expectCleanEnd(app);
    assert.deepEqual(trayIcons(env), []);
  });

  test('"Quit Ostrel" during an activation lets its Git writes finish (valgrind)', async () => {
    const profiles = [
      { id: 'warm', name: 'Bo Warm', email: 'bo@warm.example', pullRebase: false, defaultBranch: 'main',
        signingMode: 'off' },
      { id: 'held', name: 'Ada Held', email: 'ada@held.example', pullRebase: true, defaultBranch: 'trunk',
        signingMode: 'off' },
    ];
    suite.home.write('profiles.json', JSON.stringify(profiles));
    // Held at git's check of the draft of the global file, the last run
    // before the rename that writes the whole activation: only a process
    // that stays for the activation makes that rename.
    const git = holdGitWrite(suite.home, 'ostrel-gitconfig-');
    try {
      await quitWhileHeld(git, profiles);
    } finally {
      git.release();
    }
  });

  async function quitWhileHeld(git, [warm, profile]) {
    const env = valgrindEnv(git.env);
    suite.panel = await startTrayHost(env);
    const app = startApp(env, ['--background'], { under: VALGRIND });
    suite.running.push(app);
    await suite.panel.registered(SLOW);
    const label = (p) => `${p.name}  \u00b7  ${p.email}`;
    const menu = async () => {
      const got = await suite.panel.menu();
      return got.items?.length > 0 && got;
    };
    await waitFor(async () => (await menu())?.items.some((item) => item.label === label(profile)), 'the tray menu',
      SLOW, { app });
    // A whole activation first, reports and all, so that valgrind has
    // translated its code (which takes seconds the first time on a loaded
    // machine) and the rest of the held one below runs quickly once let go.
    assert.deepEqual(await suite.panel.click(label(warm)), { clicked: true });
    await waitFor(async () => (await menu())?.title === `Ostrel: ${warm.name} <${warm.email}>`,
      'the first activation to be reported', SLOW, { app });

    git.arm();
    assert.deepEqual(await suite.panel.click(label(profile)), { clicked: true });
    await waitFor(git.held, 'the activation to reach the held write', SLOW, { app });
    assert.deepEqual(await suite.panel.click('Quit Ostrel'), { clicked: true });
    // The tray icon goes as the quit begins, and the process stays for the
    // held activation. The test lets the write go on at once, since the
    // application's wait for it may be bounded.
    await waitFor(() => trayIcons(env).length === 0, 'the tray icon to go', SLOW, { app });
    git.release();
    assert.equal(app.ended(), null, 'the application waits for the activation');
    await expectCleanEnd(app);

    const global = (key) =>
      suite.home.git('config', '--global', '--get', key).then((got) => got.stdout.trim(), () => null);
    assert.deepEqual(
      {
        name: await global('user.name'),
        email: await global('user.email'),
        rebase: await global('pull.rebase'),
        branch: await global('init.defaultBranch'),
        signing: await global('commit.gpgsign'),
      },
      { name: profile.name, email: profile.email, rebase: 'true', branch: 'trunk', signing: 'false' },
    );
  }

  for (const signal of ['SIGTERM', 'SIGINT']) {
    test(`${signal} ends the application as a quit does`, async () => {
      suite.panel = await startTrayHost(suite.home.env);
      const app = startApp(suite.home.env, ['--background']);
      suite.running.push(app);
      await suite.panel.registered();
      await waitFor(() => trayIcons(suite.home.env).length > 0, 'the tray icon file', 20000, { app });
      app.child.kill(signal);
      await expectCleanEnd(app);
      assert.deepEqual(trayIcons(suite.home.env), []);
    });
  }
});
