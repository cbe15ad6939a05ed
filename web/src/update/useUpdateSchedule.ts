import { useEffect, useRef } from 'preact/hooks';
import { isDesktopApp } from '../bridge';
import { UPDATE_CHECK_INTERVAL_MS } from './check';

export const FIRST_CHECK_DELAY_MS = 2500;

/**
 * Silent checks once the page is ready, inside the shell only: one shortly
 * after, then one per interval, skipped while `holdsOffer` says an offer is shown.
 */
export function useUpdateSchedule(ready: boolean, check: () => void, holdsOffer: () => boolean): void {
  const latest = useRef({ check, holdsOffer });
  latest.current = { check, holdsOffer };

  useEffect(() => {
    if (!ready || !isDesktopApp()) return undefined;
    const first = setTimeout(() => latest.current.check(), FIRST_CHECK_DELAY_MS);
    const periodic = setInterval(() => {
      if (!latest.current.holdsOffer()) latest.current.check();
    }, UPDATE_CHECK_INTERVAL_MS);
    return () => {
      clearTimeout(first);
      clearInterval(periodic);
    };
  }, [ready]);
}
