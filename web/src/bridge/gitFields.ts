// The Git values a profile carries into the global configuration, in the
// order the native side reads them. The records, the form's working copy, the
// preview rows and the activation all take their fields from this list.
//
// `keepsCurrent` names the key whose empty value makes an activation leave
// the setting alone. An empty editor, push default or SSH key removes the
// setting instead; the signing rows both hang on the mode, since without one
// neither is written. `label` is the field's row in the activation preview.

interface FieldSpec {
  key: string;
  kind: 'text' | 'flag';
  label: string;
  keepsCurrent?: string;
}

const FIELDS = [
  { key: 'name', kind: 'text', label: 'Name' },
  { key: 'email', kind: 'text', label: 'Email' },
  { key: 'editor', kind: 'text', label: 'Editor' },
  { key: 'pullRebase', kind: 'flag', label: 'Pull rebase', keepsCurrent: 'pullRebase' },
  { key: 'autocrlf', kind: 'text', label: 'Line endings', keepsCurrent: 'autocrlf' },
  { key: 'defaultBranch', kind: 'text', label: 'Default branch', keepsCurrent: 'defaultBranch' },
  { key: 'pushDefault', kind: 'text', label: 'Push default' },
  { key: 'colorUi', kind: 'text', label: 'Color UI', keepsCurrent: 'colorUi' },
  { key: 'sshKey', kind: 'text', label: 'SSH key' },
  { key: 'signingMode', kind: 'text', label: 'Commit signing', keepsCurrent: 'signingMode' },
  { key: 'signingKey', kind: 'text', label: 'Signing key', keepsCurrent: 'signingMode' },
] as const satisfies readonly FieldSpec[];

type Field = (typeof FIELDS)[number];
export type GitFieldKey = Field['key'];
export type GitTextKey = Extract<Field, { kind: 'text' }>['key'];
type GitFlagKey = Extract<Field, { kind: 'flag' }>['key'];

export interface GitField {
  key: GitFieldKey;
  kind: 'text' | 'flag';
  label: string;
  keepsCurrent?: GitFieldKey;
}

export const GIT_FIELDS: readonly GitField[] = FIELDS;

export type GitTexts = Record<GitTextKey, string>;

/** The values as an activation applies them: an empty text means "not set", an absent flag "leave alone". */
export type GitValues = GitTexts & Partial<Record<GitFlagKey, boolean>>;

function valuesOf(record: Partial<GitValues>, kinds: readonly GitField['kind'][]): Record<string, unknown> {
  const values: Record<string, unknown> = {};
  for (const field of GIT_FIELDS) {
    if (!kinds.includes(field.kind)) continue;
    values[field.key] = field.kind === 'text' ? (record[field.key] ?? '') : record[field.key];
  }
  return values;
}

/** Every Git value of a record, in list order: absent texts become empty, an absent flag stays absent. */
export function gitValuesOf(record: Partial<GitValues>): GitValues {
  return valuesOf(record, ['text', 'flag']) as GitValues;
}

/** The Git texts of a record, in list order, an absent one as the empty text. */
export function gitTextsOf(record: Partial<GitTexts>): GitTexts {
  return valuesOf(record, ['text']) as GitTexts;
}
