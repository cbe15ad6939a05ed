// A new user's first session, start to finish, in the real window with the
// real git: the identity found at first start, two profiles made with the
// form, activation from the list, the quick switcher and the tray, folder
// bindings, export/delete/import through the native dialogs, settings, and
// closing to the tray. Steps run in order and build on each other.
// Screenshots of every main view in both themes go to the run's artifacts.
import { before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, renameSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { By, Key } from 'selenium-webdriver';
import {
  APP,
  appWindows,
  artifact,
  captureWindow,
  killAppProcesses,
  pageHelpers,
  sendCloseRequest,
  startApp,
  takeToast,
  useDrivenApp,
  visibleAppWindows,
  waitFor,
} from './harness.mjs';
import { startTrayHost } from './tray_tools.mjs';

const run = promisify(execFile);
const here = dirname(fileURLToPath(import.meta.url));
const DOT = '\u00b7';

const WORK = { name: 'Ada Work', email: 'ada@work.example', description: 'Day job' };
const HOME = { name: 'Ada Home', email: 'ada@home.example' };
const GPG_KEY = '3AA5C34371567BD2';

describe('a first session', () => {
  let driver;

  const suite = useDrivenApp(
    async (home) => {
      mkdirSync(inHome('.ssh'), { mode: 0o700 });
      for (const key of ['id_work', 'id_home']) {
        await run('ssh-keygen', ['-q', '-t', 'ed25519', '-N', '', '-C', key, '-f', inHome('.ssh', key)], { env: home.env });
        // No other name in ~/.ssh extends "id_work", so the picker's completion offers one entry.
        renameSync(inHome('.ssh', `${key}.pub`), inHome('.ssh', `${key.replace('id_', 'signing_')}.pub`));
      }
      // The user already has a global identity before the first start.
      await home.git('config', '--global', 'user.name', 'Ada Lovelace');
      await home.git('config', '--global', 'user.email', 'ada@first.example');
    },
    { alongside: { panel: startTrayHost } },
  );

  const inHome = (...parts) => join(suite.home.home, ...parts);
  const xdotool = (...args) => run('xdotool', args, { env: suite.home.env });
  const gitGlobal = async () => (await suite.home.git('config', '--global', '--list')).stdout.trim().split('\n');
  const storedProfiles = () => JSON.parse(suite.home.read('profiles.json'));

  const { $, waitPresent, waitGone, rowButton } = pageHelpers(() => driver);
  const click = async (css) => (await $(css)).click();
  const texts = (css) =>
    driver.executeScript(`return [...document.querySelectorAll(arguments[0])].map((e) => e.textContent.trim())`, css);
  const rowNames = () => texts('.profile-row h3');
  const activeRowName = async () => (await texts('.profile-row.is-active h3'))[0];
  // Toasts sit over the header's right end; the user closes them to reach its buttons.
  async function dismissToasts() {
    for (const close of await driver.findElements(By.css('.toast-close'))) {
      await close.click().catch(() => {});
    }
    await waitGone('.toast', 'the toasts to go');
  }
  const headerButton = async (label) => {
    await dismissToasts();
    return driver.findElement(By.xpath(`//div[@class='toolbar']//button[normalize-space()='${label}']`));
  };
  const newProfile = async () => {
    await dismissToasts();
    await click('.header-actions .btn-primary');
    await waitPresent('.form-popup');
  };
  const waitToast = (pattern) => takeToast(driver, pattern);
  const choose = (selectCss, value) => click(`${selectCss} option[value="${value}"]`);
  const type = async (css, text) => {
    const input = await $(css);
    await input.clear();
    await input.sendKeys(text);
  };

  // Once entry animations have settled, the view is written among the artifacts as journey-<theme>-<name>.png.
  async function screenshot(name) {
    await waitFor(
      () => driver.executeScript("return document.getAnimations().every((a) => a.playState !== 'running')"),
      `the ${name} view to settle`,
    );
    const theme = await driver.executeScript("return document.documentElement.dataset.theme || 'light'");
    await captureWindow(suite.home.env, artifact(`journey-${theme}-${name}.png`));
  }

  // Waits for a native dialog by its title, gives it the keyboard and types into it.
  async function answerDialog(title, keys) {
    const id = await waitFor(async () => {
      try {
        const { stdout } = await xdotool('search', '--onlyvisible', '--name', `^${title}$`);
        return stdout.trim().split('\n')[0];
      } catch {
        return false;
      }
    }, `the dialog "${title}"`);
    await xdotool('windowfocus', '--sync', id);
    for (const key of keys) await xdotool(...key);
    await waitFor(async () => {
      try {
        await xdotool('search', '--onlyvisible', '--name', `^${title}$`);
        return false;
      } catch {
        return true;
      }
    }, `the dialog "${title}" to close`).catch(async (failure) => {
      // What the dialog showed is the only clue to why it stayed.
      await run('import', ['-window', 'root', artifact('journey-failed-dialog.png')], { env: suite.home.env });
      throw failure;
    });
  }

  async function pressShortcut(keys) {
    await xdotool('key', keys);
    await waitPresent('.quick-switch', 'the quick switcher');
  }

  before(async () => {
    ({ driver } = suite);
    await waitPresent('.app:not(.app--loading)', 'the page to load');
  });

  test('the first start turns the existing global identity into the active profile', async () => {
    await waitFor(async () => (await rowNames()).length === 1, 'the initial profile');
    assert.deepEqual(await rowNames(), ['Ada Lovelace']);
    assert.equal(await activeRowName(), 'Ada Lovelace');
    assert.deepEqual(await texts('.active-name, .active-email'), ['Ada Lovelace', 'ada@first.example']);
    const stored = storedProfiles();
    assert.equal(stored.length, 1);
    assert.equal(stored[0].name, 'Ada Lovelace');
    assert.equal(stored[0].email, 'ada@first.example');
    assert.equal(await driver.executeScript('return document.documentElement.dataset.theme'), 'light');
    assert.equal((await visibleAppWindows(suite.home.env)).length, 1);
    await screenshot('list');
  });

  test('two profiles made with the form, with SSH key, signing and folders', async () => {
    // Work: the SSH key picked through the native dialog, signing with the SSH key, one folder.
    await newProfile();
    await type('#name', WORK.name);
    await type('#email', WORK.email);
    await type('#description', WORK.description);
    await screenshot('form');
    const tab = (label) => driver.findElement(By.xpath(`//button[contains(@class,'tab-button')][normalize-space()='${label}']`)).click();
    await tab('Git Config');
    await choose('#editor', 'vim');
    await choose('#pullMode', 'rebase');
    await type('#defaultBranch', 'main');
    await tab('SSH & Signing');
    await click('[data-tab].active #sshKey ~ .file-browse-btn');
    await answerDialog('Select SSH Key File', [['key', 'ctrl+l'], ['type', '--delay', '30', 'id_work'], ['key', 'Return']]);
    await waitFor(async () => (await $('#sshKey').getAttribute('value')) === inHome('.ssh', 'id_work'), 'the picked key');
    await choose('#signingMode', 'ssh');
    await type('#signingKey', '~/.ssh/signing_work.pub');
    await tab('Folders');
    await type('#folderDraft', '~/work');
    await (await $('#folderDraft')).sendKeys(Key.ENTER);
    await waitFor(async () => (await texts('.folder-list li')).length === 1, 'the folder in the list');
    await click('.save-btn');
    await waitGone('.form-popup');
    await waitToast(/^Profile "Ada Work" added/);

    // Home: the key typed, GPG signing, one folder.
    await newProfile();
    await type('#name', HOME.name);
    await type('#email', HOME.email);
    await tab('SSH & Signing');
    await type('#sshKey', '~/.ssh/id_home');
    await choose('#signingMode', 'gpg');
    await type('#signingKey', GPG_KEY);
    await tab('Folders');
    await type('#folderDraft', '~/personal');
    await (await $('#folderDraft')).sendKeys(Key.ENTER);
    await waitFor(async () => (await texts('.folder-list li')).length === 1, 'the folder in the list');
    await click('.save-btn');
    await waitGone('.form-popup');

    await waitFor(async () => (await rowNames()).length === 3, 'three profiles in the list');
    assert.deepEqual(await rowNames(), ['Ada Lovelace', WORK.name, HOME.name]);
    const [, work, personal] = storedProfiles();
    assert.deepEqual(
      { ...work, id: undefined },
      {
        id: undefined,
        ...WORK,
        // The form keeps "no change" choices as empty texts.
        autocrlf: '',
        colorUi: '',
        pushDefault: '',
        editor: 'vim',
        pullRebase: true,
        defaultBranch: 'main',
        sshKey: inHome('.ssh', 'id_work'),
        signingMode: 'ssh',
        signingKey: '~/.ssh/signing_work.pub',
        directories: ['~/work'],
      },
    );
    assert.equal(personal.name, HOME.name);
    assert.equal(personal.sshKey, '~/.ssh/id_home');
    assert.equal(personal.signingMode, 'gpg');
    assert.equal(personal.signingKey, GPG_KEY);
    assert.deepEqual(personal.directories, ['~/personal']);
    assert.notEqual(work.id, personal.id);
  });

  test('preview, then activate: the global configuration carries the profile', async () => {
    await rowButton(WORK.name, 'Activate').click();
    await waitPresent('.diff-modal', 'the activation preview');
    const changed = await texts('.diff-table tr.is-changed');
    assert.ok(changed.some((row) => row.includes('Ada Lovelace') && row.includes(WORK.name)), JSON.stringify(changed));
    assert.ok(changed.some((row) => row.includes('ada@first.example') && row.includes(WORK.email)));
    await screenshot('preview');
    await click('.diff-confirm');
    await waitGone('.diff-modal');
    await waitToast(/^Profile "Ada Work" activated/);
    await waitFor(async () => (await activeRowName()) === WORK.name, 'Work to be the active row');

    const list = await gitGlobal();
    for (const line of [
      `user.name=${WORK.name}`,
      `user.email=${WORK.email}`,
      'core.editor=vim',
      'pull.rebase=true',
      'init.defaultbranch=main',
      'gpg.format=ssh',
      'commit.gpgsign=true',
    ]) {
      assert.ok(list.includes(line), `${line} in ${JSON.stringify(list)}`);
    }
    assert.ok(list.some((l) => l.startsWith('core.sshcommand=') && l.includes(inHome('.ssh', 'id_work'))), JSON.stringify(list));
    assert.ok(list.some((l) => l.startsWith('user.signingkey=') && l.includes('signing_work.pub')), JSON.stringify(list));
    // Both profiles' folders got their rules.
    const rules = list.filter((l) => l.startsWith('includeif.gitdir:'));
    assert.equal(rules.length, 2, JSON.stringify(rules));
    assert.deepEqual(await texts('.active-name, .active-email'), [WORK.name, WORK.email]);
  });

  test('a repository under a bound folder takes that profile, whatever is global', async () => {
    const { env } = suite.home;
    const repos = [
      { dir: inHome('personal', 'site'), email: HOME.email, name: HOME.name },
      { dir: inHome('work', 'service', 'api'), email: WORK.email, name: WORK.name },
      { dir: inHome('elsewhere'), email: WORK.email, name: WORK.name },
    ];
    for (const repo of repos) {
      mkdirSync(repo.dir, { recursive: true });
      await run('git', ['init', '-q', repo.dir], { env });
      const get = async (key) => (await run('git', ['-C', repo.dir, 'config', key], { env })).stdout.trim();
      assert.equal(await get('user.email'), repo.email, repo.dir);
      assert.equal(await get('user.name'), repo.name, repo.dir);
    }
    const gpg = (await run('git', ['-C', inHome('personal', 'site'), 'config', 'gpg.format'], { env })).stdout;
    assert.equal(gpg.trim(), 'openpgp');
  });

  test('the global shortcut opens the quick switcher, which switches', async () => {
    await pressShortcut('ctrl+alt+shift+g');
    await screenshot('quick-switch');
    await type('.quick-search', 'home');
    await waitFor(async () => (await texts('.quick-item .quick-name')).join() === HOME.name, 'the filtered list');
    await (await $('.quick-search')).sendKeys(Key.ENTER);
    await waitGone('.quick-switch');
    await waitPresent('.diff-modal', 'the activation preview');
    await click('.diff-confirm');
    await waitFor(async () => (await activeRowName()) === HOME.name, 'Home to be the active row');
    const list = await gitGlobal();
    assert.ok(list.includes(`user.email=${HOME.email}`));
    assert.ok(list.includes('gpg.format=openpgp'));
    assert.ok(list.includes(`user.signingkey=${GPG_KEY}`));
  });

  test('a profile chosen from the tray menu becomes active and the page follows', async () => {
    const label = `${WORK.name}  ${DOT}  ${WORK.email}`;
    await waitFor(async () => {
      const menu = await suite.panel.menu();
      return menu.items?.some((item) => item.label === label) && menu;
    }, 'the tray menu with the new profiles');
    assert.deepEqual(await suite.panel.click(label), { clicked: true });
    await waitToast(/^Git profile activated: Ada Work$/);
    await waitFor(async () => (await activeRowName()) === WORK.name, 'the page to follow the tray');
    assert.ok((await gitGlobal()).includes(`user.email=${WORK.email}`));
    const menu = await waitFor(async () => {
      const m = await suite.panel.menu();
      return m.title?.startsWith(`Ostrel: ${WORK.name}`) && m;
    }, 'the rebuilt tray menu');
    assert.deepEqual(menu.items.filter((item) => item.checked).map((item) => item.label), [label]);
  });

  test('export, delete and import again restore the profile', async () => {
    const file = inHome('exports', 'profiles.json');
    mkdirSync(dirname(file));
    await (await headerButton('Export')).click();
    await answerDialog('Export profiles', [['key', 'ctrl+a'], ['type', '--delay', '20', file], ['key', 'Return']]);
    await waitToast(new RegExp(`^Exported to ${file.replace(/[.]/g, '\\.')}`));
    const exported = JSON.parse(readFileSync(file, 'utf8'));
    assert.equal(exported.version, '1.0');
    assert.deepEqual(exported.profiles.map((p) => p.name), ['Ada Lovelace', WORK.name, HOME.name]);
    const homeBefore = storedProfiles().find((p) => p.name === HOME.name);

    await rowButton(HOME.name, 'Delete').click();
    await waitPresent('.confirm-modal', 'the delete question');
    await click('.confirm-ok');
    await waitToast(/^Profile "Ada Home" deleted/);
    assert.deepEqual(storedProfiles().map((p) => p.name), ['Ada Lovelace', WORK.name]);
    assert.deepEqual(await rowNames(), ['Ada Lovelace', WORK.name]);
    // The deleted profile's folder rule went with it.
    assert.ok(!(await gitGlobal()).some((l) => l.includes('personal')), 'no rule for ~/personal');

    await (await headerButton('Import')).click();
    // It opens on the recent files, where a typed location is not opened: go home first.
    await answerDialog('Import profiles', [
      ['key', 'alt+Home'],
      ['key', 'ctrl+l'],
      ['type', '--delay', '20', file],
      ['key', 'Return'],
    ]);
    await waitToast(/^1 imported · 2 skipped \(already exist\)$/);
    await waitFor(async () => (await rowNames()).length === 3, 'the imported profile in the list');
    // An imported profile comes with a fresh id and without folders.
    const { id: idAfter, ...homeAfter } = storedProfiles().find((p) => p.name === HOME.name);
    const { id: idBefore, directories: _folders, ...expected } = homeBefore;
    assert.deepEqual(homeAfter, expected);
    assert.notEqual(idAfter, idBefore);
    const rules = (await gitGlobal()).filter((l) => l.startsWith('includeif.gitdir:'));
    assert.deepEqual(rules.map((l) => l.split('.path=')[0]), ['includeif.gitdir:~/work/']);
  });

  test('about, then settings: dark theme, a new shortcut and start at login', async () => {
    await (await headerButton('About')).click();
    await waitPresent('.about-modal');
    await screenshot('about');
    await click('.about-close');
    await waitGone('.about-modal');

    await (await headerButton('Settings')).click();
    await waitPresent('.settings-modal');
    await screenshot('settings');
    await choose('.settings-modal select', 'dark');
    await driver.findElement(By.xpath("//label[contains(., 'Launch at login')]/input")).click();
    await driver.findElement(By.xpath("//button[contains(@class,'shortcut-action')][normalize-space()='Record']")).click();
    await waitPresent('.shortcut-display.is-recording');
    await driver
      .actions()
      .keyDown(Key.CONTROL)
      .keyDown(Key.ALT)
      .keyDown(Key.SHIFT)
      .sendKeys('k')
      .keyUp(Key.SHIFT)
      .keyUp(Key.ALT)
      .keyUp(Key.CONTROL)
      .perform();
    await waitFor(async () => (await texts('.shortcut-display'))[0] === 'Control+Alt+Shift+K', 'the recorded shortcut');
    await click('.settings-save');
    await waitGone('.settings-modal');
    await waitToast(/^Settings saved$/);

    assert.equal(await driver.executeScript('return document.documentElement.dataset.theme'), 'dark');
    const settings = JSON.parse(suite.home.read('settings.json'));
    assert.equal(settings.theme, 'dark');
    assert.equal(settings.launchAtLogin, true);
    assert.equal(settings.globalShortcut, 'Control+Alt+Shift+K');
    const entryPath = join(suite.home.env.XDG_CONFIG_HOME, 'autostart', 'com.tandrevik.ostrel.desktop');
    const entry = readFileSync(entryPath, 'utf8');
    await run('desktop-file-validate', [entryPath]); // rejects with its complaints
    assert.match(entry, /^\[Desktop Entry\]$/m);
    const exec = entry.match(/^Exec=(.*)$/m)?.[1] ?? '';
    assert.ok(exec.includes(APP) && exec.endsWith('--background'), exec);

    // The new combination is live.
    await pressShortcut('ctrl+alt+shift+k');
    await (await $('.quick-search')).sendKeys(Key.ESCAPE);
    await waitGone('.quick-switch');
  });

  test('every main view in the dark theme', async () => {
    await dismissToasts();
    await screenshot('list');
    await newProfile();
    await screenshot('form');
    await click('.cancel-btn');
    await waitGone('.form-popup');
    await rowButton(HOME.name, 'Activate').click();
    await waitPresent('.diff-modal');
    await screenshot('preview');
    await click('.diff-cancel');
    await waitGone('.diff-modal');
    await pressShortcut('ctrl+alt+shift+k');
    await screenshot('quick-switch');
    await click('.quick-close');
    await waitGone('.quick-switch');
    await (await headerButton('Settings')).click();
    await waitPresent('.settings-modal');
    await screenshot('settings');
    await click('.settings-close');
    await waitGone('.settings-modal');
    await (await headerButton('About')).click();
    await waitPresent('.about-modal');
    await screenshot('about');
    await click('.about-close');
    await waitGone('.about-modal');
    for (const theme of ['light', 'dark']) {
      for (const view of ['list', 'form', 'preview', 'quick-switch', 'settings', 'about']) {
        assert.ok(existsSync(artifact(`journey-${theme}-${view}.png`)), `${theme} ${view}`);
      }
    }
  });

  test('at the next login it starts in the tray; a second launch shows it, closing hides it, the tray quits', async () => {
    const { env } = suite.home;
    // A driven window is not single-instance: end it and start the program as the autostart entry does.
    await killAppProcesses(env);
    await suite.app.stop();
    suite.app = undefined;
    const first = startApp(env, ['--background']);
    suite.running.push(first);
    // Its tray menu is up once setup has run; the window stayed hidden.
    await waitFor(async () => {
      const menu = await suite.panel.menu();
      return menu.title === `Ostrel: ${WORK.name} <${WORK.email}>`;
    }, 'the tray of the new instance');
    assert.equal((await appWindows(env)).length, 1);
    assert.equal((await visibleAppWindows(env)).length, 0);

    const second = startApp(env, ['--whatever']);
    suite.running.push(second);
    assert.deepEqual(await second.exited, { code: 0, signal: null });
    await waitFor(async () => (await visibleAppWindows(env)).length === 1, 'the window to come up');
    assert.equal((await appWindows(env)).length, 1, 'the second launch opened no window of its own');

    const [id] = await visibleAppWindows(env);
    await sendCloseRequest(env, id);
    await waitFor(async () => (await visibleAppWindows(env)).length === 0, 'the window to hide');
    assert.equal((await appWindows(env)).length, 1, 'hidden, not closed');
    assert.equal(first.child.exitCode, null);

    assert.deepEqual(await suite.panel.click('Quit Ostrel'), { clicked: true });
    assert.deepEqual(await first.exited, { code: 0, signal: null });
  });
});
