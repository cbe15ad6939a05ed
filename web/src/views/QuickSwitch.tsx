import { useEffect, useLayoutEffect, useMemo, useRef, useState } from 'preact/hooks';
import type { ActiveProfileAnswer, Profile } from '../bridge/types';
import { isProfileActive } from './isProfileActive';
import { filterProfiles } from './profileFilter';
import { RowsInSight, useDrawnCount } from './listDrawing';
import { Modal } from './Modal';

export interface QuickSwitchProps {
  profiles: Profile[];
  activeProfile: ActiveProfileAnswer | null;
  onSelect: (profile: Profile) => void;
  onClose: () => void;
}

/** The first profile one could switch to; 0 when there is none. */
function firstSwitchable(shown: Profile[], active: ActiveProfileAnswer | null): number {
  const index = shown.findIndex((profile) => !isProfileActive(profile, active));
  return index < 0 ? 0 : index;
}

const optionId = (index: number) => `quick-switch-option-${index}`;

// Learnt from the switcher's list as it closes, for the next one, whose first
// frame is drawn before its list is laid out; the list grows with its choices
// up to the switcher's own limit.
const switcherInSight = new RowsInSight(
  (list) => parseFloat(getComputedStyle(list.closest('.quick-switch') ?? list).maxHeight) || list.clientHeight,
);

export function QuickSwitch({ profiles, activeProfile, onSelect, onClose }: QuickSwitchProps) {
  const [filter, setFilter] = useState('');
  const shown = useMemo(() => filterProfiles(profiles, filter), [profiles, filter]);
  const [highlight, setHighlight] = useState(() => firstSwitchable(shown, activeProfile));
  const searchRef = useRef<HTMLInputElement>(null);
  const listRef = useRef<HTMLUListElement>(null);
  // A screenful first, the rest over the next frames; the arrows may go to a
  // choice not drawn yet (Up from the first goes to the last), which is then drawn at once.
  const { count: drawnCount } = useDrawnCount(shown, filter, switcherInSight, highlight + 1);
  // The list is still in the page when this runs, before its element goes.
  useEffect(() => () => switcherInSight.learn(listRef.current), []);

  // Reset in the same commit as the new list, so an Enter typed right after
  // the filter never acts on an index of the previous list.
  useLayoutEffect(() => {
    setHighlight(firstSwitchable(shown, activeProfile));
  }, [shown, activeProfile]);

  useEffect(() => {
    const item = listRef.current?.children[highlight] as HTMLElement | undefined;
    item?.scrollIntoView?.({ block: 'nearest', inline: 'nearest' });
  }, [highlight, shown]);

  // The arrows scroll the choices under a resting pointer, which the engine
  // reports as the pointer moving onto another choice: only a pointer that
  // really moved takes the highlight from the keys. The first move is only noted.
  const pointer = useRef<{ x: number; y: number } | null>(null);
  const onPointerMove = (event: MouseEvent) => {
    const last = pointer.current;
    pointer.current = { x: event.screenX, y: event.screenY };
    if (!last || (last.x === event.screenX && last.y === event.screenY)) return;
    const item = (event.target as Element).closest?.('li');
    const index = item ? Array.prototype.indexOf.call(listRef.current?.children ?? [], item) : -1;
    if (index >= 0) setHighlight(index);
  };

  const onKeyDown = (event: KeyboardEvent) => {
    if (shown.length === 0) return;
    if (event.key === 'ArrowDown') {
      event.preventDefault();
      setHighlight((index) => (index + 1) % shown.length);
    } else if (event.key === 'ArrowUp') {
      event.preventDefault();
      setHighlight((index) => (index - 1 + shown.length) % shown.length);
    } else if (event.key === 'Enter') {
      event.preventDefault();
      const chosen = shown[Math.min(highlight, shown.length - 1)];
      if (chosen && !isProfileActive(chosen, activeProfile)) onSelect(chosen);
    }
  };

  return (
    <Modal class="quick-switch" labelledBy="quick-switch-title" onClose={onClose} initialFocus={searchRef}>
      <div class="quick-switch-header">
        <div>
          <p class="quick-eyebrow">Quick switch</p>
          <h2 id="quick-switch-title">Choose a profile</h2>
        </div>
        <button type="button" class="quick-close" aria-label="Close" onClick={onClose}>
          ×
        </button>
      </div>
      {profiles.length === 0 ? (
        <p class="quick-empty">No profiles yet.</p>
      ) : (
        <>
          <input
            ref={searchRef}
            type="search"
            class="quick-search"
            placeholder="Type to filter, ↑↓ to move, Enter to switch"
            aria-label="Filter profiles"
            // The highlighted choice is announced while the focus stays in the field.
            role="combobox"
            aria-autocomplete="list"
            aria-controls="quick-switch-list"
            aria-expanded={shown.length > 0}
            aria-activedescendant={shown.length > 0 ? optionId(Math.min(highlight, shown.length - 1)) : undefined}
            value={filter}
            onInput={(event) => setFilter(event.currentTarget.value)}
            onKeyDown={onKeyDown}
          />
          {shown.length === 0 ? <p class="quick-empty">No profiles match.</p> : null}
        </>
      )}
      {shown.length === 0 ? null : (
        <ul
          class="quick-list"
          ref={listRef}
          id="quick-switch-list"
          role="listbox"
          aria-labelledby="quick-switch-title"
          onMouseMove={onPointerMove}
        >
          {shown.slice(0, drawnCount).map((profile, index) => {
            const active = isProfileActive(profile, activeProfile);
            let classes = 'quick-item';
            if (active) classes += ' is-active';
            if (index === highlight) classes += ' is-highlighted';
            return (
              <li key={profile.id} role="none">
                <button
                  type="button"
                  id={optionId(index)}
                  role="option"
                  aria-selected={index === highlight}
                  // Read out as one of all the choices, also before the rest are drawn.
                  aria-setsize={shown.length}
                  aria-posinset={index + 1}
                  class={classes}
                  tabIndex={-1}
                  disabled={active}
                  onClick={() => onSelect(profile)}
                >
                  <span class="quick-name">
                    <bdi>{profile.name}</bdi>
                  </span>
                  <span class="quick-email">
                    <bdi>{profile.email}</bdi>
                  </span>
                  {active ? <span class="quick-pill">Active</span> : null}
                </button>
              </li>
            );
          })}
        </ul>
      )}
    </Modal>
  );
}
