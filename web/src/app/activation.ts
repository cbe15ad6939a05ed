import type { ActiveProfileAnswer, Profile, UpdateProfileInput } from '../bridge/types';

/** What an activation sends: absent texts become empty, an absent pull strategy stays absent. */
export function toUpdateProfileInput(profile: Profile): UpdateProfileInput {
  return {
    name: profile.name,
    email: profile.email,
    editor: profile.editor ?? '',
    pullRebase: profile.pullRebase,
    autocrlf: profile.autocrlf ?? '',
    defaultBranch: profile.defaultBranch ?? '',
    pushDefault: profile.pushDefault ?? '',
    colorUi: profile.colorUi ?? '',
    sshKey: profile.sshKey ?? '',
    signingMode: profile.signingMode ?? '',
    signingKey: profile.signingKey ?? '',
  };
}

function nonEmpty(value: string | undefined): boolean {
  return value !== undefined && value !== '';
}

/**
 * The identity as the activation left it until the real read arrives: values
 * the activation does not touch when empty keep their previous live value.
 */
export function recordAfterActivation(profile: Profile, previous: ActiveProfileAnswer | null): ActiveProfileAnswer {
  const record: ActiveProfileAnswer = {
    name: profile.name,
    email: profile.email,
    editor: profile.editor,
    pullRebase: profile.pullRebase !== undefined ? profile.pullRebase : previous?.pullRebase,
    autocrlf: nonEmpty(profile.autocrlf) ? profile.autocrlf : previous?.autocrlf,
    defaultBranch: nonEmpty(profile.defaultBranch) ? profile.defaultBranch : previous?.defaultBranch,
    pushDefault: profile.pushDefault,
    colorUi: nonEmpty(profile.colorUi) ? profile.colorUi : previous?.colorUi,
    sshKey: profile.sshKey,
    signingMode: nonEmpty(profile.signingMode) ? profile.signingMode : previous?.signingMode,
    signingKey: nonEmpty(profile.signingMode) ? profile.signingKey : previous?.signingKey,
  };
  if ('id' in profile) record.matchedProfileId = profile.id;
  else if (previous && 'matchedProfileId' in previous) record.matchedProfileId = previous.matchedProfileId;
  return record;
}
