import { useRef } from 'preact/hooks';
import type { ActiveProfileAnswer, Profile } from '../bridge/types';
import { buildDiffRows, diffSummary } from './diffRows';
import { Modal } from './Modal';
import { PathSegments } from './isolated';
import { profileRowElement } from './ProfileRow';

export interface DiffModalProps {
  current: ActiveProfileAnswer | null;
  next: Profile;
  onConfirm: () => void;
  onCancel: () => void;
}

export function DiffModal({ current, next, onConfirm, onCancel }: DiffModalProps) {
  const confirmRef = useRef<HTMLButtonElement>(null);
  const confirmed = useRef(false);

  // Worked out at every rendering, so a new live record shows at once.
  const rows = buildDiffRows(current, next);

  return (
    <Modal
      class="diff-modal"
      labelledBy="diff-title"
      onClose={onCancel}
      initialFocus={confirmRef}
      handsOver={confirmed}
      // Opened from the quick switcher, say: the keyboard goes to the profile's row.
      returnFocus={() => profileRowElement(next.id)}
    >
      <div class="diff-header">
        <div>
          <p class="diff-eyebrow">Activate preview</p>
          <h2 id="diff-title">Review changes</h2>
          <p class="diff-sub">{diffSummary(rows)}</p>
        </div>
        <button type="button" class="diff-close" aria-label="Close" onClick={onCancel}>
          ×
        </button>
      </div>
      {/* Scrolls in a short window: a stop of its own so the keys can scroll it. */}
      <div class="diff-table-wrap" tabIndex={0} role="region" aria-label="Changes">
        <table class="diff-table">
          <thead>
            <tr>
              <th>Field</th>
              <th>Current</th>
              <th>New</th>
            </tr>
          </thead>
          <tbody>
            {rows.map((row) => (
              <tr key={row.label} class={row.changed ? 'is-changed' : undefined}>
                <td>{row.label}</td>
                <td>
                  <code dir="ltr">
                    <PathSegments path={row.from} />
                  </code>
                </td>
                <td>
                  <code dir="ltr">
                    <PathSegments path={row.to} />
                  </code>
                </td>
              </tr>
            ))}
          </tbody>
        </table>
      </div>
      <div class="diff-actions">
        <button type="button" class="diff-cancel" onClick={onCancel}>
          Cancel
        </button>
        <button
          type="button"
          class="diff-confirm"
          ref={confirmRef}
          onClick={() => {
            confirmed.current = true;
            onConfirm();
          }}
        >
          Activate
        </button>
      </div>
    </Modal>
  );
}
