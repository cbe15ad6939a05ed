import { useEffect, useLayoutEffect, useMemo, useRef, useState } from 'preact/hooks';
import { Fragment, type RefObject } from 'preact';
import type { ActiveProfileAnswer, Profile } from '../bridge/types';
import { isProfileActive } from './isProfileActive';
import { filterProfiles } from './profileFilter';
import { actionName, PathSegments } from './isolated';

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

  useLayoutEffect(() => {
    const row = kept.current;
    if (!row) return;
    const index = shownIds.indexOf(row.id);
    if (index >= 0) row.index = index;
    const focused = document.activeElement;
    if ((focused && focused !== document.body) || document.querySelector('.overlay')) return;
    const items = Array.from(rows.current?.children ?? []) as HTMLElement[];
    const target = index >= 0 ? items[index] : items[Math.min(row.index, items.length - 1)];
    (target ?? list.current)?.focus();
  });

  return (event: FocusEvent) => {
    const item = (event.target as Element).closest?.('.profile-row');
    const index = item ? Array.prototype.indexOf.call(rows.current?.children ?? [], item) : -1;
    if (index >= 0) kept.current = { id: shownIds[index], index };
  };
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
  const firstRowHeight = useFirstRowHeight(rowsRef, shown[0]?.id);
  const keepRowFocus = useRowFocusKeeper(
    listRef,
    rowsRef,
    shown.map((profile) => profile.id),
  );

  return (
    <div class="profile-list" ref={listRef} tabIndex={-1}>
      <div class="search-shell">
        <input
          type="search"
          class="search-input"
          // The placeholder goes as soon as one types; the field keeps this name.
          aria-label="Search profiles"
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
          // A scrolling region: a stop of its own so the keys can scroll it.
          tabIndex={0}
          aria-label="Profiles"
          onFocusIn={keepRowFocus}
          style={firstRowHeight === null ? undefined : { '--first-row-height': `${firstRowHeight}px` }}
        >
          {shown.map((profile, index) => {
            const active = isProfileActive(profile, activeProfile);
            const folders = profile.directories ?? [];
            return (
              <li
                key={profile.id}
                class={active ? 'profile-row is-active' : 'profile-row'}
                tabIndex={-1}
                style={{ animationDelay: `${rowEntryDelayMs(index)}ms` }}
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
                  {active ? null : (
                    <button
                      type="button"
                      class="action action-primary"
                      disabled={isActivating}
                      aria-label={actionName(isActivating ? 'Wait…' : 'Activate', profile.name)}
                      onClick={() => onActivate(profile)}
                    >
                      {isActivating ? 'Wait…' : 'Activate'}
                    </button>
                  )}
                  <button
                    type="button"
                    class="action"
                    aria-label={actionName('Edit', profile.name)}
                    onClick={() => onEdit(profile)}
                  >
                    Edit
                  </button>
                  <button
                    type="button"
                    class="action action-danger"
                    disabled={active || deleting.has(profile.id)}
                    aria-label={actionName('Delete', profile.name)}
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
