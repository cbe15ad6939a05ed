import { describe, expect, it, vi } from 'vitest';
import { checkForUpdate, UPDATE_CHANNEL_URL } from '../../../src/update/check';
import type { UpdatePackage } from '../../../src/update/types';
import { channelAnswer, channelRefusal, installUpdaterShell } from './fakeUpdater';

const pkg = (version: string, body = 'package notes'): UpdatePackage => ({ version, body });

describe('checkForUpdate', () => {
  it('answers none outside the shell without asking anything', async () => {
    expect(await checkForUpdate()).toBeNull();
  });

  const cases: Array<{
    name: string;
    channel: unknown;
    updater: UpdatePackage | null;
    offer: Record<string, unknown> | null;
  }> = [
    {
      name: 'a newer optional channel version with a package',
      channel: { version: 'V1.2.0', update: { mode: 'optional' }, notes: 'Channel notes' },
      updater: pkg('1.2.0'),
      offer: { currentVersion: '1.1.1', latestVersion: '1.2.0', notes: 'Channel notes', forced: false, recommended: false },
    },
    {
      name: 'below the minimum with a package is forced though not newer',
      channel: { version: '1.1.1', update: { minVersion: '1.2.0', mode: 'optional' } },
      updater: pkg('1.1.2'),
      offer: { latestVersion: '1.1.1', notes: 'package notes', forced: true, recommended: false },
    },
    {
      name: 'below the minimum without a package offers nothing',
      channel: { version: '1.1.1', update: { minVersion: '1.2.0' } },
      updater: null,
      offer: null,
    },
    {
      name: 'forced mode without a newer version and above the minimum offers nothing',
      channel: { version: '1.1.1', update: { mode: 'forced' } },
      updater: pkg('1.1.2'),
      offer: null,
    },
    {
      name: 'forced mode without a package is only a download',
      channel: { version: '1.3.0', update: { mode: 'forced' }, latest: { linux: 'https://example.org/dl' } },
      updater: null,
      offer: { forced: false, recommended: false, updater: null, downloadUrl: 'https://example.org/dl' },
    },
    {
      name: 'recommended with a package',
      channel: { version: '1.2.0', update: { mode: 'recommended' } },
      updater: pkg('1.2.0'),
      offer: { forced: false, recommended: true },
    },
    {
      name: 'no channel version takes the package version',
      channel: { version: '', notes: '' },
      updater: pkg('v1.3.0', ''),
      offer: { latestVersion: '1.3.0', notes: '' },
    },
    {
      name: 'an unknown mode behaves as optional',
      channel: { version: '2.0.0', update: { mode: 'urgent', minVersion: null } },
      updater: pkg('2.0.0'),
      offer: { forced: false, recommended: false },
    },
    {
      name: 'nothing newer anywhere',
      channel: { version: '1.1.1' },
      updater: null,
      offer: null,
    },
  ];

  it.each(cases)('$name', async ({ channel, updater, offer }) => {
    const shell = installUpdaterShell({ fetch_update_channel: channelAnswer(channel) }, { check: async () => updater });
    const answer = await checkForUpdate();
    expect(shell.commands('fetch_update_channel').map((c) => c.args)).toEqual([{ url: UPDATE_CHANNEL_URL }]);
    if (offer === null) expect(answer).toBeNull();
    else expect(answer).toMatchObject({ ...offer, ...(offer.updater === undefined && updater ? { updater } : {}) });
  });

  it('goes on with the package when the channel fails, and with the channel when the updater fails', async () => {
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    const warnings = vi.spyOn(console, 'warn').mockImplementation(() => {});
    installUpdaterShell({ fetch_update_channel: channelRefusal('Update check failed (503)') }, {
      check: async () => pkg('1.4.0'),
    });
    expect(await checkForUpdate()).toMatchObject({ latestVersion: '1.4.0', forced: false, downloadUrl: null });
    expect(errors).toHaveBeenCalledWith('Channel fetch failed:', 'Update check failed (503)');

    installUpdaterShell({ fetch_update_channel: channelAnswer({ version: '1.5.0' }) }, {
      check: () => Promise.reject('manifest unreachable'),
    });
    expect(await checkForUpdate()).toMatchObject({ latestVersion: '1.5.0', updater: null });
    expect(warnings).toHaveBeenCalled();
  });

  it.each([
    ['the channel refusal first', channelRefusal('Update URL must be https'), 'manifest gone', 'Update URL must be https'],
    ['else the updater failure', channelRefusal(''), 'manifest gone', 'manifest gone'],
    [
      'else the fixed text',
      channelRefusal(''),
      null,
      'Could not check for updates. Check your network and CDN configuration.',
    ],
  ])('with neither source it fails with %s', async (_name, channel, updaterFailure, message) => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    installUpdaterShell({ fetch_update_channel: channel }, {
      check: updaterFailure ? () => Promise.reject(updaterFailure) : async () => null,
    });
    await expect(checkForUpdate()).rejects.toThrow(message);
  });

  it('fails on a version member that is not a text', async () => {
    installUpdaterShell({ fetch_update_channel: channelAnswer({ version: 2 }) }, { check: async () => null });
    await expect(checkForUpdate()).rejects.toThrow(/version/);
  });
});
