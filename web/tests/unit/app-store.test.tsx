import { fireEvent, waitFor } from '@testing-library/preact';
import { describe, expect, it, vi } from 'vitest';
import type { Profile } from '../../src/bridge/types';
import { ada, bob, cyd, liveAs, storedSettings } from './fixtures';
import { buttonIn, renderApp, rowOf, toastTexts } from './renderApp';
import { deferred, installShell, profilesOnDisk, type Handler } from './shellStandIn';

function shellWith(save: Handler, extra: Record<string, Handler> = {}) {
  return installShell({
    get_settings: () => storedSettings,
    get_profiles: () => [ada, bob, cyd],
    get_active_profile: () => liveAs(ada),
    save_profiles: save,
    update_profile: () => ({ success: true }),
    ...extra,
  });
}

const names = (call: { args: Record<string, unknown> }) => (call.args.profiles as Profile[]).map((p) => p.name);

async function editName(rowName: string, newName: string) {
  fireEvent.click(buttonIn(rowOf(rowName), 'Edit'));
  await waitFor(() => expect(document.querySelector('.form-popup')).not.toBeNull());
  const field = document.querySelector<HTMLInputElement>('.form-popup input#name')!;
  fireEvent.input(field, { target: { value: newName } });
  fireEvent.click(document.querySelector('.save-btn')!);
}

const dee: Profile = { id: 'd4', name: 'Dee', email: 'dee@example.net' };

/** Fills the form for Dee (opening it when it is not open) and saves. */
async function addDee(container: ParentNode) {
  if (!document.querySelector('.form-popup')) {
    fireEvent.click(buttonIn(container, 'New profile'));
    await waitFor(() => expect(document.querySelector('.form-popup')).not.toBeNull());
  }
  fireEvent.input(document.querySelector('.form-popup input#name')!, { target: { value: dee.name } });
  fireEvent.input(document.querySelector('.form-popup input#email')!, { target: { value: dee.email } });
  fireEvent.click(document.querySelector('.save-btn')!);
}

const importFile = async (container: ParentNode) => fireEvent.click(buttonIn(container, 'Import'));

async function deleteRow(name: string, answer: 'Delete' | 'Cancel') {
  fireEvent.click(buttonIn(rowOf(name), 'Delete'));
  await waitFor(() => expect(document.querySelector('.confirm-modal')).not.toBeNull());
  fireEvent.click(buttonIn(document.querySelector('.confirm-modal')!, answer));
  await waitFor(() => expect(document.querySelector('.confirm-modal')).toBeNull());
}

