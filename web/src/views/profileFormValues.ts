import { gitTextsOf, type GitTexts } from '../bridge/gitFields';
import type { Profile } from '../bridge/types';
import { trimText } from './text';

/** Every Git text as typed, plus what only the form holds. */
export interface ProfileFormValues extends GitTexts {
  description: string;
  pullMode: '' | 'merge' | 'rebase' | string;
  directories: string[];
}

/** The record handed to the page root; it adds the id. */
export type ProfileDraft = Omit<Profile, 'id'>;

export type TextField = Exclude<keyof ProfileFormValues, 'directories'>;

export const EMPTY_FORM_VALUES: Readonly<ProfileFormValues> = Object.freeze({
  ...gitTextsOf({}),
  description: '',
  pullMode: '',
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
    ...gitTextsOf(profile),
    description: profile.description ?? '',
    pullMode: pullModeFromRebase(profile.pullRebase),
    directories: [...(profile.directories ?? [])],
  };
}

export function usesSigningKey(signingMode: string): boolean {
  return signingMode === 'gpg' || signingMode === 'ssh';
}

/** Texts go as typed; only the signing key is trimmed, and dropped without a mode that uses it. */
export function formValuesToProfile(values: ProfileFormValues): ProfileDraft {
  // The description right after the identity, where stored profiles have it.
  const { name, email, ...texts } = gitTextsOf(values);
  const draft: ProfileDraft = {
    name,
    email,
    description: values.description,
    ...texts,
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
