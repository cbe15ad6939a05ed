import { useRef } from 'preact/hooks';
import { Modal } from './Modal';

export interface ConfirmModalProps {
  title: string;
  message: string;
  confirmLabel: string;
  danger?: boolean;
  onConfirm: () => void;
  onCancel: () => void;
}

export function ConfirmModal({ title, message, confirmLabel, danger = false, onConfirm, onCancel }: ConfirmModalProps) {
  // Enter right after opening must not destroy anything: Cancel holds the focus.
  const cancelRef = useRef<HTMLButtonElement>(null);

  return (
    <Modal
      class="confirm-modal"
      role="alertdialog"
      labelledBy="confirm-title"
      describedBy="confirm-message"
      onClose={onCancel}
      initialFocus={cancelRef}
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
    </Modal>
  );
}
