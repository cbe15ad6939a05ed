import type { Profile } from '../bridge/types';
import { trimText } from './text';

/** Profiles whose name, e-mail or description holds the query, in stored order. */
export function filterProfiles(profiles: Profile[], query: string): Profile[] {
  const needle = trimText(query).toLowerCase();
  if (needle === '') return profiles;
  return profiles.filter(
    (profile) =>
      profile.name.toLowerCase().includes(needle) ||
      profile.email.toLowerCase().includes(needle) ||
      (profile.description ?? '').toLowerCase().includes(needle),
  );
}
