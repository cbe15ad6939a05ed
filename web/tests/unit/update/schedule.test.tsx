import { fireEvent, screen, waitFor } from '@testing-library/preact';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ada, liveAs, storedSettings } from '../fixtures';
import { renderApp, toastsOfType } from '../renderApp';
import { UPDATE_CHECK_INTERVAL_MS } from '../../../src/update/check';
import type { UpdatePackage } from '../../../src/update/types';
import { channelAnswer, channelRefusal, installUpdaterShell, type UpdaterScript } from './fakeUpdater';

const base = {
  get_settings: () => storedSettings,
  get_profiles: () => [ada],
  get_active_profile: () => liveAs(ada),
};

function shellWith(channel: unknown, updater: UpdatePackage | null, script: UpdaterScript = {}) {
  return installUpdaterShell(
    { ...base, fetch_update_channel: typeof channel === 'function' ? (channel as never) : channelAnswer(channel) },
    { check: async () => updater, install: () => new Promise(() => {}), ...script },
  );
}

const dialogTitle = () => document.querySelector('#update-title')?.textContent ?? null;

async function checkFromSettings() {
  fireEvent.click(screen.getByRole('button', { name: 'Settings' }));
  fireEvent.click(screen.getByRole('button', { name: 'Check for updates' }));
  await waitFor(() => expect(screen.getByRole('button', { name: 'Check for updates' })).toBeTruthy());
}

describe('update schedule in the page root', () => {
  beforeEach(() => vi.useFakeTimers({ shouldAdvanceTime: true }));
  afterEach(() => vi.useRealTimers());

  it('checks silently 2.5 s after start; a forced offer stops the periodic checks', async () => {
    const shell = shellWith({ version: '1.1.1', update: { minVersion: '1.2.0' } }, { version: '1.2.0' });
    await renderApp();
    await vi.advanceTimersByTimeAsync(2000);
    expect(shell.check).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(600);
    await waitFor(() => expect(dialogTitle()).toBe('Required update'));
    expect(toastsOfType('info')).toEqual([]);
    await vi.advanceTimersByTimeAsync(2 * UPDATE_CHECK_INTERVAL_MS);
    expect(shell.check).toHaveBeenCalledTimes(1);
  });

  it('a dismissed optional offer comes back at the next periodic check', async () => {
    const shell = shellWith({ version: '1.2.0' }, { version: '1.2.0' });
    await renderApp();
    await vi.advanceTimersByTimeAsync(2600);
    await waitFor(() => expect(dialogTitle()).toBe('Update available'));
    fireEvent.click(screen.getByRole('button', { name: 'Later' }));
    expect(dialogTitle()).toBeNull();
    await vi.advanceTimersByTimeAsync(UPDATE_CHECK_INTERVAL_MS - 2600);
    await waitFor(() => expect(dialogTitle()).toBe('Update available'));
    expect(shell.check).toHaveBeenCalledTimes(2);
  });

  it('a forced offer whose install was refused can be closed; the profile list shows and the offer comes back', async () => {
    const shell = shellWith({ version: '1.2.0', update: { mode: 'forced' } }, { version: '1.2.0' }, {
      install: () => Promise.reject('Update refused: The update signature does not name version 1.2.0'),
    });
    await renderApp();
    await vi.advanceTimersByTimeAsync(2600);
    await waitFor(() => expect(dialogTitle()).toBe('Required update'));
    await waitFor(() => expect(screen.getByRole('button', { name: 'Later' })).toBeTruthy());
    fireEvent.click(screen.getByRole('button', { name: 'Later' }));
    expect(dialogTitle()).toBeNull();
    expect(document.querySelector('.overlay')).toBeNull();
    await vi.advanceTimersByTimeAsync(UPDATE_CHECK_INTERVAL_MS - 2600);
    await waitFor(() => expect(dialogTitle()).toBe('Required update'));
    expect(shell.check).toHaveBeenCalledTimes(2);
  });

  it('a silent check that fails shows nothing', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    shellWith(channelRefusal('Update check failed (404)'), null);
    await renderApp();
    await vi.advanceTimersByTimeAsync(2600);
    expect(document.querySelectorAll('.toast-content')).toHaveLength(0);
  });
});

describe('manual update check from Settings', () => {
  it.each<[string, unknown, UpdatePackage | null, string, string]>([
    ['a newer version', { version: 'V1.2.0', update: { mode: 'optional' } }, { version: '1.2.0' }, 'info', 'Update 1.2.0 available'],
    ['nothing newer', { version: '1.1.1' }, null, 'success', 'You are on the latest version'],
    ['an unreachable channel', channelRefusal('Update check failed: timed out'), null, 'warning', 'Update check failed: timed out'],
  ])('%s', async (_name, channel, updater, type, toast) => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    shellWith(channel, updater);
    await renderApp();
    await checkFromSettings();
    await waitFor(() => expect(toastsOfType(type)).toEqual([toast]));
  });

  it('a failed version query shows the fixed text', async () => {
    const shell = shellWith({ version: '1.2.0' }, null);
    window.__OSTREL__!.app = { getVersion: () => Promise.reject('no version') };
    await renderApp();
    await checkFromSettings();
    await waitFor(() => expect(toastsOfType('warning')).toEqual(['Could not check for updates']));
    expect(shell.check).not.toHaveBeenCalled();
  });

  it('outside the shell says the version is the latest and never checks by itself', async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    await renderApp();
    await vi.advanceTimersByTimeAsync(2 * UPDATE_CHECK_INTERVAL_MS);
    expect(dialogTitle()).toBeNull();
    vi.useRealTimers();
    await checkFromSettings();
    await waitFor(() => expect(toastsOfType('success')).toEqual(['You are on the latest version']));
  });
});
