import { useLayoutEffect, useState } from 'preact/hooks';
import { isMacPlatform } from '../bridge';
import type { AppSettings, ThemeMode } from '../bridge/types';
import { shortcutFromKeyEvent } from './shortcut';
import { describeFailure } from '../bridge/failureText';
import { trimText } from './text';
import { Modal } from './Modal';
import { useMounted } from './useMounted';

export interface SettingsModalProps {
  settings: AppSettings;
  onSave: (settings: AppSettings) => void | Promise<unknown>;
  onClose: () => void;
  onCheckUpdates?: () => void | Promise<unknown>;
}

export function SettingsModal({ settings, onSave, onClose, onCheckUpdates }: SettingsModalProps) {
  // A copy taken at opening: later changes of the page's settings do not reach it.
  const [draft, setDraft] = useState<AppSettings>(() => ({ ...settings }));
  const [saving, setSaving] = useState(false);
  const [recording, setRecording] = useState(false);
  const [checking, setChecking] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const mounted = useMounted();

  // While recording, every key press is caught ahead of the page's other key
  // handling (dialog Escape, Tab, Enter) and goes no further.
  useLayoutEffect(() => {
    if (!recording) return undefined;
    const onKeyDown = (event: KeyboardEvent) => {
      event.preventDefault();
      event.stopPropagation();
      event.stopImmediatePropagation();
      if (event.key === 'Escape') {
        setRecording(false);
        return;
      }
      const accelerator = shortcutFromKeyEvent(event);
      if (accelerator === null) return;
      setDraft((current) => ({ ...current, globalShortcut: accelerator }));
      setRecording(false);
    };
    window.addEventListener('keydown', onKeyDown, true);
    return () => window.removeEventListener('keydown', onKeyDown, true);
  }, [recording]);

  const update = <K extends keyof AppSettings>(key: K, value: AppSettings[K]) =>
    setDraft((current) => ({ ...current, [key]: value }));

  const onSubmit = async (event: Event) => {
    event.preventDefault();
    setSaving(true);
    setError(null);
    try {
      await onSave(draft);
      onClose();
    } catch (failure) {
      if (mounted.current) setError(describeFailure(failure));
    } finally {
      if (mounted.current) setSaving(false);
    }
  };

  const checkUpdates = async () => {
    if (!onCheckUpdates) return;
    setChecking(true);
    setError(null);
    try {
      await onCheckUpdates();
    } catch (failure) {
      if (mounted.current) setError(describeFailure(failure));
    } finally {
      if (mounted.current) setChecking(false);
    }
  };

  const shortcut = trimText(draft.globalShortcut ?? '');
  const toggleRecording = () => setRecording((was) => !was);

  return (
    <Modal class="settings-modal" labelledBy="settings-title" onClose={onClose} escape={!recording}>
      <div class="settings-header">
        <div>
          <p class="settings-eyebrow">Preferences</p>
          <h2 id="settings-title">Settings</h2>
        </div>
        <button type="button" class="settings-close" aria-label="Close" onClick={onClose}>
          ×
        </button>
      </div>
      <form class="settings-form" onSubmit={onSubmit}>
        <label class="settings-field">
          <span>Theme</span>
          <select value={draft.theme} onChange={(event) => update('theme', event.currentTarget.value as ThemeMode)}>
            <option value="system">Match system</option>
            <option value="light">Light</option>
            <option value="dark">Dark</option>
          </select>
        </label>
        <label class="settings-check">
          <input
            type="checkbox"
            checked={draft.trayEnabled}
            onChange={(event) => update('trayEnabled', event.currentTarget.checked)}
          />
          <span>Show menu bar / system tray icon (quick Git profile switch)</span>
        </label>
        {isMacPlatform ? (
          <label class="settings-check">
            <input
              type="checkbox"
              checked={draft.showProfileInMenuBar}
              disabled={!draft.trayEnabled}
              onChange={(event) => update('showProfileInMenuBar', event.currentTarget.checked)}
            />
            <span>Show the active profile next to the menu bar icon</span>
          </label>
        ) : null}
        <label class="settings-check">
          <input
            type="checkbox"
            checked={draft.runInBackground}
            disabled={!draft.trayEnabled}
            onChange={(event) => update('runInBackground', event.currentTarget.checked)}
          />
          <span>Keep running in background when window is closed (use tray to switch profiles)</span>
        </label>
        <label class="settings-check">
          <input
            type="checkbox"
            checked={draft.launchAtLogin}
            onChange={(event) => update('launchAtLogin', event.currentTarget.checked)}
          />
          <span>Launch at login (starts in background when tray is enabled)</span>
        </label>
        <div class="settings-field">
          <span id="shortcut-label">Global shortcut</span>
          <div class="shortcut-row">
            <button
              type="button"
              class={recording ? 'shortcut-display is-recording' : 'shortcut-display'}
              id="shortcut-display"
              // The label, then the shortcut it shows: the name holds what is read on screen.
              aria-labelledby="shortcut-label shortcut-display"
              onClick={toggleRecording}
            >
              {recording ? 'Press the new shortcut…' : shortcut || 'Not set'}
            </button>
            <button type="button" class="shortcut-action" onClick={toggleRecording}>
              {recording ? 'Cancel' : 'Record'}
            </button>
            <button
              type="button"
              class="shortcut-action"
              disabled={shortcut === ''}
              onClick={() => {
                setRecording(false);
                update('globalShortcut', '');
              }}
            >
              Clear
            </button>
          </div>
          <p class="settings-help">
            Opens the window and quick switcher from any app. Pick a combo other apps do not use; it needs Command,
            Ctrl or Alt.
          </p>
        </div>
        <div class="settings-update-row">
          <div>
            <p class="settings-update-title">App updates</p>
            <p class="settings-help">Checks the server for optional, recommended, or required releases.</p>
          </div>
          <button
            type="button"
            class="settings-check-updates"
            disabled={checking || !onCheckUpdates}
            onClick={checkUpdates}
          >
            {checking ? 'Checking…' : 'Check for updates'}
          </button>
        </div>
        {error ? <p class="settings-error">{error}</p> : null}
        <div class="settings-actions">
          <button type="button" class="settings-cancel" onClick={onClose}>
            Cancel
          </button>
          <button type="submit" class="settings-save" disabled={saving}>
            {saving ? 'Saving…' : 'Save'}
          </button>
        </div>
      </form>
    </Modal>
  );
}
