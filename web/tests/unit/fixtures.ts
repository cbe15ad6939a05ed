import type { ActiveProfileAnswer, AppSettings, Profile } from '../../src/bridge/types';
import { liveAnswer } from './views/fixtures';

export const ada: Profile = { id: 'a1', name: 'Ada Lovelace', email: 'ada@example.com' };
export const bob: Profile = { id: 'b2', name: 'Bob Work', email: 'bob@corp.example', description: 'Day job' };
export const cyd: Profile = { id: 'c3', name: 'Cyd', email: 'cyd@example.org', sshKey: '~/.ssh/cyd' };

export function liveAs(profile: Profile | null): ActiveProfileAnswer {
  return liveAnswer({
    name: profile?.name ?? '',
    email: profile?.email ?? '',
    sshKey: profile?.sshKey ?? '',
    matchedProfileId: profile ? profile.id : null,
  });
}

export const storedSettings: AppSettings = {
  theme: 'dark',
  launchAtLogin: false,
  trayEnabled: true,
  runInBackground: true,
  globalShortcut: 'Ctrl+Alt+Shift+G',
  showProfileInMenuBar: false,
};
