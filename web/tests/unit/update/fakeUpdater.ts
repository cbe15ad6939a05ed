// The shell stand-in with an updater: a package or null from check, and a
// scripted download-and-install that replays progress messages.
import { vi } from 'vitest';
import { installShell, type Handler } from '../shellStandIn';
import type { UpdatePackage, UpdateProgressEvent } from '../../../src/update/types';

export interface UpdaterScript {
  check?: () => Promise<UpdatePackage | null>;
  progress?: UpdateProgressEvent[];
  install?: () => Promise<void>;
}

export function installUpdaterShell(handlers: Record<string, Handler>, script: UpdaterScript = {}) {
  const shell = installShell({ restart_app: () => new Promise(() => {}), ...handlers });
  const check = vi.fn(script.check ?? (async () => null));
  const downloadAndInstall = vi.fn(async (_pkg: unknown, onProgress: (event: unknown) => void) => {
    for (const message of script.progress ?? []) onProgress(message);
    await (script.install ?? (async () => {}))();
  });
  window.__OSTREL__!.updater = { check, downloadAndInstall };
  return { ...shell, check, downloadAndInstall };
}

export const channelAnswer = (document: unknown): Handler => () => document;
export const channelRefusal = (text: string): Handler => () => Promise.reject(text);
