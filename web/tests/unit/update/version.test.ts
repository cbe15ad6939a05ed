import { afterEach, describe, expect, it, vi } from 'vitest';
import { pickDownloadUrl } from '../../../src/update/downloadUrl';
import { isOlderVersion, parseVersion } from '../../../src/update/version';

describe('parseVersion', () => {
  it.each([
    ['1.2.3', [1, 2, 3]],
    ['  v1.2.3 ', [1, 2, 3]],
    ['V2', [2, 0, 0]],
    ['1.2', [1, 2, 0]],
    ['1.2.3.4', [1, 2, 3]],
    ['2.0-rc1', [2, 0, 0]],
    ['1.2.3-beta', [1, 2, 3]],
    ['1. +2.-3', [1, 2, -3]],
    ['abc', null],
    ['1..2', null],
    ['1.x.2', null],
    ['', null],
    ['vv1.0.0', null],
  ])('%j reads %j', (text, expected) => {
    expect(parseVersion(text)).toEqual(expected);
  });
});

describe('isOlderVersion', () => {
  it.each([
    ['1.9.0', '1.10.0', true],
    ['1.10.0', '1.9.0', false],
    ['1.2', '1.2.0', false],
    ['1.2.0', '1.2', false],
    ['v1.1.1', '1.2.0', true],
    ['1.1.1', 'V1.1.1', false],
    ['2.0-rc1', '2.0.0', false],
    ['1.1.1', '0.0.0', false],
    // Unreadable on either side: plain text order after one leading v.
    ['abc', 'abd', true],
    ['abd', 'abc', false],
    ['ab', 'abc', true],
    ['1.0.0', 'x', true],
    ['vabc', 'abc', false],
    [' abc', 'abc', true],
  ])('%j older than %j: %s', (a, b, expected) => {
    expect(isOlderVersion(a, b)).toBe(expected);
  });
});

describe('pickDownloadUrl', () => {
  afterEach(() => vi.unstubAllGlobals());
  const agent = (text: string) => vi.spyOn(navigator, 'userAgent', 'get').mockReturnValue(text);
  const channel = {
    downloads: {
      'darwin-aarch64': { url: 'https://x/mac' },
      'windows-x86_64': { url: '' },
      'linux-x86_64': { url: 'https://x/linux' },
    },
    latest: { macos: 'https://x/latest-mac', windows: 'https://x/latest-win', linux: 'https://x/latest-linux' },
  };

  it.each([
    ['Mozilla/5.0 (Macintosh; Intel Mac OS X)', channel, 'https://x/mac'],
    ['Mozilla/5.0 (Windows NT 10.0; Win64)', channel, 'https://x/latest-win'],
    ['Mozilla/5.0 (X11; Linux x86_64) AppleWebKit', channel, 'https://x/linux'],
    ['Mozilla/5.0 (X11; Linux x86_64)', { latest: { linux: 'https://x/latest-linux' } }, 'https://x/latest-linux'],
    ['Mozilla/5.0 (X11; Linux x86_64)', { downloads: { 'linux-x86_64': { url: '' } }, latest: { linux: '' } }, null],
    ['Mozilla/5.0 (X11; Linux x86_64)', {}, null],
    ['Mozilla/5.0 (X11; Linux x86_64)', null, null],
  ])('agent %j picks %j', (ua, doc, expected) => {
    agent(ua);
    expect(pickDownloadUrl(doc)).toBe(expected);
  });
});
