// Where the keyboard goes when what had it goes away, so it never falls to the page body.
import { LIVE_ROWS } from './listDrawing';

export const nothingFocused = () => !document.activeElement || document.activeElement === document.body;

/** The page's own place for the keyboard: the rows, or the list when it has none. */
export function pageFocusPlace(): HTMLElement | null {
  return document.querySelector<HTMLElement>(LIVE_ROWS) ?? document.querySelector<HTMLElement>('.profile-list');
}
