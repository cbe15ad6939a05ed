import { fireEvent, render, waitFor } from '@testing-library/preact';
import { describe, expect, it, vi } from 'vitest';
import { App } from '../../src/app/App';
import { ada, bob, liveAs, storedSettings } from './fixtures';
import { renderApp, toastTexts } from './renderApp';
import { deferred, installShell } from './shellStandIn';

function stubSystemScheme(dark: boolean) {
  const listeners = new Set<() => void>();
  const query = {
    matches: dark,
    addEventListener: (_: string, cb: () => void) => listeners.add(cb),
    removeEventListener: (_: string, cb: () => void) => listeners.delete(cb),
  };
  vi.stubGlobal('matchMedia', () => query);
  return {
    set(next: boolean) {
      query.matches = next;
      for (const cb of listeners) cb();
    },
    listenerCount: () => listeners.size,
  };
}

describe('start-up', () => {
  it('applies the stored settings, shows the list and the live identity, then drops the veil', async () => {
    stubSystemScheme(false);
    const shell = installShell({
      get_settings: () => storedSettings,
      get_profiles: () => [ada, bob],
      get_active_profile: () => liveAs(bob),
    });
    const view = await renderApp();
    expect(document.documentElement.getAttribute('data-theme')).toBe('dark');
    expect(localStorage.getItem('osl-theme')).toBe('dark');
    expect(view.container.querySelector('.active-name')?.textContent).toBe('Bob Work');
    expect(view.container.querySelector('.panel-meta')?.textContent).toBe('2');
    await waitFor(() => expect(shell.windowOps).toEqual([['theme', 'dark'], ['background', '#0e1117']]));
    expect(toastTexts()).toEqual([]);
  });

  it.each([
    {
      title: 'null list and failed settings: empty list, system theme, no toast',
      handlers: {
        get_settings: () => Promise.reject('bad'),
        get_profiles: (): null => null,
        get_active_profile: () => liveAs(null),
      },
      toasts: [],
      count: '0',
      card: '.active-name',
    },
    {
      title: 'both loads fail: still ready, each failure told once',
      handlers: {
        get_settings: () => storedSettings,
        get_profiles: () => Promise.reject('Failed to read profiles: denied'),
        get_active_profile: () => Promise.reject('boom'),
      },
      toasts: ['Error loading profiles', 'Could not retrieve active profile'],
      count: '0',
      card: '.empty-active',
    },
    {
      title: 'identity read answers with error: card keeps its empty state',
      handlers: {
        get_settings: () => storedSettings,
        get_profiles: () => [ada],
        get_active_profile: () => ({ ...liveAs(null), error: true, message: 'x' }),
      },
      toasts: ['Could not retrieve active profile'],
      count: '1',
      card: '.empty-active',
    },
    {
      title: 'identity read while the tray activates: dropped silently',
      handlers: {
        get_settings: () => storedSettings,
        get_profiles: () => [ada],
        get_active_profile: () => ({ ...liveAs(ada), processingInProgress: true }),
      },
      toasts: [],
      count: '1',
      card: '.empty-active',
    },
  ])('$title', async ({ handlers, toasts, count, card }) => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    stubSystemScheme(true);
    installShell(handlers);
    const view = await renderApp();
    await waitFor(() => expect(toastTexts()).toEqual(toasts));
    expect(view.container.querySelector('.panel-meta')?.textContent).toBe(count);
    // A read that failed or was dropped leaves the card empty; an unset identity reads "Not set".
    expect(view.container.querySelector(card)).not.toBeNull();
    expect(document.documentElement.getAttribute('data-theme')).toBe('dark');
  });

  it('follows the system scheme while the theme is "system" and stops when it is fixed', async () => {
    const scheme = stubSystemScheme(false);
    installShell({
      get_settings: () => ({ ...storedSettings, theme: 'system' }),
      get_profiles: () => [],
      get_active_profile: () => liveAs(null),
      save_settings: (args) => ({ settings: args.settings, warning: null }),
    });
    const view = await renderApp();
    expect(document.documentElement.getAttribute('data-theme')).toBe('light');
    scheme.set(true);
    expect(document.documentElement.getAttribute('data-theme')).toBe('dark');
    expect(localStorage.getItem('osl-theme')).toBe('system');

    fireEvent.click(view.getByText('Settings'));
    fireEvent.change(view.container.querySelector('.settings-field select')!, { target: { value: 'light' } });
    fireEvent.click(view.getByText('Save'));
    await waitFor(() => expect(toastTexts()).toContain('Settings saved'));
    expect(document.documentElement.getAttribute('data-theme')).toBe('light');
    expect(scheme.listenerCount()).toBe(0);
  });

  it('late start-up answers change nothing after the page is gone', async () => {
    stubSystemScheme(false);
    const settings = deferred();
    installShell({ get_settings: () => settings.promise, get_profiles: () => [], get_active_profile: () => liveAs(null) });
    const view = render(<App />);
    view.unmount();
    settings.resolve(storedSettings);
    await new Promise((r) => setTimeout(r, 0));
    expect(document.documentElement.getAttribute('data-theme')).not.toBe('dark');
  });
});

describe('native events', () => {
  it('opens the quick switcher, shows tray toasts, reloads on tray activation, and unsubscribes on unmount', async () => {
    stubSystemScheme(false);
    let live = liveAs(ada);
    const shell = installShell({
      get_settings: () => storedSettings,
      get_profiles: () => [ada, bob],
      get_active_profile: () => live,
    });
    const view = await renderApp();
    await waitFor(() => expect(shell.listenerCount('profile-activated')).toBe(1));

    shell.emit('quick-switch', null);
    await waitFor(() => expect(view.container.querySelector('.quick-switch')).not.toBeNull());

    shell.emit('tray-toast', 'Folder rules: could not write');
    await waitFor(() => expect(toastTexts()).toContain('Folder rules: could not write'));
    expect(view.container.querySelector('.toast')?.classList.contains('toast-info')).toBe(true);

    live = liveAs(bob);
    shell.emit('profile-activated', 'Bob Work');
    await waitFor(() => expect(view.container.querySelector('.active-name')?.textContent).toBe('Bob Work'));
    expect(shell.commands('get_profiles')).toHaveLength(2);

    view.unmount();
    expect(['quick-switch', 'tray-toast', 'profile-activated'].map(shell.listenerCount)).toEqual([0, 0, 0]);
  });

  it('blocks the context menu everywhere, text fields included', async () => {
    const { blockContextMenu } = await import('../../src/app/contextMenu');
    const undo = blockContextMenu(document);
    document.body.innerHTML = '<input id="f" />';
    const onField = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
    document.getElementById('f')!.dispatchEvent(onField);
    undo();
    expect(onField.defaultPrevented).toBe(true);
  });
});
