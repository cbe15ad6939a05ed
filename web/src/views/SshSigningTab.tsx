import { DEFAULT_SSH_TEST_HOST, GPG_KEY_ID_PLACEHOLDER, SIGNING_MODE_OPTIONS, SSH_TEST_HOSTS } from './formOptions';
import { FieldHelp, FormGroup, SelectField } from './FormField';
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
      <FormGroup id="sshKey" label="SSH Key Path">
        <div class="file-input-container">
          <input
            id="sshKey"
            type="text"
            class="file-path-input"
            placeholder="~/.ssh/id_ed25519"
            value={values.sshKey}
            onInput={(event) => setField('sshKey', event.currentTarget.value)}
          />
          <button type="button" class="file-browse-btn" onClick={() => onPickKey('sshKey')}>
            Browse
          </button>
        </div>
        <FieldHelp>Path to the SSH private key file for this profile. Leave empty to use system default.</FieldHelp>
      </FormGroup>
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
          <button type="button" class="file-browse-btn" disabled={!canTest} onClick={onTest}>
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
        <FormGroup id="signingKey" label={mode === 'ssh' ? 'SSH Public Key Path' : 'GPG Key ID'}>
          <div class="file-input-container">
            <input
              id="signingKey"
              type="text"
              class="file-path-input"
              required
              placeholder={mode === 'ssh' ? '~/.ssh/id_ed25519.pub' : GPG_KEY_ID_PLACEHOLDER}
              value={values.signingKey}
              onInput={(event) => setField('signingKey', event.currentTarget.value)}
            />
            {mode === 'ssh' ? (
              <button type="button" class="file-browse-btn" onClick={() => onPickKey('signingKey')}>
                Browse
              </button>
            ) : null}
          </div>
          <FieldHelp>
            {mode === 'ssh'
              ? 'Sets user.signingkey, gpg.format=ssh and commit.gpgsign=true.'
              : 'Sets user.signingkey and commit.gpgsign=true. Find the ID with: gpg --list-secret-keys --keyid-format=long'}
          </FieldHelp>
        </FormGroup>
      ) : null}
    </div>
  );
}
