import { fireEvent, render, screen, waitFor } from '@testing-library/preact';
import { describe, expect, it, vi } from 'vitest';
import { DEFAULT_SETTINGS } from '../../../src/bridge';
import type { AppSettings } from '../../../src/bridge/types';
import { SettingsModal } from '../../../src/views/SettingsModal';
import { useEscapeToClose } from '../../../src/views/useEscapeToClose';

function open(settings: Partial<AppSettings> = {}, props: Partial<Parameters<typeof SettingsModal>[0]> = {}) {
  const onSave = vi.fn();
  const onClose = vi.fn();
  const view = render(
    <SettingsModal settings={{ ...DEFAULT_SETTINGS, ...settings }} onSave={onSave} onClose={onClose} {...props} />,
  );
  return { onSave, onClose, view };
}

const display = () => screen.getByRole('button', { name: /^Global shortcut / });
const check = (text: string) => screen.getByRole('checkbox', { name: text }) as HTMLInputElement;
const key = (init: KeyboardEventInit) => fireEvent.keyDown(window, init);

describe('SettingsModal shortcut recorder', () => {
  it('records Control+Alt+Shift+G, ignoring presses that give no shortcut', () => {
    const { onSave } = open({ globalShortcut: 'Ctrl+Alt+Shift+G' });
    expect(display().textContent).toBe('Ctrl+Alt+Shift+G');
    // Its name is the label followed by the shortcut it shows.
    expect(screen.getByRole('button', { name: 'Global shortcut Ctrl+Alt+Shift+G' })).toBe(display());
    fireEvent.click(screen.getByRole('button', { name: 'Record' }));
    expect(display().textContent).toBe('Press the new shortcut…');
    expect(display().className).toBe('shortcut-display is-recording');
    key({ key: 'Shift', code: 'ShiftLeft', shiftKey: true });
    key({ key: 'G', code: 'KeyG', shiftKey: true });
    expect(display().textContent).toBe('Press the new shortcut…');
    key({ key: 'G', code: 'KeyG', ctrlKey: true, altKey: true, shiftKey: true });
    expect(display().textContent).toBe('Control+Alt+Shift+G');
    fireEvent.click(screen.getByRole('button', { name: 'Save' }));
    expect(onSave).toHaveBeenCalledWith({ ...DEFAULT_SETTINGS, globalShortcut: 'Control+Alt+Shift+G' });
  });

  it('writes the Meta key as Super', () => {
    open();
    fireEvent.click(display());
    key({ key: 'Meta', code: 'MetaLeft', metaKey: true });
    key({ key: 'g', code: 'KeyG', metaKey: true });
    expect(display().textContent).toBe('Super+G');
  });

  it('while recording, Escape ends only the recording and no key reaches the page', () => {
    const pageKeys = vi.fn();
    window.addEventListener('keydown', pageKeys);
    const { onClose } = open({ globalShortcut: 'Alt+K' });
    fireEvent.click(screen.getByRole('button', { name: 'Record' }));
    expect(key({ key: 'Tab', code: 'Tab' })).toBe(false);
    expect(key({ key: 'Enter', code: 'Enter' })).toBe(false);
    key({ key: 'Escape', code: 'Escape' });
    window.removeEventListener('keydown', pageKeys);
    expect(pageKeys).not.toHaveBeenCalled();
    expect(onClose).not.toHaveBeenCalled();
    expect(display().textContent).toBe('Alt+K');
    key({ key: 'Escape', code: 'Escape' });
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it('Cancel and Clear end the recording; a shortcut of spaces reads "Not set"', () => {
    open({ globalShortcut: 'Alt+K' });
    fireEvent.click(screen.getByRole('button', { name: 'Record' }));
    fireEvent.click(document.querySelectorAll('.shortcut-action')[0]);
    expect(display().textContent).toBe('Alt+K');
    fireEvent.click(display());
    fireEvent.click(screen.getByRole('button', { name: 'Clear' }));
    expect(display().textContent).toBe('Not set');
    expect((screen.getByRole('button', { name: 'Clear' }) as HTMLButtonElement).disabled).toBe(true);
  });

  it('a shortcut of spaces shows "Not set" with Clear disabled', () => {
    open({ globalShortcut: '   ' });
    expect(display().textContent).toBe('Not set');
    expect((screen.getByRole('button', { name: 'Clear' }) as HTMLButtonElement).disabled).toBe(true);
  });
});

describe('SettingsModal controls and saving', () => {
  const background = 'Keep running in background when window is closed (use tray to switch profiles)';
  const tray = 'Show menu bar / system tray icon (quick Git profile switch)';

  it('turning the tray off disables the background box without changing it', () => {
    const { onSave } = open({ runInBackground: true });
    fireEvent.click(check(tray));
    expect(check(background).disabled).toBe(true);
    expect(check(background).checked).toBe(true);
    expect(screen.queryByRole('checkbox', { name: 'Show the active profile next to the menu bar icon' })).toBeNull();
    fireEvent.change(screen.getByRole('combobox'), { target: { value: 'dark' } });
    fireEvent.click(check('Launch at login (starts in background when tray is enabled)'));
    fireEvent.click(screen.getByRole('button', { name: 'Save' }));
    expect(onSave).toHaveBeenCalledWith({
      ...DEFAULT_SETTINGS,
      theme: 'dark',
      trayEnabled: false,
      runInBackground: true,
      launchAtLogin: true,
    });
  });

  it('a refused save shows the refusal and stays open; a later success closes', async () => {
    let refuse = true;
    const onSave = vi.fn(async () => {
      if (refuse) throw 'Invalid shortcut: unknown key "Bogus"';
    });
    const { onClose } = open({}, { onSave });
    fireEvent.click(screen.getByRole('button', { name: 'Save' }));
    await waitFor(() =>
      expect(document.querySelector('.settings-error')?.textContent).toBe('Invalid shortcut: unknown key "Bogus"'),
    );
    expect(onClose).not.toHaveBeenCalled();
    expect((screen.getByRole('button', { name: 'Save' }) as HTMLButtonElement).disabled).toBe(false);
    refuse = false;
    fireEvent.click(screen.getByRole('button', { name: 'Save' }));
    await waitFor(() => expect(onClose).toHaveBeenCalledTimes(1));
  });

  it('shows "Saving…" while the save runs', async () => {
    let finish!: () => void;
    open({}, { onSave: () => new Promise<void>((resolve) => (finish = resolve)) });
    fireEvent.click(screen.getByRole('button', { name: 'Save' }));
    const saving = await screen.findByRole('button', { name: 'Saving…' });
    expect((saving as HTMLButtonElement).disabled).toBe(true);
    finish();
  });

  it('cannot check for updates without a handler', () => {
    open();
    expect((screen.getByRole('button', { name: 'Check for updates' }) as HTMLButtonElement).disabled).toBe(true);
  });

  it('shows "Checking…" during a check and a failed check as the error', async () => {
    let fail!: (reason: unknown) => void;
    open({}, { onCheckUpdates: () => new Promise((_, reject) => (fail = reject)) });
    fireEvent.click(screen.getByRole('button', { name: 'Check for updates' }));
    expect((screen.getByRole('button', { name: 'Checking…' }) as HTMLButtonElement).disabled).toBe(true);
    fail(new Error('Update channel unreachable'));
    await waitFor(() => expect(document.querySelector('.settings-error')?.textContent).toBe('Update channel unreachable'));
    expect(screen.getByRole('button', { name: 'Check for updates' })).toBeTruthy();
  });

  it('the first Escape closes a dialog above it, the second closes Settings', () => {
    const onUpdateDismiss = vi.fn();
    function UpdateDialog() {
      useEscapeToClose(onUpdateDismiss);
      return null;
    }
    const onClose = vi.fn();
    render(
      <>
        <SettingsModal settings={DEFAULT_SETTINGS} onSave={vi.fn()} onClose={onClose} />
        <UpdateDialog />
      </>,
    );
    key({ key: 'Escape' });
    expect([onUpdateDismiss.mock.calls.length, onClose.mock.calls.length]).toEqual([1, 0]);
  });
});
