// The page inside the real window: served from our scheme under its policy,
// commands and shell operations through the bridge.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { By } from 'selenium-webdriver';
import { execFile } from 'node:child_process';
import { chmodSync, existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { bridgeCall, sleep, useDrivenApp, waitFor } from './harness.mjs';

const run = promisify(execFile);

const PROFILES = [
  { id: 'p-work', name: 'Ada Work', email: 'ada@work.example', directories: ['~/work'] },
  { id: 'p-home', name: 'Ada Home', email: 'ada@home.example', pullRebase: true },
];

describe('page in the window', () => {
  let links;

  const suite = useDrivenApp((home) => {
    home.write('profiles.json', JSON.stringify(PROFILES, null, 2));
    // A stand-in browser that records its arguments, one per line: the
    // desktop's default handler of https and mailto links for this HOME.
    const bin = join(home.home, 'bin');
    mkdirSync(bin);
    links = join(home.home, 'opened-links');
    writeFileSync(join(bin, 'browser'), `#!/bin/sh\nfor a in "$@"; do printf '%s\\n' "$a"; done >> '${links}'\n`);
    chmodSync(join(bin, 'browser'), 0o755);
    const applications = join(home.env.XDG_DATA_HOME, 'applications');
    mkdirSync(applications, { recursive: true });
    writeFileSync(
      join(applications, 'e2e-browser.desktop'),
      `[Desktop Entry]\nType=Application\nName=Browser\nExec=${join(bin, 'browser')} %u\nMimeType=x-scheme-handler/https;x-scheme-handler/mailto;\n`,
    );
    writeFileSync(
      join(home.env.XDG_CONFIG_HOME, 'mimeapps.list'),
      '[Default Applications]\nx-scheme-handler/https=e2e-browser.desktop\nx-scheme-handler/mailto=e2e-browser.desktop\n',
    );
  });

  test('loads from the app scheme with the policy enforced', async () => {
    const { driver } = suite;
    assert.equal(await driver.executeScript('return location.origin + location.pathname'), 'ostrel://localhost/');
    // The served entry document's own inline theme script ran (its hash is in the policy)...
    assert.match(await driver.executeScript('return document.documentElement.dataset.theme || ""'), /^(light|dark)$/);
    // ...while an inline script without a hash source is blocked.
    const outcome = await driver.executeAsyncScript(`
      const done = arguments[arguments.length - 1];
      let violation = null;
      // The report comes as a later task, which a busy machine may hold back.
      const finish = () => done({ ran: window.__inlineRan === true, violation });
      document.addEventListener('securitypolicyviolation', (e) => { violation = e.violatedDirective; finish(); },
                                { once: true });
      const script = document.createElement('script');
      script.textContent = 'window.__inlineRan = true;';
      document.head.appendChild(script);
      setTimeout(finish, 20000);`);
    assert.deepEqual(outcome, { ran: false, violation: 'script-src-elem' });
  });

  test('a command answers through the bridge with the stored profiles', async () => {
    const answer = await bridgeCall(suite.driver, 'get_profiles', {});
    assert.deepEqual(answer, { ok: true, value: PROFILES });
  });

  test('refusals arrive as plain texts', async () => {
    const cases = [
      ['save_profiles', {}, 'command save_profiles missing required key profiles'],
      ['Get_profiles', {}, 'Command Get_profiles not found'],
      ['get_profiles ', {}, 'Command get_profiles  not found'],
    ];
    for (const [cmd, args, text] of cases) {
      assert.deepEqual(await bridgeCall(suite.driver, cmd, args), { ok: false, value: text }, cmd);
    }
  });

  test('a call nested far too deep is refused and the application keeps answering', async () => {
    const reply = await suite.driver.executeAsyncScript(`
      const done = arguments[arguments.length - 1];
      const depth = 100000;
      const text = '{"id":1,"cmd":"get_profiles","args":{"deep":' + '['.repeat(depth) + ']'.repeat(depth) + '}}';
      window.webkit.messageHandlers.ostrel.postMessage(text).then((r) => done(String(r)), (e) => done('error: ' + e));`);
    assert.deepEqual(JSON.parse(reply), { id: null, ok: false, value: 'Malformed bridge call' });
    assert.deepEqual(await bridgeCall(suite.driver, 'get_profiles', {}), { ok: true, value: PROFILES });
  });

  test('a frame inside the page is refused and its call never runs', async () => {
    // Each frame posts on the message handler it sees, as the top frame's bridge does.
    for (const src of ['about:blank', 'ostrel://localhost/']) {
      const reply = await suite.driver.executeAsyncScript(
        `const done = arguments[arguments.length - 1];
         const frame = document.createElement('iframe');
         frame.onload = () => {
           const call = (cmd, args) =>
             frame.contentWindow.webkit.messageHandlers.ostrel.postMessage(JSON.stringify({ id: 1, cmd, args }));
           Promise.all([call('save_profiles', { profiles: [] }), call('plugin:event|listen', { event: 'tray-toast' })])
             .then((replies) => { frame.remove(); done(replies.map(String)); }, (e) => done('error: ' + e));
         };
         frame.src = arguments[0];
         document.body.appendChild(frame);`,
        src,
      );
      assert.deepEqual(
        reply.map((text) => JSON.parse(text)),
        [
          { id: 1, ok: false, value: 'save_profiles not allowed from this frame' },
          { id: 1, ok: false, value: 'plugin:event|listen not allowed from this frame' },
        ],
        src,
      );
      assert.deepEqual(JSON.parse(suite.home.read('profiles.json')), PROFILES, src);
    }
    assert.deepEqual(await bridgeCall(suite.driver, 'get_profiles', {}), { ok: true, value: PROFILES });
  });

  test('shell operations pass only when the table grants them', async () => {
    const { driver } = suite;
    assert.deepEqual(await bridgeCall(driver, 'plugin:app|version', {}), { ok: true, value: '1.1.1' });
    assert.deepEqual(await bridgeCall(driver, 'plugin:window|set_theme', { theme: 'dark' }), { ok: true, value: null });
    assert.deepEqual(await bridgeCall(driver, 'plugin:window|set_background_color', { color: '#0e1117' }), {
      ok: true,
      value: null,
    });
    for (const key of ['plugin:window|set_title', 'plugin:global-shortcut|register_all', 'plugin:fs|read_file']) {
      const answer = await bridgeCall(driver, key, { title: 'x' });
      assert.equal(answer.ok, false, key);
      assert.equal(typeof answer.value, 'string', key);
    }
    await bridgeCall(driver, 'plugin:window|set_theme', { theme: null });
  });

  test('the bridge objects cannot be replaced by the page', async () => {
    const kept = await suite.driver.executeScript(`
      const before = window.__OSTREL__;
      try { window.__OSTREL__ = {}; } catch (e) {}
      return window.__OSTREL__ === before && Object.isFrozen(before);`);
    assert.equal(kept, true);
  });

  test('followed web links open in the browser as one argument; the view stays', async () => {
    const { driver } = suite;
    const url = "https://example.org/a?x=1&y=$(touch /tmp/ostrel-pwned);z='q' \"w\"";
    for (const target of ['', '_blank']) {
      await driver.executeScript(
        `const a = document.createElement('a');
         a.id = 'e2e-link';
         a.href = arguments[0];
         a.target = arguments[1];
         a.textContent = 'a link';
         a.style = 'position:fixed;top:0;left:0;z-index:99999;background:#fff;padding:8px';
         document.body.appendChild(a);`,
        url,
        target,
      );
      await driver.findElement(By.id('e2e-link')).click();
      await driver.executeScript("document.getElementById('e2e-link').remove();");
    }
    const expected = new URL(url).href; // as the web view encodes it
    await waitFor(() => existsSync(links) && readFileSync(links, 'utf8').split('\n').filter(Boolean).length === 2,
      'two links opened');
    assert.deepEqual(readFileSync(links, 'utf8').split('\n').filter(Boolean), [expected, expected]);
    assert.equal(existsSync('/tmp/ostrel-pwned'), false);
    assert.equal(await driver.executeScript('return location.href'), 'ostrel://localhost/');
  });

  test("the About dialog's e-mail link goes to the mail handler", async () => {
    const { driver } = suite;
    const before = existsSync(links) ? readFileSync(links, 'utf8') : '';
    await driver.findElement(By.xpath("//header//button[normalize-space()='About']")).click();
    const mail = await waitFor(async () => (await driver.findElements(By.css('.about-modal a[href^="mailto:"]')))[0],
      'the About dialog');
    const href = await mail.getAttribute('href');
    await mail.click();
    await waitFor(() => existsSync(links) && readFileSync(links, 'utf8') !== before, 'the mail link opened');
    assert.equal(readFileSync(links, 'utf8'), `${before}${href}\n`);
    assert.equal(await driver.executeScript('return location.href'), 'ostrel://localhost/');
    await driver.findElement(By.css('.about-close')).click();
  });

  test('a link that a script clicks from a timer opens nothing', async () => {
    const { driver } = suite;
    const before = existsSync(links) ? readFileSync(links, 'utf8') : '';
    await driver.executeAsyncScript(`
      const done = arguments[arguments.length - 1];
      for (const [href, target] of [['https://example.org/from-a-timer', ''], ['https://example.org/from-a-timer', '_blank'],
                                    ['mailto:ada@example.org', '']]) {
        const a = document.createElement('a');
        a.href = href;
        a.target = target;
        document.body.appendChild(a);
        setTimeout(() => { a.click(); a.remove(); }, 50);
      }
      setTimeout(done, 200);`);
    await sleep(1000);
    assert.equal(existsSync(links) ? readFileSync(links, 'utf8') : '', before);
    assert.equal(await driver.executeScript('return location.href'), 'ostrel://localhost/');
  });

  test('a script that leaves for another address is refused and opens nothing', async () => {
    const { driver } = suite;
    const before = existsSync(links) ? readFileSync(links, 'utf8') : '';
    await driver.executeScript("location.href = 'https://example.org/elsewhere';");
    await sleep(500);
    assert.equal(await driver.executeScript('return location.href'), 'ostrel://localhost/');
    assert.equal(existsSync(links) ? readFileSync(links, 'utf8') : '', before);
  });

  test('an event reaches every listener of it, and no listener it was taken from', async () => {
    const { driver } = suite;
    await driver.executeAsyncScript(`
      const done = arguments[arguments.length - 1];
      window.__heard = [];
      const hear = (tag) => (e) => window.__heard.push([tag, e.event, e.payload]);
      Promise.all([
        window.__OSTREL__.listen('quick-switch', hear('first')),
        window.__OSTREL__.listen('quick-switch', hear('second')),
        window.__OSTREL__.listen('quick-switch', hear('dropped')),
        window.__OSTREL__.listen('tray-toast', hear('other event')),
      ]).then(([, , unlisten]) => { unlisten(); done(); });`);
    // The global shortcut sends "quick-switch" from the native side.
    await run('xdotool', ['key', 'ctrl+alt+shift+g'], { env: suite.home.env });
    const heard = await waitFor(async () => {
      const seen = await driver.executeScript('return window.__heard');
      return seen.length >= 2 && seen;
    }, 'the event');
    await sleep(300);
    assert.deepEqual(await driver.executeScript('return window.__heard'), [
      ['first', 'quick-switch', null],
      ['second', 'quick-switch', null],
    ]);
    assert.equal(heard.length, 2);
  });
});
