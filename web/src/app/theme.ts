import { isDesktopApp } from '../bridge';
import type { ThemeMode } from '../bridge/types';

export const DARK_SCHEME_QUERY = '(prefers-color-scheme: dark)';
export const THEME_STORAGE_KEY = 'osl-theme';
export const DARK_BACKGROUND = '#0e1117';
export const LIGHT_BACKGROUND = '#eef1f4';

export function systemPrefersDark(): boolean {
  try {
    return typeof window.matchMedia === 'function' && window.matchMedia(DARK_SCHEME_QUERY).matches;
  } catch {
    return false;
  }
}

export function resolveTheme(mode: ThemeMode): 'light' | 'dark' {
  if (mode === 'system') return systemPrefersDark() ? 'dark' : 'light';
  return mode;
}

export function applyTheme(mode: ThemeMode): void {
  const resolved = resolveTheme(mode);
  const root = document.documentElement;
  root.setAttribute('data-theme', resolved);
  root.style.colorScheme = resolved;
  try {
    localStorage.setItem(THEME_STORAGE_KEY, mode);
  } catch {
    // Storage may be unavailable; the boot script then falls back to the system scheme.
  }
  if (!isDesktopApp()) return;
  // The window follows in the background; a failure there leaves only the page themed.
  import('../bridge/window')
    .then((ops) =>
      Promise.all([
        ops.setTheme(mode === 'system' ? null : mode),
        ops.setBackgroundColor(resolved === 'dark' ? DARK_BACKGROUND : LIGHT_BACKGROUND),
      ]),
    )
    .catch(() => {});
}

/** Calls onChange at each change of the system scheme; returns the undo. */
export function watchSystemScheme(onChange: () => void): () => void {
  if (typeof window.matchMedia !== 'function') return () => {};
  const query = window.matchMedia(DARK_SCHEME_QUERY);
  query.addEventListener('change', onChange);
  return () => query.removeEventListener('change', onChange);
}
