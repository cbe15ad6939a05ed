import { createContext, Fragment } from 'preact';
import { memo } from 'preact/compat';
import { useContext } from 'preact/hooks';
import type { Profile } from '../bridge/types';
import { actionName, PathSegments } from './isolated';
import { LIVE_ROWS } from './listDrawing';

/**
 * True while an activation runs. Only the Activate buttons read it, so its
 * change draws them alone, not their rows.
 */
export const RowsActivating = createContext(false);

export interface ProfileRowProps {
  profile: Profile;
  active: boolean;
  /** Its deletion is being stored. */
  deleting: boolean;
  /** When its entry animation starts; null for none. */
  entryDelayMs: number | null;
  // Stable across renders, so a row is drawn again only when its own values change.
  onActivate: (profile: Profile) => void;
  onEdit: (profile: Profile) => void;
  onDelete: (id: string) => void;
}

/** The list's row of the profile `id`, when it is drawn. */
export function profileRowElement(id: string): HTMLElement | null {
  const rows = document.querySelectorAll<HTMLElement>(`${LIVE_ROWS} .profile-row`);
  return Array.from(rows).find((row) => row.dataset.profileId === id) ?? null;
}

/** "Wait…" and disabled while an activation runs, else "Activate". */
function ActivateButton({ profile, onActivate }: Pick<ProfileRowProps, 'profile' | 'onActivate'>) {
  const busy = useContext(RowsActivating);
  return (
    <button
      type="button"
      class="action action-primary"
      disabled={busy}
      aria-label={actionName(busy ? 'Wait…' : 'Activate', profile.name)}
      onClick={() => onActivate(profile)}
    >
      {busy ? 'Wait…' : 'Activate'}
    </button>
  );
}

/** One row of the profile list, redrawn only when one of its props changes. */
export const ProfileRow = memo(function ProfileRow({
  profile,
  active,
  deleting,
  entryDelayMs,
  onActivate,
  onEdit,
  onDelete,
}: ProfileRowProps) {
  const folders = profile.directories ?? [];
  return (
    <li
      class={`profile-row${active ? ' is-active' : ''}${entryDelayMs === null ? ' enters-still' : ''}`}
      data-profile-id={profile.id}
      // The keyboard is put here after an activation or a delete: it is read out by its profile.
      aria-label={profile.name}
      tabIndex={-1}
      style={entryDelayMs === null ? undefined : { animationDelay: `${entryDelayMs}ms` }}
    >
      <div class="profile-info">
        <div class="profile-title-row">
          <h3>
            <bdi>{profile.name}</bdi>
          </h3>
          {active ? <span class="pill">Active</span> : null}
        </div>
        <p class="profile-email">
          <bdi>{profile.email}</bdi>
        </p>
        {profile.description ? (
          <p class="description">
            <bdi>{profile.description}</bdi>
          </p>
        ) : null}
        {folders.length > 0 ? (
          <p class="profile-folders" title={folders.join('\n')}>
            Automatic in{' '}
            {folders.map((folder, i) => (
              <Fragment key={i}>
                {i > 0 ? ', ' : null}
                <bdi dir="ltr">
                  <PathSegments path={folder} />
                </bdi>
              </Fragment>
            ))}
          </p>
        ) : null}
      </div>
      <div class="profile-actions">
        {active ? null : <ActivateButton profile={profile} onActivate={onActivate} />}
        <button type="button" class="action" aria-label={actionName('Edit', profile.name)} onClick={() => onEdit(profile)}>
          Edit
        </button>
        <button
          type="button"
          class="action action-danger"
          disabled={active || deleting}
          aria-label={actionName('Delete', profile.name)}
          onClick={() => onDelete(profile.id)}
        >
          Delete
        </button>
      </div>
    </li>
  );
});
