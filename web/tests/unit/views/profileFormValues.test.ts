import { describe, expect, it } from 'vitest';
import {
  EMPTY_FORM_VALUES,
  FOLDER_ERROR,
  folderStep,
  formValuesToProfile,
  isAbsoluteFolder,
  profileToFormValues,
} from '../../../src/views/profileFormValues';

describe('formValuesToProfile', () => {
  it('a name and an e-mail alone give empty texts and no pull or folder keys', () => {
    const draft = formValuesToProfile({ ...EMPTY_FORM_VALUES, name: ' Ann ', email: 'ann@x.example' });
    expect(draft).toEqual({
      name: ' Ann ',
      email: 'ann@x.example',
      description: '',
      editor: '',
      autocrlf: '',
      defaultBranch: '',
      pushDefault: '',
      colorUi: '',
      sshKey: '',
      signingMode: '',
      signingKey: '',
    });
    expect(Object.keys(draft)).not.toContain('pullRebase');
    expect(Object.keys(draft)).not.toContain('directories');
    // The order a stored profile is written in.
    expect(Object.keys(draft).slice(0, 4)).toEqual(['name', 'email', 'description', 'editor']);
  });

  it.each([
    { pullMode: 'rebase', pullRebase: true },
    { pullMode: 'merge', pullRebase: false },
    { pullMode: '', pullRebase: undefined },
  ])('pull mode "$pullMode" gives pullRebase $pullRebase', ({ pullMode, pullRebase }) => {
    expect(formValuesToProfile({ ...EMPTY_FORM_VALUES, pullMode }).pullRebase).toBe(pullRebase);
  });

  it.each([
    { signingMode: 'ssh', signingKey: '  ~/.ssh/k.pub ', expected: '~/.ssh/k.pub' },
    { signingMode: 'gpg', signingKey: '\u00a03AA5C34371567BD2\u2003', expected: '3AA5C34371567BD2' },
    { signingMode: 'off', signingKey: 'typed earlier', expected: '' },
    { signingMode: '', signingKey: 'typed earlier', expected: '' },
  ])('signing key in mode "$signingMode"', ({ signingMode, signingKey, expected }) => {
    expect(formValuesToProfile({ ...EMPTY_FORM_VALUES, signingMode, signingKey }).signingKey).toBe(expected);
  });

  it('round-trips a stored profile, unknown list values included', () => {
    const stored = {
      id: 'p',
      name: 'P',
      email: 'p@x.example',
      editor: 'atom',
      pushDefault: 'tracking',
      colorUi: 'always',
      pullRebase: false,
      directories: ['~/w'],
    };
    const values = profileToFormValues(stored);
    expect(values.pullMode).toBe('merge');
    const { id: _id, ...rest } = stored;
    expect(formValuesToProfile(values)).toEqual({
      ...rest,
      description: '',
      autocrlf: '',
      defaultBranch: '',
      sshKey: '',
      signingMode: '',
      signingKey: '',
    });
  });
});

describe('folders', () => {
  it.each([
    ['~/work', true],
    ['/srv', true],
    ['C:\\work', true],
    ['d:/x', true],
    ['~', false],
    ['~\\work', false],
    ['\\\\server\\share', false],
    ['C:', false],
    ['work', false],
    ['1:/x', false],
  ])('isAbsoluteFolder(%j) is %s', (text, expected) => {
    expect(isAbsoluteFolder(text)).toBe(expected);
  });

  it.each([
    { text: 'C:\\work\\', list: [], step: { kind: 'add', directories: ['C:\\work'] } },
    { text: '  ~/code//\\ ', list: ['/a'], step: { kind: 'add', directories: ['/a', '~/code'] } },
    { text: '/a', list: ['/a'], step: { kind: 'add', directories: ['/a'] } },
    { text: 'C:/a', list: ['C:\\a'], step: { kind: 'add', directories: ['C:\\a', 'C:/a'] } },
    { text: '/', list: [], step: { kind: 'ignore' } },
    { text: '   ', list: [], step: { kind: 'ignore' } },
    { text: 'work', list: [], step: { kind: 'error', message: FOLDER_ERROR } },
    { text: 'C:', list: [], step: { kind: 'error', message: FOLDER_ERROR } },
    { text: '~/', list: [], step: { kind: 'error', message: FOLDER_ERROR } },
  ])('adding "$text"', ({ text, list, step }) => {
    expect(folderStep(text, list)).toEqual(step);
  });
});
