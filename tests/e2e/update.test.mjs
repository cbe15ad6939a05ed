// A forced update end to end: the page finds it through the channel and the
// updater (both served on loopback by this test), downloads the signed
// artefact with progress, the shell replaces a copy of the executable and the
// application restarts into it.
import { afterEach, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import { once } from 'node:events';
import { chmodSync, copyFileSync, mkdirSync, readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { dirname, join } from 'node:path';
import { promisify } from 'node:util';
import { By } from 'selenium-webdriver';
import {
  APP,
  appWindows,
  artifact,
  attachDriven,
  bridgeCall,
  captureWindow,
  isTagged,
  killAppProcesses,
  restartedWindow,
  tagWindow,
  takeToast,
  useHomePerTest,
  waitFor,
  within,
} from './harness.mjs';

const run = promisify(execFile);

// A key pair of the test's own, made with the real minisign tool; a release
// is signed as the README says, its trusted comment naming its version.
async function makeKey(folder) {
  const pub = join(folder, 'test.pub');
  const sec = join(folder, 'test.key');
  await run('minisign', ['-G', '-W', '-f', '-p', pub, '-s', sec]);
  return {
    publicKey: readFileSync(pub, 'utf8'),
    async sign(file, version) {
      await run('minisign', ['-S', '-s', sec, '-m', file, '-x', `${file}.minisig`, '-t', `version:${version}`]);
      return readFileSync(`${file}.minisig`, 'utf8');
    },
  };
}

// Serves the manifest, the channel and the artefact. Unless `hold` is false,
// until `release()` the artefact's body stops after its first piece, so the
// test can see the dialog mid-download. Once the artefact has gone out,
// nothing newer is offered.
async function startReleaseServer(artefact, signature, { hold = true } = {}) {
  const seen = [];
  const answered = [];
  let delivered = false;
  let release;
  const released = new Promise((resolve) => (release = resolve));
  const server = createServer(async (request, response) => {
    seen.push(request.url);
    response.on('finish', () => answered.push(request.url));
    const base = `http://localhost:${server.address().port}`;
    const json = (value) => {
      response.writeHead(200, { 'content-type': 'application/json' });
      response.end(JSON.stringify(value));
    };
    if (request.url === '/ostrel/latest.json') {
      return json({
        version: delivered ? '1.1.1' : '1.2.0',
        notes: 'Signed test release',
        platforms: { 'linux-x86_64': { url: `${base}/ostrel/ostrel-new`, signature } },
      });
    }
    if (request.url === '/ostrel/channel.json') {
      return json(delivered ? { version: '1.1.1' } : { version: '1.2.0', update: { mode: 'forced' } });
    }
    if (request.url === '/ostrel/ostrel-new') {
      response.writeHead(200, { 'content-type': 'application/octet-stream', 'content-length': artefact.length });
      const first = Math.floor(artefact.length / 4);
      response.write(artefact.subarray(0, first));
      if (hold) await released;
      delivered = true;
      return response.end(artefact.subarray(first));
    }
    response.writeHead(404).end();
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    port: server.address().port,
    seen,
    // The paths whose answers have gone out in full, in order.
    answered,
    release,
    stop: () =>
      new Promise((resolve) => {
        server.close(resolve);
        server.closeAllConnections();
      }),
  };
}

// A copy of the application in a folder of its own, and its next release.
function installCopy(home) {
  const folder = join(home.home, 'opt');
  mkdirSync(folder);
  const installed = join(folder, 'ostrel');
  copyFileSync(APP, installed);
  chmodSync(installed, 0o755);
  // The new release: the same program with a tail the old one lacks.
  const artefact = Buffer.concat([readFileSync(APP), Buffer.from('\nostrel e2e release 1.2.0\n')]);
  const artefactFile = join(home.home, 'ostrel-new');
  writeFileSync(artefactFile, artefact);
  return { installed, artefact, artefactFile };
}

const releaseEnv = (home, server, key) => ({
  ...home.env,
  OSTREL_AUTOMATION_UPDATER_ENDPOINT: `http://localhost:${server.port}/ostrel/latest.json`,
  OSTREL_AUTOMATION_UPDATER_PUBKEY: key.publicKey,
  OSTREL_AUTOMATION_UPDATE_CHANNEL: `http://localhost:${server.port}/ostrel/channel.json`,
});

// The pid of a process that has ended.
async function endedPid() {
  const child = spawn('true');
  await once(child, 'exit');
  return child.pid;
}

const textOf = (driver, selector) =>
  driver.executeScript(`const el = document.querySelector(arguments[0]); return el ? el.textContent : null;`, selector);

describe('in-place update', () => {
  let server;

  // Before the harness stops the session: the restarted process is no longer
  // the session's, so it is ended first.
  afterEach(async () => {
    server?.release();
    await killAppProcesses(suite.home.env);
  });
  const suite = useHomePerTest();
  afterEach(() => within(server?.stop() ?? Promise.resolve(), 2000));

  test('a forced offer downloads, installs over the running copy and restarts it', async () => {
    const { home } = suite;
    const { installed, artefact, artefactFile } = installCopy(home);
    const key = await makeKey(home.home);
    server = await startReleaseServer(artefact, await key.sign(artefactFile, '1.2.0'));
    const env = releaseEnv(home, server, key);
    const app = await suite.driven([], { env, binary: installed });
    const { driver } = app;
    const text = (selector) => textOf(driver, selector);
    await waitFor(async () => (await text('#update-title')) === 'Required update', 'the forced update dialog');
    assert.equal(await text('.update-eyebrow'), 'Required');
    assert.equal(await text('.update-header .update-sub'), '1.1.1 → 1.2.0');
    assert.equal(await text('.update-notes-body'), 'Signed test release');
    assert.equal((await driver.findElements(By.css('.update-close, .update-later'))).length, 0);
    // The download started by itself and is held after its first quarter.
    await waitFor(async () => /^Downloading… \d+%$/.test((await text('.update-progress')) ?? ''), 'download progress');
    assert.equal(await text('.update-now'), 'Updating…');
    assert.deepEqual(
      server.seen.filter((path) => path === '/ostrel/ostrel-new'),
      ['/ostrel/ostrel-new'],
    );
    assert.notDeepEqual(readFileSync(installed), artefact, 'nothing is written before the download is verified');

    const [before] = await appWindows(env);
    await tagWindow(env, before);
    server.release();

    await waitFor(() => restartedWindow(env), 'the restarted window', 30000);
    assert.ok(readFileSync(installed).equals(artefact), 'the copy now holds the new release');
    assert.equal(statSync(installed).mode & 0o777, 0o755);
    // The restarted program checks again by itself and is offered nothing
    // newer. A busy machine stretches the restart, so that check is awaited.
    const latestAnswers = () => server.answered.filter((path) => path === '/ostrel/latest.json').length;
    await waitFor(() => latestAnswers() >= 2, 'the restarted check', 30000, { app });
    // Asked in its window, it checks once more and answers that it is up to
    // date: it holds no offer to download, from this check or its own before.
    const restarted = await attachDriven(app);
    suite.running.push(restarted);
    await restarted.driver.findElement(By.css('.toolbar button:nth-child(3)')).click();
    const check = await waitFor(
      async () => (await restarted.driver.findElements(By.css('.settings-check-updates')))[0],
      'the settings dialog',
      20000,
      { app },
    );
    await check.click();
    await takeToast(restarted.driver, 'You are on the latest version', 30000);
    assert.equal(await textOf(restarted.driver, '#update-title'), null, 'no update dialog');
    assert.equal(server.seen.filter((path) => path === '/ostrel/ostrel-new').length, 1);
  });

  // The channel and the manifest are not signed: whoever can alter them can
  // make any update required and offer a package that is refused.
  const refusals = [
    {
      name: 'a required update whose package is refused can be closed, and the window is usable again',
      signedAs: '1.0.0',
      refusal: 'Update refused: The update signature does not name version 1.2.0',
      screenshot: 'update-required-refused.png',
    },
    {
      name: 'a signed package that is no program is refused, and the program stays',
      content: Buffer.from('#!/bin/sh\necho replaced by it\n'),
      signedAs: '1.2.0',
      refusal: 'Update refused: The update is not a program for this platform',
      screenshot: 'update-required-not-a-program.png',
    },
  ];
  for (const refused of refusals) {
    test(refused.name, async () => {
      const { home } = suite;
      const { installed, artefactFile } = installCopy(home);
      if (refused.content) writeFileSync(artefactFile, refused.content);
      const key = await makeKey(home.home);
      server = await startReleaseServer(readFileSync(artefactFile), await key.sign(artefactFile, refused.signedAs), {
        hold: false,
      });
      const env = releaseEnv(home, server, key);
      const { driver } = await suite.driven([], { env, binary: installed });
      const text = (selector) => textOf(driver, selector);

      await waitFor(async () => (await text('#update-title')) === 'Required update', 'the forced update dialog');
      await waitFor(async () => (await text('.update-error')) === refused.refusal, 'the refusal', 30000);
      assert.equal(await text('.update-now'), 'Update now');
      assert.equal(await text('.update-later'), 'Later');
      assert.equal((await driver.findElements(By.css('.update-close'))).length, 1);
      await captureWindow(home.env, artifact(refused.screenshot));
      await driver.actions().sendKeys('\uE00C').perform(); // Escape
      await waitFor(async () => (await driver.findElements(By.css('.overlay'))).length === 0, 'the dialog closed');
      assert.equal(await text('#update-title'), null);
      assert.ok(await driver.findElement(By.css('.app')).isDisplayed());
      assert.ok(readFileSync(installed).equals(readFileSync(APP)), 'the installed program is untouched');
      assert.deepEqual(readdirSync(dirname(installed)), ['ostrel'], 'nothing is left beside the program');
    });
  }

  test('a restart that cannot start the program is answered, and the window stays usable', async () => {
    const { home } = suite;
    const { installed } = installCopy(home);
    const { driver } = await suite.driven([], { binary: installed });
    const [before] = await appWindows(home.env);
    await tagWindow(home.env, before);
    chmodSync(installed, 0o644); // without an execute bit not even root can start it

    assert.deepEqual(await bridgeCall(driver, 'restart_app', {}), {
      ok: false,
      value: 'Restart failed: Permission denied',
    });
    const after = await appWindows(home.env);
    assert.equal(after.length, 1);
    assert.ok(await isTagged(home.env, after[0]), 'the same window');
    assert.equal((await bridgeCall(driver, 'get_settings', {})).ok, true);
    assert.equal(home.exists('show-on-next-launch'), false, 'no marker is left for a later start');
  });

  test('quitting during a download leaves no file beside the program, nor does an earlier run', async () => {
    const { home } = suite;
    const { installed, artefact, artefactFile } = installCopy(home);
    const folder = dirname(installed);
    const earlier = `.ostrel.update-${await endedPid()}.tmp`;
    writeFileSync(join(folder, earlier), 'the part an earlier run left');
    const key = await makeKey(home.home);
    server = await startReleaseServer(artefact, await key.sign(artefactFile, '1.2.0'));
    const env = releaseEnv(home, server, key);
    await suite.driven([], { env, binary: installed });

    // The earlier run's file went at the start; this run's download is held.
    const staged = await waitFor(
      () => {
        const names = readdirSync(folder).filter((name) => name !== 'ostrel');
        return names.length === 1 && names[0] !== earlier && /^\.ostrel\.update-\d+\.tmp$/.test(names[0])
          ? names[0]
          : null;
      },
      'the download under way',
      30000,
    );
    process.kill(Number(/\d+/.exec(staged)[0]), 'SIGTERM'); // quits as "Quit Ostrel" does
    await waitFor(async () => (await appWindows(env)).length === 0, 'the application to end', 30000);
    await waitFor(() => readdirSync(folder).join('/') === 'ostrel', 'only the program in its folder');
    assert.ok(readFileSync(installed).equals(readFileSync(APP)), 'the installed program is untouched');
  });
});
