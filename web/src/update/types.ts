export type UpdateMode = 'optional' | 'recommended' | 'forced';

/** The channel document as the page reads it; other members are ignored. */
export interface UpdateChannel {
  version?: string | null;
  update?: { mode?: string | null; minVersion?: string | null } | null;
  notes?: string | null;
  downloads?: Record<string, { url?: string | null } | null> | null;
  latest?: { macos?: string | null; windows?: string | null; linux?: string | null } | null;
}

/** What the shell's updater offers when its manifest has a newer release. */
export interface UpdatePackage {
  version: string;
  body?: string | null;
}

export type UpdateProgressEvent =
  | { event: 'Started'; data?: { contentLength?: number | null } }
  | { event: 'Progress'; data: { chunkLength: number } }
  | { event: 'Finished'; data?: unknown };

export interface UpdateOffer {
  currentVersion: string;
  latestVersion: string;
  notes: string;
  forced: boolean;
  recommended: boolean;
  updater: UpdatePackage | null;
  downloadUrl: string | null;
}
