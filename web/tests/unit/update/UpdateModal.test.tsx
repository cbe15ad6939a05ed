import { fireEvent, render, screen, waitFor } from '@testing-library/preact';
import { describe, expect, it, vi } from 'vitest';
import { deferred } from '../shellStandIn';
import type { UpdateOffer, UpdateProgressEvent } from '../../../src/update/types';
import { UpdateModal } from '../../../src/update/UpdateModal';
import { installUpdaterShell } from './fakeUpdater';

const offerOf = (over: Partial<UpdateOffer> = {}): UpdateOffer => ({
  currentVersion: '1.1.1',
  latestVersion: '1.2.0',
  notes: '',
  forced: false,
  recommended: false,
  updater: { version: '1.2.0', body: '' },
  downloadUrl: null,
  ...over,
});

function open(offer: UpdateOffer) {
  const onDismiss = vi.fn();
  const view = render(<UpdateModal offer={offer} onDismiss={onDismiss} />);
  return { onDismiss, view };
}

const text = (cls: string) => document.querySelector(`.${cls}`)?.textContent ?? null;
const button = (cls: string) => document.querySelector(`.${cls}`) as HTMLButtonElement | null;
const escape = () => fireEvent.keyDown(window, { key: 'Escape' });

describe('UpdateModal', () => {
  it('an optional offer waits for the button and can be left', () => {
    const shell = installUpdaterShell({});
    const { onDismiss } = open(offerOf({ notes: 'Line one\nLine two' }));
    expect(screen.getByRole('dialog', { name: 'Update available' })).toBeTruthy();
    expect(text('update-eyebrow')).toBe('Available');
    expect(text('update-sub')).toBe('1.1.1 → 1.2.0');
    expect(text('update-notes-label')).toBe("What's new");
    expect(text('update-notes-body')).toBe('Line one\nLine two');
    expect(button('update-now')!.textContent).toBe('Update now');
    expect(shell.downloadAndInstall).not.toHaveBeenCalled();
    escape();
    fireEvent.click(document.querySelector('.overlay')!);
    fireEvent.click(screen.getByRole('button', { name: 'Close' }));
    fireEvent.click(button('update-later')!);
    expect(onDismiss).toHaveBeenCalledTimes(4);
  });

  it('a forced offer cannot be dismissed and installs at once, then restarts', async () => {
    const progress: UpdateProgressEvent[] = [
      { event: 'Started', data: { contentLength: 300 } },
      { event: 'Progress', data: { chunkLength: 100 } },
    ];
    const finish = deferred<void>();
    const shell = installUpdaterShell({}, { progress, install: () => finish.promise });
    const { onDismiss } = open(offerOf({ forced: true }));
    expect(screen.getByRole('dialog', { name: 'Required update' })).toBeTruthy();
    expect(text('update-eyebrow')).toBe('Required');
    expect(document.querySelectorAll('.update-sub')[1].textContent).toBe(
      'Please install this update to continue using Ostrel.',
    );
    expect(button('update-close')).toBeNull();
    expect(button('update-later')).toBeNull();
    await waitFor(() => expect(text('update-progress')).toBe('Downloading… 33%'));
    expect(button('update-now')!.textContent).toBe('Updating…');
    expect(button('update-now')!.disabled).toBe(true);
    escape();
    fireEvent.click(document.querySelector('.overlay')!);
    expect(onDismiss).not.toHaveBeenCalled();
    expect(shell.downloadAndInstall).toHaveBeenCalledTimes(1);
    expect(shell.downloadAndInstall.mock.calls[0][0]).toEqual({ version: '1.2.0', body: '' });
    finish.resolve();
    await waitFor(() => expect(shell.commands('restart_app')).toHaveLength(1));
    expect(button('update-now')!.disabled).toBe(true);
  });

  it.each<[string, UpdateProgressEvent[], string[]]>([
    [
      'with a length, percentages rounded half up and capped at 100',
      [
        { event: 'Started', data: { contentLength: 200 } },
        { event: 'Progress', data: { chunkLength: 1 } },
        { event: 'Progress', data: { chunkLength: 2 } },
        { event: 'Progress', data: { chunkLength: 300 } },
      ],
      ['Downloading… 0%', 'Downloading… 1%', 'Downloading… 2%', 'Downloading… 100%'],
    ],
    [
      'without a length',
      [{ event: 'Started', data: {} }, { event: 'Progress', data: { chunkLength: 50 } }, { event: 'Finished' }],
      ['Downloading…', 'Downloading…', 'Installing and restarting…'],
    ],
  ])('progress %s', async (_name, progress, expected) => {
    installUpdaterShell({});
    let emit!: (message: UpdateProgressEvent) => void;
    window.__OSTREL__!.updater!.downloadAndInstall = vi.fn((_pkg, onProgress) => {
      emit = onProgress;
      return new Promise<void>(() => {});
    });
    open(offerOf());
    fireEvent.click(button('update-now')!);
    await waitFor(() => expect(text('update-progress')).toBe('Starting download…'));
    await waitFor(() => expect(emit).toBeDefined());
    for (const [index, message] of progress.entries()) {
      emit(message);
      await waitFor(() => expect(text('update-progress')).toBe(expected[index]));
    }
  });

  it('a failed install shows the refusal and lets the user try again or leave', async () => {
    let attempt = 0;
    const shell = installUpdaterShell({}, {
      progress: [{ event: 'Started', data: { contentLength: 10 } }],
      install: () => (++attempt === 1 ? Promise.reject('Update refused: signature mismatch') : new Promise(() => {})),
    });
    const { onDismiss } = open(offerOf({ recommended: true }));
    expect(screen.getByRole('dialog', { name: 'Update recommended' })).toBeTruthy();
    await waitFor(() => expect(text('update-error')).toBe('Update refused: signature mismatch'));
    expect(text('update-progress')).toBeNull();
    expect(button('update-now')!.disabled).toBe(false);
    fireEvent.click(button('update-now')!);
    await waitFor(() => expect(shell.downloadAndInstall).toHaveBeenCalledTimes(2));
    expect(text('update-error')).toBeNull();
    expect(button('update-later')!.disabled).toBe(true);
    escape();
    expect(onDismiss).not.toHaveBeenCalled();
    expect(shell.commands('restart_app')).toHaveLength(0);
  });

  it('a forced offer whose install was refused can be closed, and its texts stay', async () => {
    const shell = installUpdaterShell({}, {
      install: () => Promise.reject('Update refused: The update signature does not name version 1.2.0'),
    });
    const ways: [string, () => void][] = [
      ['the close button', () => fireEvent.click(screen.getByRole('button', { name: 'Close' }))],
      ['Escape', escape],
      ['Later', () => fireEvent.click(button('update-later')!)],
    ];
    for (const [, close] of ways) {
      const { onDismiss, view } = open(offerOf({ forced: true }));
      expect(button('update-close')).toBeNull();
      expect(button('update-later')).toBeNull();
      await waitFor(() =>
        expect(text('update-error')).toBe('Update refused: The update signature does not name version 1.2.0'),
      );
      expect(screen.getByRole('dialog', { name: 'Required update' })).toBeTruthy();
      expect(text('update-eyebrow')).toBe('Required');
      expect(button('update-later')!.textContent).toBe('Later');
      expect(button('update-now')!.textContent).toBe('Update now');
      close();
      expect(onDismiss).toHaveBeenCalledTimes(1);
      view.unmount();
    }
    expect(shell.downloadAndInstall).toHaveBeenCalledTimes(ways.length);
  });

  it('a recommended offer without a package offers the download link and starts nothing', async () => {
    const shell = installUpdaterShell({ open_external_url: () => null });
    open(offerOf({ recommended: true, updater: null, downloadUrl: 'https://example.org/ostrel.deb' }));
    expect(text('update-help')).toBe(
      'In-app install is not ready for this platform yet. Use Download update to get the installer.',
    );
    expect(button('update-now')!.textContent).toBe('Download update');
    fireEvent.click(button('update-now')!);
    await waitFor(() => expect(text('update-progress')).toBe('Download opened in your browser.'));
    expect(shell.commands('open_external_url').map((c) => c.args)).toEqual([{ url: 'https://example.org/ostrel.deb' }]);
    expect(button('update-now')!.disabled).toBe(false);
    expect(shell.downloadAndInstall).not.toHaveBeenCalled();
  });

  it('a refused link shows the native text; no link and no package leaves nothing to press', async () => {
    installUpdaterShell({ open_external_url: () => Promise.reject('URL must be https') });
    const { view } = open(offerOf({ updater: null, downloadUrl: 'ftp://example.org/x' }));
    fireEvent.click(button('update-now')!);
    await waitFor(() => expect(text('update-error')).toBe('URL must be https'));
    view.unmount();
    open(offerOf({ updater: null, downloadUrl: null }));
    expect(button('update-now')!.textContent).toBe('Update unavailable');
    expect(button('update-now')!.disabled).toBe(true);
    expect(text('update-help')).toBe('In-app installer is not available for this build.');
  });

  it('a replaced offer does not start a second automatic install', async () => {
    const shell = installUpdaterShell({}, { install: () => Promise.reject('offline') });
    const offer = offerOf({ forced: true });
    const { view, onDismiss } = open(offer);
    await waitFor(() => expect(text('update-error')).toBe('offline'));
    view.rerender(<UpdateModal offer={{ ...offer, updater: { version: '1.3.0' } }} onDismiss={onDismiss} />);
    await Promise.resolve();
    expect(shell.downloadAndInstall).toHaveBeenCalledTimes(1);
  });
});
