import { useLayoutEffect, useRef } from 'preact/hooks';

/**
 * Page-wide order of dialogs whose Escape handling is on, newest last.
 * One press of Escape closes only the dialog whose token is last.
 */
export const escapeStack: symbol[] = [];

export function useEscapeToClose(onClose: () => void, enabled = true): void {
  // The latest rendering's callback, so a dialog never closes with stale state.
  const closeRef = useRef(onClose);
  closeRef.current = onClose;

  // Registered in the commit that shows the dialog: an Escape pressed at once
  // must reach this dialog, not the one beneath.
  useLayoutEffect(() => {
    if (!enabled) return undefined;
    const token = Symbol('dialog');
    escapeStack.push(token);
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key !== 'Escape') return;
      if (escapeStack[escapeStack.length - 1] !== token) return;
      event.preventDefault();
      closeRef.current();
    };
    window.addEventListener('keydown', onKeyDown);
    return () => {
      window.removeEventListener('keydown', onKeyDown);
      const index = escapeStack.indexOf(token);
      if (index >= 0) escapeStack.splice(index, 1);
    };
  }, [enabled]);
}
