import { useLayoutEffect, useMemo, useRef, useState } from 'preact/hooks';
import type { RefObject } from 'preact';
import type { ActiveProfileAnswer, Profile } from '../bridge/types';
import { isProfileActive } from './isProfileActive';
import { keepAtEnd, useDrawnCount, useLateRelease } from './listDrawing';
import { filterProfiles } from './profileFilter';
import { ProfileRow } from './ProfileRow';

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

type RowHandlers = Pick<ProfileListProps, 'onActivate' | 'onEdit' | 'onDelete'>;

/** Handlers that stay the same across renders and call the newest ones given. */
function useLatestHandlers(given: RowHandlers): RowHandlers {
  const latest = useRef(given);
  latest.current = given;
  return useMemo(
    () => ({
      onActivate: (profile) => latest.current.onActivate(profile),
      onEdit: (profile) => latest.current.onEdit(profile),
      onDelete: (id) => latest.current.onDelete(id),
    }),
    [],
  );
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
  const handlers = useLatestHandlers({ onActivate, onEdit, onDelete });
  const drawnCount = useDrawnCount(shown);
  const rowsActivating = useLateRelease(isActivating);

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
          onScroll={keepAtEnd}
          style={firstRowHeight === null ? undefined : { '--first-row-height': `${firstRowHeight}px` }}
        >
          {shown.slice(0, drawnCount).map((profile, index) => (
            <ProfileRow
              key={profile.id}
              profile={profile}
              active={isProfileActive(profile, activeProfile)}
              isActivating={rowsActivating}
              deleting={deleting.has(profile.id)}
              entryDelayMs={rowEntryDelayMs(index)}
              onActivate={handlers.onActivate}
              onEdit={handlers.onEdit}
              onDelete={handlers.onDelete}
            />
          ))}
        </ul>
      )}
    </div>
  );
}
