import { describe, expect, it } from 'vitest';
import { getSettings, DEFAULT_SETTINGS, isDesktopApp } from '../../src/bridge';

describe('outside the shell', () => {
  it('is not the desktop app and answers a copy of the defaults', async () => {
    expect(isDesktopApp()).toBe(false);
    const s = await getSettings();
    s.theme = 'dark';
    expect(DEFAULT_SETTINGS.theme).toBe('system');
  });
});
