// The only place that touches the objects the desktop shell injects into the
// page. Adapting to a change of the shell's page interface is an edit here.
import type { ShellEvent, Unlisten } from './types';

/** The shell's public page interface. */
export interface OstrelShell {
  invoke(cmd: string, args?: Record<string, unknown>): Promise<unknown>;
  listen(event: string, handler: (event: ShellEvent) => void): Promise<Unlisten>;
  app?: { getVersion(): Promise<string> };
  window?: {
    setTheme(theme: 'light' | 'dark' | null): Promise<void>;
    setBackgroundColor(color: string): Promise<void>;
  };
  updater?: {
    check(): Promise<unknown>;
    downloadAndInstall(pkg: unknown, onProgress: (event: unknown) => void): Promise<void>;
  };
}

/** The shell's internal channel; the public object is built on it. */
export interface OstrelIpc {
  postMessage?(cmd: string, args?: Record<string, unknown>): Promise<unknown>;
  invoke?(cmd: string, args?: Record<string, unknown>): Promise<unknown>;
  dispatch?(event: string, payload: unknown): void;
}

declare global {
  interface Window {
    __OSTREL__?: OstrelShell;
    __OSTREL_IPC__?: OstrelIpc;
  }
}

function globalWindow(): Window | undefined {
  return typeof window === 'undefined' ? undefined : window;
}

/** Made anew at each call: the shell may inject its objects after the bundle loaded. */
export function isDesktopApp(): boolean {
  const w = globalWindow();
  return !!w && (w.__OSTREL_IPC__ != null || w.__OSTREL__ != null);
}

function shell(): OstrelShell {
  const s = globalWindow()?.__OSTREL__;
  if (!s) throw new Error('Desktop shell interface is unavailable');
  return s;
}

// Absent members must not reach the native reader at all: it tells a missing
// optional field from a present one, so undefined is dropped here, once.
function toJsonObject(args: Record<string, unknown>): Record<string, unknown> {
  return JSON.parse(JSON.stringify(args)) as Record<string, unknown>;
}

/** Sends one command; a refusal rejects with the shell's value (a plain text for our commands). */
export function invoke<T>(cmd: string, args: Record<string, unknown> = {}): Promise<T> {
  const w = globalWindow();
  try {
    if (w?.__OSTREL__) return w.__OSTREL__.invoke(cmd, toJsonObject(args)) as Promise<T>;
    const ipc = w?.__OSTREL_IPC__;
    const send = ipc?.postMessage ?? ipc?.invoke;
    if (ipc && send) return send.call(ipc, cmd, toJsonObject(args)) as Promise<T>;
  } catch (e) {
    return Promise.reject(e);
  }
  return Promise.reject(new Error('Desktop shell interface is unavailable'));
}

export async function listen<T>(event: string, handler: (event: ShellEvent<T>) => void): Promise<Unlisten> {
  return shell().listen(event, handler as (event: ShellEvent) => void);
}

export async function getVersion(): Promise<string> {
  const app = shell().app;
  if (!app) throw new Error('Application version is unavailable');
  return app.getVersion();
}

export async function setWindowTheme(theme: 'light' | 'dark' | null): Promise<void> {
  const win = shell().window;
  if (!win) throw new Error('Window operations are unavailable');
  await win.setTheme(theme);
}

export async function setWindowBackgroundColor(color: string): Promise<void> {
  const win = shell().window;
  if (!win) throw new Error('Window operations are unavailable');
  await win.setBackgroundColor(color);
}

export async function checkUpdater(): Promise<unknown> {
  const updater = shell().updater;
  if (!updater) throw new Error('Updater is unavailable');
  return updater.check();
}

export async function downloadAndInstallUpdate(
  pkg: unknown,
  onProgress: (event: unknown) => void,
): Promise<void> {
  const updater = shell().updater;
  if (!updater) throw new Error('Updater is unavailable');
  return updater.downloadAndInstall(pkg, onProgress);
}
