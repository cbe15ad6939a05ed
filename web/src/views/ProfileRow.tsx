import { memo } from 'preact/compat';
import type { Profile } from '../bridge/types';

export interface ProfileRowProps {
  profile: Profile;
  active: boolean;
  isActivating: boolean;
  /** Its deletion is being stored. */
  deleting: boolean;
  entryDelayMs: number;
  // Stable across renders, so a row is drawn again only when its own values change.
  onActivate: (profile: Profile) => void;
  onEdit: (profile: Profile) => void;
  onDelete: (id: string) => void;
}

/** One row of the profile list, redrawn only when one of its props changes. */
export const ProfileRow = memo(function ProfileRow({
  profile,
  active,
  isActivating,
  deleting,
  entryDelayMs,
  onActivate,
  onEdit,
  onDelete,
}: ProfileRowProps) {
  const folders = profile.directories ?? [];
  return (
    <li class={active ? 'profile-row is-active' : 'profile-row'} style={{ animationDelay: `${entryDelayMs}ms` }}>
      <div class="profile-info">
        <div class="profile-title-row">
          <h3>{profile.name}</h3>
          {active ? <span class="pill">Active</span> : null}
        </div>
        <p class="profile-email">{profile.email}</p>
        {profile.description ? <p class="description">{profile.description}</p> : null}
        {folders.length > 0 ? (
          <p class="profile-folders" title={folders.join('\n')}>
            {`Automatic in ${folders.join(', ')}`}
          </p>
        ) : null}
      </div>
      <div class="profile-actions">
        {active ? null : (
          <button type="button" class="action action-primary" disabled={isActivating} onClick={() => onActivate(profile)}>
            {isActivating ? 'Wait…' : 'Activate'}
          </button>
        )}
        <button type="button" class="action" onClick={() => onEdit(profile)}>
          Edit
        </button>
        <button
          type="button"
          class="action action-danger"
          disabled={active || deleting}
          onClick={() => onDelete(profile.id)}
        >
          Delete
        </button>
      </div>
    </li>
  );
});
