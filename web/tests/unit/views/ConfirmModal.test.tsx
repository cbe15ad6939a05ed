import { fireEvent, render, screen } from '@testing-library/preact';
import { describe, expect, it, vi } from 'vitest';
import { ConfirmModal } from '../../../src/views/ConfirmModal';
import { DiffModal } from '../../../src/views/DiffModal';

describe('ConfirmModal', () => {
  it('is an alert dialog with Cancel focused and a destructive confirm', () => {
    const onConfirm = vi.fn();
    render(
      <ConfirmModal
        title="Delete profile?"
        message={'"Bob" (bob@x.example) will be removed. This cannot be undone.'}
        confirmLabel="Delete"
        danger
        onConfirm={onConfirm}
        onCancel={vi.fn()}
      />,
    );
    const dialog = screen.getByRole('alertdialog', { name: 'Delete profile?' });
    expect(dialog.getAttribute('aria-describedby')).toBe('confirm-message');
    expect(document.activeElement?.textContent).toBe('Cancel');
    const ok = screen.getByRole('button', { name: 'Delete' });
    expect(ok.className).toBe('confirm-ok is-danger');
    fireEvent.click(ok);
    expect(onConfirm).toHaveBeenCalledTimes(1);
  });

  it('Escape over the preview answers only the confirmation', () => {
    const onCancel = vi.fn();
    const onPreviewCancel = vi.fn();
    render(
      <>
        <DiffModal current={null} next={{ id: 'x', name: 'X', email: 'x@x.example' }} onConfirm={vi.fn()} onCancel={onPreviewCancel} />
        <ConfirmModal title="Sure?" message="m" confirmLabel="Yes" onConfirm={vi.fn()} onCancel={onCancel} />
      </>,
    );
    expect(screen.getByRole('button', { name: 'Yes' }).className).toBe('confirm-ok');
    fireEvent.keyDown(window, { key: 'Escape' });
    expect(onCancel).toHaveBeenCalledTimes(1);
    expect(onPreviewCancel).not.toHaveBeenCalled();
    fireEvent.click(document.querySelector('.confirm-modal')!);
    expect(onCancel).toHaveBeenCalledTimes(1);
  });
});
