import { fireEvent, render, screen, waitFor } from '@testing-library/preact';
import { describe, expect, it, vi } from 'vitest';
import type { Profile } from '../../../src/bridge/types';
import { ProfileForm } from '../../../src/views/ProfileForm';
import { installShell } from './fixtures';

function open(profile: Profile | null = null) {
  const onSave = vi.fn();
  const onCancel = vi.fn();
  const view = render(<ProfileForm profile={profile} onSave={onSave} onCancel={onCancel} />);
  return { onSave, onCancel, view };
}

const field = (id: string) => document.getElementById(id) as HTMLInputElement & HTMLSelectElement;
const type = (id: string, value: string) => fireEvent.input(field(id), { target: { value } });
const choose = (id: string, value: string) => fireEvent.change(field(id), { target: { value } });
const tabTo = (label: string) => fireEvent.click(screen.getByRole('tab', { name: label }));
const activeTab = () => document.querySelector('.tab-button.active')?.textContent;
const save = () => fireEvent.click(screen.getByRole('button', { name: 'Save' }));

describe('ProfileForm saving', () => {
  it('hands on a new profile as typed, without pull or folder keys', () => {
    const { onSave } = open();
    expect(screen.getByRole('heading', { name: 'Add New Profile' })).toBeTruthy();
    type('name', ' Ann ');
    type('email', 'ann@x.example');
    save();
    expect(onSave).toHaveBeenCalledTimes(1);
    const draft = onSave.mock.calls[0][0];
    expect(draft.name).toBe(' Ann ');
    expect(draft.description).toBe('');
    expect('pullRebase' in draft || 'directories' in draft || 'id' in draft).toBe(false);
  });

  it('keeps edited values across tabs and sends the options chosen', () => {
    const { onSave } = open({ id: 'p', name: 'P', email: 'p@x.example', colorUi: 'always', directories: ['/w'] });
    expect(screen.getByRole('heading', { name: 'Edit Profile' })).toBeTruthy();
    expect(field('colorUi').selectedOptions[0].textContent).toBe('Always');
    tabTo('Git Config');
    choose('pullMode', 'rebase');
    choose('editor', 'subl');
    tabTo('SSH & Signing');
    choose('signingMode', 'ssh');
    expect(document.querySelector('label[for="signingKey"]')?.textContent).toBe('SSH Public Key Path');
    type('signingKey', ' ~/.ssh/k.pub ');
    tabTo('Basic Info');
    save();
    expect(onSave.mock.calls[0][0]).toMatchObject({
      colorUi: 'always',
      pullRebase: true,
      editor: 'subl',
      signingMode: 'ssh',
      signingKey: '~/.ssh/k.pub',
      directories: ['/w'],
    });
  });

  it('shows values that no list offers as themselves and saves them back unless the user picks an option', () => {
    const { onSave } = open({ id: 'p', name: 'P', email: 'p@x.example', editor: 'atom', pushDefault: 'tracking' });
    tabTo('Git Config');
    expect([field('editor'), field('pushDefault')].map((select) => [select.value, select.selectedOptions[0]?.text])).toEqual([
      ['atom', 'atom'],
      ['tracking', 'tracking'],
    ]);
    save();
    choose('pushDefault', 'current');
    save();
    expect(onSave.mock.calls.map(([draft]) => [draft.editor, draft.pushDefault])).toEqual([
      ['atom', 'tracking'],
      ['atom', 'current'],
    ]);
  });

  it.each([
    { what: 'empty name', name: '', email: 'a@x.example', invalid: 'name' },
    { what: 'empty e-mail', name: 'A', email: '', invalid: 'email' },
    { what: 'malformed e-mail', name: 'A', email: 'not-an-address', invalid: 'email' },
  ])('$what seen from another tab: shows Basic Info and reports the field', async ({ name, email, invalid }) => {
    const report = vi.spyOn(HTMLInputElement.prototype, 'reportValidity');
    const { onSave } = open();
    type('name', name);
    type('email', email);
    tabTo('Folders');
    save();
    await waitFor(() => expect(activeTab()).toBe('Basic Info'));
    await waitFor(() => expect(report.mock.contexts.some((el) => el === field(invalid))).toBe(true));
    expect(field(invalid).validity.valid).toBe(false);
    expect(onSave).not.toHaveBeenCalled();
  });

  it('an empty signing key is reported on the signing tab', async () => {
    const report = vi.spyOn(HTMLInputElement.prototype, 'reportValidity');
    const { onSave } = open({ id: 'p', name: 'P', email: 'p@x.example', signingMode: 'gpg' });
    save();
    await waitFor(() => expect(activeTab()).toBe('SSH & Signing'));
    await waitFor(() => expect(report.mock.contexts).toContain(field('signingKey')));
    expect(onSave).not.toHaveBeenCalled();
  });

  it('a signing key of spaces switches to the signing tab silently and saves nothing', () => {
    const { onSave } = open({ id: 'p', name: 'P', email: 'p@x.example', signingMode: 'gpg', signingKey: '   ' });
    expect(document.querySelector('label[for="signingKey"]')?.textContent).toBe('GPG Key ID');
    save();
    expect(activeTab()).toBe('SSH & Signing');
    expect(onSave).not.toHaveBeenCalled();
    expect(document.querySelector('.field-result')).toBeNull();
  });

  it('a key hidden by mode "off" comes back with the mode and is dropped on saving', () => {
    const { onSave } = open({ id: 'p', name: 'P', email: 'p@x.example', signingMode: 'ssh', signingKey: 'k.pub' });
    choose('signingMode', 'off');
    expect(field('signingKey')).toBeNull();
    choose('signingMode', 'ssh');
    expect(field('signingKey').value).toBe('k.pub');
    choose('signingMode', 'off');
    save();
    expect(onSave.mock.calls[0][0].signingKey).toBe('');
  });

  it('a refused store leaves the form as it was, ready to save again', async () => {
    const unhandled = vi.fn();
    process.on('unhandledRejection', unhandled);
    // A plain function: a mock would itself observe the rejection.
    let saves = 0;
    const onSave = () => {
      saves += 1;
      return Promise.reject('Profiles file is too large');
    };
    render(<ProfileForm profile={null} onSave={onSave} onCancel={vi.fn()} />);
    type('name', 'Ann');
    type('email', 'ann@x.example');
    save();
    await new Promise((r) => setTimeout(r, 10));
    process.off('unhandledRejection', unhandled);
    expect(unhandled).not.toHaveBeenCalled();
    expect(field('name').value).toBe('Ann');
    save();
    expect(saves).toBe(2);
  });

  it('cancels by the button and by Escape', () => {
    const { onCancel, onSave } = open();
    fireEvent.click(screen.getByRole('button', { name: 'Cancel' }));
    fireEvent.keyDown(window, { key: 'Escape' });
    expect(onCancel).toHaveBeenCalledTimes(2);
    expect(onSave).not.toHaveBeenCalled();
  });
});

