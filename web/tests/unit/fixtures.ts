import type { ActiveProfileAnswer, AppSettings, Profile } from '../../src/bridge/types';

export const ada: Profile = { id: 'a1', name: 'Ada Lovelace', email: 'ada@example.com' };
export const bob: Profile = { id: 'b2', name: 'Bob Work', email: 'bob@corp.example', description: 'Day job' };
export const cyd: Profile = { id: 'c3', name: 'Cyd', email: 'cyd@example.org', sshKey: '~/.ssh/cyd' };

export function liveAs(profile: Profile | null): ActiveProfileAnswer {
  return {
    name: profile?.name ?? '',
    email: profile?.email ?? '',
    editor: '',
    pullRebase: false,
    autocrlf: '',
    defaultBranch: '',
    pushDefault: '',
    colorUi: '',
    sshKey: profile?.sshKey ?? '',
    signingMode: 'off',
    signingKey: '',
    matchedProfileId: profile ? profile.id : null,
  };
}

export const storedSettings: AppSettings = {
  theme: 'dark',
  launchAtLogin: false,
  trayEnabled: true,
  runInBackground: true,
  globalShortcut: 'Ctrl+Alt+Shift+G',
  showProfileInMenuBar: false,
};
