import { fireEvent, render, screen } from '@testing-library/preact';
import { describe, expect, it, vi } from 'vitest';
import type { ActiveProfileAnswer, Profile } from '../../../src/bridge/types';
import { QuickSwitch } from '../../../src/views/QuickSwitch';
import { alice, bob, carol } from './fixtures';

function open(profiles: Profile[], active: ActiveProfileAnswer | null = null) {
  const onSelect = vi.fn();
  const onClose = vi.fn();
  const view = render(<QuickSwitch profiles={profiles} activeProfile={active} onSelect={onSelect} onClose={onClose} />);
  return { onSelect, onClose, view };
}

const highlighted = () => document.querySelector('.quick-item.is-highlighted .quick-name')?.textContent;
const filterField = () => screen.getByRole('combobox', { name: 'Filter profiles' });
const press = (key: string) => fireEvent.keyDown(filterField(), { key });

describe('QuickSwitch keyboard', () => {
  const aliceActive = { name: '', email: '', matchedProfileId: 'a' };

  it('starts on the first profile one can switch to, with the focus in the filter', () => {
    open([alice, bob, carol], aliceActive);
    expect(document.activeElement).toBe(filterField());
    expect(highlighted()).toBe('Bob Home');
  });

  it.each([
    { keys: ['ArrowUp'], expected: 'Alice Work' },
    { keys: ['ArrowUp', 'ArrowUp'], expected: 'Carol OSS' },
    { keys: ['ArrowDown'], expected: 'Carol OSS' },
    { keys: ['ArrowDown', 'ArrowDown'], expected: 'Alice Work' },
    { keys: ['ArrowDown', 'ArrowDown', 'ArrowDown'], expected: 'Bob Home' },
  ])('$keys wraps around the list', ({ keys, expected }) => {
    open([alice, bob, carol], aliceActive);
    keys.forEach(press);
    expect(highlighted()).toBe(expected);
  });

  it('announces the highlighted choice: the field points at it in the list of options', () => {
    open([alice, bob, carol], aliceActive);
    const list = screen.getByRole('listbox', { name: 'Choose a profile' });
    expect(filterField().getAttribute('aria-controls')).toBe(list.id);
    const current = () => document.getElementById(filterField().getAttribute('aria-activedescendant') ?? '');
    expect(current()?.querySelector('.quick-name')?.textContent).toBe('Bob Home');
    expect(current()?.getAttribute('aria-selected')).toBe('true');
    press('ArrowDown');
    expect(current()?.querySelector('.quick-name')?.textContent).toBe('Carol OSS');
    expect(screen.getAllByRole('option', { selected: true }).map((o) => o.id)).toEqual([current()?.id]);
  });

  it('the arrows suppress the caret movement', () => {
    open([alice, bob]);
    expect(fireEvent.keyDown(filterField(), { key: 'ArrowDown' })).toBe(false);
    expect(fireEvent.keyDown(filterField(), { key: 'x' })).toBe(true);
  });

  it('Enter selects the highlighted profile, but does nothing on the active one', () => {
    const { onSelect } = open([alice, bob, carol], aliceActive);
    press('ArrowDown');
    press('Enter');
    expect(onSelect).toHaveBeenCalledTimes(1);
    expect(onSelect).toHaveBeenCalledWith(carol);
    press('ArrowDown');
    expect(highlighted()).toBe('Alice Work');
    press('Enter');
    expect(onSelect).toHaveBeenCalledTimes(1);
  });

  it('every profile active: the highlight rests on the first, and Enter does nothing', () => {
    const { onSelect } = open([alice], aliceActive);
    expect(highlighted()).toBe('Alice Work');
    expect((screen.getByRole('option', { name: /Alice Work/ }) as HTMLButtonElement).disabled).toBe(true);
    press('Enter');
    expect(onSelect).not.toHaveBeenCalled();
  });

  it('filtering moves the highlight to the first switchable match', () => {
    const { onSelect } = open([alice, bob, carol], aliceActive);
    fireEvent.input(filterField(), { target: { value: '  OSS.EXAMPLE ' } });
    expect(Array.from(document.querySelectorAll('.quick-name')).map((n) => n.textContent)).toEqual(['Carol OSS']);
    press('Enter');
    expect(onSelect).toHaveBeenCalledWith(carol);
  });

  it('the pointer moves the highlight, a pointer at rest does not; a click selects', () => {
    const { onSelect } = open([alice, bob, carol]);
    const bobItem = screen.getByRole('option', { name: /Bob/ });
    const carolItem = screen.getByRole('option', { name: /Carol OSS/ });
    fireEvent.mouseMove(bobItem, { screenX: 10, screenY: 10 });
    fireEvent.mouseMove(carolItem, { screenX: 10, screenY: 40 });
    expect(highlighted()).toBe('Carol OSS');
    // The keys scroll another choice under the resting pointer: the engine
    // reports a move to the same place, which leaves the highlight to the keys.
    press('ArrowDown');
    fireEvent.mouseMove(carolItem, { screenX: 10, screenY: 40 });
    expect(highlighted()).not.toBe('Carol OSS');
    fireEvent.click(carolItem);
    expect(onSelect).toHaveBeenCalledWith(carol);
  });

  it('items stay out of the Tab order', () => {
    open([alice, bob]);
    const items = document.querySelectorAll<HTMLButtonElement>('.quick-item');
    expect(Array.from(items).map((item) => item.tabIndex)).toEqual([-1, -1]);
  });
});

describe('QuickSwitch empty states and closing', () => {
  it('an empty store has no filter field', () => {
    open([]);
    expect(document.querySelector('.quick-empty')?.textContent).toBe('No profiles yet.');
    expect(screen.queryByRole('combobox')).toBeNull();
  });

  it('a filter without hits says so and Enter does nothing', () => {
    const { onSelect } = open([alice]);
    fireEvent.input(filterField(), { target: { value: 'nobody' } });
    expect(document.querySelector('.quick-empty')?.textContent).toBe('No profiles match.');
    press('Enter');
    expect(onSelect).not.toHaveBeenCalled();
  });

  it('closes by backdrop, by ×, by Escape, but not by a click inside', () => {
    const { onClose } = open([alice]);
    fireEvent.click(screen.getByRole('dialog', { name: 'Choose a profile' }));
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.click(screen.getByRole('button', { name: 'Close' }));
    fireEvent.click(document.querySelector('.overlay')!);
    fireEvent.keyDown(window, { key: 'Escape' });
    expect(onClose).toHaveBeenCalledTimes(3);
  });
});
