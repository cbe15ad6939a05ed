import { useRef, useState } from 'preact/hooks';
import { DEFAULT_TOAST_MS, type ToastItem, type ToastType } from './Toast';

export type ShowToast = (message: string, type?: ToastType, duration?: number) => void;

export function useToasts() {
  const [toasts, setToasts] = useState<ToastItem[]>([]);
  // A count, not a time: two toasts shown in one tick must not share an id,
  // or closing one would close both.
  const lastId = useRef(0);
  const showToast: ShowToast = (message, type = 'info', duration = DEFAULT_TOAST_MS) => {
    lastId.current += 1;
    const item: ToastItem = { id: lastId.current, message, type, duration };
    setToasts((list) => [...list, item]);
  };
  const removeToast = (id: number) => setToasts((list) => list.filter((t) => t.id !== id));
  return { toasts, showToast, removeToast };
}
