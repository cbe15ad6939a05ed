import type { JSX } from 'preact';
import { useEffect, useRef, useState } from 'preact/hooks';
import { selectDirectory, selectSshKeyFile, testSshConnection } from '../bridge';
import type { Profile } from '../bridge/types';
import { FoldersTab } from './FoldersTab';
import { FormGroup, FieldHelp, SelectField } from './FormField';
import {
  AUTOCRLF_OPTIONS,
  COLOR_UI_OPTIONS,
  DEFAULT_SSH_TEST_HOST,
  EDITOR_OPTIONS,
  PULL_MODE_OPTIONS,
  PUSH_DEFAULT_OPTIONS,
} from './formOptions';
import {
  FORM_TABS,
  FormTab,
  folderStep,
  formValuesToProfile,
  profileToFormValues,
  usesSigningKey,
  type ProfileDraft,
  type ProfileFormValues,
  type TextField,
} from './profileFormValues';
import { SshSigningTab, type SshTestResult } from './SshSigningTab';
import { describeFailure } from '../bridge/failureText';
import { trimText } from './text';
import { Modal } from './Modal';
import { nothingFocused } from './focusPlace';
import { useMounted } from './useMounted';
import { useOneAtATime } from './useOneAtATime';

const TAB_LABELS: Record<FormTab, string> = {
  [FormTab.BASIC]: 'Basic Info',
  [FormTab.GIT_CONFIG]: 'Git Config',
  [FormTab.SSH]: 'SSH & Signing',
  [FormTab.FOLDERS]: 'Folders',
};

const tabId = (tab: FormTab) => `profile-tab-${tab}`;
const panelId = (tab: FormTab) => `profile-panel-${tab}`;

type Control = HTMLInputElement | HTMLSelectElement | HTMLTextAreaElement;

function isControl(element: Element): element is Control {
  return (
    element instanceof HTMLInputElement || element instanceof HTMLSelectElement || element instanceof HTMLTextAreaElement
  );
}

export interface ProfileFormProps {
  profile: Profile | null;
  onSave: (draft: ProfileDraft) => void | Promise<unknown>;
  onCancel: () => void;
}

