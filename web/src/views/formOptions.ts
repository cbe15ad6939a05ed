export type Option = readonly [value: string, label: string];

export const EDITOR_OPTIONS: readonly Option[] = [
  ['', 'System Default'],
  ['vim', 'Vim'],
  ['nano', 'Nano'],
  ['code', 'Visual Studio Code'],
  ['subl', 'Sublime Text'],
  ['notepad', 'Notepad'],
  ['notepad++', 'Notepad++'],
];

export const PULL_MODE_OPTIONS: readonly Option[] = [
  ['', "Don't change"],
  ['merge', 'Merge on pull'],
  ['rebase', 'Rebase on pull'],
];

export const AUTOCRLF_OPTIONS: readonly Option[] = [
  ['', "Don't change"],
  ['input', 'Convert to LF on commit (input)'],
  ['true', 'Convert to LF on commit, CRLF on checkout (true)'],
  ['false', 'No conversion (false)'],
];

export const PUSH_DEFAULT_OPTIONS: readonly Option[] = [
  ['', 'Git default (simple)'],
  ['simple', 'Simple: same-named upstream branch'],
  ['current', 'Current: same-named branch on the remote'],
  ['upstream', 'Upstream: the tracked branch'],
  ['matching', 'Matching: all same-named branches'],
  ['nothing', 'Nothing: require an explicit refspec'],
];

export const COLOR_UI_OPTIONS: readonly Option[] = [
  ['', "Don't change"],
  ['auto', 'Auto'],
  ['always', 'Always'],
  ['never', 'Never'],
];

export const SIGNING_MODE_OPTIONS: readonly Option[] = [
  ['', "Don't change"],
  ['off', 'Off'],
  ['gpg', 'Sign with a GPG key'],
  ['ssh', 'Sign with an SSH key'],
];

// The first host is also the example in the native side's host-name message.
export const SSH_TEST_HOSTS: readonly string[] = ['github.com', 'gitlab.com', 'bitbucket.org'];
export const DEFAULT_SSH_TEST_HOST = SSH_TEST_HOSTS[0];

export const GPG_KEY_ID_PLACEHOLDER = '3AA5C34371567BD2';
