import type { ActiveProfileAnswer, Profile } from '../bridge/types';

type DiffKey =
  | 'name'
  | 'email'
  | 'editor'
  | 'pullRebase'
  | 'autocrlf'
  | 'defaultBranch'
  | 'pushDefault'
  | 'colorUi'
  | 'sshKey'
  | 'signingMode'
  | 'signingKey';

export interface DiffField {
  key: DiffKey;
  label: string;
  /** Target key whose empty value means the activation leaves this setting alone. */
  keepsCurrent?: DiffKey;
}

export interface DiffRow {
  label: string;
  from: string;
  to: string;
  changed: boolean;
}

export const UNCHANGED_TEXT = 'unchanged';

// An empty editor, push default or SSH key removes the setting, so those rows
// show the dash; the signing rows both hang on the mode, since without one
// neither is written.
export const DIFF_FIELDS: readonly DiffField[] = [
  { key: 'name', label: 'Name' },
  { key: 'email', label: 'Email' },
  { key: 'editor', label: 'Editor' },
  { key: 'pullRebase', label: 'Pull rebase', keepsCurrent: 'pullRebase' },
  { key: 'autocrlf', label: 'Line endings', keepsCurrent: 'autocrlf' },
  { key: 'defaultBranch', label: 'Default branch', keepsCurrent: 'defaultBranch' },
  { key: 'pushDefault', label: 'Push default' },
  { key: 'colorUi', label: 'Color UI', keepsCurrent: 'colorUi' },
  { key: 'sshKey', label: 'SSH key' },
  { key: 'signingMode', label: 'Commit signing', keepsCurrent: 'signingMode' },
  { key: 'signingKey', label: 'Signing key', keepsCurrent: 'signingMode' },
];

export function isEmptyValue(value: unknown): boolean {
  return value === null || value === undefined || value === '';
}

export function formatDiffValue(value: unknown): string {
  if (isEmptyValue(value)) return '—';
  if (typeof value === 'boolean') return value ? 'true' : 'false';
  return String(value);
}

export function buildDiffRows(current: ActiveProfileAnswer | null, next: Profile): DiffRow[] {
  return DIFF_FIELDS.map((field) => {
    const live: unknown =
      field.key === 'pullRebase' ? current?.pullRebase === true : current?.[field.key];
    const from = formatDiffValue(live);
    if (field.keepsCurrent && isEmptyValue(next[field.keepsCurrent])) {
      return { label: field.label, from, to: UNCHANGED_TEXT, changed: false };
    }
    const to = formatDiffValue(next[field.key]);
    return { label: field.label, from, to, changed: from !== to };
  });
}

/** "No field differences detected." or "3 fields will change." */
export function diffSummary(rows: DiffRow[]): string {
  const count = rows.filter((row) => row.changed).length;
  if (count === 0) return 'No field differences detected.';
  return `${count} field${count === 1 ? '' : 's'} will change.`;
}
