// Loaded on first use only, so the build emits it as a chunk of its own.
import { setWindowBackgroundColor, setWindowTheme } from './shell';

export function setTheme(theme: 'light' | 'dark' | null): Promise<void> {
  return setWindowTheme(theme);
}

export function setBackgroundColor(color: string): Promise<void> {
  return setWindowBackgroundColor(color);
}