export function ProfileForm({ profile, onSave, onCancel }: ProfileFormProps) {
  const [values, setValues] = useState<ProfileFormValues>(() => profileToFormValues(profile));
  const [tab, setTab] = useState<FormTab>(FormTab.BASIC);
  const [host, setHost] = useState(DEFAULT_SSH_TEST_HOST);
  const [testing, setTesting] = useState(false);
  const [testResult, setTestResult] = useState<SshTestResult | null>(null);
  const [folderDraft, setFolderDraft] = useState('');
  const [folderError, setFolderError] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);

  const mounted = useMounted();
  // One file or folder dialog at a time.
  const withPicker = useOneAtATime();
  // Bumped whenever a shown result would no longer belong to the key and host
  // in the form, so an answer still on its way is dropped.
  const testRun = useRef(0);
  const pendingReport = useRef<Control | null>(null);
  const loadedProfile = useRef(profile);
  // Set at once, not at the next render: a second submit right after the first stores nothing.
  const savingNow = useRef(false);
  const saveButton = useRef<HTMLButtonElement>(null);

  useEffect(() => {
    if (loadedProfile.current === profile) return;
    loadedProfile.current = profile;
    setValues(profileToFormValues(profile));
  }, [profile]);

  // The invalid control's tab is shown now; let the browser tell which field and why.
  useEffect(() => {
    const control = pendingReport.current;
    if (!control) return;
    pendingReport.current = null;
    control.reportValidity();
  }, [tab]);

  const clearTestResult = () => {
    testRun.current += 1;
    setTestResult(null);
  };

  const setField = (field: TextField, value: string) => {
    if (field === 'sshKey') clearTestResult();
    setValues((current) => ({ ...current, [field]: value }));
  };

  const onHostChange = (text: string) => {
    clearTestResult();
    setHost(text);
  };

  const runTest = async () => {
    clearTestResult();
    const run = testRun.current;
    setTesting(true);
    let result: SshTestResult;
    try {
      const answer = await testSshConnection(values.sshKey, host);
      result = { success: answer?.success === true, message: String(answer?.message ?? '') };
    } catch (failure) {
      result = { success: false, message: describeFailure(failure) };
    }
    if (!mounted.current) return;
    setTesting(false);
    if (run === testRun.current) setTestResult(result);
  };

  // Browse of every path field: one native dialog at a time, its answer, unless cancelled, given to `use`.
  const browse = (select: () => Promise<string | null>, use: (path: string) => void, what: string) =>
    withPicker(async () => {
      try {
        const path = await select();
        if (!mounted.current || path === null || path === undefined) return;
        use(path);
      } catch (failure) {
        console.error(`Error selecting ${what}:`, failure);
      }
    });

  const pickKeyFile = (field: 'sshKey' | 'signingKey') =>
    browse(selectSshKeyFile, (path) => setField(field, path), 'key file');

  const addFolder = (text: string) => {
    const step = folderStep(text, values.directories);
    if (step.kind === 'ignore') return;
    if (step.kind === 'error') {
      setFolderError(step.message);
      return;
    }
    setFolderError(null);
    setFolderDraft('');
    // Against the newest list, so two quick additions both land.
    setValues((current) => {
      const next = folderStep(text, current.directories);
      return next.kind === 'add' ? { ...current, directories: next.directories } : current;
    });
  };

  const browseFolder = () => browse(selectDirectory, addFolder, 'folder');

  const removeFolder = (folder: string) => {
    setValues((current) => ({ ...current, directories: current.directories.filter((entry) => entry !== folder) }));
  };

  const onSubmit = (event: Event) => {
    event.preventDefault();
    if (savingNow.current) return;
    const form = event.currentTarget as HTMLFormElement;
    // The browser's own checks, done here because a blocked submit on a field
    // of a hidden tab would otherwise tell the user nothing.
    const invalid = Array.from(form.elements)
      .filter(isControl)
      .find((control) => control.willValidate && !control.checkValidity());
    if (invalid) {
      const owner = invalid.closest<HTMLElement>('[data-tab]')?.dataset.tab as FormTab | undefined;
      if (owner && owner !== tab) {
        pendingReport.current = invalid;
        setTab(owner);
      } else {
        invalid.reportValidity();
      }
      return;
    }
    if (usesSigningKey(values.signingMode) && trimText(values.signingKey) === '') {
      setTab(FormTab.SSH);
      return;
    }
    const store = onSave(formValuesToProfile(values));
    if (!store) return;
    savingNow.current = true;
    setSaving(true);
    // The page root reports a failed store itself; the form just stays open.
    store
      .catch(() => undefined)
      .finally(() => {
        savingNow.current = false;
        if (!mounted.current) return;
        setSaving(false);
        // Refused: the form stays, and so does the keyboard, on Save if it had wandered off.
        if (nothingFocused()) saveButton.current?.focus();
      });
  };

  // Arrows move along the tab bar, wrapping round; Home and End go to its ends.
  const onTabKey = (event: KeyboardEvent) => {
    const at = FORM_TABS.indexOf(tab);
    const last = FORM_TABS.length - 1;
    const next = { ArrowRight: at === last ? 0 : at + 1, ArrowLeft: at === 0 ? last : at - 1, Home: 0, End: last }[event.key];
    if (next === undefined) return;
    event.preventDefault();
    setTab(FORM_TABS[next]);
    document.getElementById(tabId(FORM_TABS[next]))?.focus();
  };

  const textInput = (id: TextField, type = 'text', extra: Record<string, unknown> = {}) => (
    <input
      id={id}
      type={type}
      value={values[id]}
      onInput={(event) => setField(id, event.currentTarget.value)}
      {...extra}
    />
  );

  const panels: Record<FormTab, JSX.Element> = {
    [FormTab.BASIC]: (
      <div class="form-section">
        <FormGroup id="name" label="Name">
          {textInput('name', 'text', { required: true, dir: 'auto' })}
        </FormGroup>
        <FormGroup id="email" label="Email">
          {textInput('email', 'email', { required: true })}
        </FormGroup>
        <FormGroup id="description" label="Description (optional)">
          {textInput('description', 'text', { dir: 'auto' })}
        </FormGroup>
      </div>
    ),
    [FormTab.GIT_CONFIG]: (
      <div class="form-section">
        <SelectField id="editor" label="Default Editor" value={values.editor} options={EDITOR_OPTIONS} onChange={(v) => setField('editor', v)} />
        <SelectField
          id="pullMode"
          label="Pull Strategy (pull.rebase)"
          value={values.pullMode}
          options={PULL_MODE_OPTIONS}
          onChange={(v) => setField('pullMode', v)}
        />
        <SelectField
          id="autocrlf"
          label="Line Ending Handling (autocrlf)"
          value={values.autocrlf}
          options={AUTOCRLF_OPTIONS}
          onChange={(v) => setField('autocrlf', v)}
        />
        <FormGroup id="defaultBranch" label="Default Branch Name">
          {textInput('defaultBranch', 'text', { placeholder: 'main' })}
          <FieldHelp>Used by git init. Leave empty to keep the current setting.</FieldHelp>
        </FormGroup>
        <SelectField
          id="pushDefault"
          label="Push Behavior (push.default)"
          value={values.pushDefault}
          options={PUSH_DEFAULT_OPTIONS}
          onChange={(v) => setField('pushDefault', v)}
        />
        <SelectField id="colorUi" label="Color UI" value={values.colorUi} options={COLOR_UI_OPTIONS} onChange={(v) => setField('colorUi', v)} />
      </div>
    ),
    [FormTab.SSH]: (
      <SshSigningTab
        values={values}
        setField={setField}
        host={host}
        onHostChange={onHostChange}
        testing={testing}
        result={testResult}
        onTest={runTest}
        onPickKey={pickKeyFile}
      />
    ),
    [FormTab.FOLDERS]: (
      <FoldersTab
        directories={values.directories}
        draft={folderDraft}
        onDraftChange={setFolderDraft}
        error={folderError}
        onAdd={addFolder}
        onBrowse={browseFolder}
        onRemove={removeFolder}
      />
    ),
  };

  return (
    <Modal class="form-popup" labelledBy="profile-form-title" onClose={onCancel}>
      <div class="profile-form">
        <h2 id="profile-form-title">{profile ? 'Edit Profile' : 'Add New Profile'}</h2>
        <div class="tab-navigation" role="tablist" aria-labelledby="profile-form-title" onKeyDown={onTabKey}>
          {FORM_TABS.map((id) => (
            <button
              key={id}
              type="button"
              role="tab"
              id={tabId(id)}
              aria-selected={id === tab}
              aria-controls={panelId(id)}
              // One stop for the whole bar; the arrows move between the tabs.
              tabIndex={id === tab ? 0 : -1}
              class={id === tab ? 'tab-button active' : 'tab-button'}
              onClick={() => setTab(id)}
            >
              {TAB_LABELS[id]}
            </button>
          ))}
        </div>
        <form noValidate onSubmit={onSubmit}>
          {FORM_TABS.map((id) => (
            <div
              key={id}
              data-tab={id}
              id={panelId(id)}
              role="tabpanel"
              aria-labelledby={tabId(id)}
              class={id === tab ? 'tab-content active' : 'tab-content'}
            >
              {panels[id]}
            </div>
          ))}
          <div class="form-actions">
            <button type="button" class="cancel-btn" onClick={onCancel}>
              Cancel
            </button>
            {/* Not disabled while saving: a disabled button would drop the keyboard to the page body. */}
            <button type="submit" class="save-btn" ref={saveButton} aria-disabled={saving ? 'true' : undefined}>
              Save
            </button>
          </div>
        </form>
      </div>
    </Modal>
  );
}