describe('storing profiles', () => {
  it.each([
    {
      title: 'a refused store does not block the next',
      first: (d: ReturnType<typeof deferred>) => d.reject('Profiles file is too large'),
      second: ['Ada Lovelace', 'Bob Work'],
      toasts: ['Error saving profiles', 'Profile "Cyd" deleted'],
      count: '2',
    },
    {
      title: 'a store waiting behind another keeps that one\'s change',
      first: (d: ReturnType<typeof deferred>) => d.resolve(null),
      second: ['Ada Lovelace'],
      toasts: ['Profile "Bob Work" deleted', 'Profile "Cyd" deleted'],
      count: '1',
    },
  ])('sends stores one at a time in call order: $title', async ({ first, second, toasts, count }) => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const pending = deferred();
    let stores = 0;
    const disk = profilesOnDisk([ada, bob, cyd]);
    const shell = shellWith(
      async (args) => {
        if (stores++ === 0) await pending.promise;
        return disk.handlers.save_profiles(args);
      },
      { get_profiles: disk.handlers.get_profiles },
    );
    const view = await renderApp();

    await deleteRow('Bob Work', 'Delete');
    await deleteRow('Cyd', 'Delete');
    expect(shell.commands('save_profiles').map(names)).toEqual([['Ada Lovelace', 'Cyd']]);

    first(pending);
    await waitFor(() => expect(shell.commands('save_profiles')).toHaveLength(2));
    expect(names(shell.commands('save_profiles')[1])).toEqual(second);
    await waitFor(() => expect(toastTexts()).toEqual(toasts));
    expect(view.container.querySelector('.panel-meta')?.textContent).toBe(count);
  });

  it('asks before deleting, refuses the active profile, and keeps the list on a refused store', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const shell = shellWith(() => Promise.reject('Failed to write profiles: disk full'));
    const view = await renderApp();

    await deleteRow('Bob Work', 'Cancel');
    expect(shell.commands('save_profiles')).toHaveLength(0);

    fireEvent.click(buttonIn(rowOf('Bob Work'), 'Delete'));
    await waitFor(() => expect(document.querySelector('.confirm-modal')).not.toBeNull());
    expect(document.querySelector('.confirm-modal p')?.textContent).toBe(
      '"Bob Work" (bob@corp.example) will be removed. This cannot be undone.',
    );
    fireEvent.click(buttonIn(document.querySelector('.confirm-modal')!, 'Delete'));
    await waitFor(() => expect(toastTexts()).toEqual(['Error saving profiles']));
    expect(view.container.querySelector('.panel-meta')?.textContent).toBe('3');
  });

  it('sends a profile without the keys it leaves unset', async () => {
    const shell = shellWith(() => null);
    await renderApp();
    await deleteRow('Cyd', 'Delete');
    await waitFor(() => expect(shell.commands('save_profiles')).toHaveLength(1));
    const sent = JSON.parse(shell.commands('save_profiles')[0].json).profiles;
    expect(sent).toEqual([ada, bob]);
    expect(Object.keys(sent[0])).toEqual(['id', 'name', 'email']);
  });
});

describe('the profile form', () => {
  it('stores an edited active profile, then activates it again despite being active', async () => {
    const shell = shellWith(() => null);
    const view = await renderApp();
    await editName('Ada Lovelace', 'Ada King');
    await waitFor(() => expect(toastTexts()).toEqual(['Profile "Ada King" updated', 'Profile "Ada King" activated']));
    expect(view.container.querySelector('.form-popup')).toBeNull();
    expect(shell.commands('save_profiles').map(names)).toEqual([['Ada King', 'Bob Work', 'Cyd']]);
    expect((shell.commands('update_profile')[0].args.profile as Profile).name).toBe('Ada King');
    const stored = (shell.commands('save_profiles')[0].args.profiles as Profile[])[0];
    expect(stored.id).toBe('a1');
    expect('description' in stored).toBe(false);
  });

  it('stores an edited inactive profile without activating anything', async () => {
    const shell = shellWith(() => null);
    await renderApp();
    await editName('Bob Work', 'Bob Home');
    await waitFor(() => expect(toastTexts()).toEqual(['Profile "Bob Home" updated']));
    expect(shell.commands('update_profile')).toHaveLength(0);
  });

  it('keeps the form open with its values when the store is refused', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    shellWith(() => Promise.reject('Profiles file is too large'));
    await renderApp();
    await editName('Bob Work', 'Bob Home');
    await waitFor(() => expect(toastTexts()).toEqual(['Error saving profiles']));
    expect(document.querySelector<HTMLInputElement>('.form-popup input#name')?.value).toBe('Bob Home');
  });

  it('adds a new profile with a fresh id', async () => {
    const shell = shellWith(() => null);
    const view = await renderApp();
    fireEvent.click(buttonIn(view.container, 'New profile'));
    await waitFor(() => expect(document.querySelector('.form-popup')).not.toBeNull());
    fireEvent.input(document.querySelector('.form-popup input#name')!, { target: { value: 'Dee' } });
    fireEvent.input(document.querySelector('.form-popup input#email')!, { target: { value: 'dee@example.net' } });
    fireEvent.click(document.querySelector('.save-btn')!);
    await waitFor(() => expect(toastTexts()).toEqual(['Profile "Dee" added']));
    const added = (shell.commands('save_profiles')[0].args.profiles as Profile[])[3];
    expect(added.id).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    expect(rowOf('Dee')).toBeTruthy();
  });
});

