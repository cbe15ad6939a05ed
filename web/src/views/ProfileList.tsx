import { useEffect, useLayoutEffect, useMemo, useRef, useState } from 'preact/hooks';
import type { RefObject } from 'preact';
import type { ActiveProfileAnswer, Profile } from '../bridge/types';
import { isProfileActive } from './isProfileActive';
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

// More than a tall window's rows, so the first frame shows all that can be seen;
// the style sheet gives the rows after these no entry animation.
const FIRST_ROWS = 30;
const ROWS_PER_FRAME = 60;

/**
 * How many of `shown` to draw: after each change of the list, the rows a
 * window can show at once, then more at every frame until all are drawn, so
 * a long list never holds the page up for one long frame.
 */
function useDrawnCount(shown: Profile[]): number {
  const [drawn, setDrawn] = useState({ list: shown, count: Math.min(shown.length, FIRST_ROWS) });
  const current = drawn.list === shown ? drawn : { list: shown, count: Math.min(shown.length, FIRST_ROWS) };
  useEffect(() => {
    if (current.count >= shown.length) return undefined;
    const frame = requestAnimationFrame(() =>
      setDrawn({ list: shown, count: Math.min(shown.length, current.count + ROWS_PER_FRAME) }),
    );
    return () => cancelAnimationFrame(frame);
  }, [shown, current.count]);
  return current.count;
}

/**
 * `on`, but its return to false shows a frame later: the frame that shows an
 * activation's outcome need not also draw every row's button again.
 */
function useLateRelease(on: boolean): boolean {
  const [held, setHeld] = useState(on);
  useEffect(() => {
    if (on || !held) {
      if (on !== held) setHeld(on);
      return undefined;
    }
    const frame = requestAnimationFrame(() => setHeld(false));
    return () => cancelAnimationFrame(frame);
  }, [on, held]);
  return on || held;
}

/**
 * Rows out of sight are laid out at an assumed height until drawn, so a list
 * scrolled to its end grows as the rows there are drawn; this keeps such a
 * list at its end, so its last row is reached at once.
 */
function keepAtEnd(event: Event) {
  const list = event.currentTarget as HTMLElement;
  const top = list.scrollTop;
  if (top + list.clientHeight < list.scrollHeight - 1) return;
  // The rows come into sight in the next frame and have their heights in the one after.
  requestAnimationFrame(() =>
    requestAnimationFrame(() => {
      if (list.scrollTop === top && top + list.clientHeight < list.scrollHeight - 1) list.scrollTop = list.scrollHeight;
    }),
  );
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
