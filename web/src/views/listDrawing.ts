// How a long list is drawn without holding the page up: a screenful first and
// the rest over the next frames, the rows a search hides taken out over the
// next frames too, and a busy state let go of a frame late.
import { useEffect, useRef, useState } from 'preact/hooks';
import { afterNextFrame } from './afterNextFrame';

// Before a list of its kind has been laid out: more than a tall window's rows.
const FIRST_ROWS = 30;
// Taking a row out costs far less than drawing one.
const ROWS_LEFT_PER_FRAME = 100;

/** The selector of the list of rows in sight, not one a search left (`useLeftLists`). */
export const LIVE_ROWS = '.profile-rows:not(.is-leaving)';

/**
 * How many rows fill `height` (by default `list`'s own) in `list` as it was
 * last laid out, with one to spare: that height over its shortest row in
 * sight. Null when it shows no row. Reads only the rows in sight, which the
 * last frame laid out.
 */
export function rowsFilling(list: HTMLElement | null, height = list?.clientHeight ?? 0): number | null {
  if (!list || height <= 0) return null;
  let shortest = Infinity;
  let reached = 0;
  for (const row of Array.from(list.children) as HTMLElement[]) {
    if (row.offsetHeight > 0) shortest = Math.min(shortest, row.offsetHeight);
    reached += row.offsetHeight;
    if (reached >= height) break;
  }
  if (shortest === Infinity) return null;
  const gap = parseFloat(getComputedStyle(list).rowGap) || 0;
  return Math.ceil(height / (shortest + gap)) + 1;
}

/**
 * The rows a list of one kind shows at once, learnt from the last one laid
 * out: a new list draws that many in its first frame and as many in each
 * frame after, so that a long list costs each frame what a short one costs.
 * `height` is the most the list can grow to, for a list sized by its rows.
 */
export class RowsInSight {
  private rows = FIRST_ROWS;
  constructor(private readonly height?: (list: HTMLElement) => number) {}
  /**
   * Learns from `list` as it stands. Called once it is laid out (a resize
   * observer's call), since reading a list waiting for its layout lays out the page.
   */
  learn(list: HTMLElement | null) {
    this.rows = rowsFilling(list, list && this.height ? this.height(list) : undefined) ?? this.rows;
  }
  count(): number {
    return this.rows;
  }
}

/**
 * How many of the list `shown` to draw: when `restartOn` (the search) changes,
 * the rows a window can show at once (`inSight`), then as many more at every
 * frame until all are drawn, so a long list never holds the page up for one
 * long frame. Another list for the same search (a profile saved or deleted)
 * keeps the rows drawn and draws on. At least `atLeast` are drawn at once (a
 * row the keyboard went to). `first` is how many the first frame drew: the
 * rows after them are drawn out of sight.
 */
export function useDrawnCount<T>(
  shown: T[],
  restartOn: unknown,
  inSight: RowsInSight,
  atLeast = 0,
): { count: number; first: number } {
  // Kept with the search it was counted for, as last rendered.
  const drawn = useRef<{ restartOn: unknown; count: number; batch: number } | null>(null);
  if (drawn.current === null || drawn.current.restartOn !== restartOn) {
    const batch = inSight.count();
    drawn.current = { restartOn, count: batch, batch };
  }
  const current = drawn.current;
  current.count = Math.max(current.count, atLeast);
  const count = Math.min(shown.length, current.count);
  const { batch } = current;
  const [, redraw] = useState(0);
  useEffect(() => {
    if (count >= shown.length) return undefined;
    const frame = requestAnimationFrame(() => {
      current.count = count + batch;
      redraw((n) => n + 1);
    });
    return () => cancelAnimationFrame(frame);
  }, [shown, count]);
  return { count, first: batch };
}

/**
 * `on`, but its return to false shows only once the frame after the change is
 * out: the frame that shows an activation's outcome, and the one after it,
 * need not also draw every row's button again.
 */
export function useLateRelease(on: boolean): boolean {
  const [held, setHeld] = useState(on);
  useEffect(() => {
    if (on === held) return undefined;
    if (on) {
      setHeld(true);
      return undefined;
    }
    return afterNextFrame(() => setHeld(false));
  }, [on, held]);
  return on || held;
}

/** A list a search left behind: its key and what was last drawn in it. */
export interface LeftList<Row, Look> {
  key: number;
  rows: Row[];
  look: Look;
}

/**
 * Taking hundreds of rows out of the page costs a frame far longer than
 * drawing a screenful, and hiding them by a style that their rows inherit
 * costs more still. So a change of `of` (the search) draws the new list as a
 * new element keyed `key`, and leaves the one before in the page, given in
 * `left` to be drawn hidden and out of the layout by the `is-leaving` class
 * alone, as it was (`rows`, and `look`, its element's own style); its rows
 * go a batch a frame. `rows` and `look` are what this render draws.
 */
export function useLeftLists<Row, Look>(of: unknown, rows: Row[], look: Look): { key: number; left: LeftList<Row, Look>[] } {
  const last = useRef({ of, key: 0, rows, look });
  const left = useRef<LeftList<Row, Look>[]>([]);
  if (last.current.of !== of) {
    const { key, rows: lastRows, look: lastLook } = last.current;
    if (lastRows.length > 0) left.current = [...left.current, { key, rows: lastRows, look: lastLook }];
    last.current = { of, key: key + 1, rows, look };
  } else {
    last.current = { ...last.current, rows, look };
  }
  const [, redraw] = useState(0);
  useEffect(() => {
    if (left.current.length === 0) return undefined;
    const frame = requestAnimationFrame(() => {
      const [first, ...rest] = left.current;
      const kept = first.rows.slice(0, Math.max(0, first.rows.length - ROWS_LEFT_PER_FRAME));
      left.current = kept.length > 0 ? [{ ...first, rows: kept }, ...rest] : rest;
      redraw((n) => n + 1);
    });
    return () => cancelAnimationFrame(frame);
  });
  return { key: last.current.key, left: left.current };
}
