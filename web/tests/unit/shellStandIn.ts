// A stand-in for the objects the desktop shell injects: it records every
// command with its arguments as they would cross the bridge (JSON), answers
// from per-command handlers and lets a test send native events.
import type { Profile, ShellEvent } from '../../src/bridge/types';

export type Handler = (args: Record<string, unknown>) => unknown;

export interface Call {
  cmd: string;
  args: Record<string, unknown>;
  json: string;
}

export interface Deferred<T = unknown> {
  promise: Promise<T>;
  resolve: (value: T) => void;
  reject: (reason: unknown) => void;
}

export function deferred<T = unknown>(): Deferred<T> {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

export function installShell(handlers: Record<string, Handler>) {
  const calls: Call[] = [];
  const listeners = new Map<string, Set<(event: ShellEvent) => void>>();
  const windowOps: Array<[string, unknown]> = [];
  window.__OSTREL__ = {
    invoke: async (cmd, args = {}) => {
      calls.push({ cmd, args, json: JSON.stringify(args) });
      const handler = handlers[cmd];
      if (!handler) throw `unknown command ${cmd}`;
      return handler(args);
    },
    listen: async (event, handler) => {
      const set = listeners.get(event) ?? new Set();
      set.add(handler);
      listeners.set(event, set);
      return () => set.delete(handler);
    },
    app: { getVersion: async () => '1.1.1' },
    window: {
      setTheme: async (theme) => void windowOps.push(['theme', theme]),
      setBackgroundColor: async (color) => void windowOps.push(['background', color]),
    },
  };
  return {
    calls,
    windowOps,
    handlers,
    commands: (cmd: string) => calls.filter((c) => c.cmd === cmd),
    listenerCount: (event: string) => listeners.get(event)?.size ?? 0,
    emit(event: string, payload: unknown) {
      for (const handler of listeners.get(event) ?? []) handler({ event, payload });
    },
  };
}

/**
 * The stored profiles as the native side keeps them: a store replaces the
 * list, a read answers it, and while `readFailure` is set reads are refused
 * with that text. A test changes `list` itself to play an outside edit.
 */
export function profilesOnDisk(initial: Profile[]) {
  const disk = {
    list: initial,
    readFailure: null as string | null,
    handlers: {
      get_profiles: () => (disk.readFailure !== null ? Promise.reject(disk.readFailure) : disk.list),
      save_profiles: (args: Record<string, unknown>) => {
        disk.list = args.profiles as Profile[];
        return null;
      },
    },
  };
  return disk;
}
