// Profiles whose texts are as long as real ones get: a long name, an e-mail
// address with nowhere to break, a description with a long word, four folders
// and a deep SSH key path. The first is the live identity.
export const LONG_ACTIVE = {
  id: 'long-active',
  name: 'Wilhelmina Alexandrina Konstantinopoulou-Hohenzollern',
  email: 'wilhelmina.alexandrina.konstantinopoulou-hohenzollern@platform-engineering.example-corporation.com',
  description: 'Platform team: kubernetes-operators-and-infrastructure-as-code-migrations for every region',
  sshKey: '~/.ssh/keys/platform-engineering/example-corporation-international/id_ed25519_platform_engineering',
  directories: [
    '/home/wilhelmina/projects/clients/platform-engineering/repositories',
    '~/work/infrastructure/terraform-modules/shared-networking',
    '~/oss/contributions/upstream-projects/kubernetes-sigs',
    '/srv/git/mirrors/everything-else-we-keep-around',
  ],
};

export const LONG_OTHER = {
  ...LONG_ACTIVE,
  id: 'long-other',
  name: 'Bartholomew Maximilian Featherstonehaugh-Cholmondeley',
  email: 'bartholomew.maximilian.featherstonehaugh-cholmondeley@consulting.example-corporation.com',
  editor: 'atom',
  pushDefault: 'tracking',
  signingMode: 'ssh',
  signingKey: '/home/wilhelmina/.ssh/keys/platform-engineering/example-corporation/id_ed25519_signing.pub',
};

export const SHORT = { id: 'short', name: 'Ada', email: 'ada@example.com' };

export const LONG_PROFILES = [LONG_ACTIVE, LONG_OTHER, SHORT];

/** The shell stand-in's state with these profiles, the first one live, in `theme`. */
export function longShell(theme) {
  return {
    profiles: LONG_PROFILES,
    active: {
      name: LONG_ACTIVE.name,
      email: LONG_ACTIVE.email,
      editor: 'atom',
      pullRebase: true,
      autocrlf: 'input',
      defaultBranch: 'release/platform-engineering-2024',
      pushDefault: 'tracking',
      colorUi: 'auto',
      sshKey: LONG_ACTIVE.sshKey,
      signingMode: 'off',
      signingKey: '',
      matchedProfileId: LONG_ACTIVE.id,
    },
    settings: { theme, launchAtLogin: false, trayEnabled: true, runInBackground: true, globalShortcut: 'Ctrl+Alt+Shift+G', showProfileInMenuBar: false },
  };
}
