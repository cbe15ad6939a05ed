import { useLayoutEffect, useRef } from 'preact/hooks';
import { useEscapeToClose } from './useEscapeToClose';

export interface ConfirmModalProps {
  title: string;
  message: string;
  confirmLabel: string;
  danger?: boolean;
  onConfirm: () => void;
  onCancel: () => void;
}

export function ConfirmModal({ title, message, confirmLabel, danger = false, onConfirm, onCancel }: ConfirmModalProps) {
  const cancelRef = useRef<HTMLButtonElement>(null);
  useEscapeToClose(onCancel);
  // Enter right after opening must not destroy anything: Cancel holds the focus
  // from the very commit that shows the dialog.
  useLayoutEffect(() => {
    cancelRef.current?.focus();
  }, []);

  return (
    <div class="overlay" role="presentation" onClick={onCancel}>
      <div
        class="confirm-modal"
        role="alertdialog"
        aria-modal="true"
        aria-labelledby="confirm-title"
        aria-describedby="confirm-message"
        onClick={(event) => event.stopPropagation()}
      >
        <h2 id="confirm-title">{title}</h2>
        <p id="confirm-message">{message}</p>
        <div class="confirm-actions">
          <button type="button" class="confirm-cancel" ref={cancelRef} onClick={onCancel}>
            Cancel
          </button>
          <button type="button" class={danger ? 'confirm-ok is-danger' : 'confirm-ok'} onClick={onConfirm}>
            {confirmLabel}
          </button>
        </div>
      </div>
    </div>
  );
}
