import type { ActiveProfileAnswer, Profile } from '../bridge/types';

/**
 * The page's one rule for the live profile. The native answer always carries
 * matchedProfileId, so there only the id counts; name and e-mail are compared
 * only for records without it (the stand-alone fallback answer).
 */
export function isProfileActive(
  profile: Pick<Profile, 'id' | 'name' | 'email'>,
  active: ActiveProfileAnswer | null | undefined,
): boolean {
  if (!active) return false;
  if (active.matchedProfileId !== undefined) {
    return typeof profile.id === 'string' && profile.id !== '' && profile.id === active.matchedProfileId;
  }
  return profile.name === active.name && profile.email === active.email;
}
