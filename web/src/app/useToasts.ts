import { useState } from 'preact/hooks';
import { DEFAULT_TOAST_MS, type ToastItem, type ToastType } from './Toast';

export type ShowToast = (message: string, type?: ToastType, duration?: number) => void;

export function useToasts() {
  const [toasts, setToasts] = useState<ToastItem[]>([]);
  const showToast: ShowToast = (message, type = 'info', duration = DEFAULT_TOAST_MS) => {
    const item: ToastItem = { id: Date.now() + Math.floor(Math.random() * 1000), message, type, duration };
    setToasts((list) => [...list, item]);
  };
  const removeToast = (id: number) => setToasts((list) => list.filter((t) => t.id !== id));
  return { toasts, showToast, removeToast };
}