describe('ProfileForm folders', () => {
  const listed = () => Array.from(document.querySelectorAll('.folder-list code')).map((c) => c.textContent);

  it('Enter adds the folder without saving; duplicates and bad paths are handled', () => {
    const { onSave } = open({ id: 'p', name: 'P', email: 'p@x.example' });
    expect(document.querySelector('.folder-empty')?.textContent).toBe('No folders yet.');
    const add = screen.getByRole('button', { name: 'Add folder' }) as HTMLButtonElement;
    type('folderDraft', '  ');
    expect(add.disabled).toBe(true);

    type('folderDraft', 'C:\\work\\');
    fireEvent.keyDown(field('folderDraft'), { key: 'Enter' });
    expect(listed()).toEqual(['C:\\work']);
    expect(field('folderDraft').value).toBe('');

    type('folderDraft', 'work');
    fireEvent.click(add);
    expect(document.querySelector('.field-result.is-error')?.textContent).toBe(
      'Use an absolute path, e.g. ~/work or /Users/me/work',
    );
    expect(field('folderDraft').value).toBe('work');
    type('folderDraft', 'C:\\work');
    expect(document.querySelector('.field-result.is-error')).not.toBeNull();
    fireEvent.click(add);
    expect(listed()).toEqual(['C:\\work']);
    expect(document.querySelector('.field-result.is-error')).toBeNull();

    fireEvent.click(screen.getByRole('button', { name: 'Remove C:\\work' }));
    expect(listed()).toEqual([]);
    expect(onSave).not.toHaveBeenCalled();
  });

  it('a picked folder is added through the same steps; a cancelled pick changes nothing', async () => {
    const picks: Array<string | null> = ['/home/me/code/', null];
    installShell({ select_directory: () => picks.shift() ?? null });
    open();
    type('folderDraft', '~/draft');
    const browse = Array.from(document.querySelectorAll('[data-tab="folders"] button')).find(
      (b) => b.textContent === 'Browse',
    )!;
    fireEvent.click(browse);
    await waitFor(() => expect(listed()).toEqual(['/home/me/code']));
    expect(field('folderDraft').value).toBe('');
    fireEvent.click(browse);
    await new Promise((r) => setTimeout(r, 10));
    expect(listed()).toEqual(['/home/me/code']);
  });
});

describe('ProfileForm tabs', () => {
  it('are a tab list: one stop, the arrows, Home and End move the selection and the focus', () => {
    open();
    const tabs = screen.getAllByRole('tab');
    expect(screen.getByRole('tablist', { name: 'Add New Profile' })).toBeTruthy();
    const state = () => tabs.map((t) => [t.getAttribute('aria-selected'), t.tabIndex]);
    expect(state()).toEqual([['true', 0], ['false', -1], ['false', -1], ['false', -1]]);
    const panel = document.getElementById(tabs[0].getAttribute('aria-controls')!)!;
    expect([panel.getAttribute('role'), panel.getAttribute('aria-labelledby')]).toEqual(['tabpanel', tabs[0].id]);
    tabs[0].focus();
    for (const [key, expected] of [
      ['ArrowLeft', 'Folders'],
      ['ArrowRight', 'Basic Info'],
      ['ArrowRight', 'Git Config'],
      ['End', 'Folders'],
      ['Home', 'Basic Info'],
    ]) {
      fireEvent.keyDown(document.activeElement!, { key });
      expect([activeTab(), document.activeElement?.textContent]).toEqual([expected, expected]);
    }
    expect(screen.getByRole('tab', { selected: true }).textContent).toBe('Basic Info');
  });
});

