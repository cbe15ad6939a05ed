// One wrapper per native command. Outside the shell each answers a fixed
// fallback at once and never fails, so the page can be used in a browser.
import { DEFAULT_SETTINGS } from './platform';
import { invoke, isDesktopApp } from './shell';
import type {
  ActiveProfileAnswer,
  AppSettings,
  ExportAnswer,
  ImportAnswer,
  Profile,
  SaveSettingsAnswer,
  SshTestAnswer,
  UpdateProfileAnswer,
  UpdateProfileInput,
} from './types';

const FALLBACK_NAME = 'Test User';
const FALLBACK_EMAIL = 'test.user@example.com';

// Outside the shell the list stored last stands in for the file: every store
// reads the list afresh first, and must find what the one before it stored.
let browserProfiles = JSON.stringify([
  { id: '1', name: FALLBACK_NAME, email: FALLBACK_EMAIL, description: 'Test profile' },
]);

export function getProfiles(): Promise<Profile[] | null> {
  if (!isDesktopApp()) return Promise.resolve(JSON.parse(browserProfiles) as Profile[]);
  return invoke<Profile[] | null>('get_profiles');
}

export async function saveProfiles(profiles: Profile[]): Promise<void> {
  if (!isDesktopApp()) {
    browserProfiles = JSON.stringify(profiles);
    return;
  }
  await invoke<unknown>('save_profiles', { profiles });
}

export function getActiveProfile(): Promise<ActiveProfileAnswer> {
  if (!isDesktopApp()) return Promise.resolve({ name: FALLBACK_NAME, email: FALLBACK_EMAIL });
  return invoke<ActiveProfileAnswer>('get_active_profile');
}

export function updateProfile(profile: UpdateProfileInput): Promise<UpdateProfileAnswer> {
  if (!isDesktopApp()) return Promise.resolve({ success: true });
  return invoke<UpdateProfileAnswer>('update_profile', { profile });
}

export function selectSshKeyFile(): Promise<string | null> {
  if (!isDesktopApp()) return Promise.resolve(null);
  return invoke<string | null>('select_ssh_key_file');
}

export function selectDirectory(): Promise<string | null> {
  if (!isDesktopApp()) return Promise.resolve(null);
  return invoke<string | null>('select_directory');
}

export function testSshConnection(sshKey: string, host: string): Promise<SshTestAnswer> {
  if (!isDesktopApp()) {
    return Promise.resolve({ success: false, message: 'Only available in the desktop app' });
  }
  return invoke<SshTestAnswer>('test_ssh_connection', { sshKey, host });
}

/** "git-profiles-YYYY-MM-DD.json" for the current UTC date. */
export function browserExportFileName(now: Date = new Date()): string {
  return `git-profiles-${now.toISOString().slice(0, 10)}.json`;
}

function downloadInBrowser(profiles: Profile[]): ExportAnswer {
  const text = JSON.stringify({ version: '1.0', profiles }, null, 2);
  const name = browserExportFileName();
  const url = URL.createObjectURL(new Blob([text], { type: 'application/json' }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 0);
  return { path: name };
}

export function exportProfiles(profiles: Profile[]): Promise<ExportAnswer | null> {
  if (!isDesktopApp()) {
    try {
      return Promise.resolve(downloadInBrowser(profiles));
    } catch {
      // A browser that cannot offer the download still must not fail the call.
      return Promise.resolve({ path: browserExportFileName() });
    }
  }
  return invoke<ExportAnswer | null>('export_profiles', { profiles });
}

export function importProfilesFile(): Promise<ImportAnswer | null> {
  if (!isDesktopApp()) return Promise.resolve(null);
  return invoke<ImportAnswer | null>('import_profiles_file');
}

export function getSettings(): Promise<AppSettings> {
  if (!isDesktopApp()) return Promise.resolve({ ...DEFAULT_SETTINGS });
  return invoke<AppSettings>('get_settings');
}

export function saveSettings(settings: AppSettings): Promise<SaveSettingsAnswer> {
  if (!isDesktopApp()) return Promise.resolve({ settings, warning: null });
  return invoke<SaveSettingsAnswer>('save_settings', { settings });
}

export async function restartApp(): Promise<void> {
  if (!isDesktopApp()) return;
  await invoke<unknown>('restart_app');
}

/** Used by the update flow only. */
export function fetchUpdateChannel(url: string): Promise<unknown> {
  return invoke<unknown>('fetch_update_channel', { url });
}

/** Used by the update flow only. */
export async function openExternalUrl(url: string): Promise<void> {
  await invoke<unknown>('open_external_url', { url });
}
