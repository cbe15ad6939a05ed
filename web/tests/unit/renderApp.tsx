import { render, waitFor } from '@testing-library/preact';
import { App } from '../../src/app/App';

export async function renderApp() {
  const view = render(<App />);
  await waitFor(() => expect(view.container.querySelector('.app')?.classList.contains('app--loading')).toBe(false));
  return view;
}

export function toastTexts(): string[] {
  return Array.from(document.querySelectorAll('.toast-content')).map((el) => el.textContent ?? '');
}

export function toastsOfType(type: string): string[] {
  return Array.from(document.querySelectorAll(`.toast-${type} .toast-content`)).map((el) => el.textContent ?? '');
}

export function rowOf(name: string): HTMLElement {
  const heading = Array.from(document.querySelectorAll('.profile-row h3')).find((h) => h.textContent === name);
  if (!heading) throw new Error(`no row for ${name}`);
  return heading.closest('.profile-row') as HTMLElement;
}

export function buttonIn(scope: ParentNode, text: string): HTMLButtonElement {
  const button = Array.from(scope.querySelectorAll('button')).find((b) => b.textContent?.trim() === text);
  if (!button) throw new Error(`no button "${text}"`);
  return button as HTMLButtonElement;
}