describe('ProfileForm pickers', () => {
  it.each([
    {
      tab: 'folders',
      command: 'select_directory',
      answer: '/home/me/code',
      shows: () => Array.from(document.querySelectorAll('.folder-list code')).map((c) => c.textContent),
    },
    { tab: 'ssh', command: 'select_ssh_key_file', answer: '/home/me/.ssh/id', shows: () => [field('sshKey').value] },
  ])('a double click on Browse in $tab opens one dialog, the next press after its answer another', async ({ tab, command, answer, shows }) => {
    const pending: Array<(path: string) => void> = [];
    const calls = installShell({ [command]: () => new Promise<string>((resolve) => pending.push(resolve)) });
    open();
    const browse = Array.from(document.querySelectorAll(`[data-tab="${tab}"] button`)).find(
      (b) => b.textContent === 'Browse',
    )!;
    fireEvent.click(browse);
    fireEvent.click(browse);
    await new Promise((r) => setTimeout(r, 10));
    expect(calls.filter((c) => c.cmd === command)).toHaveLength(1);
    pending[0](answer);
    await waitFor(() => expect(shows()).toEqual([answer]));
    fireEvent.click(browse);
    await waitFor(() => expect(calls.filter((c) => c.cmd === command)).toHaveLength(2));
  });
});

describe('ProfileForm SSH test', () => {
  const testButton = () => screen.getByRole('button', { name: /^(Test|Testing…) SSH connection$/ }) as HTMLButtonElement;

  it('is enabled only with a key path and a host', () => {
    open();
    expect(field('sshHost').value).toBe('github.com');
    expect(Array.from(document.querySelectorAll('#ssh-hosts option')).map((o) => o.getAttribute('value'))).toEqual([
      'github.com',
      'gitlab.com',
      'bitbucket.org',
    ]);
    expect(testButton().disabled).toBe(true);
    type('sshKey', '~/.ssh/id');
    expect(testButton().disabled).toBe(false);
    type('sshHost', '  ');
    expect(testButton().disabled).toBe(true);
  });

  it.each([
    { what: 'success', answer: () => ({ success: true, message: 'Hi ann!' }), text: 'Connected. Hi ann!', cls: 'field-result is-ok' },
    { what: 'rejection', answer: () => ({ success: false, message: 'Permission denied' }), text: 'Not authenticated. Permission denied', cls: 'field-result is-error' },
    { what: 'refusal', answer: () => { throw 'Enter a host name like github.com'; }, text: 'Not authenticated. Enter a host name like github.com', cls: 'field-result is-error' },
  ])('shows the $what and clears it when the host changes', async ({ answer, text, cls }) => {
    const calls = installShell({ test_ssh_connection: answer });
    open();
    type('sshKey', ' ~/.ssh/id ');
    fireEvent.click(testButton());
    const result = await screen.findByRole('status');
    expect([result.textContent, result.className]).toEqual([text, cls]);
    expect(calls[0].args).toEqual({ sshKey: ' ~/.ssh/id ', host: 'github.com' });
    type('sshHost', 'gitlab.com');
    expect(screen.queryByRole('status')).toBeNull();
    expect(screen.getByText(/Signs in to the host with this key/)).toBeTruthy();
  });

  it('drops an answer that arrives after the key changed', async () => {
    let answer!: (value: unknown) => void;
    installShell({ test_ssh_connection: () => new Promise((resolve) => (answer = resolve)) });
    open();
    type('sshKey', '~/.ssh/old');
    fireEvent.click(testButton());
    expect(testButton().textContent).toBe('Testing…');
    expect(testButton().disabled).toBe(true);
    type('sshKey', '~/.ssh/new');
    answer({ success: true, message: 'Hi' });
    await waitFor(() => expect(testButton().textContent).toBe('Test'));
    expect(screen.queryByRole('status')).toBeNull();
  });

  it('a picked key fills the field and clears the result; a cancelled pick changes nothing', async () => {
    const picks: Array<string | null> = ['/home/me/.ssh/id_work', null];
    installShell({
      select_ssh_key_file: () => picks.shift() ?? null,
      test_ssh_connection: () => ({ success: false, message: 'no' }),
    });
    open();
    type('sshKey', '~/.ssh/id');
    fireEvent.click(testButton());
    await screen.findByRole('status');
    const browse = document.querySelector('[data-tab="ssh"] .file-browse-btn') as HTMLButtonElement;
    fireEvent.click(browse);
    await waitFor(() => expect(field('sshKey').value).toBe('/home/me/.ssh/id_work'));
    expect(screen.queryByRole('status')).toBeNull();
    fireEvent.click(browse);
    await new Promise((r) => setTimeout(r, 10));
    expect(field('sshKey').value).toBe('/home/me/.ssh/id_work');
  });
});
