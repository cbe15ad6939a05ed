import { downloadAndInstallUpdate } from '../bridge';
import { openExternalUrl, restartApp } from '../bridge/commands';
import type { UpdateOffer, UpdateProgressEvent } from './types';

export const NO_PACKAGE_MESSAGE =
  'In-app update package is not available for this platform yet. Download from the website instead.';
export const NO_LINK_MESSAGE = 'No download link is available for this platform.';

/** Downloads and installs the offer's package, then restarts; never comes back on success. */
export async function installUpdate(
  offer: UpdateOffer,
  onProgress: (event: UpdateProgressEvent) => void,
): Promise<void> {
  if (!offer.updater) throw new Error(NO_PACKAGE_MESSAGE);
  await downloadAndInstallUpdate(offer.updater, onProgress as (event: unknown) => void);
  await restartApp();
}

export async function openUpdateDownload(offer: UpdateOffer): Promise<void> {
  if (!offer.downloadUrl) throw new Error(NO_LINK_MESSAGE);
  await openExternalUrl(offer.downloadUrl);
}
