// How a long list is drawn without holding the page up: a screenful first and
// the rest over the next frames, the rows that leave it past the first
// screenful hidden at once and taken away over the next frames, a busy state let go of a frame late, and a
// list scrolled to its end kept there.
import { useEffect, useRef, useState } from 'preact/hooks';
import { afterNextFrame } from './afterNextFrame';

// More than a tall window's rows, so the first frame shows all that can be seen.
const FIRST_ROWS = 30;
// Few enough that a frame drawing them stays short on a loaded machine.
const ROWS_PER_FRAME = 20;

/**
 * Whether the row at `index` is drawn after the first frame, out of sight: an
 * entry animation there would only slow the frames that draw it.
 */
export const drawnAfterFirstFrame = (index: number) => index >= FIRST_ROWS;

/**
 * How many of the list `shown` to draw: after each change of the list, the rows a
 * window can show at once, then more at every frame until all are drawn, so
 * a long list never holds the page up for one long frame. A list given again
 * after another (a cleared search gives back the very list drawn before) is a
 * change too. At least `atLeast` are drawn at once (a row the keyboard went to).
 */
export function useDrawnCount<T>(shown: T[], atLeast = 0): number {
  // Kept with the list it was counted for, as last rendered.
  const drawn = useRef({ list: shown, count: Math.min(shown.length, FIRST_ROWS) });
  if (drawn.current.list !== shown) drawn.current = { list: shown, count: Math.min(shown.length, FIRST_ROWS) };
  drawn.current.count = Math.max(drawn.current.count, Math.min(shown.length, atLeast));
  const { count } = drawn.current;
  const [, redraw] = useState(0);
  useEffect(() => {
    if (count >= shown.length) return undefined;
    const frame = requestAnimationFrame(() => {
      drawn.current = { list: shown, count: Math.min(shown.length, count + ROWS_PER_FRAME) };
      redraw((n) => n + 1);
    });
    return () => cancelAnimationFrame(frame);
  }, [shown, count]);
  return count;
}

/** Marks where the rows leaving the list begin; the style sheet hides it and every row after it. */
export const LEAVING_MARK = 'rows-leaving';

/**
 * Rows drawn before `shown` changed, past the first screenful and not among
 * the `drawn` first of `shown`: kept after the list's rows, hidden, and taken
 * away a few at every frame. A keystroke that leaves a long list with a few
 * matches then costs no more than on a short one: taking hundreds of rows
 * out of the page at once is what held it up. A row drawn again meanwhile is
 * moved, not made again.
 */
export function useLeavingRows<T>(shown: T[], drawn: number, key: (item: T) => string): T[] {
  const kept = useRef<{ list: T[]; drawn: T[]; leaving: T[] }>({ list: shown, drawn: [], leaving: [] });
  const last = kept.current;
  // An empty list is drawn without the rows' list, which takes them all away.
  let leaving =
    shown.length === 0 ? [] : last.list === shown ? last.leaving : [...last.drawn.slice(FIRST_ROWS), ...last.leaving];
  const head = shown.slice(0, drawn);
  if (leaving.length > 0) {
    const drawnKeys = new Set(head.map(key));
    leaving = leaving.filter((item) => !drawnKeys.has(key(item)));
  }
  kept.current = { list: shown, drawn: head, leaving };
  const [, redraw] = useState(0);
  // One loop while any row is leaving: the drawing of rows over the same
  // frames renders again at each, which must not put the leaving off.
  const anyLeaving = leaving.length > 0;
  useEffect(() => {
    if (!anyLeaving) return undefined;
    let frame = 0;
    const takeSome = () => {
      const now = kept.current;
      // Rows still in the list stay until drawn in their places, so they are moved, not made again.
      const listed = new Set(now.list.map(key));
      const leaving = [...now.leaving];
      let gone = 0;
      for (let i = leaving.length - 1; i >= 0 && gone < ROWS_PER_FRAME; i--) {
        if (listed.has(key(leaving[i]))) continue;
        leaving.splice(i, 1);
        gone += 1;
      }
      if (gone > 0) {
        kept.current = { ...now, leaving };
        redraw((n) => n + 1);
      }
      if (leaving.length > 0) frame = requestAnimationFrame(takeSome);
    };
    frame = requestAnimationFrame(takeSome);
    return () => cancelAnimationFrame(frame);
  }, [anyLeaving]);
  return leaving;
}

/** The list's drawn rows, without those leaving it. */
export function drawnRowElements(list: Element | null): HTMLElement[] {
  const rows: HTMLElement[] = [];
  for (const row of Array.from(list?.children ?? [])) {
    if (row.classList.contains(LEAVING_MARK)) break;
    rows.push(row as HTMLElement);
  }
  return rows;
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