describe('a list that could not be read', () => {
  const READ_FAILURE = 'Failed to read profiles: Permission denied (os error 13)';

  it.each([
    { title: 'a new profile', act: addDee, refused: ['Error saving profiles'], stored: 'Profile "Dee" added' },
    { title: 'an import', act: importFile, refused: ['Error saving profiles', READ_FAILURE], stored: '1 profile imported' },
  ])('shows why, refuses $title, and stores it once Refresh has read the list', async ({ act, refused, stored }) => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const disk = profilesOnDisk([ada, bob, cyd]);
    disk.readFailure = READ_FAILURE;
    const shell = installShell({
      get_settings: () => storedSettings,
      get_active_profile: () => liveAs(ada),
      update_profile: () => ({ success: true }),
      import_profiles_file: () => ({ profiles: [dee], path: '/tmp/in.json' }),
      ...disk.handlers,
    });
    const view = await renderApp();
    expect(view.container.querySelector('.no-results')?.textContent).toBe(READ_FAILURE);
    expect(toastTexts()).toEqual(['Error loading profiles']);

    // Readable again, but the page has not read it: nothing may be built on the empty list.
    disk.readFailure = null;
    await act(view.container);
    await waitFor(() => expect(toastTexts().slice(1)).toEqual(refused));
    expect(shell.commands('save_profiles')).toHaveLength(0);

    fireEvent.click(buttonIn(view.container, 'Refresh'));
    await waitFor(() => expect(view.container.querySelector('.panel-meta')?.textContent).toBe('3'));
    await act(view.container);
    await waitFor(() => expect(toastTexts()).toContain(stored));
    expect(disk.list.map((p) => p.name)).toEqual(['Ada Lovelace', 'Bob Work', 'Cyd', 'Dee']);
  });
});

describe('changes made outside the page', () => {
  // Added to the file by hand (or a sync) after the page loaded the list.
  const eve: Profile = { id: 'e5', name: 'Eve Sync', email: 'eve@example.net' };

  function shellOver(disk: ReturnType<typeof profilesOnDisk>) {
    return shellWith(disk.handlers.save_profiles, {
      ...disk.handlers,
      // The file holds Eve under another id: the import's merge must know her from the stored list.
      import_profiles_file: () => ({ profiles: [{ ...eve, id: 'x9' }, dee], path: '/tmp/in.json' }),
    });
  }

  it.each([
    { title: 'an edit', act: () => editName('Bob Work', 'Bob Home'), names: ['Ada Lovelace', 'Bob Home', 'Cyd', 'Eve Sync'], toast: 'Profile "Bob Home" updated' },
    { title: 'a delete', act: () => deleteRow('Cyd', 'Delete'), names: ['Ada Lovelace', 'Bob Work', 'Eve Sync'], toast: 'Profile "Cyd" deleted' },
    { title: 'a new profile', act: addDee, names: ['Ada Lovelace', 'Bob Work', 'Cyd', 'Eve Sync', 'Dee'], toast: 'Profile "Dee" added' },
    { title: 'an import', act: importFile, names: ['Ada Lovelace', 'Bob Work', 'Cyd', 'Eve Sync', 'Dee'], toast: '1 imported · 1 skipped (already exist)' },
  ])('survive $title, which applies its one change to the list read afresh', async ({ act, names, toast }) => {
    const disk = profilesOnDisk([ada, bob, cyd]);
    shellOver(disk);
    const view = await renderApp();
    disk.list = [...disk.list, eve];
    await act(view.container);
    await waitFor(() => expect(toastTexts()).toContain(toast));
    expect(disk.list.map((p) => p.name)).toEqual(names);
    expect(Array.from(view.container.querySelectorAll('.profile-row h3'), (h) => h.textContent)).toEqual(names);
  });

  it('keeps an edit of a profile that was removed from the file meanwhile', async () => {
    const disk = profilesOnDisk([ada, bob, cyd]);
    shellOver(disk);
    const view = await renderApp();
    disk.list = disk.list.filter((p) => p.id !== bob.id);
    await editName('Bob Work', 'Bob Home');
    await waitFor(() => expect(toastTexts()).toContain('Profile "Bob Home" updated'));
    expect(disk.list.map((p) => p.name)).toEqual(['Ada Lovelace', 'Cyd', 'Bob Home']);
  });

  it('refuses a store whose fresh read fails, with the read\'s text', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const disk = profilesOnDisk([ada, bob, cyd]);
    const shell = shellOver(disk);
    const view = await renderApp();
    disk.readFailure = 'Failed to read profiles: Is a directory (os error 21)';
    await importFile(view.container);
    await waitFor(() => expect(toastTexts()).toEqual(['Error saving profiles', disk.readFailure]));
    expect(shell.commands('save_profiles')).toHaveLength(0);
    expect(view.container.querySelector('.panel-meta')?.textContent).toBe('3');
  });
});

