// Records that cross the invoke bridge, spelled as the native side spells them.

import type { GitValues } from './gitFields';

export type ThemeMode = 'light' | 'dark' | 'system';

/** A stored profile; its Git values are those of `GIT_FIELDS`, all but the identity optional. */
export interface Profile extends Partial<GitValues> {
  id: string;
  name: string;
  email: string;
  description?: string;
  directories?: string[];
}

/** What an activation applies; an empty text means "not set". */
export type UpdateProfileInput = GitValues;

export interface UpdateProfileAnswer {
  success: boolean;
  error?: string;
  warning?: string;
}

/**
 * The live identity. The native answer always carries every value member;
 * the page's own records (fallback, the local record after an activation)
 * may lack some, hence the optional members.
 */
export interface ActiveProfileAnswer extends Partial<GitValues> {
  name: string;
  email: string;
  matchedProfileId?: string | null;
  processingInProgress?: boolean;
  error?: boolean;
  message?: string;
}

export interface AppSettings {
  theme: ThemeMode;
  launchAtLogin: boolean;
  trayEnabled: boolean;
  runInBackground: boolean;
  globalShortcut: string;
  showProfileInMenuBar: boolean;
}

export interface SshTestAnswer {
  success: boolean;
  message: string;
}

export interface SaveSettingsAnswer {
  settings: AppSettings;
  warning?: string | null;
}

export interface ImportAnswer {
  profiles: Profile[];
  path: string;
}

export interface ExportAnswer {
  path: string;
}

/** The record a native event handler receives. */
export interface ShellEvent<T = unknown> {
  event: string;
  payload: T;
}

export type Unlisten = () => void;

export const EVENT_QUICK_SWITCH = 'quick-switch';
export const EVENT_TRAY_TOAST = 'tray-toast';
export const EVENT_PROFILE_ACTIVATED = 'profile-activated';
