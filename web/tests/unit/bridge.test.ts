import { describe, expect, it, vi } from 'vitest';
import * as bridge from '../../src/bridge';
import { ada } from './fixtures';
import { installShell } from './shellStandIn';

describe('outside the shell', () => {
  it.each([
    { call: () => bridge.getProfiles(), answer: [{ id: '1', name: 'Test User', email: 'test.user@example.com', description: 'Test profile' }] },
    { call: () => bridge.getActiveProfile(), answer: { name: 'Test User', email: 'test.user@example.com' } },
    { call: () => bridge.updateProfile({ name: 'a', email: 'b', editor: '', autocrlf: '', defaultBranch: '', pushDefault: '', colorUi: '', sshKey: '', signingMode: '', signingKey: '' }), answer: { success: true } },
    { call: () => bridge.testSshConnection('~/.ssh/k', 'example.com'), answer: { success: false, message: 'Only available in the desktop app' } },
    { call: () => bridge.selectSshKeyFile(), answer: null },
    { call: () => bridge.selectDirectory(), answer: null },
    { call: () => bridge.importProfilesFile(), answer: null },
    { call: () => bridge.saveProfiles([ada]), answer: undefined },
    { call: () => bridge.saveSettings({ ...bridge.DEFAULT_SETTINGS, theme: 'dark' }), answer: { settings: { ...bridge.DEFAULT_SETTINGS, theme: 'dark' }, warning: null } },
  ])('answers its fixed fallback: %#', async ({ call, answer }) => {
    window.__OSTREL__ = undefined;
    expect(bridge.isDesktopApp()).toBe(false);
    await expect(call()).resolves.toEqual(answer);
  });

  it('reads back the list it was last given, as a copy', async () => {
    await bridge.saveProfiles([ada]);
    const read = await bridge.getProfiles();
    expect(read).toEqual([ada]);
    read![0].name = 'changed';
    expect(await bridge.getProfiles()).toEqual([ada]);
  });

  it('answers a copy of the defaults and downloads exports as a dated file', async () => {
    const copy = await bridge.getSettings();
    copy.globalShortcut = 'Ctrl+Q';
    expect(bridge.DEFAULT_SETTINGS.globalShortcut).toBe('Ctrl+Alt+Shift+G');

    let blob: Blob | undefined;
    URL.createObjectURL = (b: Blob) => ((blob = b), 'blob:x');
    URL.revokeObjectURL = () => {};
    const clicked: string[] = [];
    vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
      clicked.push(this.download);
    });
    const answer = await bridge.exportProfiles([ada]);
    expect(answer?.path).toMatch(/^git-profiles-\d{4}-\d{2}-\d{2}\.json$/);
    expect(clicked).toEqual([answer?.path]);
    expect(blob?.type).toBe('application/json');
    const text = await new Promise<unknown>((resolve) => {
      const reader = new FileReader();
      reader.onload = () => resolve(reader.result);
      reader.readAsText(blob!);
    });
    expect(text).toBe(JSON.stringify({ version: '1.0', profiles: [ada] }, null, 2));
    expect(bridge.browserExportFileName(new Date('2026-03-04T23:59:00Z'))).toBe('git-profiles-2026-03-04.json');
  });
});

describe('inside the shell', () => {
  it('is detected through either injected object, anew at each call, and invokes through the channel alone', async () => {
    expect(bridge.isDesktopApp()).toBe(false);
    const sent: string[] = [];
    window.__OSTREL_IPC__ = { postMessage: async (cmd, args) => void sent.push(`${cmd} ${JSON.stringify(args)}`) };
    expect(bridge.isDesktopApp()).toBe(true);
    await bridge.selectDirectory();
    expect(sent).toEqual(['select_directory {}']);
  });

  it('leaves unset members out of the request and passes refusals on as plain text', async () => {
    const shell = installShell({
      save_profiles: () => null,
      save_settings: () => Promise.reject('Invalid shortcut: Ctrl'),
    });
    await bridge.saveProfiles([{ ...ada, description: undefined, pullRebase: undefined, directories: undefined }]);
    expect(shell.calls[0].json).toBe('{"profiles":[{"id":"a1","name":"Ada Lovelace","email":"ada@example.com"}]}');
    await expect(bridge.saveSettings(bridge.DEFAULT_SETTINGS)).rejects.toBe('Invalid shortcut: Ctrl');
  });
});

describe('platform', () => {
  it.each([
    { platform: 'MacIntel', mac: true, shortcut: 'Command+Control+G' },
    { platform: 'iPad', mac: true, shortcut: 'Command+Control+G' },
    { platform: 'Linux x86_64', mac: false, shortcut: 'Ctrl+Alt+Shift+G' },
    { platform: 'Win32', mac: false, shortcut: 'Ctrl+Alt+Shift+G' },
    { platform: '', mac: false, shortcut: 'Ctrl+Alt+Shift+G' },
  ])('"$platform" is mac: $mac', async ({ platform, mac, shortcut }) => {
    vi.resetModules();
    vi.spyOn(navigator, 'platform', 'get').mockReturnValue(platform);
    const fresh = await import('../../src/bridge/platform');
    expect(fresh.isMacPlatform).toBe(mac);
    expect(fresh.DEFAULT_SETTINGS.globalShortcut).toBe(shortcut);
  });
});
