// Three short profiles for the shell stand-in, the first one live, in `theme`.
export const ada = { id: 'ada', name: 'Ada Lovelace', email: 'ada@example.com', description: 'Analytical engine', pullRebase: true, directories: ['~/work'] };
export const grace = { id: 'grace', name: 'Grace Hopper', email: 'grace@example.com', description: 'Compilers', editor: 'vim' };
export const linus = { id: 'linus', name: 'Linus T', email: 'linus@example.com' };

export const shellFor = (theme) => ({
  profiles: [ada, grace, linus],
  active: {
    name: ada.name, email: ada.email, editor: 'code', pullRebase: true, autocrlf: 'input', defaultBranch: 'main',
    pushDefault: '', colorUi: 'auto', sshKey: '~/.ssh/id_ada', signingMode: 'off', signingKey: '', matchedProfileId: 'ada',
  },
  settings: { theme, launchAtLogin: false, trayEnabled: true, runInBackground: true, globalShortcut: 'Ctrl+Alt+Shift+G', showProfileInMenuBar: false },
});
