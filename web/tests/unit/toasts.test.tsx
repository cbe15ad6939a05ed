import { act, fireEvent, render } from '@testing-library/preact';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { importOutcome } from '../../src/app/importPlan';
import { ToastContainer, type ToastItem } from '../../src/app/Toast';
import { useToasts, type ShowToast } from '../../src/app/useToasts';

afterEach(() => vi.useRealTimers());

describe('toasts', () => {
  it('each goes its own duration after it appeared, or at once on its close button', () => {
    vi.useFakeTimers();
    let items: ToastItem[] = [
      { id: 1, message: 'first', type: 'success', duration: 2800 },
      { id: 2, message: 'line one\nline two', type: 'warning', duration: 6000 },
      { id: 3, message: '<b>not markup</b>', type: 'error', duration: 2800 },
    ];
    const remove = (id: number) => {
      items = items.filter((t) => t.id !== id);
      view.rerender(<ToastContainer toasts={items} removeToast={remove} />);
    };
    const view = render(<ToastContainer toasts={items} removeToast={remove} />);
    const shown = () => Array.from(view.container.querySelectorAll('.toast-content')).map((e) => e.textContent);

    expect(view.container.querySelector('.toast-error b')).toBeNull();
    fireEvent.click(view.container.querySelectorAll('.toast-close')[2]);
    expect(shown()).toEqual(['first', 'line one\nline two']);

    act(() => void vi.advanceTimersByTime(2799));
    expect(shown()).toHaveLength(2);
    act(() => void vi.advanceTimersByTime(1));
    expect(shown()).toEqual(['line one\nline two']);
    act(() => void vi.advanceTimersByTime(6000 - 2800));
    expect(shown()).toEqual([]);
  });

  it('two toasts shown in the same moment close one at a time', () => {
    // The same clock reading and the same random draw for both.
    vi.spyOn(Date, 'now').mockReturnValue(1_700_000_000_000);
    vi.spyOn(Math, 'random').mockReturnValue(0.5);
    let show: ShowToast = () => {};
    function Toasts() {
      const { toasts, showToast, removeToast } = useToasts();
      show = showToast;
      return <ToastContainer toasts={toasts} removeToast={removeToast} />;
    }
    const view = render(<Toasts />);
    act(() => {
      show('Profile "Ada" activated', 'success');
      show('core.sshCommand was kept', 'warning');
    });
    fireEvent.click(view.container.querySelectorAll('.toast-close')[0]);
    const shown = Array.from(view.container.querySelectorAll('.toast-content')).map((e) => e.textContent);
    expect(shown).toEqual(['core.sshCommand was kept']);
    expect(view.container.querySelector('.toast-container')?.getAttribute('aria-live')).toBe('polite');
  });

  it.each([
    { n: 3, m: 20, expected: [['3 imported · 20 skipped (already exist)', 4200], ['Skipped duplicates:', 12000]] },
    { n: 2, m: 1, expected: [['2 imported · 1 skipped (already exist)', 4200], ['Skipped duplicates:', 4900]] },
    { n: 0, m: 2, expected: [['No new profiles imported. Already exist:', 6300]] },
    { n: 0, m: 9, expected: [['No new profiles imported. Already exist:', 12000]] },
    { n: 2, m: 0, expected: [['2 profiles imported', 4200]] },
  ])('import of $n new and $m known profiles', ({ n, m, expected }) => {
    const profile = (i: number) => ({ id: `${i}`, name: `N${i}`, email: `e${i}@example.com` });
    const toasts = importOutcome({
      taken: Array.from({ length: n }, (_, i) => profile(i)),
      skipped: Array.from({ length: m }, (_, i) => profile(i)),
    });
    expect(toasts.map((t) => [t.message.split('\n')[0], t.duration])).toEqual(expected);
    if (m > 0) expect(toasts.at(-1)!.message.split('\n')).toHaveLength(m + 1);
  });
});
