import { fireEvent, render, screen } from '@testing-library/preact';
import { describe, expect, it } from 'vitest';
import { ActiveProfile } from '../../../src/views/ActiveProfile';
import { liveAnswer } from './fixtures';

function advancedValues(): Record<string, string> {
  const grid = document.querySelector('.advanced-grid');
  const entries: Record<string, string> = {};
  grid?.querySelectorAll('div').forEach((entry) => {
    entries[entry.querySelector('dt')!.textContent!] = entry.querySelector('dd')!.textContent!;
  });
  return entries;
}

describe('ActiveProfile', () => {
  it('shows the empty state without a record', () => {
    render(<ActiveProfile profile={null} />);
    expect(screen.getByText('Active identity')).toBeTruthy();
    expect(document.querySelector('.empty-active')?.textContent).toBe('No active git identity found');
    expect(document.querySelector('.advanced-toggle')).toBeNull();
  });

  it('shows fallbacks for unset live values', () => {
    render(<ActiveProfile profile={liveAnswer({ name: '', email: 'x@y.example', editor: 'subl' })} />);
    expect(document.querySelector('.active-name')?.textContent).toBe('Not set');
    expect(document.querySelector('.active-email')?.textContent).toBe('x@y.example');
    expect(document.querySelector('.live-badge')?.textContent).toBe('Live');
    expect(document.querySelector('.ssh-path')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Show advanced settings' }));
    expect(advancedValues()).toEqual({
      Editor: 'subl',
      Pull: 'Merge',
      'Line endings': 'Git default',
      'Default branch': 'Git default',
      'Push default': 'simple',
      'Color UI': 'auto',
    });
  });

  it.each([
    { editor: 'code', autocrlf: 'true', pullRebase: true, editorText: 'Visual Studio Code', lineText: 'LF on commit, CRLF on checkout', pull: 'Rebase' },
    { editor: 'sublime', autocrlf: 'input', pullRebase: false, editorText: 'Sublime Text', lineText: 'LF on commit only', pull: 'Merge' },
    { editor: 'notepad++', autocrlf: 'false', pullRebase: undefined, editorText: 'Notepad++', lineText: 'No conversion', pull: 'Merge' },
    { editor: 'emacs', autocrlf: 'weird', pullRebase: true, editorText: 'emacs', lineText: 'weird', pull: 'Rebase' },
    { editor: '', autocrlf: ' ', pullRebase: false, editorText: 'System default', lineText: ' ', pull: 'Merge' },
  ])('labels editor $editor and line endings "$autocrlf"', ({ editor, autocrlf, pullRebase, editorText, lineText, pull }) => {
    render(<ActiveProfile profile={liveAnswer({ name: 'A', email: 'a@x.example', editor, autocrlf, pullRebase })} />);
    fireEvent.click(screen.getByRole('button', { name: 'Show advanced settings' }));
    const values = advancedValues();
    expect([values.Editor, values['Line endings'], values.Pull]).toEqual([editorText, lineText, pull]);
  });

  it('shows the SSH key and keeps the grid open until another identity is live', () => {
    const first = liveAnswer({ name: 'A', email: 'a@x.example', sshKey: '~/.ssh/id_a', pushDefault: 'current' });
    const { rerender } = render(<ActiveProfile profile={first} />);
    expect(document.querySelector('.ssh-path code')?.textContent).toBe('~/.ssh/id_a');
    const toggle = screen.getByRole('button', { name: 'Show advanced settings' });
    expect(toggle.getAttribute('aria-expanded')).toBe('false');
    fireEvent.click(toggle);
    expect(toggle.getAttribute('aria-expanded')).toBe('true');
    expect(toggle.textContent).toBe('Hide advanced settings');

    rerender(<ActiveProfile profile={{ ...first, pushDefault: 'simple' }} />);
    expect(advancedValues()['Push default']).toBe('simple');

    rerender(<ActiveProfile profile={{ ...first, email: 'other@x.example' }} />);
    expect(document.querySelector('.advanced-grid')).toBeNull();
    expect(screen.getByRole('button', { name: 'Show advanced settings' }).getAttribute('aria-expanded')).toBe('false');
  });
});
