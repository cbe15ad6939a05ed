import { fireEvent, waitFor } from '@testing-library/preact';
import { describe, expect, it, vi } from 'vitest';
import type { AppSettings } from '../../src/bridge/types';
import { liveAs, storedSettings } from './fixtures';
import { renderApp, toastsOfType, toastTexts } from './renderApp';
import { installShell, type Handler } from './shellStandIn';

async function saveTheme(view: Awaited<ReturnType<typeof renderApp>>, theme: string) {
  fireEvent.click(view.getByText('Settings'));
  fireEvent.change(view.container.querySelector('.settings-field select')!, { target: { value: theme } });
  fireEvent.click(view.getByText('Save'));
}

describe('saving settings', () => {
  it.each([
    {
      title: 'stored: theme applied to page and window',
      answer: (args: Record<string, unknown>) => ({ settings: args.settings, warning: null }),
      toast: ['success', 'Settings saved'],
      theme: 'light',
      windowTheme: ['theme', 'light'],
    },
    {
      title: 'stored, but the runtime settings failed natively',
      answer: (args: Record<string, unknown>) => ({ settings: args.settings, warning: 'Failed to register shortcut' }),
      toast: ['warning', 'Settings saved, but: Failed to register shortcut'],
      theme: 'light',
      windowTheme: ['theme', 'light'],
    },
    {
      title: 'stored as "system": the window follows the system again',
      answer: (args: Record<string, unknown>) => ({ settings: { ...(args.settings as AppSettings), theme: 'system' }, warning: null }),
      toast: ['success', 'Settings saved'],
      theme: 'dark',
      windowTheme: ['theme', null],
    },
  ])('$title', async ({ answer, toast, theme, windowTheme }) => {
    vi.stubGlobal('matchMedia', () => ({ matches: true, addEventListener() {}, removeEventListener() {} }));
    const shell = installShell({
      get_settings: () => storedSettings,
      get_profiles: () => [],
      get_active_profile: () => liveAs(null),
      save_settings: answer as Handler,
    });
    const view = await renderApp();
    await saveTheme(view, 'light');
    await waitFor(() => expect(toastsOfType(toast[0])).toEqual([toast[1]]));
    expect(document.documentElement.getAttribute('data-theme')).toBe(theme);
    await waitFor(() => expect(shell.windowOps.at(-2)).toEqual(windowTheme));
    expect(view.container.querySelector('.settings-modal')).toBeNull();
  });

  it('a refusal stays in the dialog as its plain text and changes nothing', async () => {
    installShell({
      get_settings: () => storedSettings,
      get_profiles: () => [],
      get_active_profile: () => liveAs(null),
      save_settings: () => Promise.reject('Invalid shortcut: needs Ctrl or Alt'),
    });
    const view = await renderApp();
    await saveTheme(view, 'light');
    await waitFor(() =>
      expect(view.container.querySelector('.settings-error')?.textContent).toBe('Invalid shortcut: needs Ctrl or Alt'),
    );
    expect(document.documentElement.getAttribute('data-theme')).toBe('dark');
    expect(localStorage.getItem('osl-theme')).toBe('dark');
    expect(toastTexts()).toEqual([]);
  });
});
