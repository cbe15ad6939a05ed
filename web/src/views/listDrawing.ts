// How a long list is drawn without holding the page up: a screenful first and
// the rest over the next frames, a busy state let go of a frame late, and a
// list scrolled to its end kept there.
import { useEffect, useState } from 'preact/hooks';

// More than a tall window's rows, so the first frame shows all that can be seen;
// the style sheet gives the rows after these no entry animation.
const FIRST_ROWS = 30;
const ROWS_PER_FRAME = 60;

/**
 * How many of the list `shown` to draw: after each change of the list, the rows a
 * window can show at once, then more at every frame until all are drawn, so
 * a long list never holds the page up for one long frame.
 */
export function useDrawnCount<T>(shown: T[]): number {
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

/** Which rows show a busy state: none, only those in view, or all. */
export type BusyRows = 'none' | 'inView' | 'all';

/**
 * The rows' share of a busy state `on`. When it begins, only the rows in view
 * show it in its first frame and the rest in the next, so the frame after the
 * press stays short; when it ends, it lets go a frame late, so the frame that
 * shows the outcome need not also draw every row's button again.
 */
export function useBusyRows(on: boolean): BusyRows {
  // Whether every row has been drawn busy.
  const [all, setAll] = useState(on);
  useEffect(() => {
    if (on === all) return undefined;
    const frame = requestAnimationFrame(() => setAll(on));
    return () => cancelAnimationFrame(frame);
  }, [on, all]);
  if (all) return 'all';
  return on ? 'inView' : 'none';
}

/** How many rows after the first one in view a tall window may show. */
export const ROWS_IN_VIEW = FIRST_ROWS;

/**
 * The index of the first child of `list` that reaches into its visible area.
 * Read while the list scrolls, when its layout is fresh, and found by
 * bisection, so a long list costs a few reads.
 */
export function firstChildInView(list: HTMLElement): number {
  const top = list.getBoundingClientRect().top;
  const rows = list.children;
  let low = 0;
  let high = rows.length;
  while (low < high) {
    const middle = (low + high) >> 1;
    if (rows[middle].getBoundingClientRect().bottom > top) high = middle;
    else low = middle + 1;
  }
  return Math.min(low, Math.max(rows.length - 1, 0));
}

/**
 * Rows out of sight are laid out at an assumed height until drawn, so a list
 * scrolled to its end grows as the rows there are drawn; this keeps such a
 * list at its end, so its last row is reached at once.
 */
export function keepAtEnd(event: Event) {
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
