import type { Profile } from '../bridge/types';
import { trimText } from './text';

export interface ProfileFormValues {
  name: string;
  email: string;
  description: string;
  editor: string;
  pullMode: '' | 'merge' | 'rebase' | string;
  autocrlf: string;
  defaultBranch: string;
  pushDefault: string;
  colorUi: string;
  sshKey: string;
  signingMode: string;
  signingKey: string;
  directories: string[];
}

/** The record handed to the page root; it adds the id. */
export type ProfileDraft = Omit<Profile, 'id'>;

export type TextField = Exclude<keyof ProfileFormValues, 'directories'>;

export const EMPTY_FORM_VALUES: Readonly<ProfileFormValues> = Object.freeze({
  name: '',
  email: '',
  description: '',
  editor: '',
  pullMode: '',
  autocrlf: '',
  defaultBranch: '',
  pushDefault: '',
  colorUi: '',
  sshKey: '',
  signingMode: '',
  signingKey: '',
  directories: [] as string[],
});

export const FormTab = {
  BASIC: 'basic',
  GIT_CONFIG: 'git_config',
  SSH: 'ssh',
  FOLDERS: 'folders',
} as const;
export type FormTab = (typeof FormTab)[keyof typeof FormTab];

export const FORM_TABS: readonly FormTab[] = [FormTab.BASIC, FormTab.GIT_CONFIG, FormTab.SSH, FormTab.FOLDERS];

export function pullModeFromRebase(pullRebase: boolean | undefined): ProfileFormValues['pullMode'] {
  if (pullRebase === true) return 'rebase';
  if (pullRebase === false) return 'merge';
  return '';
}

export function profileToFormValues(profile: Profile | null | undefined): ProfileFormValues {
  if (!profile) return { ...EMPTY_FORM_VALUES, directories: [] };
  return {
    name: profile.name ?? '',
    email: profile.email ?? '',
    description: profile.description ?? '',
    editor: profile.editor ?? '',
    pullMode: pullModeFromRebase(profile.pullRebase),
    autocrlf: profile.autocrlf ?? '',
    defaultBranch: profile.defaultBranch ?? '',
    pushDefault: profile.pushDefault ?? '',
    colorUi: profile.colorUi ?? '',
    sshKey: profile.sshKey ?? '',
    signingMode: profile.signingMode ?? '',
    signingKey: profile.signingKey ?? '',
    directories: [...(profile.directories ?? [])],
  };
}

export function usesSigningKey(signingMode: string): boolean {
  return signingMode === 'gpg' || signingMode === 'ssh';
}

/** Texts go as typed; only the signing key is trimmed, and dropped without a mode that uses it. */
export function formValuesToProfile(values: ProfileFormValues): ProfileDraft {
  const draft: ProfileDraft = {
    name: values.name,
    email: values.email,
    description: values.description,
    editor: values.editor,
    autocrlf: values.autocrlf,
    defaultBranch: values.defaultBranch,
    pushDefault: values.pushDefault,
    colorUi: values.colorUi,
    sshKey: values.sshKey,
    signingMode: values.signingMode,
    signingKey: usesSigningKey(values.signingMode) ? trimText(values.signingKey) : '',
  };
  if (values.pullMode === 'rebase') draft.pullRebase = true;
  else if (values.pullMode === 'merge') draft.pullRebase = false;
  if (values.directories.length > 0) draft.directories = [...values.directories];
  return draft;
}

/** "~/…", "/…" or a drive letter with a separator; shares and bare drives are refused. */
export function isAbsoluteFolder(text: string): boolean {
  return /^(~\/|\/|[A-Za-z]:[/\\])/.test(text);
}

export const FOLDER_ERROR = 'Use an absolute path, e.g. ~/work or /Users/me/work';

export type FolderStep =
  | { kind: 'ignore' }
  | { kind: 'error'; message: string }
  | { kind: 'add'; directories: string[] };

/** What adding a typed or picked folder does to the list. */
export function folderStep(text: string, directories: string[]): FolderStep {
  const folder = trimText(text).replace(/[/\\]+$/, '');
  if (folder === '') return { kind: 'ignore' };
  if (!isAbsoluteFolder(folder)) return { kind: 'error', message: FOLDER_ERROR };
  return {
    kind: 'add',
    directories: directories.includes(folder) ? directories : [...directories, folder],
  };
}
