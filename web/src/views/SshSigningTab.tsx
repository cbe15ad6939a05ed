import { DEFAULT_SSH_TEST_HOST, GPG_KEY_ID_PLACEHOLDER, SIGNING_MODE_OPTIONS, SSH_TEST_HOSTS } from './formOptions';
import { FieldHelp, FormGroup, SelectField } from './FormField';
import { PathField } from './PathField';
import type { ProfileFormValues, TextField } from './profileFormValues';
import { usesSigningKey } from './profileFormValues';
import { trimText } from './text';

export interface SshTestResult {
  success: boolean;
  message: string;
}

export interface SshSigningTabProps {
  values: ProfileFormValues;
  setField: (field: TextField, value: string) => void;
  host: string;
  onHostChange: (host: string) => void;
  testing: boolean;
  result: SshTestResult | null;
  onTest: () => void;
  onPickKey: (field: 'sshKey' | 'signingKey') => void;
}

export function SshSigningTab({
  values,
  setField,
  host,
  onHostChange,
  testing,
  result,
  onTest,
  onPickKey,
}: SshSigningTabProps) {
  const mode = values.signingMode;
  const canTest = !testing && trimText(values.sshKey) !== '' && trimText(host) !== '';
  return (
    <div class="form-section">
      <PathField
        id="sshKey"
        label="SSH Key Path"
        placeholder="~/.ssh/id_ed25519"
        value={values.sshKey}
        onInput={(text) => setField('sshKey', text)}
        onBrowse={() => onPickKey('sshKey')}
        browseName="Browse for SSH key file"
      >
        <FieldHelp>Path to the SSH private key file for this profile. Leave empty to use system default.</FieldHelp>
      </PathField>
      <FormGroup id="sshHost" label="Test Connection">
        <div class="file-input-container">
          <input
            id="sshHost"
            type="text"
            class="file-path-input"
            placeholder={DEFAULT_SSH_TEST_HOST}
            list="ssh-hosts"
            value={host}
            onInput={(event) => onHostChange(event.currentTarget.value)}
            onKeyDown={(event) => {
              // Enter here means the test, not saving the whole form.
              if (event.key !== 'Enter') return;
              event.preventDefault();
              if (canTest) onTest();
            }}
          />
          <datalist id="ssh-hosts">
            {SSH_TEST_HOSTS.map((name) => (
              <option key={name} value={name} />
            ))}
          </datalist>
          <button
            type="button"
            class="file-browse-btn"
            disabled={!canTest}
            // The visible word first, so speech input finds the button by what it shows.
            aria-label={`${testing ? 'Testing…' : 'Test'} SSH connection`}
            onClick={onTest}
          >
            {testing ? 'Testing…' : 'Test'}
          </button>
        </div>
        {result ? (
          <p role="status" class={result.success ? 'field-result is-ok' : 'field-result is-error'}>
            {(result.success ? 'Connected. ' : 'Not authenticated. ') + result.message}
          </p>
        ) : (
          <FieldHelp>
            Signs in to the host with this key, as git would. A key with a passphrase must already be loaded in your SSH
            agent.
          </FieldHelp>
        )}
      </FormGroup>
      <SelectField
        id="signingMode"
        label="Commit Signing"
        value={mode}
        options={SIGNING_MODE_OPTIONS}
        onChange={(value) => setField('signingMode', value)}
      />
      {usesSigningKey(mode) ? (
        <PathField
          id="signingKey"
          label={mode === 'ssh' ? 'SSH Public Key Path' : 'GPG Key ID'}
          required
          placeholder={mode === 'ssh' ? '~/.ssh/id_ed25519.pub' : GPG_KEY_ID_PLACEHOLDER}
          value={values.signingKey}
          onInput={(text) => setField('signingKey', text)}
          onBrowse={mode === 'ssh' ? () => onPickKey('signingKey') : undefined}
          browseName="Browse for SSH public key file"
        >
          <FieldHelp>
            {mode === 'ssh'
              ? 'Sets user.signingkey, gpg.format=ssh and commit.gpgsign=true.'
              : 'Sets user.signingkey and commit.gpgsign=true. Find the ID with: gpg --list-secret-keys --keyid-format=long'}
          </FieldHelp>
        </PathField>
      ) : null}
    </div>
  );
}
