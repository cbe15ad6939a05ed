import { GIT_FIELDS } from '../bridge/gitFields';
import type { ActiveProfileAnswer, Profile } from '../bridge/types';

function nonEmpty(value: unknown): boolean {
  return value !== undefined && value !== '';
}

/**
 * The identity as the activation left it until the real read arrives: values
 * the activation does not touch when empty keep their previous live value.
 */
export function recordAfterActivation(profile: Profile, previous: ActiveProfileAnswer | null): ActiveProfileAnswer {
  const values: Record<string, unknown> = {};
  for (const field of GIT_FIELDS) {
    const keeps = field.keepsCurrent !== undefined && !nonEmpty(profile[field.keepsCurrent]);
    values[field.key] = keeps ? previous?.[field.key] : profile[field.key];
  }
  const record = values as unknown as ActiveProfileAnswer;
  if ('id' in profile) record.matchedProfileId = profile.id;
  else if (previous && 'matchedProfileId' in previous) record.matchedProfileId = previous.matchedProfileId;
  return record;
}
