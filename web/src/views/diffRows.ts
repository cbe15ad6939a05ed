import { GIT_FIELDS, type GitFieldKey } from '../bridge/gitFields';
import type { ActiveProfileAnswer, Profile } from '../bridge/types';

type DiffKey = GitFieldKey;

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

export const DIFF_FIELDS: readonly DiffField[] = GIT_FIELDS;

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
