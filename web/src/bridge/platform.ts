import type { AppSettings } from './types';

function platformText(): string {
  if (typeof navigator === 'undefined') return '';
  return navigator.platform ?? '';
}

/** Worked out once, when the script loads. */
export const isMacPlatform: boolean = /mac|iphone|ipod|ipad/i.test(platformText());

export const DEFAULT_SETTINGS: Readonly<AppSettings> = Object.freeze({
  theme: 'system',
  launchAtLogin: false,
  trayEnabled: true,
  runInBackground: true,
  globalShortcut: isMacPlatform ? 'Command+Control+G' : 'Ctrl+Alt+Shift+G',
  showProfileInMenuBar: false,
});
