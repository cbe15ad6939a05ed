import { fireEvent, waitFor } from '@testing-library/preact';
import { describe, expect, it, vi } from 'vitest';
import type { Profile } from '../../src/bridge/types';
import { ada, bob, cyd, liveAs, storedSettings } from './fixtures';
import { buttonIn, renderApp, rowOf, toastsOfType, toastTexts } from './renderApp';
import { deferred, installShell, type Handler } from './shellStandIn';

// The live identity follows each successful activation, as the native side's would.
function shellWith(update: Handler) {
  const profiles = [ada, bob, cyd];
  let live = liveAs(ada);
  const shell = installShell({
    get_settings: () => storedSettings,
    get_profiles: () => profiles,
    get_active_profile: () => live,
    update_profile: async (args) => {
      const answer = (await update(args)) as { success: boolean };
      const input = args.profile as { name: string };
      if (answer.success) live = liveAs(profiles.find((p) => p.name === input.name) ?? null);
      return answer;
    },
  });
  return Object.assign(shell, { setLive: (profile: Profile) => void (live = liveAs(profile)) });
}

async function activateFromList(name: string) {
  fireEvent.click(buttonIn(rowOf(name), 'Activate'));
  await waitFor(() => expect(document.querySelector('.diff-modal')).not.toBeNull());
  fireEvent.click(document.querySelector('.diff-confirm')!);
}

describe('activation', () => {
  it('refuses a second activation while one runs, and reads no identity meanwhile', async () => {
    const answer = deferred();
    const shell = shellWith(() => answer.promise);
    const view = await renderApp();
    await waitFor(() => expect(shell.listenerCount('profile-activated')).toBe(1));
    const readsBefore = shell.commands('get_active_profile').length;

    await activateFromList('Bob Work');
    await waitFor(() => expect(view.container.querySelector('.status-strip')?.textContent).toBe('Applying profile to git…'));
    expect(buttonIn(view.container, 'Refresh').disabled).toBe(true);

    // The quick switcher still opens the preview; confirming meets the guard.
    shell.emit('quick-switch', null);
    await waitFor(() => expect(document.querySelector('.quick-switch')).not.toBeNull());
    fireEvent.click(buttonIn(document.querySelector('.quick-switch')!, 'Cyd' + 'cyd@example.org'));
    await waitFor(() => expect(document.querySelector('.diff-modal')).not.toBeNull());
    fireEvent.click(document.querySelector('.diff-confirm')!);
    await waitFor(() => expect(toastTexts()).toContain('Please wait, profile activation in progress'));

    shell.emit('profile-activated', 'Ada Lovelace');
    await Promise.resolve();
    expect(shell.commands('get_active_profile')).toHaveLength(readsBefore);
    expect(shell.commands('update_profile')).toHaveLength(1);

    answer.resolve({ success: true });
    await waitFor(() => expect(toastTexts()).toContain('Profile "Bob Work" activated'));
    expect(view.container.querySelector('.active-name')?.textContent).toBe('Bob Work');
    expect(view.container.querySelector('.status-strip')).toBeNull();
    // The follow-up read of the live identity.
    await waitFor(() => expect(shell.commands('get_active_profile')).toHaveLength(readsBefore + 1));
  });

  it('sends the activation input with empty texts for absent values and no pull strategy key', async () => {
    const shell = shellWith(() => ({ success: true }));
    await renderApp();
    await activateFromList('Cyd');
    await waitFor(() => expect(shell.commands('update_profile')).toHaveLength(1));
    expect(JSON.parse(shell.commands('update_profile')[0].json)).toEqual({
      profile: {
        name: 'Cyd',
        email: 'cyd@example.org',
        editor: '',
        autocrlf: '',
        defaultBranch: '',
        pushDefault: '',
        colorUi: '',
        sshKey: '~/.ssh/cyd',
        signingMode: '',
        signingKey: '',
      },
    });
  });

  it.each([
    { title: 'refused without a reason', answer: { success: false }, toasts: ['Could not activate profile: Unknown error'] },
    { title: 'refused with an empty reason', answer: { success: false, error: '' }, toasts: ['Could not activate profile: Unknown error'] },
    {
      title: 'refused by the engine',
      answer: { success: false, error: 'Another operation is in progress' },
      toasts: ['Could not activate profile: Another operation is in progress'],
    },
    {
      title: 'succeeded with a warning',
      answer: { success: true, warning: 'Folder rules: skipped' },
      toasts: ['Profile "Bob Work" activated', 'Folder rules: skipped'],
    },
    { title: 'the call failed', answer: null, toasts: ['Error during profile activation'] },
  ])('$title', async ({ answer, toasts }) => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    shellWith(() => answer ?? Promise.reject('bridge down'));
    const view = await renderApp();
    await activateFromList('Bob Work');
    await waitFor(() => expect(toastTexts()).toEqual(toasts));
    const succeeded = answer?.success === true;
    expect(view.container.querySelector('.active-name')?.textContent).toBe(succeeded ? 'Bob Work' : 'Ada Lovelace');
    expect(view.container.querySelector('.status-strip')).toBeNull();
  });

  it('refuses to activate a profile that became live while its preview was open', async () => {
    const shell = shellWith(() => ({ success: true }));
    const view = await renderApp();
    await waitFor(() => expect(shell.listenerCount('profile-activated')).toBe(1));
    fireEvent.click(buttonIn(rowOf('Bob Work'), 'Activate'));
    await waitFor(() => expect(document.querySelector('.diff-modal')).not.toBeNull());

    shell.setLive(bob); // the tray switched meanwhile
    shell.emit('profile-activated', 'Bob Work');
    await waitFor(() => expect(view.container.querySelector('.active-name')?.textContent).toBe('Bob Work'));
    fireEvent.click(document.querySelector('.diff-confirm')!);

    await waitFor(() => expect(toastTexts()).toEqual(['Profile "Bob Work" is already active']));
    expect(shell.commands('update_profile')).toHaveLength(0);
  });

  it('keeps untouched live values in the card until the real read arrives', async () => {
    const previous = { ...liveAs(ada), defaultBranch: 'trunk', colorUi: 'always', pullRebase: true };
    const read = deferred();
    let reads = 0;
    const shell = installShell({
      get_settings: () => storedSettings,
      get_profiles: () => [ada, { ...bob, defaultBranch: '', colorUi: 'never' } as Profile],
      get_active_profile: () => (reads++ === 0 ? previous : read.promise),
      update_profile: () => ({ success: true }),
    });
    const view = await renderApp();
    await activateFromList('Bob Work');
    await waitFor(() => expect(toastTexts()).toContain('Profile "Bob Work" activated'));
    // The card closes its grid when the identity changes: open it once it shows the new one.
    await waitFor(() => expect(view.container.querySelector('.active-name')?.textContent).toBe('Bob Work'));
    fireEvent.click(view.container.querySelector('.advanced-toggle')!);
    const grid = () => Array.from(view.container.querySelectorAll('.advanced-grid dd')).map((d) => d.textContent);
    await waitFor(() => expect(grid()).toEqual(['System default', 'Rebase', 'Git default', 'trunk', 'simple', 'never']));
    read.resolve({ ...liveAs(bob), colorUi: 'never' });
    await waitFor(() => expect(grid()).toEqual(['System default', 'Merge', 'Git default', 'Git default', 'simple', 'never']));
    expect(shell.commands('update_profile')).toHaveLength(1);
    expect(toastsOfType('error')).toEqual([]);
  });
});
