import { useLayoutEffect, useMemo, useRef, useState } from 'preact/hooks';
import type { RefObject } from 'preact';
import type { ActiveProfileAnswer, Profile } from '../bridge/types';
import { isProfileActive } from './isProfileActive';
import { filterProfiles } from './profileFilter';

/** Rows enter one after another, but never more than 240 ms late. */
export function rowEntryDelayMs(index: number): number {
  return Math.min(index, 8) * 30;
}

/** The height of the list's first row, followed as the window and the texts change. */
function useFirstRowHeight(list: RefObject<HTMLUListElement>, firstId: string | undefined): number | null {
  const [height, setHeight] = useState<number | null>(null);
  useLayoutEffect(() => {
    const row = list.current?.firstElementChild;
    if (!(row instanceof HTMLElement) || typeof ResizeObserver === 'undefined') return undefined;
    const observer = new ResizeObserver(() => setHeight(row.offsetHeight));
    observer.observe(row);
    return () => observer.disconnect();
  }, [firstId]);
  return height;
}

const NONE_DELETING: ReadonlySet<string> = new Set();

export interface ProfileListProps {
  profiles: Profile[];
  /** Why the stored list could not be read; shown in place of the empty list's message. */
  loadFailure?: string | null;
  activeProfile: ActiveProfileAnswer | null;
  onActivate: (profile: Profile) => void;
  onEdit: (profile: Profile) => void;
  onDelete: (id: string) => void;
  /** Ids whose deletion is being stored. */
  deleting?: ReadonlySet<string>;
  isActivating: boolean;
}

export function ProfileList({
  profiles,
  loadFailure = null,
  activeProfile,
  onActivate,
  onEdit,
  onDelete,
  deleting = NONE_DELETING,
  isActivating,
}: ProfileListProps) {
  const [search, setSearch] = useState('');
  const shown = useMemo(() => filterProfiles(profiles, search), [profiles, search]);
  const rowsRef = useRef<HTMLUListElement>(null);
  const firstRowHeight = useFirstRowHeight(rowsRef, shown[0]?.id);

  return (
    <div class="profile-list">
      <div class="search-shell">
        <input
          type="search"
          class="search-input"
          placeholder="Search name, email, description…"
          value={search}
          onInput={(event) => setSearch(event.currentTarget.value)}
        />
        {search !== '' ? (
          <button type="button" class="clear-search" aria-label="Clear search" onClick={() => setSearch('')}>
            Clear
          </button>
        ) : null}
      </div>
      {shown.length === 0 ? (
        <p class="no-results">
          {profiles.length > 0
            ? 'No profiles match your search.'
            : (loadFailure ?? 'No profiles yet. Create one to get started.')}
        </p>
      ) : (
        <ul
          class="profile-rows"
          ref={rowsRef}
          style={firstRowHeight === null ? undefined : { '--first-row-height': `${firstRowHeight}px` }}
        >
          {shown.map((profile, index) => {
            const active = isProfileActive(profile, activeProfile);
            const folders = profile.directories ?? [];
            return (
              <li
                key={profile.id}
                class={active ? 'profile-row is-active' : 'profile-row'}
                style={{ animationDelay: `${rowEntryDelayMs(index)}ms` }}
              >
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
                    <button
                      type="button"
                      class="action action-primary"
                      disabled={isActivating}
                      onClick={() => onActivate(profile)}
                    >
                      {isActivating ? 'Wait…' : 'Activate'}
                    </button>
                  )}
                  <button type="button" class="action" onClick={() => onEdit(profile)}>
                    Edit
                  </button>
                  <button
                    type="button"
                    class="action action-danger"
                    disabled={active || deleting.has(profile.id)}
                    onClick={() => onDelete(profile.id)}
                  >
                    Delete
                  </button>
                </div>
              </li>
            );
          })}
        </ul>
      )}
    </div>
  );
}
