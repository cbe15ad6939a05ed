import { useLayoutEffect, useRef, useState } from 'preact/hooks';
import type { ActiveProfileAnswer } from '../bridge/types';
import { PathSegments } from './isolated';

const EDITOR_LABELS: Record<string, string> = {
  vim: 'Vim',
  nano: 'Nano',
  code: 'Visual Studio Code',
  atom: 'Atom',
  sublime: 'Sublime Text',
  notepad: 'Notepad',
  'notepad++': 'Notepad++',
};

const LINE_ENDING_LABELS: Record<string, string> = {
  true: 'LF on commit, CRLF on checkout',
  input: 'LF on commit only',
  false: 'No conversion',
};

/** Values are shown as they are, white space included; only missing ones fall back. */
function orFallback(value: string | null | undefined, fallback: string): string {
  return value === null || value === undefined || value === '' ? fallback : value;
}

function labelOf(labels: Record<string, string>, value: string | undefined, fallback: string): string {
  if (value === undefined || value === null || value === '') return fallback;
  return Object.prototype.hasOwnProperty.call(labels, value) ? labels[value] : value;
}

export interface ActiveProfileProps {
  profile: ActiveProfileAnswer | null;
}

export function ActiveProfile({ profile }: ActiveProfileProps) {
  const [open, setOpen] = useState(false);
  const name = profile?.name;
  const email = profile?.email;
  const shownIdentity = useRef({ name, email });

  // Another identity became live: its advanced values start hidden again.
  useLayoutEffect(() => {
    const previous = shownIdentity.current;
    if (previous.name !== name || previous.email !== email) {
      shownIdentity.current = { name, email };
      setOpen(false);
    }
  }, [name, email]);

  if (!profile) {
    return (
      <div class="active-profile">
        <div class="active-profile-top">
          <span class="eyebrow">Active identity</span>
          <p class="empty-active">No active git identity found</p>
        </div>
      </div>
    );
  }

  const rows: Array<[string, string]> = [
    ['Editor', labelOf(EDITOR_LABELS, profile.editor, 'System default')],
    ['Pull', profile.pullRebase === true ? 'Rebase' : 'Merge'],
    ['Line endings', labelOf(LINE_ENDING_LABELS, profile.autocrlf, 'Git default')],
    ['Default branch', orFallback(profile.defaultBranch, 'Git default')],
    ['Push default', orFallback(profile.pushDefault, 'simple')],
    ['Color UI', orFallback(profile.colorUi, 'auto')],
  ];

  return (
    <div class="active-profile">
      <div class="active-profile-top">
        <div>
          <span class="eyebrow">Active identity</span>
          <h2 class="active-name">
            <bdi>{orFallback(profile.name, 'Not set')}</bdi>
          </h2>
          <p class="active-email">
            <bdi>{orFallback(profile.email, 'Not set')}</bdi>
          </p>
        </div>
        <span class="live-badge">Live</span>
      </div>
      {profile.sshKey ? (
        <p class="ssh-path">
          <span>SSH</span>
          <code dir="ltr" title={profile.sshKey}>
            <PathSegments path={profile.sshKey} />
          </code>
        </p>
      ) : null}
      <button
        type="button"
        class="advanced-toggle"
        aria-expanded={open}
        onClick={() => setOpen((was) => !was)}
      >
        {open ? 'Hide advanced settings' : 'Show advanced settings'}
      </button>
      {open ? (
        <dl class="advanced-grid">
          {rows.map(([label, value]) => (
            <div key={label}>
              <dt>{label}</dt>
              <dd>
                <bdi>{value}</bdi>
              </dd>
            </div>
          ))}
        </dl>
      ) : null}
    </div>
  );
}
