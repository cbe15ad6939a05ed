import { fireEvent, render } from '@testing-library/preact';
import { useState } from 'preact/hooks';
import { describe, expect, it, vi } from 'vitest';
import { escapeStack, useEscapeToClose } from '../../../src/views/useEscapeToClose';

function Dialog({ name, onClose, enabled = true }: { name: string; onClose: (name: string) => void; enabled?: boolean }) {
  useEscapeToClose(() => onClose(name), enabled);
  return <div>{name}</div>;
}

/** Dialogs that close themselves, as the page root does. */
function Page({ names, onClose }: { names: string[]; onClose: (name: string) => void }) {
  const [open, setOpen] = useState(names);
  return (
    <>
      {open.map((name) => (
        <Dialog
          key={name}
          name={name}
          onClose={(closed) => {
            onClose(closed);
            setOpen((now) => now.filter((n) => n !== closed));
          }}
        />
      ))}
    </>
  );
}

const escape = () => fireEvent.keyDown(window, { key: 'Escape' });

describe('useEscapeToClose', () => {
  it('one Escape closes only the topmost dialog, the next one the dialog beneath', async () => {
    const closed: string[] = [];
    render(<Page names={['form', 'preview', 'confirm']} onClose={(name) => closed.push(name)} />);
    expect(escapeStack).toHaveLength(3);
    escape();
    await Promise.resolve();
    expect(closed).toEqual(['confirm']);
    escape();
    escape();
    expect(closed).toEqual(['confirm', 'preview', 'form']);
    expect(escapeStack).toHaveLength(0);
  });

  it('ignores other keys and lets their default happen', () => {
    const onClose = vi.fn();
    render(<Dialog name="a" onClose={onClose} />);
    expect(fireEvent.keyDown(window, { key: 'Enter' })).toBe(true);
    expect(fireEvent.keyDown(window, { key: 'Escape' })).toBe(false);
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it('a dialog switched off passes Escape to the one beneath, and comes back on top', () => {
    const onClose = vi.fn();
    const { rerender } = render(
      <>
        <Dialog name="settings" onClose={onClose} enabled={false} />
        <Dialog name="about" onClose={onClose} />
      </>,
    );
    escape();
    expect(onClose).toHaveBeenLastCalledWith('about');
    rerender(
      <>
        <Dialog name="settings" onClose={onClose} enabled />
        <Dialog name="about" onClose={onClose} />
      </>,
    );
    escape();
    expect(onClose).toHaveBeenLastCalledWith('settings');
    expect(onClose).toHaveBeenCalledTimes(2);
  });

  it('calls the latest close callback', () => {
    const first = vi.fn();
    const second = vi.fn();
    const { rerender } = render(<Dialog name="a" onClose={first} />);
    rerender(<Dialog name="a" onClose={second} />);
    escape();
    expect(first).not.toHaveBeenCalled();
    expect(second).toHaveBeenCalledWith('a');
  });
});
