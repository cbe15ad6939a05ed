import type { ActiveProfileAnswer, Profile } from '../../../src/bridge/types';

export const alice: Profile = { id: 'a', name: 'Alice Work', email: 'alice@corp.example', description: 'Day job' };
export const bob: Profile = { id: 'b', name: 'Bob Home', email: 'bob@home.example' };
export const carol: Profile = {
  id: 'c',
  name: 'Carol OSS',
  email: 'carol@oss.example',
  description: 'Open source',
  directories: ['~/oss', '/srv/git'],
};

/** The native answer: every member present, matched by id. */
export function liveAnswer(overrides: Partial<ActiveProfileAnswer> = {}): ActiveProfileAnswer {
  return {
    name: '',
    email: '',
    editor: '',
    pullRebase: false,
    autocrlf: '',
    defaultBranch: '',
    pushDefault: '',
    colorUi: '',
    sshKey: '',
    signingMode: 'off',
    signingKey: '',
    matchedProfileId: null,
    ...overrides,
  };
}

/** Installs a stand-in for the shell's invoke bridge that answers per command. */
export function installShell(answers: Record<string, (args: Record<string, unknown>) => unknown>) {
  const calls: Array<{ cmd: string; args: Record<string, unknown> }> = [];
  window.__OSTREL_IPC__ = {
    invoke(cmd: string, args: Record<string, unknown> = {}) {
      calls.push({ cmd, args });
      const answer = answers[cmd];
      if (!answer) return Promise.reject(`no stand-in for ${cmd}`);
      try {
        return Promise.resolve(answer(args));
      } catch (failure) {
        return Promise.reject(failure);
      }
    },
  };
  return calls;
}
