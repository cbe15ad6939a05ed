// How a long list is drawn without holding the page up: a screenful first and
// the rest over the next frames, a busy state let go of a frame late, and a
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
