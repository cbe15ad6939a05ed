// The native file dialogs in the real window: each opens with its title,
// Escape answers null, the SSH key picker starts in ~/.ssh and the export in
// the home folder.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { existsSync, mkdirSync, writeFileSync } from 'node:fs';
import { basename, dirname, join } from 'node:path';
import { promisify } from 'node:util';
import { bridgeCall, useDrivenApp, waitFor } from './harness.mjs';

const run = promisify(execFile);

describe('native dialogs', () => {

  const suite = useDrivenApp((home) => {
    mkdirSync(join(home.home, '.ssh'), { mode: 0o700 });
    writeFileSync(join(home.home, '.ssh', 'id_work'), 'not a real key\n', { mode: 0o600 });
  });

  const xdotool = (...args) => run('xdotool', args, { env: suite.home.env });

  // Opens the dialog through the command, waits for its window, types into it, and gives the answer.
  async function answerDialog(command, args, title, keys) {
    const answer = bridgeCall(suite.driver, command, args);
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
    return answer;
  }

  const cases = [
    { command: 'select_directory', args: {}, title: 'Select Folder' },
    { command: 'select_ssh_key_file', args: {}, title: 'Select SSH Key File' },
    { command: 'import_profiles_file', args: {}, title: 'Import profiles' },
    {
      command: 'export_profiles',
      args: { profiles: [{ id: 'a', name: 'Ada', email: 'ada@example.org' }] },
      title: 'Export profiles',
    },
  ];
  for (const c of cases) {
    test(`${c.command}: Escape answers null`, async () => {
      const answer = await answerDialog(c.command, c.args, c.title, [['key', 'Escape']]);
      assert.deepEqual(answer, { ok: true, value: null });
    });
  }

  test('select_ssh_key_file starts in ~/.ssh', async () => {
    // A bare file name typed into the location entry is taken in the dialog's current folder.
    const answer = await answerDialog('select_ssh_key_file', {}, 'Select SSH Key File', [
      ['key', 'ctrl+l'],
      ['type', '--delay', '50', 'id_work'],
      ['key', 'Return'],
    ]);
    assert.deepEqual(answer, { ok: true, value: join(suite.home.home, '.ssh', 'id_work') });
  });

  test('export_profiles starts in the home folder, whatever the working folder', async () => {
    // Return takes the proposed name in the folder the dialog opened in.
    const answer = await answerDialog(
      'export_profiles',
      { profiles: [{ id: 'a', name: 'Ada', email: 'ada@example.org' }] },
      'Export profiles',
      [['key', 'Return']],
    );
    assert.equal(answer.ok, true, JSON.stringify(answer));
    assert.equal(dirname(answer.value.path), suite.home.home);
    assert.match(basename(answer.value.path), /^git-profiles-\d{4}-\d\d-\d\d\.json$/);
    assert.ok(existsSync(answer.value.path));
  });
});
