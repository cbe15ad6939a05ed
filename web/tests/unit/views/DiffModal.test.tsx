import { fireEvent, render, screen } from '@testing-library/preact';
import { describe, expect, it, vi } from 'vitest';
import type { ActiveProfileAnswer, Profile } from '../../../src/bridge/types';
import { DiffModal } from '../../../src/views/DiffModal';
import { buildDiffRows, diffSummary } from '../../../src/views/diffRows';
import { liveAnswer } from './fixtures';

const target: Profile = { id: 't', name: 'Tess', email: 'tess@x.example' };

/** label -> [from, to, changed] */
function table(current: ActiveProfileAnswer | null, next: Profile) {
  return Object.fromEntries(buildDiffRows(current, next).map((r) => [r.label, [r.from, r.to, r.changed]]));
}

describe('activation preview rows', () => {
  it('without mode or optional values the kept settings read "unchanged", unmarked', () => {
    const rows = table(liveAnswer({ name: 'Tess', email: 'tess@x.example', autocrlf: 'true', colorUi: 'auto' }), {
      ...target,
      autocrlf: '',
      colorUi: '',
    });
    for (const label of ['Pull rebase', 'Line endings', 'Default branch', 'Color UI', 'Commit signing', 'Signing key']) {
      expect([label, rows[label][1], rows[label][2]]).toEqual([label, 'unchanged', false]);
    }
    expect(rows['Line endings'][0]).toBe('true');
  });

  it('without a live record every current value is a dash but Pull rebase', () => {
    const rows = buildDiffRows(null, target);
    expect(rows.map((r) => r.from)).toEqual(['—', '—', '—', 'false', '—', '—', '—', '—', '—', '—', '—']);
  });

  it.each([
    { what: 'signing off without a key', next: { signingMode: 'off' }, label: 'Signing key', row: ['—', '—', false] },
    { what: 'signing gpg to off', live: { signingMode: 'gpg' }, next: { signingMode: 'off' }, label: 'Commit signing', row: ['gpg', 'off', true] },
    { what: 'removed SSH key', live: { sshKey: '~/.ssh/id' }, next: {}, label: 'SSH key', row: ['~/.ssh/id', '—', true] },
    { what: 'removed editor', live: { editor: 'vim' }, next: {}, label: 'Editor', row: ['vim', '—', true] },
    { what: 'removed push default', live: { pushDefault: 'current' }, next: {}, label: 'Push default', row: ['current', '—', true] },
    { what: 'rebase kept', live: { pullRebase: true }, next: { pullRebase: true }, label: 'Pull rebase', row: ['true', 'true', false] },
    { what: 'rebase to merge', live: { pullRebase: true }, next: { pullRebase: false }, label: 'Pull rebase', row: ['true', 'false', true] },
    { what: 'spaces count', live: { name: 'Tess' }, next: { name: 'Tess ' }, label: 'Name', row: ['Tess', 'Tess ', true] },
    { what: 'new signing key', live: { signingMode: 'off' }, next: { signingMode: 'ssh', signingKey: '~/k.pub' }, label: 'Signing key', row: ['—', '~/k.pub', true] },
  ])('$what', ({ live, next, label, row }) => {
    const rows = table(liveAnswer({ name: 'Tess', email: 'tess@x.example', signingMode: '', ...live }), { ...target, ...next });
    expect(rows[label]).toEqual(row);
  });

  it.each([
    { next: { ...target }, text: 'No field differences detected.' },
    { next: { ...target, name: 'Other' }, text: '1 field will change.' },
    { next: { ...target, name: 'Other', email: 'o@x.example', editor: 'vim' }, text: '3 fields will change.' },
  ])('summary "$text"', ({ next, text }) => {
    expect(diffSummary(buildDiffRows(liveAnswer({ name: 'Tess', email: 'tess@x.example', signingMode: '' }), next))).toBe(text);
  });
});

describe('DiffModal', () => {
  it('marks changed rows, focuses Activate, and Activate works with no differences', () => {
    const onConfirm = vi.fn();
    const onCancel = vi.fn();
    const current = liveAnswer({ name: 'Tess', email: 'tess@x.example', signingMode: '' });
    const { rerender } = render(<DiffModal current={current} next={target} onConfirm={onConfirm} onCancel={onCancel} />);
    expect(screen.getByRole('dialog', { name: 'Review changes' })).toBeTruthy();
    expect(document.querySelector('.diff-sub')?.textContent).toBe('No field differences detected.');
    expect(document.querySelectorAll('tr.is-changed')).toHaveLength(0);
    expect(document.activeElement?.textContent).toBe('Activate');

    rerender(<DiffModal current={{ ...current, name: 'Someone' }} next={target} onConfirm={onConfirm} onCancel={onCancel} />);
    const changed = Array.from(document.querySelectorAll('tr.is-changed')).map((tr) =>
      Array.from(tr.querySelectorAll('td')).map((td) => td.textContent),
    );
    expect(changed).toEqual([['Name', 'Someone', 'Tess']]);
    expect(document.querySelector('.diff-sub')?.textContent).toBe('1 field will change.');

    fireEvent.click(screen.getByRole('button', { name: 'Activate' }));
    expect(onConfirm).toHaveBeenCalledTimes(1);
    expect(onCancel).not.toHaveBeenCalled();
  });

  it('cancels by Cancel, ×, backdrop and Escape', () => {
    const onCancel = vi.fn();
    render(<DiffModal current={null} next={target} onConfirm={vi.fn()} onCancel={onCancel} />);
    fireEvent.click(screen.getByRole('button', { name: 'Cancel' }));
    fireEvent.click(screen.getByRole('button', { name: 'Close' }));
    fireEvent.click(document.querySelector('.overlay')!);
    fireEvent.click(document.querySelector('.diff-table')!);
    fireEvent.keyDown(window, { key: 'Escape' });
    expect(onCancel).toHaveBeenCalledTimes(4);
  });
});
