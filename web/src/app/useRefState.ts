import { useRef, useState } from 'preact/hooks';

/**
 * State with a reference that holds its newest value at once: callbacks that
 * run after an await, or twice before the next render, read the reference.
 */
export function useRefState<T>(initial: T): [T, (value: T) => void, { readonly current: T }] {
  const [value, setValue] = useState<T>(initial);
  const ref = useRef<T>(initial);
  const set = (next: T) => {
    ref.current = next;
    setValue(next);
  };
  return [value, set, ref];
}