describe('a second submit while the first is in flight', () => {
  const q = (css: string) => document.querySelector<HTMLElement>(css)!;
  let confirm: HTMLElement;

  it.each([
    {
      title: 'Save of the form',
      slow: 'save_profiles',
      first: addDee,
      button: () => q('.save-btn'),
      // Enter in a field submits the form without its button.
      again: () => fireEvent.submit(q('.form-popup form')),
      toast: 'Profile "Dee" added',
    },
    {
      title: 'Delete of a row',
      slow: 'save_profiles',
      first: () => deleteRow('Cyd', 'Delete'),
      button: () => buttonIn(rowOf('Cyd'), 'Delete'),
      again: () => fireEvent.click(buttonIn(rowOf('Cyd'), 'Delete')),
      toast: 'Profile "Cyd" deleted',
    },
    {
      title: 'Activate of the preview',
      slow: 'update_profile',
      first: async () => {
        fireEvent.click(buttonIn(rowOf('Bob Work'), 'Activate'));
        await waitFor(() => expect(document.querySelector('.diff-modal')).not.toBeNull());
        confirm = q('.diff-confirm');
        fireEvent.click(confirm);
      },
      button: () => buttonIn(rowOf('Bob Work'), 'Wait…'),
      // A second click that reaches the preview's button before the page draws again.
      again: () => fireEvent.click(confirm),
      toast: 'Profile "Bob Work" activated',
    },
  ])('$title: its button waits, and a second submit does nothing', async ({ slow, first, button, again, toast }) => {
    const gate = deferred();
    const disk = profilesOnDisk([ada, bob, cyd]);
    const held = (handler: Handler) => async (args: Record<string, unknown>) => {
      await gate.promise;
      return handler(args);
    };
    const shell = shellWith(disk.handlers.save_profiles, {
      ...disk.handlers,
      [slow]: held(slow === 'save_profiles' ? disk.handlers.save_profiles : () => ({ success: true })),
    });
    const view = await renderApp();

    await first(view.container);
    // Save waits without being disabled, which would drop the keyboard to the page body.
    await waitFor(() => expect(button().matches(':disabled, [aria-disabled="true"]')).toBe(true));
    again();
    gate.resolve(null);
    await waitFor(() => expect(toastTexts()).toContain(toast));
    // Room for a second store queued behind the first to reach the stand-in.
    await new Promise((r) => setTimeout(r, 60));
    expect(shell.commands(slow)).toHaveLength(1);
    expect(toastTexts()).toEqual([toast]);
    expect(document.querySelector('.confirm-modal')).toBeNull();
  });
});
