import { useEffect, useRef } from 'preact/hooks';
import { EVENT_PROFILE_ACTIVATED, EVENT_QUICK_SWITCH, EVENT_TRAY_TOAST, isDesktopApp, listen } from '../bridge';
import type { ShellEvent, Unlisten } from '../bridge/types';

export interface ShellEventHandlers {
  quickSwitch: () => void;
  trayToast: (text: string) => void;
  profileActivated: () => void;
}

/** The native side's events, inside the shell only; subscribed once, one after the other. */
export function useShellEvents(handlers: ShellEventHandlers): void {
  // Registered once; they reach the newest handlers here.
  const latest = useRef(handlers);
  latest.current = handlers;

  useEffect(() => {
    if (!isDesktopApp()) return undefined;
    let ended = false;
    const undo: Unlisten[] = [];
    const subscriptions: Array<[string, (event: ShellEvent<unknown>) => void]> = [
      [EVENT_QUICK_SWITCH, () => latest.current.quickSwitch()],
      [EVENT_TRAY_TOAST, (event) => latest.current.trayToast(String(event.payload ?? ''))],
      [EVENT_PROFILE_ACTIVATED, () => latest.current.profileActivated()],
    ];
    (async () => {
      for (const [name, handler] of subscriptions) {
        const unlisten = await listen(name, (event) => {
          if (!ended) handler(event);
        });
        if (ended) {
          unlisten();
          return;
        }
        undo.push(unlisten);
      }
    })().catch(() => {
      // A failed subscription leaves the later ones unmade.
    });
    return () => {
      ended = true;
      for (const unlisten of undo) unlisten();
    };
  }, []);
}
