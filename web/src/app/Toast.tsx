import { useEffect, useLayoutEffect, useRef, useState } from 'preact/hooks';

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

export function Toast({ message, type, onClose, duration = FALLBACK_TOAST_MS }: ToastProps) {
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
    <div class={`toast toast-${type}`}>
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
  return (
    // Read out as each toast appears, without taking the focus.
    <div class="toast-container" aria-live="polite" aria-atomic="false">
      {toasts.map((t) => (
        <Toast key={t.id} message={t.message} type={t.type} duration={t.duration} onClose={() => removeToast(t.id)} />
      ))}
    </div>
  );
}
