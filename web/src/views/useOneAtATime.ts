import { useRef } from 'preact/hooks';

/**
 * Runs one task at a time: a call while the last one still runs does nothing,
 * so a double click opens one native dialog, not two.
 */
export function useOneAtATime(): (work: () => Promise<void>) => Promise<void> {
  const running = useRef(false);
  return async (work) => {
    if (running.current) return;
    running.current = true;
    try {
      await work();
    } finally {
      running.current = false;
    }
  };
}
