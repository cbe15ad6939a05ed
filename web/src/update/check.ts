import { checkUpdater, getVersion, isDesktopApp } from '../bridge';
import { fetchUpdateChannel as fetchChannelCommand } from '../bridge/commands';
import { failureText } from '../bridge/failureText';
import { pickDownloadUrl } from './downloadUrl';
import type { UpdateChannel, UpdateOffer, UpdatePackage } from './types';
import { isOlderVersion, stripV } from './version';

export const UPDATE_BASE_URL = 'https://updates.tandrevik.dev/ostrel';
export const UPDATE_CHANNEL_URL = `${UPDATE_BASE_URL}/channel.json`;
export const UPDATE_CHECK_INTERVAL_MS = 360 * 60 * 1000;

export const NO_SOURCE_MESSAGE = 'Could not check for updates. Check your network and CDN configuration.';

/** An error raised by the check itself; its message is meant for the user. */
export class UpdateCheckError extends Error {}

export function fetchUpdateChannel(): Promise<UpdateChannel> {
  return fetchChannelCommand(UPDATE_CHANNEL_URL) as Promise<UpdateChannel>;
}

// Absent, null and empty all count as "not given".
function given(value: unknown): value is string {
  return value !== undefined && value !== null && value !== '';
}

function textMember(value: unknown, name: string): string | undefined {
  if (value === undefined || value === null) return undefined;
  if (typeof value !== 'string') throw new UpdateCheckError(`Update channel member ${name} must be a text`);
  return value;
}

/** An offer, or null when there is nothing to offer; rejects when no source answered. */
export async function checkForUpdate(): Promise<UpdateOffer | null> {
  if (!isDesktopApp()) return null;
  const current = stripV(await getVersion());

  let channel: UpdateChannel | null = null;
  let channelFailure = '';
  try {
    const document = await fetchUpdateChannel();
    channel = document && typeof document === 'object' ? document : null;
  } catch (failure) {
    channelFailure = failureText(failure);
    console.error('Channel fetch failed:', channelFailure);
  }

  let pkg: UpdatePackage | null = null;
  let updaterFailure = '';
  try {
    const answer = (await checkUpdater()) as UpdatePackage | null;
    pkg = answer ?? null;
  } catch (failure) {
    updaterFailure = failureText(failure);
    console.warn('Updater check failed:', updaterFailure);
  }

  if (!channel && !pkg) throw new UpdateCheckError(channelFailure || updaterFailure || NO_SOURCE_MESSAGE);

  const channelVersion = textMember(channel?.version, 'version');
  const latest = stripV(given(channelVersion) ? channelVersion : given(pkg?.version) ? pkg.version : current);
  const mode = channel?.update?.mode ?? 'optional';
  const minVersion = textMember(channel?.update?.minVersion, 'minVersion') ?? '0.0.0';

  const belowMinimum = isOlderVersion(current, minVersion);
  const newer = isOlderVersion(current, latest);
  const forced = !!pkg && (mode === 'forced' || belowMinimum);
  if (!newer && !(pkg && belowMinimum)) return null;

  const notes = given(channel?.notes) ? String(channel.notes) : given(pkg?.body) ? pkg.body : '';
  return {
    currentVersion: current,
    latestVersion: latest,
    notes,
    forced,
    recommended: !forced && mode === 'recommended',
    updater: pkg,
    downloadUrl: pickDownloadUrl(channel),
  };
}
