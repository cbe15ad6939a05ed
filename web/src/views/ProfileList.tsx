import { useEffect, useLayoutEffect, useMemo, useRef, useState } from 'preact/hooks';
import type { RefObject, VNode } from 'preact';
import { memo } from 'preact/compat';
import type { ActiveProfileAnswer, Profile } from '../bridge/types';
import { isProfileActive } from './isProfileActive';
import { afterNextFrame } from './afterNextFrame';
import { RowsInSight, useDrawnCount, useLateRelease, useLeftLists } from './listDrawing';
import { filterProfiles } from './profileFilter';
import { takeBackHandedOverPage } from './Modal';
import { ProfileRow, RowsActivating } from './ProfileRow';

/** Rows enter one after another, but never more than 240 ms late. */
export function rowEntryDelayMs(index: number): number {
  return Math.min(index, 8) * 30;
}

/**
 * The height of the list's first row, followed as the window and the texts
 * change, and as another row, or another list, comes first; and the rows the
 * list shows at once, learnt as it is laid out.
 */
function useListMeasures(list: RefObject<HTMLUListElement>, inSight: RowsInSight): number | null {
  const [height, setHeight] = useState<number | null>(null);
  const watched = useRef<{ row: Element | null; observer: ResizeObserver | null }>({ row: null, observer: null });
  useLayoutEffect(() => {
    const rows = list.current;
    const row = rows?.firstElementChild ?? null;
    if (watched.current.row === row) return;
    watched.current.observer?.disconnect();
    watched.current = { row, observer: null };
    if (!rows || !(row instanceof HTMLElement) || typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(() => {
      setHeight(row.offsetHeight);
      inSight.learn(rows);
    });
    observer.observe(row);
    observer.observe(rows);
    watched.current.observer = observer;
  });
  useEffect(() => () => watched.current.observer?.disconnect(), []);
  return height;
}

/**
 * Keeps the keyboard in the list when the focused control goes away: an
 * activation hides the row's Activate, a delete takes the row. The focus then
 * goes to that row, or to the row now in the deleted one's place, or to the
 * list itself when it is empty. A press or a focus elsewhere on the page (not
 * in a dialog) forgets the row.
 */
function useRowFocusKeeper(list: RefObject<HTMLDivElement>, rows: RefObject<HTMLUListElement>, shownIds: string[]) {
  const kept = useRef<{ id: string; index: number } | null>(null);

  useEffect(() => {
    const forgetOutside = (event: Event) => {
      const target = event.target;
      if (!(target instanceof Element)) return;
      if (target.closest('.overlay')) return;
      if (rows.current?.contains(target)) return;
      kept.current = null;
    };
    document.addEventListener('focusin', forgetOutside);
    document.addEventListener('pointerdown', forgetOutside);
    return () => {
      document.removeEventListener('focusin', forgetOutside);
      document.removeEventListener('pointerdown', forgetOutside);
    };
  }, []);

  const ids = useRef(shownIds);
  ids.current = shownIds;
  const refocus = () => {
    const row = kept.current;
    if (!row) return;
    const index = ids.current.indexOf(row.id);
    if (index >= 0) row.index = index;
    const focused = document.activeElement;
    if ((focused && focused !== document.body) || document.querySelector('.overlay')) return;
    const items = Array.from(rows.current?.children ?? []) as HTMLElement[];
    const target = index >= 0 ? items[index] : items[Math.min(row.index, items.length - 1)];
    (target ?? list.current)?.focus();
  };
  useLayoutEffect(refocus);

  const keep = (event: FocusEvent) => {
    const item = (event.target as Element).closest?.('.profile-row');
    const index = item ? Array.prototype.indexOf.call(rows.current?.children ?? [], item) : -1;
    if (index >= 0) kept.current = { id: ids.current[index], index };
  };
  return { keep, refocus };
}

/**
 * The rows of one list. A list a search left is given the very rows it last
 * drew, so that setting it apart, and every frame after, does not go through
 * its rows again.
 */
const Rows = memo(function Rows({ rows, activating }: { rows: VNode[]; activating: boolean }) {
  return <RowsActivating.Provider value={activating}>{rows}</RowsActivating.Provider>;
});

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
  const listRef = useRef<HTMLDivElement>(null);
  const searchRef = useRef<HTMLInputElement>(null);
  const rowFocus = useRowFocusKeeper(
    listRef,
    rowsRef,
    shown.map((profile) => profile.id),
  );
  const handlers = useLatestHandlers({ onActivate, onEdit, onDelete });
  const [inSight] = useState(() => new RowsInSight());
  const drawn = useDrawnCount(shown, search, inSight);
  const rowsActivating = useLateRelease(isActivating);
  const rows = shown.slice(0, drawn.count).map((profile, index) => (
    <ProfileRow
      key={profile.id}
      profile={profile}
      active={isProfileActive(profile, activeProfile)}
      deleting={deleting.has(profile.id)}
      // Rows drawn after the first frame come out of sight: no entry for them.
      entryDelayMs={index >= drawn.first ? null : rowEntryDelayMs(index)}
      onActivate={handlers.onActivate}
      onEdit={handlers.onEdit}
      onDelete={handlers.onDelete}
    />
  ));
  const firstRowHeight = useListMeasures(rowsRef, inSight);
  const look = firstRowHeight === null ? undefined : { '--first-row-height': `${firstRowHeight}px` };
  const { key: rowsKey, left } = useLeftLists(search, rows, look);
  // The preview hands the page over to the activation; it is given back with
  // the rows' buttons, once the outcome and the frame after it are shown.
  useEffect(() => {
    if (isActivating) return undefined;
    return afterNextFrame(() => {
      takeBackHandedOverPage();
      // The row kept the focus while the page was inert; it can take it now.
      rowFocus.refocus();
    });
  }, [isActivating]);

  return (
    // Takes the keyboard when its last row goes, so it is named like the rows' list.
    <div class="profile-list" ref={listRef} tabIndex={-1} role="group" aria-label="Profile list">
      <div class="search-shell">
        <input
          type="search"
          class="search-input"
          ref={searchRef}
          // The placeholder goes as soon as one types; the field keeps this name.
          aria-label="Search profiles"
          placeholder="Search name, email, description…"
          value={search}
          onInput={(event) => setSearch(event.currentTarget.value)}
        />
        {search !== '' ? (
          <button
            type="button"
            class="clear-search"
            aria-label="Clear search"
            onClick={() => {
              setSearch('');
              // The button goes with the text; the keyboard stays in the field.
              searchRef.current?.focus();
            }}
          >
            Clear
          </button>
        ) : null}
      </div>
      {[
        // One array with the lists a search left, so that the list becoming one of them keeps its element.
        shown.length === 0 ? (
          <p key="none" class="no-results">
            {profiles.length > 0
              ? 'No profiles match your search.'
              : (loadFailure ?? 'No profiles yet. Create one to get started.')}
          </p>
        ) : (
          <ul
            key={rowsKey}
            class="profile-rows"
            ref={rowsRef}
            // A scrolling region: a stop of its own so the keys can scroll it.
            tabIndex={0}
            aria-label="Profiles"
            onFocusIn={rowFocus.keep}
            style={look}
          >
            <Rows rows={rows} activating={rowsActivating} />
          </ul>
        ),
        ...left.map((list) => (
          // Drawn as it was, so that only this element of it changes.
          <ul key={list.key} class="profile-rows is-leaving" aria-hidden="true" tabIndex={-1} style={list.look}>
            <Rows rows={list.rows} activating={rowsActivating} />
          </ul>
        )),
      ]}
    </div>
  );
}
