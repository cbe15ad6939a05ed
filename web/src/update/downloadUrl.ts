import type { UpdateChannel } from './types';

type Platform = { download: string; latest: 'macos' | 'windows' | 'linux' };

function platformOf(userAgent: string): Platform {
  const agent = userAgent.toLowerCase();
  if (agent.includes('mac')) return { download: 'darwin-aarch64', latest: 'macos' };
  if (agent.includes('win')) return { download: 'windows-x86_64', latest: 'windows' };
  return { download: 'linux-x86_64', latest: 'linux' };
}

// A link that is not a text goes on unchanged: the native side judges it.
const present = (link: unknown): link is string => link !== undefined && link !== null && link !== '';

export function pickDownloadUrl(channel: UpdateChannel | null | undefined): string | null {
  if (!channel) return null;
  const platform = platformOf(typeof navigator === 'undefined' ? '' : navigator.userAgent ?? '');
  const entry = channel.downloads?.[platform.download];
  const direct = entry?.url;
  if (present(direct)) return direct;
  const fallback = channel.latest?.[platform.latest];
  return present(fallback) ? fallback : null;
}
