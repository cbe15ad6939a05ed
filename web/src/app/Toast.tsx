import { createContext } from 'preact';
import { useContext, useEffect, useLayoutEffect, useRef, useState } from 'preact/hooks';
import { pageFocusPlace } from '../views/focusPlace';

export type ToastType = 'success' | 'error' | 'info' | 'warning';

export interface ToastItem {
  id: number;
  message: string;
  type: ToastType;
  duration: number;
}

export const DEFAULT_TOAST_MS = 2800;
const FALLBACK_TOAST_MS = 3000;

export interface ToastProps {
  message: string;
  type: ToastType;
  onClose: () => void;
  duration?: number;
}

/** Where the keyboard was before it reached the toasts; null when nowhere. */
const FocusBeforeToasts = createContext<{ current: HTMLElement | null }>({ current: null });

/**
 * A toast that goes, by its button or its time, while it has the keyboard
 * gives it back to where it was before it reached the toasts, else to the list.
 */
function useFocusGivenBack(toast: { current: HTMLElement | null }) {
  const before = useContext(FocusBeforeToasts);
  useLayoutEffect(
    () => () => {
      // Still in the page here: the toast is taken out after this.
      if (!toast.current?.contains(document.activeElement)) return;
      const back = before.current?.isConnected ? before.current : null;
      (back ?? pageFocusPlace())?.focus();
    },
    [],
  );
}

export function Toast({ message, type, onClose, duration = FALLBACK_TOAST_MS }: ToastProps) {
  const toastRef = useRef<HTMLDivElement>(null);
  useFocusGivenBack(toastRef);
  useEffect(() => {
    const timer = setTimeout(onClose, duration);
    return () => clearTimeout(timer);
    // The timer runs from the toast's appearance; re-renders must not restart it.
  }, []);

  // A text taller than the toast scrolls; the keyboard must reach it to scroll it.
  const contentRef = useRef<HTMLDivElement>(null);
  const [scrolls, setScrolls] = useState(false);
  useLayoutEffect(() => {
    const content = contentRef.current;
    if (content) setScrolls(content.scrollHeight > content.clientHeight);
  }, [message]);

  return (
    <div class={`toast toast-${type}`} ref={toastRef}>
      <div
        class="toast-content"
        ref={contentRef}
        tabIndex={scrolls ? 0 : undefined}
        role={scrolls ? 'group' : undefined}
        aria-label={scrolls ? 'Message' : undefined}
      >
        <span>{message}</span>
      </div>
      <button type="button" class="toast-close" aria-label="Close" onClick={onClose}>
        ×
      </button>
    </div>
  );
}

export interface ToastContainerProps {
  toasts: ToastItem[];
  removeToast: (id: number) => void;
}

export function ToastContainer({ toasts, removeToast }: ToastContainerProps) {
  const before = useRef<HTMLElement | null>(null);
  const noteWhence = (event: FocusEvent) => {
    const from = event.relatedTarget;
    if (from instanceof Node && (event.currentTarget as HTMLElement).contains(from)) return;
    before.current = from instanceof HTMLElement ? from : null;
  };
  return (
    // Read out as each toast appears, without taking the focus.
    <div class="toast-container" aria-live="polite" aria-atomic="false" onFocusIn={noteWhence}>
      <FocusBeforeToasts.Provider value={before}>
        {toasts.map((t) => (
          <Toast key={t.id} message={t.message} type={t.type} duration={t.duration} onClose={() => removeToast(t.id)} />
        ))}
      </FocusBeforeToasts.Provider>
    </div>
  );
}
