import { fireEvent, waitFor } from '@testing-library/preact';
import { describe, expect, it, vi } from 'vitest';
import type { Profile } from '../../src/bridge/types';
import { ada, bob, liveAs, storedSettings } from './fixtures';
import { buttonIn, renderApp, toastTexts } from './renderApp';
import { deferred, installShell, type Handler } from './shellStandIn';

function shellWith(handlers: Record<string, Handler>, stored: Profile[] = [ada, bob]) {
  return installShell({
    get_settings: () => storedSettings,
    get_profiles: () => stored,
    get_active_profile: () => liveAs(ada),
    save_profiles: () => null,
    ...handlers,
  });
}

const imported = (shell: ReturnType<typeof shellWith>) =>
  (shell.commands('save_profiles')[0]?.args.profiles as Profile[] | undefined) ?? [];

describe('import', () => {
  it('skips profiles known by trimmed, case-folded name and e-mail, also repeats within the file', async () => {
    const file: Profile[] = [
      { id: 'x1', name: '  ADA lovelace ', email: 'Ada@Example.com\u00a0', description: 'dup of stored' },
      { id: 'x2', name: 'Eve', email: 'eve@example.com', directories: ['/work/eve'] },
      { id: 'x3', name: ' eve', email: 'EVE@example.com ' },
      { id: 'b2', name: 'Fay', email: 'fay@example.com', sshKey: '~/.ssh/fay' },
    ];
    const shell = shellWith({ import_profiles_file: () => ({ profiles: file, path: '/tmp/in.json' }) });
    const view = await renderApp();
    fireEvent.click(buttonIn(view.container, 'Import'));
    await waitFor(() =>
      expect(toastTexts()).toEqual([
        '2 imported · 2 skipped (already exist)',
        'Skipped duplicates:\n•   ADA lovelace  · Ada@Example.com\u00a0\n•  eve · EVE@example.com ',
      ]),
    );
    const list = imported(shell);
    expect(list.map((p) => p.name)).toEqual(['Ada Lovelace', 'Bob Work', 'Eve', 'Fay']);
    const [eve, fay] = list.slice(2);
    expect([eve.id, fay.id]).not.toContain('x2');
    expect(new Set(list.map((p) => p.id)).size).toBe(4);
    expect('directories' in eve).toBe(false);
    expect(fay.sshKey).toBe('~/.ssh/fay');
    expect(view.container.querySelector('.panel-meta')?.textContent).toBe('4');
  });

  it.each([
    { title: 'one new profile', file: [{ id: 'n', name: 'Gus', email: 'gus@example.com' }], toasts: ['1 profile imported'], stores: 1 },
    {
      title: 'only known profiles: no store',
      file: [bob],
      toasts: ['No new profiles imported. Already exist:\n• Bob Work · bob@corp.example'],
      stores: 0,
    },
    { title: 'an empty file', file: [], toasts: ['No profiles to import'], stores: 0 },
  ])('$title', async ({ file, toasts, stores }) => {
    const shell = shellWith({ import_profiles_file: () => ({ profiles: file, path: '/tmp/in.json' }) });
    const view = await renderApp();
    fireEvent.click(buttonIn(view.container, 'Import'));
    await waitFor(() => expect(toastTexts()).toEqual(toasts));
    expect(shell.commands('save_profiles')).toHaveLength(stores);
  });

  it.each([
    { title: 'cancelled dialog', answer: () => null, toasts: ['Import cancelled'] },
    {
      title: 'native refusal shown as its text',
      answer: () => Promise.reject('No valid profiles found in file'),
      toasts: ['No valid profiles found in file'],
    },
    { title: 'failure without text', answer: () => Promise.reject(''), toasts: ['Failed to import profiles'] },
  ])('$title', async ({ answer, toasts }) => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    shellWith({ import_profiles_file: answer });
    const view = await renderApp();
    fireEvent.click(buttonIn(view.container, 'Import'));
    await waitFor(() => expect(toastTexts()).toEqual(toasts));
  });

  it('shows the store failure and then the refusal text when the store is refused', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    shellWith({
      import_profiles_file: () => ({ profiles: [{ id: 'n', name: 'Gus', email: 'gus@example.com' }], path: '/x' }),
      save_profiles: () => Promise.reject('Profiles file is too large'),
    });
    const view = await renderApp();
    fireEvent.click(buttonIn(view.container, 'Import'));
    await waitFor(() => expect(toastTexts()).toEqual(['Error saving profiles', 'Profiles file is too large']));
    expect(view.container.querySelector('.panel-meta')?.textContent).toBe('2');
  });
});

describe('export', () => {
  it.each([
    { title: 'nothing stored: no command', stored: [], answer: () => ({ path: '/x' }), toasts: ['No profiles to export'], calls: 0 },
    { title: 'cancelled', stored: [ada], answer: () => null, toasts: ['Export cancelled'], calls: 1 },
    {
      title: 'written',
      stored: [ada],
      answer: () => ({ path: '/home/u/git-profiles.json' }),
      toasts: ['Exported to /home/u/git-profiles.json'],
      calls: 1,
    },
    { title: 'refused', stored: [ada], answer: () => Promise.reject('Failed to write export: denied'), toasts: ['Failed to export profiles'], calls: 1 },
  ])('$title', async ({ stored, answer, toasts, calls }) => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const shell = shellWith({ export_profiles: answer }, stored);
    const view = await renderApp();
    fireEvent.click(buttonIn(view.container, 'Export'));
    await waitFor(() => expect(toastTexts()).toEqual(toasts));
    expect(shell.commands('export_profiles')).toHaveLength(calls);
  });
});

describe('file dialogs', () => {
  it.each([
    { button: 'Import', command: 'import_profiles_file', toast: 'Import cancelled' },
    { button: 'Export', command: 'export_profiles', toast: 'Export cancelled' },
  ])('a double click on $button opens one dialog; once it is answered the next press opens another', async ({ button, command, toast }) => {
    const answers = [deferred<null>(), deferred<null>()];
    let opened = 0;
    const shell = shellWith({ [command]: () => answers[opened++].promise });
    const view = await renderApp();
    fireEvent.click(buttonIn(view.container, button));
    fireEvent.click(buttonIn(view.container, button));
    await waitFor(() => expect(shell.commands(command)).toHaveLength(1));
    answers[0].resolve(null);
    await waitFor(() => expect(toastTexts()).toEqual([toast]));
    fireEvent.click(buttonIn(view.container, button));
    await waitFor(() => expect(shell.commands(command)).toHaveLength(2));
    answers[1].resolve(null);
    await waitFor(() => expect(toastTexts()).toEqual([toast, toast]));
  });
});
